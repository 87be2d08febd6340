#pragma once
// Runs the GUI thread's event loop from a benchmark's own code: for a while, or until a condition
// holds (checked every millisecond).

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <chrono>

namespace mirvak::bench {

inline void runEventLoop(std::chrono::milliseconds duration)
{
    QEventLoop loop;
    QTimer::singleShot(duration, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

// False when `done` still does not hold after `limit`.
template <class Condition>
bool runEventLoopUntil(Condition done, std::chrono::milliseconds limit = std::chrono::seconds(60))
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > limit.count())
            return false;
        runEventLoop(std::chrono::milliseconds(1));
    }
    return true;
}

} // namespace mirvak::bench
