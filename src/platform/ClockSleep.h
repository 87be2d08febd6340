#pragma once
// A coroutine's wait on a Clock: `co_await sleepFor(clock, duration)` resumes the coroutine once the
// duration has passed on that clock (a FakeClock in tests, the SystemClock's precise timers
// otherwise), on the clock's thread. A zero or negative duration does not suspend.
//
// When the clock drops the timer without running it (the clock itself is destroyed), the coroutine
// is resumed then, as a real timer would eventually have done, so that no coroutine is left
// suspended for ever: code after the wait must check that what it uses still exists.

#include "platform/Clock.h"

#include <coroutine>
#include <memory>
#include <utility>

namespace mirvak {

class ClockSleep
{
public:
    ClockSleep(Clock &clock, Clock::Duration duration) : m_clock(&clock), m_duration(duration) {}

    bool await_ready() const noexcept { return m_duration <= Clock::Duration::zero(); }
    void await_suspend(std::coroutine_handle<> handle)
    {
        auto resumer = std::make_shared<Resumer>(handle);
        m_timer = m_clock->startTimer(m_duration, [resumer] { resumer->resume(); });
    }
    void await_resume() const noexcept {}

private:
    // Resumes once: when the timer fires, or when the clock drops the callback unrun.
    struct Resumer {
        explicit Resumer(std::coroutine_handle<> handle) : handle(handle) {}
        ~Resumer() { resume(); }
        void resume()
        {
            if (const std::coroutine_handle<> waiting = std::exchange(handle, {}))
                waiting.resume();
        }
        std::coroutine_handle<> handle;
    };

    Clock *m_clock;
    Clock::Duration m_duration;
    // Shared: the coroutine machinery may copy the awaiter before it suspends.
    std::shared_ptr<Clock::Timer> m_timer;
};

inline ClockSleep sleepFor(Clock &clock, Clock::Duration duration)
{
    return ClockSleep(clock, duration);
}

} // namespace mirvak
