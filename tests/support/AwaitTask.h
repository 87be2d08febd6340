#pragma once
// Runs a QCoro task to its end from a test, spinning an event loop meanwhile (queued calls, pool
// results and timers are delivered). Unlike QCoro::waitFor it also works for result types without a
// default constructor, such as Result<T, E>.

#include <QEventLoop>

#include <QCoro/QCoroTask>

#include <optional>
#include <utility>

namespace mirvak::test {

template <class T> T awaitTask(QCoro::Task<T> &&task)
{
    std::optional<T> result;
    QEventLoop loop;
    const auto run = [&]() -> QCoro::Task<> {
        result.emplace(co_await task);
        loop.quit();
    };
    auto running = run();
    if (!result)
        loop.exec();
    return std::move(*result);
}

inline void awaitTask(QCoro::Task<> &&task)
{
    bool done = false;
    QEventLoop loop;
    const auto run = [&]() -> QCoro::Task<> {
        co_await task;
        done = true;
        loop.quit();
    };
    auto running = run();
    if (!done)
        loop.exec();
}

} // namespace mirvak::test
