#pragma once
// Libraries the process loads once and then keeps, warmed on threads of their own while the GUI
// thread builds the window, so that it finds them ready rather than loading them from disk itself:
// the TLS backend (its plugin and library), loaded by the first request over the network, which
// comes right after the first frame.
//
// Each batch of steps runs once, in its order, on a thread of its own; batches are independent of
// one another. wait() and the destructor wait for every batch started. Steps must be safe to run
// beside the GUI thread's own use of what they warm (Qt's TLS backend loader locks for itself).
// Not before the application object: plugins are found through it. (Warming the font
// configuration beside the application object's own start was tried and measured slower: both
// load libraries and map files at the same moment.)
//
// start() and wait() from one thread (the GUI thread).

#include <functional>
#include <thread>
#include <vector>

namespace mirvak {

class StartupWarmup
{
public:
    using Step = std::function<void()>;

    StartupWarmup() = default;
    ~StartupWarmup();
    StartupWarmup(const StartupWarmup &) = delete;
    StartupWarmup &operator=(const StartupWarmup &) = delete;

    // Runs `steps` in order on a thread of their own.
    void start(std::vector<Step> steps);
    // Waits for every batch started so far.
    void wait();

    // The TLS backend.
    static Step tlsBackend();

private:
    std::vector<std::thread> m_threads;
};

} // namespace mirvak
