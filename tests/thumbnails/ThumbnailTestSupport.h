#pragma once
// A stand-in for the thumbnail generator in tests: records every call (path and thread), answers
// from a table (a coloured image, or nothing for a path listed as failing), and can hold calls at a
// gate until the test opens it. The generator it hands out shares the probe's state, so a pool task
// that calls it after the test has ended (work of a cache already destroyed) touches nothing freed.

#include "thumbnails/ThumbnailCache.h"

#include <QImage>
#include <QSet>
#include <QStringList>
#include <QThread>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>

namespace mirvak::test {

class GeneratorProbe
{
public:
    GeneratorProbe() = default;
    // Lets every held call go.
    ~GeneratorProbe() { open(); }

    ThumbnailCache::Generator generator()
    {
        return
            [state = m_state](const QString &path, const std::function<bool()> &) -> std::optional<QImage> {
                std::unique_lock lock(state->mutex);
                state->calls.append(path);
                state->threads.insert(QThread::currentThread());
                ++state->waiting;
                state->changed.notify_all();
                state->changed.wait(lock, [&] { return state->open; });
                --state->waiting;
                state->changed.notify_all();
                if (state->failing.contains(path))
                    return std::nullopt;
                QImage image(40, 30, QImage::Format_RGB32);
                image.fill(QColor(10, 120, 200));
                return image;
            };
    }

    void close()
    {
        const std::lock_guard lock(m_state->mutex);
        m_state->open = false;
    }
    void open()
    {
        const std::lock_guard lock(m_state->mutex);
        m_state->open = true;
        m_state->changed.notify_all();
    }
    // Blocks until `count` calls wait at the closed gate (pool threads, never the GUI thread);
    // false when they do not within ten seconds.
    [[nodiscard]] bool awaitWaiting(int count)
    {
        std::unique_lock lock(m_state->mutex);
        return m_state->changed.wait_for(lock, std::chrono::seconds(10),
                                         [&] { return m_state->waiting >= count; });
    }
    void fail(const QString &path)
    {
        const std::lock_guard lock(m_state->mutex);
        m_state->failing.insert(path);
    }
    void succeed(const QString &path)
    {
        const std::lock_guard lock(m_state->mutex);
        m_state->failing.remove(path);
    }
    QStringList calls() const
    {
        const std::lock_guard lock(m_state->mutex);
        return m_state->calls;
    }
    int callsFor(const QString &path) const { return int(calls().count(path)); }
    QSet<QThread *> threads() const
    {
        const std::lock_guard lock(m_state->mutex);
        return m_state->threads;
    }

private:
    struct State {
        std::mutex mutex;
        std::condition_variable changed;
        bool open = true;
        int waiting = 0;
        QStringList calls;
        QSet<QThread *> threads;
        QSet<QString> failing;
    };
    std::shared_ptr<State> m_state = std::make_shared<State>();
};

} // namespace mirvak::test
