#pragma once
// The calling thread and the TaskPools::decoding() threads that are free when the team is made
// (speculative() ones for a lowered caller: TaskPools::tryStartHelper()), sharing the parts of one
// decode. Threads busy elsewhere are never waited for: a team made while
// the pool is busy is the calling thread alone, and a borrowed thread that is slow to start (the
// machine is busy) only takes the parts that are left when it does. Works before the application
// object exists.
//
//     DecodingThreadTeam team(7);
//     DecodingThreadTeam::forEach(&team, parts, [&](int part) { ... }); // returns when all are done

#include <functional>
#include <memory>

namespace mirvak {

class DecodingThreadTeam
{
public:
    // Borrows up to `maxHelpers` pool threads; they stay with the team until it is destroyed.
    explicit DecodingThreadTeam(int maxHelpers);
    ~DecodingThreadTeam();
    DecodingThreadTeam(const DecodingThreadTeam &) = delete;
    DecodingThreadTeam &operator=(const DecodingThreadTeam &) = delete;

    // The members: the borrowed threads and the calling thread.
    int size() const { return m_helpers + 1; }

    // Runs `work(i)` for every i in [0, count), each once, on the calling thread and the team's
    // threads as they take them; returns when every one is done. Without a team, or with no
    // borrowed thread, the calling thread does them all.
    static void forEach(DecodingThreadTeam *team, int count, const std::function<void(int)> &work);

private:
    struct Shared;
    std::shared_ptr<Shared> m_shared; // also held by the borrowed threads
    int m_helpers = 0;
};

} // namespace mirvak
