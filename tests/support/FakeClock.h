#pragma once
// A Clock for tests: time stands still until advance() moves it. advance() first sets the new time
// and then runs every timer that has come due, earliest first (ties in start order), each seeing
// the new time, as a busy event loop would. Timers started by those callbacks run too when they
// are due by then.

#include "platform/Clock.h"

#include <cstdint>
#include <map>
#include <memory>
#include <utility>

namespace mirvak {

class FakeClock final : public Clock
{
public:
    FakeClock();

    Duration now() const override { return m_now; }
    std::unique_ptr<Timer> startTimer(Duration delay, std::function<void()> callback) override;

    void advance(Duration step);
    // Timers started and neither run nor cancelled.
    int pendingTimerCount() const;

private:
    struct Entry {
        std::function<void()> callback;
    };
    class FakeTimer;
    // Shared with the timers, which remove their entry when destroyed (even after the clock).
    struct Queue {
        std::map<std::pair<Duration, std::uint64_t>, Entry> entries;
        std::uint64_t nextSequence = 0;
    };

    std::shared_ptr<Queue> m_queue;
    Duration m_now{};
};

} // namespace mirvak
