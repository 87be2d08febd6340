// photo_location_crash_helper STEP LATITUDE LONGITUDE PHOTO [named]
//
// Runs the verified location write on PHOTO in this fresh process and ends the process with
// _exit(3) right after step STEP (1 to 16) has finished: no destructor, no cleanup, as if the
// program had been killed there. With "named", the unnamed copy is refused as a card file system
// refuses it (EOPNOTSUPP), so the write takes its named copy. Exit status 0 when the write ended
// before reaching that step successfully, 1 when it failed, 2 for bad arguments.
#include "metadata/ExifPropertyReader.h"
#include "metadata/PhotoLocationWrite.h"

#include <QString>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace {

using Operation = mirvak::PhotoLocationWrite::Operation;

class CrashAfterStep : public mirvak::PhotoLocationWrite::Observer
{
public:
    CrashAfterStep(int step, bool named) : m_step(step), m_refuseUnnamed(named) {}
    void afterStep(mirvak::PhotoLocationWrite::Step step, const QString &) override
    {
        if (int(step) == m_step)
            ::_exit(3);
    }
    int failure(Operation operation) override
    {
        if (operation != Operation::createTemporary || !m_refuseUnnamed)
            return 0;
        m_refuseUnnamed = false; // the first attempt is the unnamed copy
        return EOPNOTSUPP;
    }

private:
    int m_step;
    bool m_refuseUnnamed;
};

} // namespace

int main(int argc, char **argv)
{
    const bool named = argc == 6 && std::strcmp(argv[5], "named") == 0;
    if (argc != 5 && !named) {
        std::fprintf(stderr, "usage: photo_location_crash_helper STEP LATITUDE LONGITUDE PHOTO [named]\n");
        return 2;
    }
    const int step = std::atoi(argv[1]);
    const double latitude = std::strtod(argv[2], nullptr);
    const double longitude = std::strtod(argv[3], nullptr);
    mirvak::ExifPropertyReader::initialize();
    CrashAfterStep observer(step, named);
    const auto result =
        mirvak::PhotoLocationWrite::run(latitude, longitude, QString::fromLocal8Bit(argv[4]), &observer);
    if (!result) {
        std::fprintf(stderr, "%s\n", qPrintable(result.error().description()));
        return 1;
    }
    return 0;
}
