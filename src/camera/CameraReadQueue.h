#pragma once
// One camera's serial stream of ranged reads.
//
// Callers ask for whole files; the queue reads them in chunks of at most 4 MiB, one chunk at a time,
// foreground requests before background ones. A background request steps aside between two chunks
// when a foreground request is waiting, keeping the bytes it has, and later continues where it
// stopped. Every request is answered exactly once: with the whole file, or with an error.
//
// Main thread only: entry points, the worker loop (a coroutine), the readers. The queue is shared
// (std::shared_ptr): its worker keeps it alive until it has finished, so a session may drop a queue
// whose last chunk read is still out. Callers are resumed on a later turn of the event loop, never
// from inside the queue's own code.

#include "images/ImageSourceError.h"
#include "platform/CancellationToken.h"

#include <QByteArray>
#include <QList>
#include <QUuid>

#include <QCoro/QCoroTask>

#include <functional>
#include <memory>

namespace mirvak {

class CameraReadQueue : public std::enable_shared_from_this<CameraReadQueue>
{
public:
    using Reply = Result<QByteArray, ImageSourceError>;
    // The number of bytes one chunk read wrote.
    using ChunkReply = Result<qint64, ImageSourceError>;
    // Reads `length` bytes from `offset` of one file into `destination`, which has room for
    // `length` bytes, and answers how many it wrote. Called on the main thread; the reading itself
    // may write from another thread until the returned task finishes, never after it (the queue
    // keeps the destination alive and untouched until then, even when the request has been
    // answered meanwhile).
    using Reader = std::function<QCoro::Task<ChunkReply>(qint64 offset, qint64 length, char *destination)>;

    static constexpr qint64 kChunkSize = 4 * 1024 * 1024;

    static std::shared_ptr<CameraReadQueue> create();

    // The whole file, exactly `size` bytes. Fails with the cancellation error when `cancellation`
    // is already cancelled (nothing is queued), with CameraError::invalidData for a size below 1,
    // a size too large to hold in memory, an empty chunk or one longer than asked for, with the
    // reader's own error unchanged, or as cancel() and failAll() say. A chunk shorter than asked
    // for is accepted; the next one starts where it ended.
    //
    // The chunks are read straight into the file's buffer, allocated once at `size` bytes when
    // the request is first read (so a waiting request holds no memory), and handed over as the
    // reply without another copy.
    QCoro::Task<Reply> data(QUuid id, qint64 size, bool isBackground, Reader read,
                            CancellationToken cancellation = {});

    // Answers the request `id` with the cancellation error at once. A chunk read in flight for it
    // is not interrupted; its result is dropped.
    void cancel(QUuid id);
    // Makes the request `id` a foreground request. Unknown identifiers change nothing.
    void promote(QUuid id);
    // Answers the active and every waiting request with CameraError::disconnected. The queue stays
    // usable: a request made afterwards is served normally.
    void failAll();

    // For tests and the session: no worker is running.
    bool isIdle() const { return !m_working; }
    int waitingCount() const { return int(m_waiting.size()); }

private:
    struct Request;

    CameraReadQueue() = default;

    static void answer(Request &request, Reply reply);
    QCoro::Task<> runWorker();
    // The chunks of `request` until it is complete, answered, failed or steps aside.
    QCoro::Task<> readChunks(std::shared_ptr<Request> request);
    bool hasWaitingForeground() const;

    QList<std::shared_ptr<Request>> m_waiting;
    std::shared_ptr<Request> m_active;
    bool m_working = false;
};

} // namespace mirvak
