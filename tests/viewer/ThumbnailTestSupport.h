#pragma once
// A stand-in for the thumbnail generator in tests: records every call (path and thread), answers
// from a table (a coloured image, or nothing for a path listed as failing), and can hold calls at a
// gate until the test opens it.

#include "viewer/ThumbnailCache.h"

#include <QImage>
#include <QSet>
#include <QStringList>
#include <QThread>

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace mirvak::test {

class GeneratorProbe
{
public:
    GeneratorProbe() = default;
    // Lets every held call go and waits until none still runs inside the probe.
    ~GeneratorProbe()
    {
        std::unique_lock lock(m_mutex);
        m_open = true;
        m_changed.notify_all();
        m_changed.wait(lock, [this] { return m_waiting == 0; });
    }

    ThumbnailCache::Generator generator()
    {
        return [this](const QString &path, const std::function<bool()> &) -> std::optional<QImage> {
            std::unique_lock lock(m_mutex);
            m_calls.append(path);
            m_threads.insert(QThread::currentThread());
            ++m_waiting;
            m_changed.notify_all();
            m_changed.wait(lock, [this] { return m_open; });
            --m_waiting;
            m_changed.notify_all();
            if (m_failing.contains(path))
                return std::nullopt;
            QImage image(40, 30, QImage::Format_RGB32);
            image.fill(m_colour);
            return image;
        };
    }

    void close()
    {
        const std::lock_guard lock(m_mutex);
        m_open = false;
    }
    void open()
    {
        const std::lock_guard lock(m_mutex);
        m_open = true;
        m_changed.notify_all();
    }
    // Blocks until `count` calls wait at the closed gate (pool threads, never the GUI thread);
    // false when they do not within ten seconds.
    [[nodiscard]] bool awaitWaiting(int count)
    {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, std::chrono::seconds(10), [&] { return m_waiting >= count; });
    }
    void fail(const QString &path)
    {
        const std::lock_guard lock(m_mutex);
        m_failing.insert(path);
    }
    void succeed(const QString &path)
    {
        const std::lock_guard lock(m_mutex);
        m_failing.remove(path);
    }
    QStringList calls() const
    {
        const std::lock_guard lock(m_mutex);
        return m_calls;
    }
    int callsFor(const QString &path) const { return int(calls().count(path)); }
    QSet<QThread *> threads() const
    {
        const std::lock_guard lock(m_mutex);
        return m_threads;
    }

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_open = true;
    int m_waiting = 0;
    QColor m_colour{10, 120, 200};
    QStringList m_calls;
    QSet<QThread *> m_threads;
    QSet<QString> m_failing;
};

} // namespace mirvak::test
