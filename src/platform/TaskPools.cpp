#include "platform/TaskPools.h"

#include <QDeadlineTimer>

#include <algorithm>

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace mirvak {

// The pools are created on first use and never destroyed: a pool's destructor waits for its running
// work without limit, and the end of the program must not hang on a read or decode that never ends.
// finish() gives running work a bounded time instead.

QThreadPool *TaskPools::decoding()
{
    static QThreadPool *const pool = [] {
        auto *made = new QThreadPool;
        made->setObjectName(QStringLiteral("mirvak-decoding"));
        made->setMaxThreadCount(qMax(2, QThread::idealThreadCount()));
        return made;
    }();
    return pool;
}

QThreadPool *TaskPools::io()
{
    static QThreadPool *const pool = [] {
        auto *made = new QThreadPool;
        made->setObjectName(QStringLiteral("mirvak-io"));
        made->setMaxThreadCount(4);
        return made;
    }();
    return pool;
}

QThreadPool *TaskPools::thumbnails()
{
    static QThreadPool *const pool = [] {
        auto *made = new QThreadPool;
        made->setObjectName(QStringLiteral("mirvak-thumbnails"));
        made->setMaxThreadCount(qMax(1, QThread::idealThreadCount()));
        made->setThreadPriority(QThread::LowPriority);
        return made;
    }();
    return pool;
}

QThreadPool *TaskPools::speculative()
{
    static QThreadPool *const pool = [] {
        auto *made = new QThreadPool;
        made->setObjectName(QStringLiteral("mirvak-speculative"));
        made->setMaxThreadCount(qMax(2, QThread::idealThreadCount()));
        return made;
    }();
    return pool;
}

namespace {
thread_local bool lowered = false;
} // namespace

void TaskPools::lowerThisThread()
{
    if (lowered)
        return;
    lowered = true;
    ::setpriority(PRIO_PROCESS, id_t(::syscall(SYS_gettid)), loweredNice);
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
