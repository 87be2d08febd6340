#include "images/DecodingThreadTeam.h"

#include "platform/TaskPools.h"

#include <QSemaphore>
#include <QThreadPool>

#include <algorithm>
#include <atomic>

namespace mirvak {

struct DecodingThreadTeam::Shared {
    explicit Shared(int maxHelpers) : go(std::make_unique<QSemaphore[]>(size_t(maxHelpers))) {}
    std::unique_ptr<QSemaphore[]> go; // one per helper, so that each runs its own member's work
    QSemaphore done;
    const std::function<void(int)> *work = nullptr; // null: the helpers leave
    int helpers = 0;
};

DecodingThreadTeam::DecodingThreadTeam(int maxHelpers)
    : m_shared(std::make_unique<Shared>(std::max(0, maxHelpers)))
{
    Shared *shared = m_shared.get();
    QThreadPool *pool = TaskPools::decoding();
    while (shared->helpers < maxHelpers) {
        const int member = shared->helpers + 1;
        const bool started = pool->tryStart([shared, member] {
            for (;;) {
                shared->go[member - 1].acquire();
                const std::function<void(int)> *work = shared->work;
                if (work)
                    (*work)(member);
                shared->done.release();
                if (!work)
                    return;
            }
        });
        if (!started)
            break;
        ++shared->helpers;
    }
}

DecodingThreadTeam::~DecodingThreadTeam()
{
    m_shared->work = nullptr;
    for (int helper = 0; helper < m_shared->helpers; ++helper)
        m_shared->go[helper].release();
    m_shared->done.acquire(m_shared->helpers);
}

int DecodingThreadTeam::size() const
{
    return m_shared->helpers + 1;
}

void DecodingThreadTeam::run(const std::function<void(int)> &work)
{
    m_shared->work = &work;
    for (int helper = 0; helper < m_shared->helpers; ++helper)
        m_shared->go[helper].release();
    work(0);
    m_shared->done.acquire(m_shared->helpers);
}

void DecodingThreadTeam::forEach(DecodingThreadTeam *team, int count, const std::function<void(int)> &work)
{
    std::atomic<int> next{0};
    const std::function<void(int)> member = [&](int) {
        for (int i = next.fetch_add(1, std::memory_order_relaxed); i < count;
             i = next.fetch_add(1, std::memory_order_relaxed))
            work(i);
    };
    if (team && team->size() > 1 && count > 1)
        team->run(member);
    else
        member(0);
}

} // namespace mirvak
