#pragma once
// Bounds the bytes that several threads hold at once: each caller states how many bytes it is about
// to hold, and enters when they fit into the budget beside those already inside, or when no one is
// inside (a single load larger than the budget goes alone, never forever refused). So the bytes
// inside never exceed the budget plus one load.
//
// enter() blocks the calling thread until its bytes fit; a wait whose cancellation check turns true
// gives up (the check is read at least every cancelPollInterval, and at each exit). The Pass it
// answers gives the bytes back when it is destroyed.
//
// Any thread; a mutex and a condition variable inside. Never on the GUI thread (enter() blocks).

#include <QtGlobal>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>

namespace mirvak {

class ByteBudgetGate
{
public:
    static constexpr std::chrono::milliseconds cancelPollInterval{50};

    class Pass
    {
    public:
        Pass(Pass &&other) noexcept;
        Pass &operator=(Pass &&other) noexcept;
        Pass(const Pass &) = delete;
        Pass &operator=(const Pass &) = delete;
        ~Pass();

        qint64 bytes() const { return m_bytes; }

    private:
        friend class ByteBudgetGate;
        Pass(ByteBudgetGate *gate, qint64 bytes) : m_gate(gate), m_bytes(bytes) {}
        void release();

        ByteBudgetGate *m_gate = nullptr;
        qint64 m_bytes = 0;
    };

    explicit ByteBudgetGate(qint64 budget);
    ByteBudgetGate(const ByteBudgetGate &) = delete;
    ByteBudgetGate &operator=(const ByteBudgetGate &) = delete;

    // Waits until `bytes` (negative counts as 0) fit; nothing when `isCancelled` (may be empty)
    // turned true first.
    std::optional<Pass> enter(qint64 bytes, const std::function<bool()> &isCancelled = {});

    qint64 budget() const { return m_budget; }
    // The bytes inside now, and the callers waiting in enter() now.
    qint64 bytesInside() const;
    int waiting() const;

private:
    void leave(qint64 bytes);

    const qint64 m_budget;
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    qint64 m_inside = 0;
    int m_passes = 0;
    int m_waiting = 0;
};

} // namespace mirvak
