#pragma once
// A one-shot answer that a main-thread coroutine awaits.
//
// resolve() is called on the main thread (work on another thread posts it there first, see
// resolveFromAnyThread). The awaiting coroutine is resumed on a later turn of the main event loop,
// never from inside resolve(): the code that answers may be in the middle of its own loop. Only the
// first resolve() counts. Copies share one answer.

#include <QCoreApplication>
#include <QMetaObject>

#include <coroutine>
#include <memory>
#include <optional>
#include <utility>

namespace mirvak {

template <class T> class CameraAnswer
{
public:
    CameraAnswer() : m_state(std::make_shared<State>()) {}

    bool isResolved() const { return m_state->value.has_value(); }

    // Main thread.
    void resolve(T value) const
    {
        if (m_state->value)
            return;
        m_state->value.emplace(std::move(value));
        if (m_state->waiter) {
            const std::shared_ptr<State> state = m_state;
            QMetaObject::invokeMethod(
                QCoreApplication::instance(), [state] { std::exchange(state->waiter, {}).resume(); },
                Qt::QueuedConnection);
        }
    }

    // Any thread: resolves on the main thread.
    void resolveFromAnyThread(T value) const
    {
        const CameraAnswer answer = *this;
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [answer, value = std::move(value)]() mutable { answer.resolve(std::move(value)); },
            Qt::QueuedConnection);
    }

    struct Awaiter {
        std::shared_ptr<typename CameraAnswer::State> state;
        bool await_ready() const noexcept { return state->value.has_value(); }
        void await_suspend(std::coroutine_handle<> handle) const noexcept { state->waiter = handle; }
        T await_resume() const { return std::move(*state->value); }
    };
    Awaiter operator co_await() const { return Awaiter{m_state}; }

private:
    struct State {
        std::optional<T> value;
        std::coroutine_handle<> waiter;
    };
    std::shared_ptr<State> m_state;
};

} // namespace mirvak
