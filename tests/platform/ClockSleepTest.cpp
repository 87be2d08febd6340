/*
 * Checks that a coroutine sleeping on a clock goes on once the duration has passed, at once when
 * there is nothing to wait for, and also when the clock is destroyed.
 */
#include "platform/ClockSleep.h"

#include "support/FakeClock.h"

#include <QCoro/QCoroTask>

#include <gtest/gtest.h>

#include <memory>

namespace mirvak {
namespace {

using std::chrono::milliseconds;

// Waits on the clock, then records that it went on.
QCoro::Task<> waitThenMark(Clock &clock, milliseconds duration, bool *resumed)
{
    ClockSleep sleeping(clock, duration);
    co_await sleeping;
    *resumed = true;
}

TEST(ClockSleepTest, TheCoroutineGoesOnWhenTheDurationHasPassed)
{
    FakeClock clock;
    bool resumed = false;
    // The returned task is dropped: a QCoro task starts running at the call and carries on without
    // its handle. The flag it points to must therefore outlive the coroutine.
    waitThenMark(clock, milliseconds(80), &resumed);
    EXPECT_FALSE(resumed);
    EXPECT_EQ(clock.pendingTimerCount(), 1);
    clock.advance(milliseconds(79));
    EXPECT_FALSE(resumed);
    clock.advance(milliseconds(1));
    EXPECT_TRUE(resumed);
    EXPECT_EQ(clock.pendingTimerCount(), 0);
}

TEST(ClockSleepTest, NoDurationDoesNotWait)
{
    FakeClock clock;
    for (const milliseconds duration : {milliseconds(0), milliseconds(-5)}) {
        bool resumed = false;
        waitThenMark(clock, duration, &resumed);
        EXPECT_TRUE(resumed) << duration.count();
    }
    EXPECT_EQ(clock.pendingTimerCount(), 0);
}

TEST(ClockSleepTest, AClockThatGoesAwayLetsTheWaitingCoroutineGoOn)
{
    auto clock = std::make_unique<FakeClock>();
    bool resumed = false;
    waitThenMark(*clock, milliseconds(500), &resumed);
    EXPECT_FALSE(resumed);
    // The timer can no longer fire, so without this wake-up the coroutine would stay suspended for
    // good.
    clock.reset();
    EXPECT_TRUE(resumed);
}

} // namespace
} // namespace mirvak
