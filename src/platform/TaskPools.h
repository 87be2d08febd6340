#pragma once
// The program's background thread pools, and the one way to leave the main thread.
//
// Main-thread code is written as QCoro::Task coroutines and never blocks: anything slow (decoding,
// listing a folder, sorting, file copies, recipe reading) runs on a pool and is awaited:
//
//     QCoro::Task<QList<ImageEntry>> listInBackground(QString path)
//     {
//         auto listing = runInBackground(TaskPools::io(), [path] { return listFolder(path); });
//         co_return co_await listing; // see runInBackground() for why this is two statements
//     }
//
// The coroutine resumes on the thread that awaited (the main thread), so the result may be applied
// to main-thread objects directly. Capture by value: the function runs on another thread and may
// outlive the objects of its caller. A function that can be cancelled takes a CancellationToken
// (CancellationToken.h) and still returns normally when cancelled.
//
// QCoro tasks start eagerly and keep running when their Task object is dropped, so a caller that
// loses interest simply stops awaiting; the work finishes and its result is discarded.

#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <QCoro/QCoroFuture>
#include <QCoro/QCoroTask>

#include <chrono>
#include <functional>
#include <type_traits>
#include <utility>

namespace mirvak {

class TaskPools
{
public:
    // Image decoding (CPU- and memory-heavy): one thread per core, a little below the GUI thread's
    // weight (decodingNice), so that a core the two share goes to the GUI thread first.
    static QThreadPool *decoding();
    // Folder listing, sorting, file copies and other file I/O: kept apart from the decodes so that a
    // listing is never queued behind a burst of preloads.
    static QThreadPool *io();
    // The threads of these two are started together when the pool is first asked for and kept, and
    // never take the GUI thread's core when they are woken (SCHED_BATCH; the file threads' share of
    // the processor is the GUI thread's).
    // Thumbnails of local files (ThumbnailCache): one thread per core at low priority, so that the
    // shown image's decode and the preloads on speculative() never wait behind a folder of
    // thumbnails. Its tasks lower their own thread (lowerThisThread()).
    static QThreadPool *thumbnails();
    // Work done ahead of need (the neighbours a viewer keeps decoded): one thread per core, each
    // lowered (lowerThisThread()) by the first task it runs, so that the GUI thread and the shown
    // image's own work get a core first whenever the processor is short. A pool of its own, apart
    // from decoding(): a thread once lowered stays so. Start work here with runSpeculative().
    static QThreadPool *speculative();

    // Lowers the calling thread's scheduling weight to nice 10, once, and keeps it from taking the
    // GUI thread's core on wake-up (SCHED_BATCH); Linux keeps a nice value per thread
    // (QThread::LowPriority alone changes nothing under the default policy), and a thread without
    // the privilege cannot raise it again. A lowered thread takes its helpers from
    // speculative(), and must not start threads of another pool of ours: a new thread inherits the
    // nice value of the thread that starts it (Qt's own pool is kept at full weight).
    static void lowerThisThread();
    static bool isThisThreadLowered();
    // The same on a speculative() thread only: what a task there runs first.
    static void lowerThisSpeculativeThread();
    static constexpr int loweredNice = 10;
    // The decoding threads' nice value: measured on the stepping walk, the GUI thread's longest stall
    // in a step went from a median of 8.2 ms at 0 to 6.9 ms at 4 (six and five runs).
    static constexpr int decodingNice = 4;

    // Starts `work` on a thread that is free right now, for a task that shares its work out (the
    // bands of a decode, of a level): a speculative() thread, lowered, when the calling thread is
    // lowered, a decoding() thread otherwise (the two have as many threads). False when none could
    // take it.
    static bool tryStartHelper(std::function<void()> work);

    // Asks the scheduler to serve the calling thread (the GUI thread) in short slices, so that when
    // it wakes (an input event, a timer, a finished decode) it takes a core from a background thread
    // at once rather than when that thread's slice ends: it then runs as soon as it needs to, for the
    // same share of the processor. Threads it starts later are given the usual slices. Kernels
    // before Linux 6.12 keep the request without acting on it; false when the request was refused.
    static bool askForShortSlices();
    static constexpr std::chrono::microseconds shortSlice{1000};

    // Starts `thread` (an event-loop thread of a cache or service that the GUI thread posts to) so
    // that it never takes the GUI thread's core when a post wakes it, as the threads of decoding()
    // and io() do not: its first act is to take SCHED_BATCH.
    static void startBackgroundThread(QThread *thread);

    // The program is ending: work not started yet on decoding(), speculative() and io() is dropped,
    // and work already running there gets up to `grace` to finish (a copy being written is not cut off
    // halfway). True when the three are idle; false when some work still runs (a read the system
    // never answers), which the caller must not wait for: the pools are never destroyed, so leaving
    // the process waits for nothing. thumbnails() is left as it is: its work is dropped by the cache
    // that queued it.
    static bool finish(std::chrono::milliseconds grace);
};

namespace detail {

template <class T> QCoro::Task<T> awaitFuture(QFuture<T> future)
{
    co_return co_await future;
}

inline QCoro::Task<> awaitFuture(QFuture<void> future)
{
    co_await future;
}

} // namespace detail

// Runs `function` on TaskPools::speculative(), its thread lowered first. A thread that blocks on
// the future before the work has started may run it itself (asking the QFuture for its result);
// it is then not lowered: it waits for the work anyway.
template <class Function> auto runSpeculative(Function &&function)
{
    return QtConcurrent::run(TaskPools::speculative(),
                             [function = std::forward<Function>(function)]() mutable {
                                 TaskPools::lowerThisSpeculativeThread();
                                 return function();
                             });
}

// Runs `function` on `pool` and resumes the awaiting coroutine on its own thread with the result.
// Not a coroutine itself: the function goes straight to QtConcurrent::run, and only the QFuture
// is awaited.
//
// GCC 12 destroys twice a temporary made by brace or closure initialisation (a capturing lambda,
// `Aggregate{...}`) when it lives in a full-expression that contains co_await. Build such a value
// in a statement of its own and await in the next:
//
//     auto listing = runInBackground(TaskPools::io(), [path] { return listFolder(path); });
//     co_return co_await listing;
template <class Function>
auto runInBackground(QThreadPool *pool, Function &&function)
    -> QCoro::Task<std::invoke_result_t<std::decay_t<Function>>>
{
    return detail::awaitFuture(QtConcurrent::run(pool, std::forward<Function>(function)));
}

} // namespace mirvak
