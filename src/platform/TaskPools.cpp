#include "platform/TaskPools.h"

#include "platform/ThreadScheduling.h"

#include <QDeadlineTimer>

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

#include <sched.h>

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace mirvak {

// The pools are created on first use and never destroyed: a pool's destructor waits for its running
// work without limit, and the end of the program must not hang on a read or decode that never ends.
// finish() gives running work a bounded time instead.

namespace {

void setThisThreadsPolicy(int policy)
{
    sched_param parameters{};
    ::sched_setscheduler(0, policy, &parameters);
}

// A background thread woken by the GUI thread (a photo's level to make, a file to read) is often
// placed on the GUI thread's own core, and a thread of the normal policy takes that core at once:
// the window then waits for as long as the task runs (5-6 ms for a level). SCHED_BATCH keeps the
// thread's full share of the processor (its nice value stays) and gives up only that preemption on
// wake-up. Any thread may choose it for itself; a new thread starts with its starter's policy.
void stopPreemptingOnWake()
{
    setThisThreadsPolicy(SCHED_BATCH);
}

// Starts all `count` threads of `pool` at once from the calling thread, whose nice value and policy
// they take, runs `first` on each, and keeps them. A task of that pool which does not end would keep
// the others waiting: they wait for one another a moment at most.
void startEveryThread(QThreadPool *pool, int count, std::function<void()> first)
{
    struct Gathering {
        std::mutex mutex;
        std::condition_variable arrived;
        int count = 0;
    };
    pool->setExpiryTimeout(-1);
    const auto gathering = std::make_shared<Gathering>();
    for (int thread = 0; thread < count; ++thread) {
        pool->start([gathering, count, first] {
            first();
            std::unique_lock lock(gathering->mutex);
            if (++gathering->count == count)
                gathering->arrived.notify_all();
            else
                gathering->arrived.wait_for(lock, std::chrono::milliseconds(200),
                                            [&] { return gathering->count == count; });
        });
    }
}

QThreadPool *makePool(const char *name, int threads, QThread::Priority priority = QThread::InheritPriority)
{
    auto *made = new QThreadPool;
    made->setObjectName(QString::fromLatin1(name));
    made->setMaxThreadCount(threads);
    if (priority != QThread::InheritPriority)
        made->setThreadPriority(priority);
    return made;
}

// A pool whose threads never take the GUI thread's core on wake-up: they are all started at once
// and kept, each settling its own weight and policy in its first task (`settle`, which ends with
// stopPreemptingOnWake()). They are started at the caller's policy, so that each gets a core at
// once; the caller waits for nothing but their creation. Work queued meanwhile starts once they
// have all met, well under a millisecond later.
QThreadPool *makeBackgroundPool(const char *name, int threads,
                                std::function<void()> settle = stopPreemptingOnWake)
{
    QThreadPool *made = makePool(name, threads);
    startEveryThread(made, threads, std::move(settle));
    return made;
}

// Qt's own pool (QThreadPool::globalInstance()) takes a share of the raster engine's larger fills
// and image conversions, the GUI thread's paints among them, which wait for it; and a new thread
// inherits the nice value and policy of the thread that starts it. So before the first thread
// lowers its weight (a decoding thread or a lowered one), that thread, still at full weight, starts
// every thread of Qt's pool at once, each taking the normal policy first, and they are kept: a
// thread that later converts an image there never starts one at a lower weight.
void keepQtPoolAtFullWeight()
{
    static std::once_flag started;
    std::call_once(started, [] {
        QThreadPool *pool = QThreadPool::globalInstance();
        startEveryThread(pool, pool->maxThreadCount(), [] { setThisThreadsPolicy(SCHED_OTHER); });
    });
}

void setThisThreadsNice(int nice)
{
    ::setpriority(PRIO_PROCESS, id_t(::syscall(SYS_gettid)), nice);
}

// What a decoding thread does first. The shown photo's decode and levels keep most of the
// processor, but a core they share with the GUI thread goes to the GUI thread first: at equal
// weight, a GUI thread that had just drawn for a few milliseconds beside a decode waited as long
// again for the core before it could take its next event (the stepping walk's longest stalls).
// The pools whose threads are all started by their first user are made before it lowers itself.
void settleDecodingThread()
{
    keepQtPoolAtFullWeight();
    TaskPools::io();
    setThisThreadsNice(TaskPools::decodingNice);
    stopPreemptingOnWake();
}

} // namespace

QThreadPool *TaskPools::decoding()
{
    static QThreadPool *const pool =
        makeBackgroundPool("mirvak-decoding", qMax(2, QThread::idealThreadCount()), settleDecodingThread);
    return pool;
}

QThreadPool *TaskPools::io()
{
    static QThreadPool *const pool = makeBackgroundPool("mirvak-io", 4);
    return pool;
}

QThreadPool *TaskPools::thumbnails()
{
    static QThreadPool *const pool =
        makePool("mirvak-thumbnails", qMax(1, QThread::idealThreadCount()), QThread::LowPriority);
    return pool;
}

QThreadPool *TaskPools::speculative()
{
    static QThreadPool *const pool = makePool("mirvak-speculative", qMax(2, QThread::idealThreadCount()));
    return pool;
}

namespace {

thread_local bool lowered = false;

} // namespace

void TaskPools::lowerThisThread()
{
    if (lowered)
        return;
    // Pools whose threads are all started by their first user are made at full weight, before the
    // first thread is lowered, never by a lowered one.
    static std::once_flag fullWeightPoolsMade;
    std::call_once(fullWeightPoolsMade, [] {
        keepQtPoolAtFullWeight();
        decoding();
        io();
    });
    lowered = true;
    setThisThreadsNice(loweredNice);
    stopPreemptingOnWake();
}

void TaskPools::lowerThisSpeculativeThread()
{
    if (!lowered && speculative()->contains(QThread::currentThread()))
        lowerThisThread();
}

bool TaskPools::isThisThreadLowered()
{
    return lowered;
}

bool TaskPools::tryStartHelper(std::function<void()> work)
{
    if (!lowered)
        return decoding()->tryStart(std::move(work));
    return speculative()->tryStart([work = std::move(work)] {
        lowerThisSpeculativeThread();
        work();
    });
}

bool TaskPools::askForShortSlices()
{
    ThreadScheduling attributes;
    attributes.policy = SCHED_OTHER;
    attributes.flags = ThreadScheduling::resetOnFork;
    // The thread's nice value stays what it is (a user may have started the program lowered).
    attributes.nice = ::getpriority(PRIO_PROCESS, id_t(::syscall(SYS_gettid)));
    attributes.runtime = std::uint64_t(std::chrono::nanoseconds(shortSlice).count());
    return attributes.applyToThisThread();
}

void TaskPools::startBackgroundThread(QThread *thread)
{
    QObject::connect(thread, &QThread::started, thread, &stopPreemptingOnWake, Qt::DirectConnection);
    thread->start();
}

bool TaskPools::finish(std::chrono::milliseconds grace)
{
    QDeadlineTimer deadline(grace);
    bool idle = true;
    for (QThreadPool *pool : {decoding(), speculative(), io()}) {
        pool->clear();
        idle = pool->waitForDone(int(std::max<qint64>(0, deadline.remainingTime()))) && idle;
    }
    return idle;
}

} // namespace mirvak
