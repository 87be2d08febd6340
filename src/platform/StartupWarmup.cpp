#include "platform/StartupWarmup.h"

#include <QDBusConnection>
#include <QImageReader>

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

StartupWarmup::Step StartupWarmup::imageFormats()
{
    // Reads the metadata of every image format plugin once; the first image reader finds it read.
    return [] { QImageReader::supportedImageFormats(); };
}

StartupWarmup::Step StartupWarmup::sessionBus()
{
    return [] { QDBusConnection::sessionBus(); };
}

} // namespace mirvak
