// The verified location write of a 24 MB JPEG with a colour recipe (read, rebuild, write and sync
// the copy, read it back, check position and recipe, re-read the photo, rename), against the plain
// copy + fsync of the same file that any safe in-place replacement costs. Both run in every
// repetition on the same file, so they see the same page cache and the same load of the machine.

#include "common/BenchFigures.h"
#include "metadata/ExifPropertyReader.h"
#include "metadata/PhotoLocation.h"
#include "support/ImageFixtures.h"
#include "support/JpegFixtureBuilder.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

namespace {

using mirvak::bench::median;
using mirvak::bench::milliseconds;
using Clock = std::chrono::steady_clock;

constexpr int kRepetitions = 7;
constexpr qint64 kPhotoBytes = 24'000'000;
constexpr double kGoal = 3.0;

QByteArray g_photo;
QString g_photoPath;
QString g_copyPath;
std::vector<double> g_writeMs;
std::vector<double> g_copyMs;

// Reads the photo and writes it to a new file, synced to storage.
bool copyAndSync()
{
    QFile source(g_photoPath);
    if (!source.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = source.readAll();
    const int fd =
        ::open(QFile::encodeName(g_copyPath).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    qint64 done = 0;
    while (done < bytes.size()) {
        const ssize_t written = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (written <= 0)
            break;
        done += written;
    }
    const bool ok = done == bytes.size() && ::fsync(fd) == 0;
    return ::close(fd) == 0 && ok;
}

void verifiedWrite(benchmark::State &state)
{
    for (auto _ : state) {
        state.PauseTiming();
        // The same photo every time: without this each write would replace the previous position.
        if (!mirvak::test::writeFile(g_photoPath, g_photo)) {
            state.SkipWithError("cannot restore the photo");
            break;
        }
        QFile::remove(g_copyPath);
        ::sync();
        auto start = Clock::now();
        if (!copyAndSync()) {
            state.SkipWithError("copy failed");
            break;
        }
        g_copyMs.push_back(milliseconds(Clock::now() - start));
        state.ResumeTiming();

        start = Clock::now();
        const auto result = mirvak::PhotoLocation::write(35.6586, 139.7454, g_photoPath);
        g_writeMs.push_back(milliseconds(Clock::now() - start));
        if (!result)
            state.SkipWithError(qPrintable(result.error().description()));
    }
}

} // namespace

BENCHMARK(verifiedWrite)->Iterations(1)->Repetitions(kRepetitions)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    mirvak::ExifPropertyReader::initialize();
    // Beside the build rather than in /tmp, which may be a memory file system where fsync costs nothing.
    QTemporaryDir directory(QCoreApplication::applicationDirPath() +
                            QStringLiteral("/photo-location-XXXXXX"));
    if (!directory.isValid()) {
        std::fprintf(stderr, "bench_photo_location_write: no scratch folder\n");
        return 1;
    }
    g_photoPath = directory.filePath(QStringLiteral("P1010001.JPG"));
    g_copyPath = directory.filePath(QStringLiteral("copy.jpg"));

    mirvak::test::JpegFixtureBuilder jpeg;
    jpeg.setImage(mirvak::test::encodeJpeg(mirvak::test::quadrantImage(640, 480)));
    jpeg.padToSize(kPhotoBytes);
    g_photo = jpeg.build();
    if (!mirvak::test::writeFile(g_photoPath, g_photo)) {
        std::fprintf(stderr, "bench_photo_location_write: cannot write %s\n", qPrintable(g_photoPath));
        return 1;
    }
    std::printf("photo: %.1f MB JPEG with a colour recipe\n", g_photo.size() / 1e6);

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    if (g_writeMs.size() != size_t(kRepetitions) || g_copyMs.size() != size_t(kRepetitions))
        return 1;
    const double value = median(g_writeMs);
    const double baseline = median(g_copyMs);
    std::printf(
        "BENCH photo_location_write_24mb value=%.1fms baseline=copy_fsync:%.1fms ratio=%.2f goal=<=%.2f\n",
        value, baseline, value / baseline, kGoal);
    return 0;
}
