// Decoding a 24-megapixel camera-like JPEG (about 9 MB, Exif orientation 6) to the image the
// window shows: full size, rotated upright. Compared with `djpeg -outfile /dev/null` of the same
// file, the plain libjpeg-turbo decode without any orientation handling (its process start
// included, about a millisecond).
//
// Also the stand-in a launch photo is first shown from: the same file decoded at an eighth of its
// size (the scale a new window's fitted photo needs), compared with `djpeg -scale 1/8`.
//
// The photo is made here: gradients under fine noise, so that quality 95 gives a file of the size a
// camera writes.

#include "common/BenchFigures.h"
#include "images/ImageDecoder.h"
#include "support/ImageFixtures.h"

#include <QCoreApplication>
#include <QImage>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <spawn.h>
#include <sys/wait.h>
#include <vector>

extern char **environ;

namespace {

using mirvak::bench::median;
using mirvak::bench::milliseconds;

using Clock = std::chrono::steady_clock;

constexpr int kRepetitions = 5;
// djpeg plus about one pass over the pixels: the orientation is applied while the image decodes.
constexpr double kGoal = 1.15;

QString g_photoPath;
QString g_djpeg;
std::vector<double> g_decodeMs;
std::vector<double> g_djpegMs;
std::vector<double> g_standInMs;
std::vector<double> g_djpegEighthMs;
// The least longer side of the stand-in: an eighth of 6000.
constexpr int kStandInLongSide = 730;

// 6000 × 4000: two crossing gradients and per-pixel noise from a small xorshift generator.
QImage cameraLikePhoto()
{
    QImage image(6000, 4000, QImage::Format_RGB32);
    quint32 state = 0x9E3779B9u;
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            state ^= state << 13;
            state ^= state >> 17;
            state ^= state << 5;
            const int noise = int(state % 11) - 5;
            const int r = 40 + x * 160 / 6000 + noise;
            const int g = 70 + y * 120 / 4000 + (x + y) % 37 - 18 + noise;
            const int b = 180 - x * 90 / 6000 + y * 40 / 4000 + noise;
            line[x] = qRgb(std::clamp(r, 0, 255), std::clamp(g, 0, 255), std::clamp(b, 0, 255));
        }
    }
    return image;
}

// One run of djpeg on the photo, at full size or an eighth; false when it could not be run or failed.
bool runDjpeg(bool eighth = false)
{
    const QByteArray program = g_djpeg.toLocal8Bit();
    const QByteArray file = g_photoPath.toLocal8Bit();
    char *full[] = {const_cast<char *>(program.constData()), const_cast<char *>("-outfile"),
                    const_cast<char *>("/dev/null"), const_cast<char *>(file.constData()), nullptr};
    char *scaled[] = {const_cast<char *>(program.constData()),
                      const_cast<char *>("-scale"),
                      const_cast<char *>("1/8"),
                      const_cast<char *>("-outfile"),
                      const_cast<char *>("/dev/null"),
                      const_cast<char *>(file.constData()),
                      nullptr};
    char **argv = eighth ? scaled : full;
    pid_t pid = 0;
    int status = 0;
    return posix_spawn(&pid, argv[0], nullptr, nullptr, argv, environ) == 0 &&
           waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Each repetition runs djpeg right before the decode, so that both see the same load of the machine.
void decodeForDisplay(benchmark::State &state)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto start = Clock::now();
        if (!runDjpeg()) {
            state.SkipWithError("djpeg failed");
            break;
        }
        g_djpegMs.push_back(milliseconds(Clock::now() - start));
        state.ResumeTiming();

        start = Clock::now();
        const std::optional<QImage> image = mirvak::decodeImage(mirvak::EncodedImage::fromFile(g_photoPath),
                                                                mirvak::ImageDecodeMode::standard);
        g_decodeMs.push_back(milliseconds(Clock::now() - start));
        if (!image || image->size() != QSize(4000, 6000))
            state.SkipWithError("decode failed");
        benchmark::DoNotOptimize(image);
    }
}

void decodeStandIn(benchmark::State &state)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto start = Clock::now();
        if (!runDjpeg(true)) {
            state.SkipWithError("djpeg failed");
            break;
        }
        g_djpegEighthMs.push_back(milliseconds(Clock::now() - start));
        state.ResumeTiming();

        start = Clock::now();
        const std::optional<mirvak::ReducedDecode> reduced =
            mirvak::decodeReducedJpeg(g_photoPath, kStandInLongSide);
        g_standInMs.push_back(milliseconds(Clock::now() - start));
        if (!reduced || reduced->picture.size() != QSize(500, 750) || reduced->fullSize != QSize(4000, 6000))
            state.SkipWithError("stand-in decode failed");
        benchmark::DoNotOptimize(reduced);
    }
}

} // namespace

BENCHMARK(decodeForDisplay)->Iterations(1)->Repetitions(kRepetitions)->Unit(benchmark::kMillisecond);
BENCHMARK(decodeStandIn)->Iterations(1)->Repetitions(kRepetitions)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    g_djpeg = QStandardPaths::findExecutable(QStringLiteral("djpeg"));
    if (g_djpeg.isEmpty()) {
        std::fprintf(stderr, "bench_images_decode: djpeg not found (package libjpeg-turbo-progs)\n");
        return 1;
    }
    QTemporaryDir directory;
    g_photoPath = directory.filePath(QStringLiteral("P1010001.JPG"));
    const QByteArray jpeg =
        mirvak::test::withExifOrientation(mirvak::test::encodeJpeg(cameraLikePhoto(), 95), 6);
    if (!mirvak::test::writeFile(g_photoPath, jpeg)) {
        std::fprintf(stderr, "bench_images_decode: cannot write %s\n", qPrintable(g_photoPath));
        return 1;
    }
    std::printf("photo: 6000 x 4000, orientation 6, %.1f MB\n", jpeg.size() / 1e6);
    // Warm: the file in the page cache, djpeg's libraries loaded, the decoder's tables built.
    if (!runDjpeg() || !mirvak::decodeImage(mirvak::EncodedImage::fromFile(g_photoPath),
                                            mirvak::ImageDecodeMode::standard)) {
        std::fprintf(stderr, "bench_images_decode: the photo does not decode\n");
        return 1;
    }

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    if (g_decodeMs.empty() || g_djpegMs.empty() || g_standInMs.empty() || g_djpegEighthMs.empty())
        return 1;
    const double value = median(g_decodeMs);
    const double baseline = median(g_djpegMs);
    std::printf("BENCH images_decode_24mp_jpeg value=%.1fms baseline=djpeg:%.1fms ratio=%.2f goal=<=%.2f\n",
                value, baseline, value / baseline, kGoal);
    const double standIn = median(g_standInMs);
    const double eighth = median(g_djpegEighthMs);
    std::printf(
        "BENCH images_decode_24mp_jpeg_stand_in value=%.1fms baseline=djpeg_scale_1/8:%.1fms ratio=%.2f "
        "goal=<=%.2f\n",
        standIn, eighth, standIn / eighth, kGoal);
    return 0;
}
