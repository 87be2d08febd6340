#pragma once
// A value the test supplies later: code under test awaits wait(), which resumes (on the thread that
// awaited, on a later turn of its event loop) once the test calls resolve(). Copies share the same
// value. Header-only.

#include <QFuture>
#include <QPromise>

#include <QCoro/QCoroFuture>
#include <QCoro/QCoroTask>

#include <memory>

namespace mirvak::test {

template <class T> class Deferred
{
public:
    Deferred() : m_promise(std::make_shared<QPromise<T>>()) { m_promise->start(); }

    QCoro::Task<T> wait() const
    {
        QFuture<T> future = m_promise->future();
        co_return co_await future;
    }

    void resolve(T value) const
    {
        m_promise->addResult(std::move(value));
        m_promise->finish();
    }

    bool isResolved() const { return m_promise->future().isFinished(); }

private:
    std::shared_ptr<QPromise<T>> m_promise;
};

} // namespace mirvak::test
