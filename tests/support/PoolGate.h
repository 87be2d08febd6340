#pragma once
// Holds every thread of a thread pool until opened, so that work given to the pool meanwhile waits
// in its queue: a test can then look at the state before that work has run, and order it against
// other events, without sleeping.
//
// Made and opened on the test's thread. The constructor returns once every thread of the pool is
// held; the destructor opens the gate if the test did not.

#include <QSemaphore>
#include <QThreadPool>

#include <memory>

namespace mirvak::test {

class PoolGate
{
public:
    explicit PoolGate(QThreadPool *pool) : m_threads(pool->maxThreadCount())
    {
        // The semaphores are shared with the held tasks, which may still be returning from
        // acquire() when the gate is destroyed.
        for (int i = 0; i < m_threads; ++i) {
            pool->start([started = m_started, open = m_open] {
                started->release();
                open->acquire();
            });
        }
        m_started->acquire(m_threads);
    }
    ~PoolGate() { open(); }

    PoolGate(const PoolGate &) = delete;
    PoolGate &operator=(const PoolGate &) = delete;

    void open()
    {
        if (m_opened)
            return;
        m_opened = true;
        m_open->release(m_threads);
    }

private:
    int m_threads;
    bool m_opened = false;
    std::shared_ptr<QSemaphore> m_started = std::make_shared<QSemaphore>();
    std::shared_ptr<QSemaphore> m_open = std::make_shared<QSemaphore>();
};

} // namespace mirvak::test
