// How long a window waits for the next photo when the user steps through the photos of a camera.
//
// A camera is a temporary DCIM tree of 20 camera-like 24-megapixel JPEGs (6000 × 4000, photographic
// gradients under sensor-like noise) on libgphoto2's "Directory Browse" driver at a "disk:" port,
// opened through a camera session with the real device (its worker thread and read queue). The
// photos are stepped through from the first to the last with `next` the way a window does it: the
// navigator finds the target, the document opens it through the window's camera image source, and
// once it is shown the neighbours are preloaded (preloading on); then the user looks at it for
// 500 ms. The figure is the median, over the 19 steps, of the time from the command to the decoded
// image. The baseline, measured in the same run, is the median cold load: a photo asked of a new
// camera source that has loaded nothing (the read through the queue and the decode). Goal: at most
// 5% of the cold load.
//
// Then holding → through 20 photos of the tests' fake camera at a fixed 40 MB/s in a real viewer
// window, preloading off (CameraHold.h): the photos the camera reads whole against the photos the
// window paints, once with the key held (auto-repeat) and once with a press per repeat. Beside it,
// every byte transferred (in photos) and the time until the last photo is shown. Goal: at most two
// photos read whole beyond those painted.

#include "CameraHold.h"
#include "camera/CameraImageSource.h"
#include "camera/CameraSession.h"
#include "camera/GphotoCameraDevice.h"
#include "common/BenchFigures.h"
#include "common/CameraLikePhotos.h"
#include "common/SteppingWalk.h"
#include "images/AppPreferences.h"
#include "images/ImageDocument.h"
#include "images/ImageNavigationCommand.h"
#include "images/ImageNavigator.h"
#include "platform/DefaultsStore.h"
#include "platform/SystemClock.h"
#include "support/AwaitTask.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>

#include <QCoro/QCoroTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using namespace mirvak;
using namespace std::chrono_literals;

namespace {

using mirvak::bench::median;

constexpr int kPhotoCount = 20;
constexpr int kColdSamples = 9;
constexpr auto kViewingPause = 500ms;
constexpr ImageDecodeMode kMode = ImageDecodeMode::hdr; // the default dynamic range decodes as hdr

constexpr int kHoldPhotoCount = 20;
constexpr double kHoldBytesPerSecond = 40e6;
constexpr auto kKeyRepeatInterval = 40ms; // X11's default 25 repeats a second

std::map<std::string, double> medians;             // milliseconds, by figure
std::map<std::string, bench::CameraHoldRun> holds; // by key arrival

// The camera: a DCIM tree on disk, its session over the real driver, and the preferences its
// sources read. Made once, ready before the first benchmark runs.
struct Camera {
    QTemporaryDir root;
    QTemporaryDir settingsFolder;
    std::unique_ptr<DefaultsStore> defaults;
    std::unique_ptr<AppPreferences> preferences;
    SystemClock clock;
    std::shared_ptr<CameraSession> session;
    std::optional<QUuid> holder; // keeps the session open between the benchmarks
};

std::unique_ptr<Camera> made; // made in main, once the application object exists

Camera &camera()
{
    return *made;
}

bool waitUntil(const std::function<bool()> &done)
{
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < 60'000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    return done();
}

bool openCamera()
{
    Camera &c = camera();
    const QByteArray jpeg = bench::cameraLikeJpeg();
    const QString folder = c.root.filePath(QStringLiteral("DCIM/100TEST"));
    QDir().mkpath(folder);
    for (int number = 1; number <= kPhotoCount; ++number) {
        QFile file(QDir(folder).filePath(QStringLiteral("P%1.JPG").arg(number, 7, 10, QLatin1Char('0'))));
        if (!file.open(QIODevice::WriteOnly) || file.write(jpeg) != jpeg.size())
            return false;
    }
    c.defaults = std::make_unique<DefaultsStore>(c.settingsFolder.filePath(QStringLiteral("settings.json")));
    c.defaults->setValue(AppPreferences::preloadAdjacentImagesKey, true);
    c.preferences = std::make_unique<AppPreferences>(c.defaults.get());
    auto device = std::make_shared<GphotoCameraDevice>(QStringLiteral("Directory Browse"),
                                                       QStringLiteral("disk:") + c.root.path(), c.clock);
    c.session = std::make_shared<CameraSession>(device, c.clock);
    c.holder = c.session->addClient();
    return waitUntil([&] { return c.session->isReady() && c.session->entries().size() == kPhotoCount; });
}

// Steps from the first photo to the last as a window does; gives the wait of each step in ms.
QCoro::Task<std::vector<double>> stepThroughCamera()
{
    Camera &c = camera();
    auto source = std::make_shared<CameraImageSource>(c.session, c.preferences.get());
    auto walk = bench::stepThrough(source, c.preferences.get(), c.session->entries().first().image, kMode,
                                   kViewingPause);
    std::vector<double> waits = co_await walk;
    source->close();
    co_return waits;
}

void steppingWithPreloading(benchmark::State &state)
{
    for (auto _ : state) {
        const std::vector<double> waits = test::awaitTask(stepThroughCamera());
        if (waits.size() != kPhotoCount - 1) {
            state.SkipWithError("a step failed");
            return;
        }
        medians["preload_on"] = median(waits);
        state.SetIterationTime(medians["preload_on"] / 1000);
    }
}

// One photo asked of a camera source that has loaded nothing yet, for several photos.
void coldLoad(benchmark::State &state)
{
    Camera &c = camera();
    for (auto _ : state) {
        std::vector<double> samples;
        const QList<ImageEntry> entries = c.session->entries();
        for (int sample = 0; sample < kColdSamples; ++sample) {
            auto source = std::make_shared<CameraImageSource>(c.session, c.preferences.get());
            source->setDecodeMode(kMode);
            QElapsedTimer clock;
            clock.start();
            const ImageResult image = test::awaitTask(source->image(entries[sample].image, kMode, {}));
            samples.push_back(clock.nsecsElapsed() / 1e6);
            source->close();
            if (!image.ok() || !image->has_value() || (*image)->size() != QSize(6000, 4000)) {
                state.SkipWithError("a cold load failed");
                return;
            }
        }
        medians["cold"] = median(samples);
        state.SetIterationTime(medians["cold"] / 1000);
    }
}

void holding(benchmark::State &state, bench::KeyArrival arrival, const std::string &name)
{
    for (auto _ : state) {
        const bench::CameraHoldRun run =
            bench::holdThroughCamera(kHoldPhotoCount, kHoldBytesPerSecond, kKeyRepeatInterval, arrival);
        if (!run.ok) {
            state.SkipWithError("the window did not reach the last photo");
            return;
        }
        holds[name] = run;
        state.SetIterationTime(run.toLastMs / 1000);
    }
}

void holdingWithAutoRepeat(benchmark::State &state)
{
    holding(state, bench::KeyArrival::autoRepeat, "hold");
}

void pressingAtRepeatRate(benchmark::State &state)
{
    holding(state, bench::KeyArrival::pressEach, "presses");
}

BENCHMARK(coldLoad)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(steppingWithPreloading)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(holdingWithAutoRepeat)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(pressingAtRepeatRate)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    made = std::make_unique<Camera>();
    if (!openCamera()) {
        std::fprintf(stderr, "camera_stepping: the directory camera did not become ready\n");
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::fflush(stdout);

    if (medians.count("cold") && medians.count("preload_on")) {
        const double cold = medians.at("cold");
        const double wait = medians.at("preload_on");
        std::printf("BENCH camera_preload_next_wait_24mp value=%.3fms baseline=camera_cold_load_24mp:%.3fms "
                    "ratio=%.4f goal=<=0.05\n",
                    wait, cold, wait / cold);
    }
    for (const auto &[name, run] : holds) {
        std::printf(
            "BENCH camera_%s_%d_photos_read_whole value=%d baseline=painted:%d ratio=%.3f goal=<=%d\n",
            name.c_str(), run.photos, run.readWhole, run.painted,
            double(run.readWhole) / std::max(run.painted, 1), run.painted + 2);
        std::printf("BENCH camera_%s_%d_photos_bytes_read value=%.2fphotos\n", name.c_str(), run.photos,
                    run.bytesRead);
        std::printf("BENCH camera_%s_%d_photos_to_last value=%.0fms\n", name.c_str(), run.photos,
                    run.toLastMs);
    }
    camera().session->removeClient(*camera().holder);
    // The session and its worker thread end while the application object still exists.
    made.reset();
    return 0;
}
