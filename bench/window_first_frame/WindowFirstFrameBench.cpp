// From process start to the first frame on screen that shows a 24-megapixel photo given on the
// command line: MIRVAK.qx (its window complete: header, stage with the photo, inspector column)
// beside `qimgv FILE` and `feh FILE`, on the same photo, in the same run, on a private Xvfb screen.
//
// Every program is timed the same way, from outside: the clock starts just before the process is
// started, and this program grabs the whole screen every 10 ms or so until the photo's pixels are
// on it. The photo is a textured field around one marker colour that no viewer draws of its own,
// so any scaling of it still shows that colour; MIRVAK.qx must also show its light inspector
// column. Runs alternate between the programs after one warm-up run each (which fills the page
// cache for all alike); the figure is the median. Programs that are not installed are left out
// (`make bench` installs them first).
//
// Nothing leaves the machine: MIRVAK.qx gets its own settings, data and runtime folders and a
// service address on the loopback interface where nothing answers. Each program keeps its settings
// from one launch to the next; MIRVAK.qx starts without a remembered session each time.

#include "common/BenchFigures.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QImageWriter>
#include <QPixmap>
#include <QProcess>
#include <QRandomGenerator>
#include <QScreen>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr QRgb kMarker = qRgb(222, 40, 176);
constexpr QRgb kPaper = qRgb(225, 232, 237); // the inspector column's background
constexpr int kRuns = 7;
constexpr int kScreenWidth = 1600;
constexpr int kScreenHeight = 1000;

struct Viewer {
    std::string name;
    QString program;
    QStringList arguments;
    bool needsColumn = false;
    std::vector<double> samples;
};

QString g_photo;
QTemporaryDir *g_folder = nullptr;
std::vector<Viewer> g_viewers;

// A 6000 x 4000 JPEG: smooth waves and fine grain around the marker colour, about as costly to
// decode as a camera's photo.
QString writePhoto(const QString &folder)
{
    QImage image(6000, 4000, QImage::Format_RGB32);
    QRandomGenerator random(24);
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const double wave = 14 * std::sin(x / 37.0) * std::cos(y / 53.0);
            const int grain = int(random.bounded(13)) - 6;
            auto channel = [&](int base) { return std::clamp(int(base + wave + grain), 0, 255); };
            line[x] = qRgb(channel(qRed(kMarker)), channel(qGreen(kMarker)), channel(qBlue(kMarker)));
        }
    }
    const QString path = folder + QStringLiteral("/photo-24mp.jpg");
    QImageWriter writer(path, "jpeg");
    writer.setQuality(90);
    writer.write(image);
    return path;
}

bool near(QRgb pixel, QRgb colour, int tolerance)
{
    return std::abs(qRed(pixel) - qRed(colour)) <= tolerance &&
           std::abs(qGreen(pixel) - qGreen(colour)) <= tolerance &&
           std::abs(qBlue(pixel) - qBlue(colour)) <= tolerance;
}

// Samples every 4th pixel of every 4th row; counts the photo's and the column's pixels.
std::pair<int, int> grabCounts()
{
    const QImage screen =
        QGuiApplication::primaryScreen()->grabWindow(0).toImage().convertToFormat(QImage::Format_RGB32);
    int marker = 0;
    int paper = 0;
    for (int y = 0; y < screen.height(); y += 4) {
        const auto *line = reinterpret_cast<const QRgb *>(screen.constScanLine(y));
        for (int x = 0; x < screen.width(); x += 4) {
            if (near(line[x], kMarker, 36))
                ++marker;
            else if (near(line[x], kPaper, 4))
                ++paper;
        }
    }
    return {marker, paper};
}

// 3,000 samples (48,000 pixels) of the photo; 1,500 (24,000 pixels) of the column.
bool complete(const std::pair<int, int> &counts, bool needsColumn)
{
    return counts.first >= 3000 && (!needsColumn || counts.second >= 1500);
}

QProcessEnvironment environmentFor(const Viewer &viewer, int run)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    const QString home = g_folder->path() + QStringLiteral("/home-") + QString::fromStdString(viewer.name);
    const QString runtime =
        g_folder->path() + QStringLiteral("/run-%1-%2").arg(QString::fromStdString(viewer.name)).arg(run);
    QDir().mkpath(home);
    QDir().mkpath(runtime);
    // Settings and caches stay from launch to launch, as on a user's machine; the session does
    // not, or every launch would also restore the windows the killed launches before it left.
    QFile::remove(home + QStringLiteral("/data/MIRVAK.qx/Session.json"));
    QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    environment.insert(QStringLiteral("HOME"), home);
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/config"));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/data"));
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), home + QStringLiteral("/cache"));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.insert(QStringLiteral("MIRVAK_RECIPE_SERVICE_URL"), QStringLiteral("http://127.0.0.1:9"));
    environment.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
    return environment;
}

// One launch: milliseconds from the start to the first complete frame; nothing on a time-out.
std::optional<double> launch(Viewer &viewer, int run)
{
    // The screen must not show the photo before the program starts.
    QElapsedTimer clear;
    clear.start();
    while (grabCounts().first > 0 && clear.elapsed() < 3000)
        QThread::msleep(20);

    QProcess process;
    process.setProcessEnvironment(environmentFor(viewer, run));
    process.setProgram(viewer.program);
    process.setArguments(viewer.arguments + QStringList{g_photo});
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    const Clock::time_point start = Clock::now();
    process.start();
    std::optional<double> result;
    while (Clock::now() - start < std::chrono::seconds(20)) {
        if (complete(grabCounts(), viewer.needsColumn)) {
            result = mirvak::bench::milliseconds(Clock::now() - start);
            break;
        }
        if (process.state() == QProcess::NotRunning)
            break;
        // Each grab is a 6 MB request to the one-threaded X server: a pause between them leaves it
        // free to serve the program being measured.
        QThread::msleep(10);
    }
    process.kill();
    process.waitForFinished(5000);
    return result;
}

void firstFrame(benchmark::State &state, Viewer *viewer)
{
    int run = 0;
    for (auto _ : state) {
        const std::optional<double> ms = launch(*viewer, ++run);
        if (!ms) {
            state.SkipWithError("no complete frame within 20 s");
            return;
        }
        viewer->samples.push_back(*ms);
        state.SetIterationTime(*ms / 1000.0);
    }
}

bool startXvfb(QProcess &xvfb, QString &display)
{
    for (int number = 87; number < 120; ++number) {
        if (QFileInfo::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(number)) ||
            QFileInfo::exists(QStringLiteral("/tmp/.X%1-lock").arg(number)))
            continue;
        display = QStringLiteral(":%1").arg(number);
        xvfb.start(QStringLiteral("Xvfb"),
                   {display, QStringLiteral("-screen"), QStringLiteral("0"),
                    QStringLiteral("%1x%2x24").arg(kScreenWidth).arg(kScreenHeight),
                    QStringLiteral("-nolisten"), QStringLiteral("tcp"), QStringLiteral("-br")});
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < 10000 && xvfb.state() != QProcess::NotRunning) {
            if (QFileInfo::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(number)))
                return true;
            QThread::msleep(20);
        }
        xvfb.kill();
        xvfb.waitForFinished();
    }
    return false;
}

} // namespace

int main(int argc, char **argv)
{
    if (QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty()) {
        std::printf("bench_window_first_frame: Xvfb is not installed; nothing measured\n");
        return 0;
    }
    QProcess xvfb;
    QString display;
    if (!startXvfb(xvfb, display)) {
        std::fprintf(stderr, "bench_window_first_frame: no Xvfb screen\n");
        return 1;
    }
    qputenv("DISPLAY", display.toLocal8Bit());
    qputenv("QT_QPA_PLATFORM", "xcb");
    int qtArgc = 1;
    QGuiApplication application(qtArgc, argv);

    QTemporaryDir folder;
    g_folder = &folder;
    g_photo = writePhoto(folder.path());

    g_viewers.push_back({"mirvak", QStringLiteral(MIRVAK_PROGRAM), {}, true, {}});
    const QString qimgv = QStandardPaths::findExecutable(QStringLiteral("qimgv"));
    const QString feh = QStandardPaths::findExecutable(QStringLiteral("feh"));
    if (!qimgv.isEmpty())
        g_viewers.push_back({"qimgv", qimgv, {}, false, {}});
    if (!feh.isEmpty())
        g_viewers.push_back({"feh", feh, {}, false, {}});

    benchmark::Initialize(&argc, argv);
    // One warm-up launch each (page cache, font caches, first-run configuration), then the runs
    // alternate so that every program meets the machine in the same state.
    for (Viewer &viewer : g_viewers)
        launch(viewer, 0);
    for (int round = 0; round < kRuns; ++round) {
        for (Viewer &viewer : g_viewers) {
            benchmark::RegisterBenchmark(("first_frame_24mp/" + viewer.name).c_str(), firstFrame, &viewer)
                ->Iterations(1)
                ->UseManualTime()
                ->Unit(benchmark::kMillisecond);
        }
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    xvfb.terminate();
    xvfb.waitForFinished(3000);

    const double ours = mirvak::bench::median(g_viewers[0].samples);
    if (g_viewers[0].samples.size() != size_t(kRuns)) {
        std::fprintf(stderr, "bench_window_first_frame: MIRVAK.qx did not show the photo every time\n");
        return 1;
    }
    bool printed = false;
    for (size_t i = 1; i < g_viewers.size(); ++i) {
        if (g_viewers[i].samples.empty())
            continue;
        const double theirs = mirvak::bench::median(g_viewers[i].samples);
        std::printf("BENCH window_first_frame_24mp value=%.1fms baseline=%s:%.1fms ratio=%.3f goal=<1\n",
                    ours, g_viewers[i].name.c_str(), theirs, ours / theirs);
        printed = true;
    }
    if (!printed)
        std::printf("BENCH window_first_frame_24mp value=%.1fms goal=<1000\n", ours);
    return 0;
}
