// photo_location_crash_helper STEP LATITUDE LONGITUDE PHOTO
//
// Runs the verified location write on PHOTO in this fresh process and ends the process with
// _exit(3) right after step STEP (1 to 15) has finished: no destructor, no cleanup, as if the
// program had been killed there. Exit status 0 when the write ended before reaching that step
// successfully, 1 when it failed, 2 for bad arguments.
#include "metadata/ExifPropertyReader.h"
#include "metadata/PhotoLocationWrite.h"

#include <QString>

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace {

class CrashAfterStep : public mirvak::PhotoLocationWrite::Observer
{
public:
    explicit CrashAfterStep(int step) : m_step(step) {}
    void afterStep(mirvak::PhotoLocationWrite::Step step, const QString &) override
    {
        if (int(step) == m_step)
            ::_exit(3);
    }

private:
    int m_step;
};

} // namespace

int main(int argc, char **argv)
{
    if (argc != 5) {
        std::fprintf(stderr, "usage: photo_location_crash_helper STEP LATITUDE LONGITUDE PHOTO\n");
        return 2;
    }
    const int step = std::atoi(argv[1]);
    const double latitude = std::strtod(argv[2], nullptr);
    const double longitude = std::strtod(argv[3], nullptr);
    mirvak::ExifPropertyReader::initialize();
    CrashAfterStep observer(step);
    const auto result =
        mirvak::PhotoLocationWrite::run(latitude, longitude, QString::fromLocal8Bit(argv[4]), &observer);
    if (!result) {
        std::fprintf(stderr, "%s\n", qPrintable(result.error().description()));
        return 1;
    }
    return 0;
}
