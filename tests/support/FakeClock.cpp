/*
 * Keeps pending timers in a map sorted by due time and then start number, so advance() only ever
 * looks at the first entry. Clock and timer handles meet in that shared queue: running a timer or
 * destroying its handle removes the entry.
 */
#include "support/FakeClock.h"

#include <algorithm>

namespace mirvak {

class FakeClock::FakeTimer final : public Clock::Timer
{
public:
    FakeTimer(std::weak_ptr<Queue> queue, std::pair<Duration, std::uint64_t> key)
        : m_queue(std::move(queue)), m_key(key)
    {
    }
    ~FakeTimer() override
    {
        // Does nothing once the clock is gone or the timer has run; sequence numbers are not
        // reused, so the key cannot hit another timer's entry.
        if (const auto queue = m_queue.lock())
            queue->entries.erase(m_key);
    }

private:
    std::weak_ptr<Queue> m_queue;
    std::pair<Duration, std::uint64_t> m_key;
};

FakeClock::FakeClock() : m_queue(std::make_shared<Queue>())
{
}

std::unique_ptr<Clock::Timer> FakeClock::startTimer(Duration delay, std::function<void()> callback)
{
    // A negative delay counts as zero, so the timer is due at the next advance(), even advance(0).
    const std::pair<Duration, std::uint64_t> key{m_now + std::max(delay, Duration::zero()),
                                                 m_queue->nextSequence++};
    m_queue->entries.emplace(key, Entry{std::move(callback)});
    return std::make_unique<FakeTimer>(m_queue, key);
}

void FakeClock::advance(Duration step)
{
    m_now += std::max(step, Duration::zero());
    // The first entry is looked up afresh each round because callbacks may change the map. After
    // advancing from 0 to 15, a callback's new timer with delay 0 is due at 15 and runs now; one
    // with delay 10 is due at 25 and waits.
    while (!m_queue->entries.empty() && m_queue->entries.begin()->first.first <= m_now) {
        // Taken out before it runs: the callback may destroy its own timer or start new ones.
        auto callback = std::move(m_queue->entries.begin()->second.callback);
        m_queue->entries.erase(m_queue->entries.begin());
        if (callback)
            callback();
    }
}

int FakeClock::pendingTimerCount() const
{
    return int(m_queue->entries.size());
}

} // namespace mirvak
