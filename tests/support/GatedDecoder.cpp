/*
 * Holds decodes at a gate made of one mutex, one condition variable and a few counters, shared by
 * the decoding threads and the test. A decode numbers itself, runs the hook, reads the file,
 * counts as started, waits for an open gate or a pass, then counts as finished. The test steers it
 * through the gate calls and follows it through the counters.
 */
#include "support/GatedDecoder.h"

#include <QFile>
#include <QHash>

#include <condition_variable>
#include <mutex>

namespace mirvak::test {

struct GatedDecoder::State {
    mutable std::mutex mutex;
    mutable std::condition_variable changed;
    bool gateOpen = true;
    int passes = 0; // decodes let through a closed gate
    int calls = 0;
    int started = 0;
    int finished = 0;
    QHash<QString, int> startedByPath;
    std::function<void(const QString &, int)> beforeRead;
};

GatedDecoder::GatedDecoder() : m_state(std::make_shared<State>())
{
}

GatedDecoder::Function GatedDecoder::function() const
{
    // Captures the shared state rather than `this`, so the function may outlive the GatedDecoder
    // and every copy of it obeys the same gate.
    return [state = m_state](const QString &path, ImageDecodeMode mode) -> std::optional<QImage> {
        std::function<void(const QString &, int)> hook;
        int call = 0;
        {
            std::lock_guard lock(state->mutex);
            call = ++state->calls;
            // Copied so that the hook runs without the mutex: it may call the gate and counter
            // methods without deadlock, and other decodes go on meanwhile.
            hook = state->beforeRead;
        }
        if (hook)
            hook(path, call);
        QFile file(path);
        // The bytes are read before the gate, so a file changed while the decode is held does not
        // alter its answer.
        const QByteArray bytes = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        {
            std::unique_lock lock(state->mutex);
            ++state->started;
            ++state->startedByPath[path];
            // Wakes waitForStarted(); the wait below gives up the mutex, which lets that thread
            // check the count.
            state->changed.notify_all();
            state->changed.wait(lock, [&] { return state->gateOpen || state->passes > 0; });
            // A pass is used up only at a closed gate. With two decodes held and one release(),
            // the first to wake takes passes from 1 to 0 and the other keeps waiting.
            if (!state->gateOpen)
                --state->passes;
            ++state->finished;
        }
        state->changed.notify_all();
        if (bytes.isEmpty())
            return std::nullopt;
        return imageFor(bytes.size(), mode);
    };
}

void GatedDecoder::closeGate()
{
    std::lock_guard lock(m_state->mutex);
    m_state->gateOpen = false;
    // Drops unused passes, so a release() made earlier cannot let a decode through the newly
    // closed gate.
    m_state->passes = 0;
}

void GatedDecoder::openGate()
{
    {
        std::lock_guard lock(m_state->mutex);
        m_state->gateOpen = true;
    }
    m_state->changed.notify_all();
}

void GatedDecoder::release()
{
    {
        std::lock_guard lock(m_state->mutex);
        ++m_state->passes;
    }
    // Wakes everyone because test threads wait on the same condition variable; a single wake-up
    // could reach one of them instead of a held decode.
    m_state->changed.notify_all();
}

void GatedDecoder::setBeforeRead(std::function<void(const QString &, int)> hook)
{
    std::lock_guard lock(m_state->mutex);
    m_state->beforeRead = std::move(hook);
}

int GatedDecoder::started() const
{
    std::lock_guard lock(m_state->mutex);
    return m_state->started;
}

int GatedDecoder::started(const QString &path) const
{
    std::lock_guard lock(m_state->mutex);
    return m_state->startedByPath.value(path);
}

int GatedDecoder::finished() const
{
    std::lock_guard lock(m_state->mutex);
    return m_state->finished;
}

bool GatedDecoder::waitForStarted(int count, std::chrono::milliseconds timeout) const
{
    std::unique_lock lock(m_state->mutex);
    return m_state->changed.wait_for(lock, timeout, [&] { return m_state->started >= count; });
}

bool GatedDecoder::waitForStarted(const QString &path, int count, std::chrono::milliseconds timeout) const
{
    std::unique_lock lock(m_state->mutex);
    return m_state->changed.wait_for(lock, timeout,
                                     [&] { return m_state->startedByPath.value(path) >= count; });
}

// A decode counts as finished just before its function returns, so the caller may not have the
// image yet when this returns true.
bool GatedDecoder::waitForFinished(int count, std::chrono::milliseconds timeout) const
{
    std::unique_lock lock(m_state->mutex);
    return m_state->changed.wait_for(lock, timeout, [&] { return m_state->finished >= count; });
}

QImage GatedDecoder::imageFor(qint64 bytes, ImageDecodeMode mode)
{
    // Width carries the byte count, so 120 bytes in hdr mode give a 120 x 2 image; one bit per
    // pixel keeps wide images small.
    QImage image(int(bytes), mode == ImageDecodeMode::hdr ? 2 : 1, QImage::Format_Mono);
    image.fill(0);
    return image;
}

} // namespace mirvak::test
