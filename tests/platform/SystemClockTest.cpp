/*
 * Exercises SystemClock against real time, with qWaitFor() running the event loop that timers need
 * to fire. The returned timer object owns the pending callback: destroying it cancels the call, so
 * each test keeps it alive while it waits.
 */
#include "platform/SystemClock.h"

#include <QTest>

#include <gtest/gtest.h>

namespace mirvak {
namespace {

using namespace std::chrono_literals;

TEST(SystemClockTest, ATimerRunsOnTheEventLoopNotBeforeItsDelay)
{
    SystemClock clock;
    const Clock::Duration started = clock.now();
    std::optional<Clock::Duration> ranAt;
    auto timer = clock.startTimer(5ms, [&] { ranAt = clock.now(); });
    EXPECT_FALSE(ranAt) << "runs from the event loop, not inside startTimer()";
    ASSERT_TRUE(QTest::qWaitFor([&] { return ranAt.has_value(); }, 5000));
    EXPECT_GE(*ranAt - started, 5ms);
}

TEST(SystemClockTest, DestroyingATimerCancelsIt)
{
    SystemClock clock;
    bool cancelledRan = false;
    bool laterRan = false;
    auto cancelled = clock.startTimer(0ms, [&] { cancelledRan = true; });
    // Due after the cancelled timer, so once it has run, the loop has gone past the moment when
    // the other would have fired.
    auto later = clock.startTimer(2ms, [&] { laterRan = true; });
    cancelled.reset();
    ASSERT_TRUE(QTest::qWaitFor([&] { return laterRan; }, 5000));
    EXPECT_FALSE(cancelledRan);
}

TEST(SystemClockTest, ATimerMayBeDestroyedAndRestartedFromItsOwnCallback)
{
    SystemClock clock;
    int runs = 0;
    std::unique_ptr<Clock::Timer> timer;
    std::function<void()> tick = [&] {
        ++runs;
        // Destroys the timer whose callback is running; the third run starts no new one, which
        // leaves the pointer null.
        timer.reset();
        if (runs < 3)
            timer = clock.startTimer(1ms, tick);
    };
    timer = clock.startTimer(1ms, tick);
    ASSERT_TRUE(QTest::qWaitFor([&] { return runs == 3; }, 5000));
    EXPECT_EQ(timer, nullptr);
}

TEST(SystemClockTest, TimeNeverGoesBackwards)
{
    SystemClock clock;
    Clock::Duration previous = clock.now();
    for (int i = 0; i < 1000; ++i) {
        const Clock::Duration now = clock.now();
        // Equal readings are allowed, since two calls can fall within one clock tick.
        EXPECT_GE(now, previous);
        previous = now;
    }
}

} // namespace
} // namespace mirvak
