#pragma once
// What the process loads or draws once and then keeps, made on threads of their own while the GUI
// thread builds the window, so that it finds them ready rather than making them itself: the list
// of image format plugins (each plugin file's metadata is read), read by the first image file
// opened, which is a standard icon of the window's menu bar; the session bus, which the event loop's
// start asks for; the launch adds pictures of its own.
//
// Each batch of steps runs once, in its order, on a thread of its own; batches are independent of
// one another. wait() and the destructor wait for every batch started. Steps must be safe to run
// beside the GUI thread's own use of what they warm (Qt's plugin loaders lock for themselves).
// Not before the application object: plugins are found through it. Measured and left out: the
// font configuration beside the application object's own start or beside the construction after
// it, and the TLS backend beside the window's construction (they load libraries and map files
// while the GUI thread does the same, and the first frame came later). No thread runs beside the
// GUI thread for free at start: on a virtual machine, one thread of the process doing nothing but
// count beside a bare Qt program made its application object 6-12 ms later (another process
// counting beside it, nothing).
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

    // The image format plugins' list.
    static Step imageFormats();
    // The connection to the session bus (or the failure to reach one), which Qt makes once for the
    // process and keeps.
    static Step sessionBus();

private:
    std::vector<std::thread> m_threads;
};

} // namespace mirvak
