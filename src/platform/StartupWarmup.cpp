#include "platform/StartupWarmup.h"

#include <QSslSocket>

#include <utility>

namespace mirvak {

StartupWarmup::~StartupWarmup()
{
    wait();
}

void StartupWarmup::start(std::vector<Step> steps)
{
    m_threads.emplace_back([steps = std::move(steps)] {
        for (const Step &step : steps) {
            if (step)
                step();
        }
    });
}

void StartupWarmup::wait()
{
    for (std::thread &thread : std::exchange(m_threads, {}))
        thread.join();
}

StartupWarmup::Step StartupWarmup::tlsBackend()
{
    // Loads the TLS backend plugin and its library once; the first request finds them loaded.
    return [] { QSslSocket::supportsSsl(); };
}

} // namespace mirvak
