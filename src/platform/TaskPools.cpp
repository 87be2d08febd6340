#include "platform/TaskPools.h"

namespace mirvak {

// Both pools are created on first use. They are destroyed at exit, which waits for work already
// running, so a copy being written is never cut off halfway.

QThreadPool *TaskPools::decoding()
{
    static QThreadPool pool;
    static const bool configured = [] {
        pool.setObjectName(QStringLiteral("mirvak-decoding"));
        pool.setMaxThreadCount(qMax(2, QThread::idealThreadCount()));
        return true;
    }();
    Q_UNUSED(configured);
    return &pool;
}

QThreadPool *TaskPools::io()
{
    static QThreadPool pool;
    static const bool configured = [] {
        pool.setObjectName(QStringLiteral("mirvak-io"));
        pool.setMaxThreadCount(4);
        return true;
    }();
    Q_UNUSED(configured);
    return &pool;
}

} // namespace mirvak
