// How long a window waits for the next photo when the user steps through a folder with `next`.
//
// A folder of 30 camera-like 24-megapixel JPEGs (6000 × 4000, photographic gradients with sensor-like
// noise, about the size a camera writes) is stepped through from the first photo to the last, the way
// a window does it: the navigator finds the target, the document opens it through the folder source
// (and its preload cache while preloading is on), and once the image is shown the neighbours are
// preloaded; then the user looks at it for 500 ms. Each figure is the median, over the 29 steps, of
// the time from the command to the decoded image. The baseline is the median of one full decode of
// such a file. Goal with preloading on: under 5% of the median decode.

#include "common/BenchFigures.h"
#include "common/CameraLikePhotos.h"
#include "common/SteppingWalk.h"
#include "images/AppPreferences.h"
#include "images/FileImageSource.h"
#include "images/ImageDecoder.h"
#include "images/ImageDocument.h"
#include "images/ImageNavigationCommand.h"
#include "images/ImageNavigator.h"
#include "images/ImagePreloadCache.h"
#include "platform/DefaultsStore.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QImageWriter>
#include <QTemporaryDir>

#include <QCoro/QCoroTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

using namespace mirvak;
using namespace std::chrono_literals;

namespace {

using mirvak::bench::median;

constexpr int kPhotoCount = 30;
constexpr auto kViewingPause = 500ms;
constexpr int kDecodeSamples = 9;
constexpr ImageDecodeMode kMode = ImageDecodeMode::hdr; // the default dynamic range decodes as hdr

using bench::PhotoFolder;

PhotoFolder &folder()
{
    return bench::cameraLikePhotoFolder(kPhotoCount);
}

std::map<std::string, double> medians; // milliseconds, by figure

// Steps from the first photo to the last as a window does; gives the wait of each step in ms.
QCoro::Task<std::vector<double>> stepThroughFolder(bool preloading)
{
    QTemporaryDir settingsFolder;
    DefaultsStore defaults(settingsFolder.filePath(QStringLiteral("settings.json")));
    defaults.setValue(AppPreferences::preloadAdjacentImagesKey, preloading);
    AppPreferences preferences(&defaults);
    auto source = std::make_shared<FileImageSource>(&preferences, ImagePreloadCache::create());
    auto walk = bench::stepThrough(source, &preferences, ImageReference::file(folder().photos.first()), kMode,
                                   kViewingPause);
    co_return co_await walk;
}

std::vector<double> runStepping(bool preloading)
{
    std::vector<double> waits;
    bool done = false;
    QEventLoop loop;
    const auto run = [&]() -> QCoro::Task<> {
        waits = co_await stepThroughFolder(preloading);
        done = true;
        loop.quit();
    };
    auto running = run();
    if (!done)
        loop.exec();
    return waits;
}

void steppingWithPreloading(benchmark::State &state)
{
    for (auto _ : state) {
        const std::vector<double> waits = runStepping(true);
        if (waits.size() != kPhotoCount - 1) {
            state.SkipWithError("a step failed");
            return;
        }
        medians["preload_on"] = median(waits);
        state.SetIterationTime(medians["preload_on"] / 1000);
    }
}

void steppingWithoutPreloading(benchmark::State &state)
{
    for (auto _ : state) {
        const std::vector<double> waits = runStepping(false);
        if (waits.size() != kPhotoCount - 1) {
            state.SkipWithError("a step failed");
            return;
        }
        medians["preload_off"] = median(waits);
        state.SetIterationTime(medians["preload_off"] / 1000);
    }
}

void fullDecode(benchmark::State &state)
{
    for (auto _ : state) {
        std::vector<double> samples;
        for (int sample = 0; sample < kDecodeSamples; ++sample) {
            QElapsedTimer clock;
            clock.start();
            const std::optional<QImage> image =
                decodeImage(EncodedImage::fromFile(folder().photos[sample]), kMode);
            samples.push_back(clock.nsecsElapsed() / 1e6);
            if (!image || image->size() != QSize(6000, 4000)) {
                state.SkipWithError("decode failed");
                return;
            }
        }
        medians["decode"] = median(samples);
        state.SetIterationTime(medians["decode"] / 1000);
    }
}

BENCHMARK(fullDecode)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(steppingWithPreloading)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(steppingWithoutPreloading)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    folder();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::fflush(stdout);

    if (!medians.count("decode"))
        return 0;
    const double decode = medians.at("decode");
    // The goal is 5% of the decode measured on this machine, so it is given in milliseconds here.
    if (medians.count("preload_on")) {
        const double wait = medians.at("preload_on");
        std::printf(
            "BENCH images_preload_next_wait_24mp value=%.3fms baseline=full_decode_24mp:%.3fms ratio=%.4f "
            "goal=<%.3f\n",
            wait, decode, wait / decode, decode * 0.05);
    }
    if (medians.count("preload_off")) {
        const double wait = medians.at("preload_off");
        std::printf("BENCH images_preload_off_next_wait_24mp value=%.3fms baseline=full_decode_24mp:%.3fms "
                    "ratio=%.4f\n",
                    wait, decode, wait / decode);
    }
    return 0;
}
