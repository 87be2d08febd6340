#pragma once
// A one-shot answer that any number of main-thread coroutines await: each gets a copy.
//
// resolve() is called on the main thread; the waiting coroutines are resumed on a later turn of the
// event loop, never from inside resolve(). Only the first resolve() counts. Copies share one answer.

#include <QCoreApplication>
#include <QMetaObject>

#include <coroutine>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace mirvak {

template <class T> class CameraSharedAnswer
{
public:
    CameraSharedAnswer() : m_state(std::make_shared<State>()) {}

    bool isResolved() const { return m_state->value.has_value(); }

    void resolve(T value) const
    {
        if (m_state->value)
            return;
        m_state->value.emplace(std::move(value));
        for (std::coroutine_handle<> waiter : std::exchange(m_state->waiters, {})) {
            const std::shared_ptr<State> state = m_state; // kept until the waiter has run
            QMetaObject::invokeMethod(
                QCoreApplication::instance(), [state, waiter] { waiter.resume(); }, Qt::QueuedConnection);
        }
    }

    struct Awaiter {
        std::shared_ptr<typename CameraSharedAnswer::State> state;
        bool await_ready() const noexcept { return state->value.has_value(); }
        void await_suspend(std::coroutine_handle<> handle) const { state->waiters.push_back(handle); }
        T await_resume() const { return *state->value; }
    };
    Awaiter operator co_await() const { return Awaiter{m_state}; }

private:
    struct State {
        std::optional<T> value;
        std::vector<std::coroutine_handle<>> waiters;
    };
    std::shared_ptr<State> m_state;
};

} // namespace mirvak
