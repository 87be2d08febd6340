#include "platform/SystemClock.h"

#include <QObject>
#include <QTimer>

#include <algorithm>

namespace mirvak {

namespace {

// The timer is the context object of a Qt single shot: destroying it drops the pending call. The
// callback itself is held by Qt's single-shot object, so destroying this timer from inside the
// callback is safe.
class ContextTimer final : public Clock::Timer
{
public:
    QObject context;
};

} // namespace

SystemClock::SystemClock()
{
    m_elapsed.start();
}

Clock::Duration SystemClock::now() const
{
    return std::chrono::nanoseconds(m_elapsed.nsecsElapsed());
}

std::unique_ptr<Clock::Timer> SystemClock::startTimer(Duration delay, std::function<void()> callback)
{
    auto timer = std::make_unique<ContextTimer>();
    // Whole milliseconds, rounded up so that a callback never runs early; far delays are capped.
    const auto milliseconds = std::chrono::ceil<std::chrono::milliseconds>(std::max(delay, Duration::zero()));
    const int interval =
        int(std::min<std::chrono::milliseconds::rep>(milliseconds.count(), 24 * 3600 * 1000));
    QTimer::singleShot(interval, Qt::PreciseTimer, &timer->context, std::move(callback));
    return timer;
}

} // namespace mirvak
