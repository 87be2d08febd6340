/*
 * Admission rests on a byte sum and a pass count, both guarded by one mutex. enter() adds to them
 * and hands out a Pass, whose release() calls leave() to subtract again and wake the waiters. A
 * Pass keeps a plain pointer to its gate, so the gate must outlive it.
 */
#include "platform/ByteBudgetGate.h"

#include <utility>

namespace mirvak {

ByteBudgetGate::Pass::Pass(Pass &&other) noexcept
    : m_gate(std::exchange(other.m_gate, nullptr)), m_bytes(std::exchange(other.m_bytes, 0))
{
}

ByteBudgetGate::Pass &ByteBudgetGate::Pass::operator=(Pass &&other) noexcept
{
    if (this != &other) {
        // Gives back the bytes held so far, which would otherwise stay counted for good.
        release();
        m_gate = std::exchange(other.m_gate, nullptr);
        m_bytes = std::exchange(other.m_bytes, 0);
    }
    return *this;
}

ByteBudgetGate::Pass::~Pass()
{
    release();
}

void ByteBudgetGate::Pass::release()
{
    if (m_gate)
        std::exchange(m_gate, nullptr)->leave(m_bytes);
    m_bytes = 0;
}

ByteBudgetGate::ByteBudgetGate(qint64 budget) : m_budget(budget)
{
}

std::optional<ByteBudgetGate::Pass> ByteBudgetGate::enter(qint64 bytes,
                                                          const std::function<bool()> &isCancelled)
{
    bytes = qMax<qint64>(0, bytes);
    const auto cancelled = [&isCancelled] { return isCancelled && isCancelled(); };
    std::unique_lock lock(m_mutex);
    // With a budget of 100 and 60 inside, 40 enters and 41 waits; 500 enters only when no pass is
    // out.
    const auto fits = [this, bytes] { return m_passes == 0 || m_inside + bytes <= m_budget; };
    ++m_waiting;
    while (!fits()) {
        // The check runs with the mutex held, so it must not call back into this gate.
        if (cancelled()) {
            --m_waiting;
            return std::nullopt;
        }
        m_changed.wait_for(lock, cancelPollInterval);
    }
    --m_waiting;
    m_inside += bytes;
    ++m_passes;
    return Pass(this, bytes);
}

qint64 ByteBudgetGate::bytesInside() const
{
    std::lock_guard lock(m_mutex);
    return m_inside;
}

int ByteBudgetGate::waiting() const
{
    std::lock_guard lock(m_mutex);
    return m_waiting;
}

void ByteBudgetGate::leave(qint64 bytes)
{
    {
        std::lock_guard lock(m_mutex);
        m_inside -= bytes;
        --m_passes;
    }
    // Wakes all waiters, since they ask for different sizes.
    m_changed.notify_all();
}

} // namespace mirvak
