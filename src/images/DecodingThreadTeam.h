#pragma once
// The calling thread and the TaskPools::decoding() threads that are free when the team is made,
// working together on one decode. Threads busy elsewhere are never waited for: a team made while
// the pool is busy is the calling thread alone. Works before the application object exists.
//
//     DecodingThreadTeam team(7);
//     team.run([&](int member) { ... }); // on every member at once; returns when all are done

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
    int size() const;
    // Runs `work(member)` for member 0 (the calling thread) to size() - 1 at the same time.
    void run(const std::function<void(int member)> &work);
    // Runs `work(i)` for every i in [0, count), each once, on the team's members as they come free
    // (on the calling thread alone without a team).
    static void forEach(DecodingThreadTeam *team, int count, const std::function<void(int)> &work);

private:
    struct Shared;
    std::unique_ptr<Shared> m_shared;
};

} // namespace mirvak
