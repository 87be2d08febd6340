#include "platform/TaskPools.h"
#include "platform/CancellationToken.h"

#include "support/AwaitTask.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSemaphore>
#include <QThread>

#include <gtest/gtest.h>

namespace mirvak {
namespace {

using mirvak::test::awaitTask;

TEST(TaskPoolsTest, WorkRunsOnItsPoolAndTheCallerResumesOnItsOwnThread)
{
    QThread *const mainThread = QCoreApplication::instance()->thread();
    ASSERT_EQ(QThread::currentThread(), mainThread);
    for (QThreadPool *pool : {TaskPools::decoding(), TaskPools::io(), TaskPools::thumbnails()}) {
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
