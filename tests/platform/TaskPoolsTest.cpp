#include "platform/TaskPools.h"
#include "platform/CancellationToken.h"
#include "platform/ThreadScheduling.h"

#include "support/AwaitTask.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSemaphore>
#include <QThread>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <latch>
#include <mutex>
#include <thread>

#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace mirvak {
namespace {

using mirvak::test::awaitTask;

TEST(TaskPoolsTest, WorkRunsOnItsPoolAndTheCallerResumesOnItsOwnThread)
{
    QThread *const mainThread = QCoreApplication::instance()->thread();
    ASSERT_EQ(QThread::currentThread(), mainThread);
    for (QThreadPool *pool :
         {TaskPools::decoding(), TaskPools::io(), TaskPools::thumbnails(), TaskPools::speculative()}) {
        QThread *worker = nullptr;
        QThread *resumedOn = nullptr;
        const auto run = [&]() -> QCoro::Task<int> {
            auto work = runInBackground(pool, [&worker] {
                worker = QThread::currentThread();
                return 42;
            });
            const int value = co_await work;
            resumedOn = QThread::currentThread();
            co_return value;
        };
        EXPECT_EQ(awaitTask(run()), 42);
        EXPECT_NE(worker, nullptr);
        EXPECT_NE(worker, mainThread);
        EXPECT_EQ(resumedOn, mainThread);
    }
    EXPECT_NE(TaskPools::decoding(), TaskPools::io());
    EXPECT_NE(TaskPools::thumbnails(), TaskPools::decoding());
    EXPECT_NE(TaskPools::thumbnails(), TaskPools::io());
    EXPECT_NE(TaskPools::speculative(), TaskPools::decoding());
    EXPECT_NE(TaskPools::speculative(), TaskPools::thumbnails());
}

// Where a piece of work ran, as the work itself saw it.
struct Seen {
    QThread *thread = nullptr;
    int nice = 0;
    bool lowered = false;
    int policy = SCHED_OTHER;
};

Seen seenHere()
{
    errno = 0;
    const int nice = ::getpriority(PRIO_PROCESS, id_t(::syscall(SYS_gettid)));
    EXPECT_EQ(errno, 0);
    return {QThread::currentThread(), nice, TaskPools::isThisThreadLowered(), ::sched_getscheduler(0)};
}

// What a task on `pool` saw. Waited for with a semaphore, not a future: a thread waiting for a
// future can run the task itself.
Seen seenOn(QThreadPool *pool)
{
    Seen seen;
    QSemaphore done;
    pool->start([&] {
        seen = seenHere();
        done.release();
    });
    done.acquire();
    return seen;
}

// What a task saw, and what a helper it started saw.
struct TaskAndHelper {
    Seen task;
    bool helperStarted = false;
    Seen helper;
};

TaskAndHelper seenWithHelper()
{
    TaskAndHelper seen{seenHere(), false, {}};
    QSemaphore done;
    seen.helperStarted = TaskPools::tryStartHelper([&seen, &done] {
        seen.helper = seenHere();
        done.release();
    });
    if (seen.helperStarted)
        done.acquire();
    return seen;
}

// Work ahead of need runs at the lowered weight, and so do the helpers it shares its work with;
// the shown image's work and its helpers keep the full weight.
TEST(TaskPoolsTest, SpeculativeWorkAndItsHelpersRunLoweredAndOtherWorkDoesNot)
{
    const TaskAndHelper speculative = awaitTask(detail::awaitFuture(runSpeculative(seenWithHelper)));
    // The decoding pool's threads, started together when it was first asked for, have all met and
    // are free before its task asks for a helper.
    QElapsedTimer waited;
    waited.start();
    while (TaskPools::decoding()->activeThreadCount() > 0 && waited.elapsed() < 5000)
        QThread::yieldCurrentThread();
    const TaskAndHelper decoding = awaitTask(runInBackground(TaskPools::decoding(), seenWithHelper));
    struct Case {
        const char *name;
        TaskAndHelper seen;
        QThreadPool *pool;
        int nice;
        bool lowered;
    };
    for (const Case &c :
         {Case{"speculative", speculative, TaskPools::speculative(), TaskPools::loweredNice, true},
          Case{"decoding", decoding, TaskPools::decoding(), TaskPools::decodingNice, false}}) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(c.pool->contains(c.seen.task.thread));
        EXPECT_EQ(c.seen.task.nice, c.nice);
        EXPECT_EQ(c.seen.task.lowered, c.lowered);
        ASSERT_TRUE(c.seen.helperStarted) << "the pools are idle: a helper finds a free thread";
        EXPECT_TRUE(c.pool->contains(c.seen.helper.thread));
        EXPECT_NE(c.seen.helper.thread, c.seen.task.thread);
        EXPECT_EQ(c.seen.helper.nice, c.nice);
        EXPECT_EQ(c.seen.helper.lowered, c.lowered);
        // Neither takes the GUI thread's core when woken.
        EXPECT_EQ(c.seen.task.policy, SCHED_BATCH);
        EXPECT_EQ(c.seen.helper.policy, SCHED_BATCH);
    }
    const Seen io = awaitTask(runInBackground(TaskPools::io(), seenHere));
    EXPECT_EQ(io.nice, 0);
    EXPECT_EQ(io.policy, SCHED_BATCH);
    // The GUI thread itself is never lowered, not even when it waits for speculative work before
    // a pool thread has taken it and so runs it itself.
    QSemaphore holding;
    QSemaphore release;
    QList<QFuture<void>> holders;
    for (int i = 0; i < TaskPools::speculative()->maxThreadCount(); ++i) {
        holders << runSpeculative([&] {
            holding.release();
            release.acquire();
        });
    }
    holding.acquire(TaskPools::speculative()->maxThreadCount());
    QFuture<Seen> queued = runSpeculative(seenHere);
    const Seen ranInline = queued.result();
    release.release(TaskPools::speculative()->maxThreadCount());
    for (QFuture<void> &holder : holders)
        holder.waitForFinished();
    EXPECT_EQ(ranInline.thread, QThread::currentThread());
    const Seen main = seenHere();
    EXPECT_EQ(main.nice, 0);
    EXPECT_FALSE(main.lowered);
    EXPECT_EQ(main.policy, SCHED_OTHER);
}

// The nice values and policies of all of Qt's pool threads, each seen from a task of its own.
std::pair<QList<int>, QList<int>> niceOfQtPoolThreads()
{
    QThreadPool *qtPool = QThreadPool::globalInstance();
    const int count = qtPool->maxThreadCount();
    std::latch allRunning(count);
    QSemaphore done;
    std::mutex mutex;
    QList<int> nice;
    QList<int> policies;
    for (int i = 0; i < count; ++i) {
        qtPool->start([&] {
            allRunning.arrive_and_wait(); // each on a thread of its own
            const Seen seen = seenHere();
            {
                std::lock_guard lock(mutex);
                nice << seen.nice;
                policies << seen.policy;
            }
            done.release();
        });
    }
    done.acquire(count);
    return std::pair(nice, policies);
}

// Qt's pool shares out the GUI thread's larger fills, which wait for it: its threads keep the full
// weight and the normal policy, even when lowered work, or decoding work, is the first to need all
// of them at once (each test runs in a process of its own).
TEST(TaskPoolsTest, QtsOwnPoolKeepsTheFullWeightAfterLoweredWorkUsesIt)
{
    const auto [nice, policies] = awaitTask(detail::awaitFuture(runSpeculative(niceOfQtPoolThreads)));
    EXPECT_EQ(nice, QList<int>(QThreadPool::globalInstance()->maxThreadCount(), 0));
    // The GUI thread's fills wait for these threads: they keep the normal policy too.
    EXPECT_EQ(policies, QList<int>(QThreadPool::globalInstance()->maxThreadCount(), SCHED_OTHER));
}

TEST(TaskPoolsTest, QtsOwnPoolKeepsTheFullWeightAfterDecodingWorkUsesIt)
{
    const auto [nice, policies] = awaitTask(runInBackground(TaskPools::decoding(), niceOfQtPoolThreads));
    EXPECT_EQ(nice, QList<int>(QThreadPool::globalInstance()->maxThreadCount(), 0));
    EXPECT_EQ(policies, QList<int>(QThreadPool::globalInstance()->maxThreadCount(), SCHED_OTHER));
    // Nor does the file pool, when a decoding thread is the first to ask for it.
    const Seen io = awaitTask(runInBackground(TaskPools::decoding(), [] { return seenOn(TaskPools::io()); }));
    EXPECT_TRUE(TaskPools::io()->contains(io.thread));
    EXPECT_EQ(io.nice, 0);
    EXPECT_EQ(io.policy, SCHED_BATCH);
}

// The decoding and file pools start all their threads for their first user: a lowered thread that
// is the first to ask for one still gets threads of full weight (this test is the first user when
// it runs in a process of its own).
TEST(TaskPoolsTest, PoolsFirstAskedForByLoweredWorkKeepTheFullWeight)
{
    const auto seenOnPools = [] { return std::pair(seenOn(TaskPools::decoding()), seenOn(TaskPools::io())); };
    const auto [decoding, io] = awaitTask(detail::awaitFuture(runSpeculative(seenOnPools)));
    EXPECT_EQ(decoding.nice, TaskPools::decodingNice);
    EXPECT_EQ(io.nice, 0);
    for (const Seen &seen : {decoding, io}) {
        EXPECT_FALSE(seen.lowered);
        EXPECT_EQ(seen.policy, SCHED_BATCH);
    }
}

ThreadScheduling attributesHere()
{
    const std::optional<ThreadScheduling> attributes = ThreadScheduling::ofThisThread();
    EXPECT_TRUE(attributes);
    return attributes.value_or(ThreadScheduling{});
}

// The GUI thread's short slices are its own: its nice value and policy stay, and a thread it starts
// afterwards is served as any other.
TEST(TaskPoolsTest, ShortSlicesAreTheAskingThreadsAlone)
{
    std::thread([] {
        ASSERT_EQ(::setpriority(PRIO_PROCESS, id_t(::syscall(SYS_gettid)), 2), 0);
        const ThreadScheduling before = attributesHere();
        ASSERT_TRUE(TaskPools::askForShortSlices());
        const ThreadScheduling after = attributesHere();
        if (after.runtime == before.runtime)
            GTEST_SKIP() << "this kernel keeps no slice per thread";
        EXPECT_EQ(after.runtime, std::uint64_t(std::chrono::nanoseconds(TaskPools::shortSlice).count()));
        EXPECT_EQ(after.nice, 2);
        EXPECT_EQ(after.policy, std::uint32_t(SCHED_OTHER));
        ThreadScheduling started;
        std::thread([&] { started = attributesHere(); }).join();
        EXPECT_EQ(started.runtime, before.runtime);
    }).join();
}

// An event-loop thread started for a cache or service handles what is posted to it at full weight,
// without preempting the poster on wake-up; the thread that started it keeps its own policy.
TEST(TaskPoolsTest, ABackgroundEventThreadRunsItsEventsWithoutPreemptingOnWake)
{
    QThread thread;
    QObject context;
    context.moveToThread(&thread);
    TaskPools::startBackgroundThread(&thread);
    Seen seen;
    QSemaphore done;
    QMetaObject::invokeMethod(&context, [&] {
        seen = seenHere();
        done.release();
    });
    done.acquire();
    thread.quit();
    thread.wait();
    EXPECT_EQ(seen.thread, &thread);
    EXPECT_EQ(seen.nice, 0);
    EXPECT_EQ(seen.policy, SCHED_BATCH);
    EXPECT_EQ(::sched_getscheduler(0), SCHED_OTHER);
}
// A helper is started only on a thread that is free at once: a task on a full pool shares nothing
// out, rather than waiting for a thread that the work it waits on may be holding.
TEST(TaskPoolsTest, AHelperIsNotStartedWhenEveryThreadOfItsPoolIsBusy)
{
    QThreadPool *pool = TaskPools::speculative();
    const int threads = pool->maxThreadCount();
    QSemaphore holding;
    QSemaphore release;
    QList<QFuture<void>> holders;
    for (int i = 0; i < threads - 1; ++i) {
        holders << runSpeculative([&] {
            holding.release();
            release.acquire();
        });
    }
    holding.acquire(threads - 1);
    // The last thread asks for a helper.
    const TaskAndHelper seen = awaitTask(detail::awaitFuture(runSpeculative(seenWithHelper)));
    release.release(threads - 1);
    for (QFuture<void> &holder : holders)
        holder.waitForFinished();
    EXPECT_TRUE(seen.task.lowered);
    EXPECT_FALSE(seen.helperStarted);
}

// The pattern every owner of background work follows: a newer request cancels the older one; the
// older task is not killed, it runs to its end, and its result is dropped by the identity check.
class LatestRequestWins
{
public:
    QCoro::Task<> request(QString value, QSemaphore *started, QSemaphore *proceed)
    {
        m_cancellation.request_stop();
        m_cancellation = CancellationSource();
        const CancellationToken token = m_cancellation.get_token();
        const int identity = ++m_latest;

        auto work = runInBackground(TaskPools::io(), [value, token, started, proceed] {
            if (started)
                started->release();
            if (proceed)
                proceed->acquire();
            return isCancelled(token) ? QStringLiteral("(stopped early)") : value;
        });
        const QString result = co_await work;
        ++finished;
        if (identity != m_latest)
            co_return; // stale: dropped
        applied << result;
    }

    QStringList applied;
    int finished = 0;

private:
    CancellationSource m_cancellation;
    int m_latest = 0;
};

TEST(TaskPoolsTest, ACancelledTaskStillFinishesAndItsResultIsDropped)
{
    LatestRequestWins owner;
    QSemaphore started;
    QSemaphore proceed;
    QCoro::Task<> first = owner.request(QStringLiteral("first"), &started, &proceed);
    started.acquire(); // the first task is running on the pool

    QCoro::Task<> second = owner.request(QStringLiteral("second"), nullptr, nullptr); // cancels the first
    proceed.release();
    awaitTask(std::move(first));
    awaitTask(std::move(second));

    EXPECT_EQ(owner.finished, 2) << "the cancelled task ran to its end";
    EXPECT_EQ(owner.applied, QStringList{QStringLiteral("second")});
}

// The end of the program waits a bounded time for running work and drops what has not started.
TEST(TaskPoolsTest, FinishingDoesNotWaitForWorkThatNeverEnds)
{
    QSemaphore started;
    QSemaphore release;
    TaskPools::io()->start([&] {
        started.release();
        release.acquire(); // a read the system never answers
    });
    started.acquire();
    QElapsedTimer timer;
    timer.start();
    EXPECT_FALSE(TaskPools::finish(std::chrono::milliseconds(50)));
    EXPECT_LT(timer.elapsed(), 5000);
    release.release();
    EXPECT_TRUE(TaskPools::finish(std::chrono::seconds(10)));
}

} // namespace
} // namespace mirvak
