/*
 * One loop drains a mutex-guarded queue: post() appends a job and wakes it, and finish() only
 * raises a flag, so the loop returns once the queue is empty rather than at once.
 */
#include "camera/CameraWorkerThread.h"

namespace mirvak {

CameraWorkerThread::CameraWorkerThread(const QString &name)
{
    setObjectName(name);
    connect(this, &QThread::finished, this, &QObject::deleteLater);
    start();
}

void CameraWorkerThread::post(std::function<void()> job)
{
    const QMutexLocker locker(&m_mutex);
    if (m_finishing)
        return;
    m_jobs.push_back(std::move(job));
    m_wake.wakeOne();
}

void CameraWorkerThread::finish()
{
    const QMutexLocker locker(&m_mutex);
    m_finishing = true;
    m_wake.wakeOne();
}

void CameraWorkerThread::run()
{
    for (;;) {
        std::function<void()> job;
        {
            QMutexLocker locker(&m_mutex);
            while (m_jobs.empty() && !m_finishing)
                m_wake.wait(&m_mutex);
            if (m_jobs.empty())
                return;
            job = std::move(m_jobs.front());
            m_jobs.pop_front();
        }
        // Called with the mutex released, so a job that blocks on a camera does not hold up post()
        // on the main thread.
        job();
    }
}

} // namespace mirvak
