#pragma once
// A monotonic clock with one-shot timers. Animations and gesture timers read the time and wait
// through this interface, so that tests can drive them with a clock of their own instead of
// sleeping. SystemClock is the real one.
//
// Single-threaded: a clock and its timers are used on the thread that created them, and callbacks
// run on that thread's event loop.

#include <chrono>
#include <functional>
#include <memory>

namespace mirvak {

class Clock
{
public:
    using Duration = std::chrono::nanoseconds;

    // A pending one-shot callback. Destroying it cancels the callback; that is allowed from inside
    // the callback itself.
    class Timer
    {
    public:
        virtual ~Timer() = default;
    };

    virtual ~Clock() = default;

    // Time since an arbitrary fixed start; never goes backwards.
    virtual Duration now() const = 0;
    // Calls callback once, delay from now, unless the returned timer is destroyed first.
    [[nodiscard]] virtual std::unique_ptr<Timer> startTimer(Duration delay,
                                                            std::function<void()> callback) = 0;
};

} // namespace mirvak
