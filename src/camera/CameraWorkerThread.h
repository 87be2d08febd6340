#pragma once
// A thread that runs posted jobs one after another, in order. Each camera has one, so that every
// call into the camera library for that camera is made from a single thread, serially, and never
// from the main thread.
//
// Made with new and owned by whoever posts to it until finish(): then the jobs already posted still
// run, the thread ends and deletes itself on the main thread. Nobody ever waits for it.

#include <QMutex>
#include <QThread>
#include <QWaitCondition>

#include <deque>
#include <functional>

namespace mirvak {

class CameraWorkerThread final : public QThread
{
    Q_OBJECT
public:
    // Main thread; the thread starts at once.
    explicit CameraWorkerThread(const QString &name);

    // Any thread. Jobs posted after finish() are dropped.
    void post(std::function<void()> job);
    // Main thread; the last call the owner makes.
    void finish();

protected:
    void run() override;

private:
    QMutex m_mutex;
    QWaitCondition m_wake;
    std::deque<std::function<void()>> m_jobs;
    bool m_finishing = false;
};

} // namespace mirvak
