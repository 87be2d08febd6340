#include "images/DecodingThreadTeam.h"

#include "platform/TaskPools.h"

#include <QThreadPool>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace mirvak {
namespace {

// One forEach(): its parts are taken one by one by whoever comes.
struct Job {
    const std::function<void(int)> *work = nullptr;
    int count = 0;
    std::atomic<int> next{0};
    std::atomic<int> done{0};
};

} // namespace

struct DecodingThreadTeam::Shared {
    std::mutex mutex;
    std::condition_variable wake;     // a new job, or the team is gone
    std::condition_variable finished; // a job's last part is done
    std::shared_ptr<Job> job;
    uint64_t generation = 0;
    bool leaving = false;

    // Takes and does parts of `job` until none is left. A thread that comes after the last part
    // was taken does nothing: `work` may be gone by then.
    void help(Job &job)
    {
        for (int i = job.next.fetch_add(1); i < job.count; i = job.next.fetch_add(1)) {
            (*job.work)(i);
            if (job.done.fetch_add(1) + 1 == job.count) {
                const std::lock_guard lock(mutex);
                finished.notify_all();
            }
        }
    }
};

DecodingThreadTeam::DecodingThreadTeam(int maxHelpers) : m_shared(std::make_shared<Shared>())
{
    // A lowered caller borrows lowered threads: see TaskPools::tryStartHelper().
    while (m_helpers < maxHelpers && TaskPools::tryStartHelper([shared = m_shared] {
               uint64_t seen = 0;
               for (;;) {
                   std::shared_ptr<Job> job;
                   {
                       std::unique_lock lock(shared->mutex);
                       shared->wake.wait(lock, [&] { return shared->leaving || shared->generation != seen; });
                       if (shared->leaving)
                           return;
                       seen = shared->generation;
                       job = shared->job;
                   }
                   shared->help(*job);
               }
           }))
        ++m_helpers;
}

DecodingThreadTeam::~DecodingThreadTeam()
{
    // The borrowed threads go back to the pool as soon as they see this; nobody waits for them.
    {
        const std::lock_guard lock(m_shared->mutex);
        m_shared->leaving = true;
        m_shared->job.reset();
    }
    m_shared->wake.notify_all();
}

void DecodingThreadTeam::forEach(DecodingThreadTeam *team, int count, const std::function<void(int)> &work)
{
    if (!team || team->m_helpers == 0 || count <= 1) {
        for (int i = 0; i < count; ++i)
            work(i);
        return;
    }
    Shared &shared = *team->m_shared;
    const auto job = std::make_shared<Job>();
    job->work = &work;
    job->count = count;
    {
        const std::lock_guard lock(shared.mutex);
        shared.job = job;
        ++shared.generation;
    }
    shared.wake.notify_all();
    shared.help(*job);
    std::unique_lock lock(shared.mutex);
    shared.finished.wait(lock, [&] { return job->done.load() == count; });
}

} // namespace mirvak
