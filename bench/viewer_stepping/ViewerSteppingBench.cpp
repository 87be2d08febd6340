// How long the GUI thread stalls while a user steps through a folder of photos.
//
// A real viewer window (its controller, document, navigator, folder source with its preload cache,
// and the window content with its image view), shown under the platform the run is given (offscreen
// by default) at the viewer's 1200 × 820, steps with `next` from the first of 30 camera-like
// 24-megapixel JPEGs to the last, with neighbour preloading on, looking at each photo for 500 ms.
// A 1 ms precise timer on the GUI thread ticks all the while; the gap between two ticks is how long
// the event loop could not run. The figure is the longest gap of the worst step (from the command to
// the end of its viewing pause, the new photo's layout and paint included). Goal: at most 8 ms, half
// a frame at 60 Hz. The median step's is printed beside it against the baseline, building the
// reduced levels (and paint format) of one such decoded photo on the calling thread, the work the
// image view used to do on the GUI thread at each step.
//
// Two more figures help read the first on a shared machine: the most CPU time the GUI thread spent
// between two ticks (its own work; a gap without it is a wait for a core), and the same timer's
// gaps while the window sits idle for as many pauses after the last step (what the machine adds by
// itself). BENCH_STEPS=1 prints each step's figures to stderr.

#include "app/window/ViewerWindow.h"
#include "app/window/ViewerWindowController.h"
#include "common/BenchFigures.h"
#include "common/CameraLikePhotos.h"
#include "common/EventLoop.h"
#include "images/AppPreferences.h"
#include "images/DecodedImage.h"
#include "images/ImageDecoder.h"
#include "images/ImageDocument.h"
#include "platform/DefaultsStore.h"
#include "platform/TaskPools.h"
#include "viewer/ImageViewerView.h"
#include "viewer/ViewerWindowPresentation.h"
#include "viewer/ZoomableImageView.h"

#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImageWriter>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <map>
#include <string>
#include <vector>

using namespace mirvak;
using namespace std::chrono_literals;

namespace {

using mirvak::bench::median;
using mirvak::bench::milliseconds;
using mirvak::bench::runEventLoop;
using mirvak::bench::runEventLoopUntil;

constexpr int kPhotoCount = 30;
constexpr auto kViewingPause = 500ms;
constexpr int kLevelSamples = 5;
const QSize kWindowSize(1200, 820);

using bench::PhotoFolder;

PhotoFolder &folder()
{
    return bench::cameraLikePhotoFolder(kPhotoCount);
}

std::map<std::string, double> figures; // milliseconds, by name

// The longest interval between two ticks of a 1 ms precise timer on the GUI thread since the last
// reset: how long its event loop could not run. Beside it, the most CPU time the GUI thread spent
// between two ticks: a stall of the program's own making uses the CPU all along, while one that
// only waits for a core (other programs on a loaded machine) does not.
class StallMeter
{
public:
    StallMeter()
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(1);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            const double gap = milliseconds(std::chrono::nanoseconds(m_sinceTick.nsecsElapsed()));
            const double cpu = threadCpuMs();
            m_sinceTick.restart();
            m_longestGap = std::max(m_longestGap, gap);
            m_mostCpu = std::max(m_mostCpu, cpu - m_cpuAtTick);
            m_cpuAtTick = cpu;
        });
        m_sinceTick.start();
        m_cpuAtTick = threadCpuMs();
        m_timer.start();
    }

    void reset()
    {
        m_longestGap = 0;
        m_mostCpu = 0;
        m_sinceTick.restart();
        m_cpuAtTick = threadCpuMs();
    }
    double longestGap() const { return m_longestGap; }
    double mostCpu() const { return m_mostCpu; }

private:
    static double threadCpuMs()
    {
        timespec time{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &time);
        return double(time.tv_sec) * 1e3 + double(time.tv_nsec) / 1e6;
    }

    QTimer m_timer;
    QElapsedTimer m_sinceTick;
    double m_cpuAtTick = 0;
    double m_longestGap = 0;
    double m_mostCpu = 0;
};

struct Step {
    double gap = 0; // the longest gap between ticks
    double cpu = 0; // the most GUI-thread CPU time between two ticks
};

bool shows(const ViewerWindowController &controller, const QString &path)
{
    const ImageDocument *document = controller.imageDocument();
    const std::optional<ImageReference> &reference = document->reference();
    const ZoomableImageView *view = controller.contentView()->imageView();
    return reference && reference->filePath() == path && !document->isLoading() &&
           !document->image().isNull() && view->decodedImage().isSameAs(document->decodedImage());
}

// What the GUI thread went through at each step, then (idle) in as many viewing pauses with the
// last photo shown and nothing stepping; both empty when a step failed.
struct Run {
    std::vector<Step> steps;
    std::vector<Step> idle;
};

Run stepThroughFolder()
{
    QTemporaryDir settingsFolder;
    DefaultsStore defaults(settingsFolder.filePath(QStringLiteral("settings.json")));
    defaults.setValue(AppPreferences::preloadAdjacentImagesKey, true);
    AppPreferences preferences(&defaults);

    ViewerWindowController::Dependencies dependencies;
    dependencies.preferences = &preferences;
    // The default folder source: a FileImageSource with its own preload cache.
    ViewerWindowController controller(std::move(dependencies));
    controller.window()->resize(kWindowSize);
    controller.window()->show();

    std::vector<Step> steps;
    const QList<QString> &photos = folder().photos;
    controller.open(QUrl::fromLocalFile(photos.first()));
    if (!runEventLoopUntil([&] { return shows(controller, photos.first()); }, 30s) ||
        !runEventLoopUntil([&] { return controller.presentation()->entries().size() == kPhotoCount; }, 30s))
        return {};
    runEventLoop(kViewingPause);

    StallMeter meter;
    for (int index = 1; index < photos.size(); ++index) {
        meter.reset();
        controller.showNext();
        if (!runEventLoopUntil([&] { return shows(controller, photos[index]); }, 30s))
            return {};
        runEventLoop(kViewingPause);
        steps.push_back({meter.longestGap(), meter.mostCpu()});
        if (qEnvironmentVariableIsSet("BENCH_STEPS"))
            std::fprintf(stderr, "step %d gap %.2f cpu %.2f\n", index, meter.longestGap(), meter.mostCpu());
    }
    // The same pauses without a step: what the machine itself adds to the gaps now.
    std::vector<Step> idle;
    for (size_t pause = 0; pause < steps.size(); ++pause) {
        meter.reset();
        runEventLoop(kViewingPause);
        idle.push_back({meter.longestGap(), meter.mostCpu()});
    }
    controller.tearDown();
    return {steps, idle};
}

void steppingWithPreloading(benchmark::State &state)
{
    for (auto _ : state) {
        const Run run = stepThroughFolder();
        if (run.steps.size() != kPhotoCount - 1) {
            state.SkipWithError("a step failed");
            return;
        }
        const auto record = [](const std::string &prefix, const std::vector<Step> &steps) {
            std::vector<double> gaps, cpu;
            for (const Step &step : steps) {
                gaps.push_back(step.gap);
                cpu.push_back(step.cpu);
            }
            figures[prefix + "gap_worst"] = *std::max_element(gaps.begin(), gaps.end());
            figures[prefix + "gap_median"] = median(gaps);
            figures[prefix + "cpu_worst"] = *std::max_element(cpu.begin(), cpu.end());
            figures[prefix + "cpu_median"] = median(cpu);
        };
        record("", run.steps);
        record("idle_", run.idle);
        state.SetIterationTime(figures["gap_worst"] / 1000);
    }
}

// Building the reduced levels (and paint format) of one decoded photo on this thread.
void reducedLevels(benchmark::State &state)
{
    std::optional<QImage> decoded =
        decodeImage(EncodedImage::fromFile(folder().photos.first()), ImageDecodeMode::hdr);
    if (!decoded || decoded->size() != QSize(6000, 4000)) {
        state.SkipWithError("decode failed");
        return;
    }
    for (auto _ : state) {
        std::vector<double> samples;
        for (int sample = 0; sample < kLevelSamples; ++sample) {
            QElapsedTimer clock;
            clock.start();
            const DecodedImage prepared = DecodedImage::prepare(*decoded, ImagePyramid::Levels::all);
            samples.push_back(clock.nsecsElapsed() / 1e6);
            benchmark::DoNotOptimize(prepared.pyramid().levelCount());
        }
        figures["levels"] = median(samples);
        state.SetIterationTime(figures["levels"] / 1000);
    }
}

BENCHMARK(reducedLevels)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(steppingWithPreloading)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The GUI thread asks for short slices, as the program's does.
    mirvak::TaskPools::askForShortSlices();
    benchmark::Initialize(&argc, argv);
    folder();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::fflush(stdout);

    if (!figures.count("levels") || !figures.count("gap_worst"))
        return 0;
    const double levels = figures.at("levels");
    const auto print = [levels](const char *name, double value) {
        std::printf("BENCH %s value=%.3fms baseline=reduced_levels_24mp:%.3fms ratio=%.3f\n", name, value,
                    levels, value / levels);
    };
    // The worst step's longest stall, and the median step's.
    std::printf("BENCH viewer_step_gui_stall_24mp value=%.3fms goal=<=8\n", figures.at("gap_worst"));
    // Against the levels' own cost: the worst stall once measured against them; a frame's length
    // (the goal above) is what the user sees, since the levels alone take 5 ms.
    print("viewer_step_gui_stall_24mp_vs_levels", figures.at("gap_worst"));
    print("viewer_step_gui_stall_median_24mp", figures.at("gap_median"));
    // The GUI thread's own CPU time between two ticks, at most, in the worst and the median step.
    print("viewer_step_gui_busy_24mp", figures.at("cpu_worst"));
    print("viewer_step_gui_busy_median_24mp", figures.at("cpu_median"));
    // The same window idle for as many pauses (its backdrop still moving): the gaps the machine
    // adds by itself.
    print("viewer_idle_gui_stall", figures.at("idle_gap_worst"));
    print("viewer_idle_gui_stall_median", figures.at("idle_gap_median"));
    return 0;
}
