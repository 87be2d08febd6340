#pragma once
// Small helpers for the camera tests: running the event loop until nothing is left to do, and
// keeping the outcome of a read that the test does not await at once.

#include "camera/CameraAnswer.h"
#include "camera/CameraError.h"
#include "camera/CameraReadQueue.h"

#include <QCoreApplication>
#include <QEventLoop>

#include <memory>
#include <optional>

namespace mirvak::test {

using Reply = CameraReadQueue::Reply;

// Delivers everything that is posted, including what those deliveries post (main thread only).
inline void settle()
{
    for (int turn = 0; turn < 20; ++turn)
        QCoreApplication::processEvents(QEventLoop::AllEvents);
}

// The outcome of a read, filled in when it is answered.
using Outcome = std::shared_ptr<std::optional<Reply>>;

inline QCoro::Task<> keepOutcome(QCoro::Task<Reply> task, Outcome outcome)
{
    outcome->emplace(co_await task);
}

inline Outcome start(QCoro::Task<Reply> &&task)
{
    auto outcome = std::make_shared<std::optional<Reply>>();
    keepOutcome(std::move(task), outcome);
    return outcome;
}

inline bool failedWith(const Outcome &outcome, CameraError error)
{
    return *outcome && !(*outcome)->ok() && (*outcome)->error().kind == ImageSourceError::Kind::source &&
           (*outcome)->error().code == int(error);
}

inline bool wasCancelled(const Outcome &outcome)
{
    return *outcome && !(*outcome)->ok() && (*outcome)->error().isCancelled();
}

// The bytes 0, 1, 2, ... of a file of `size` bytes (a pattern in which every offset differs from
// its neighbours, so that a misplaced chunk shows).
inline QByteArray patternBytes(qint64 size, int seed = 0)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (qint64 index = 0; index < size; ++index)
        bytes[index] = char((index * 7 + index / 251 + seed) & 0xff);
    return bytes;
}

} // namespace mirvak::test
