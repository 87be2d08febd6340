// Peak resident memory while a user walks a folder of 30 camera-like 24-megapixel JPEGs with the →
// key, one press every 0.6 s: MIRVAK.qx (the real program, started on the first photo) beside
// `qimgv FILE` on the same walk, in the same run, on a private Xvfb screen.
//
// Both programs are driven the same way, from outside: the window found by its process
// (`xdotool search --pid`), given the keyboard focus, and sent real key presses through the X
// server's test extension (`xdotool key Right`). The figure is the process's VmHWM (the kernel's
// peak resident set) from /proc/PID/status after the walk and a short settle; the walk counts only
// when the window's title names the last photo at the end. Runs alternate between the programs
// after one warm-up walk each (page cache); the figure is the median peak. Goal: at most qimgv's.
//
// Nothing leaves the machine: each program gets its own settings, data and runtime folders, and
// MIRVAK.qx a service address on the loopback interface where nothing answers.

#include "common/BenchFigures.h"
#include "common/CameraLikePhotos.h"
#include "support/PrivateLaunch.h"
#include "common/VirtualDisplay.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr int kPhotoCount = 30;
constexpr int kStepMs = 600;
constexpr int kRuns = 3;
constexpr int kScreenWidth = 1600;
constexpr int kScreenHeight = 1000;

struct Viewer {
    std::string name;
    QString program;
    std::vector<double> peaksMb;
};

QTemporaryDir *g_folder = nullptr;
QString g_display;
std::vector<Viewer> g_viewers;

mirvak::bench::PhotoFolder &photos()
{
    return mirvak::bench::cameraLikePhotoFolder(kPhotoCount);
}

QProcessEnvironment environmentFor(const Viewer &viewer, int run)
{
    const QString home = g_folder->path() + QStringLiteral("/home-") + QString::fromStdString(viewer.name);
    const QString runtime =
        g_folder->path() + QStringLiteral("/run-%1-%2").arg(QString::fromStdString(viewer.name)).arg(run);
    // No remembered session: every launch opens only the photo it is given.
    QFile::remove(home + QStringLiteral("/data/MIRVAK.qx/Session.json"));
    return mirvak::test::privateLaunchEnvironment(home, runtime, g_display);
}

// Runs xdotool on the private screen; its standard output, nothing when it failed.
std::optional<QString> xdotool(const QStringList &arguments, int timeoutMs = 5000)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), g_display);
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral("xdotool"), arguments);
    if (!process.waitForFinished(timeoutMs) || process.exitCode() != 0) {
        process.kill();
        process.waitForFinished();
        return std::nullopt;
    }
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

// A field of /proc/PID/status in kB; -1 when it cannot be read.
qint64 statusKb(qint64 pid, const char *field)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray prefix = QByteArray(field) + ':';
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(prefix))
            return line.mid(prefix.size()).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

// The first visible window of the process that carries a title, or nothing within 20 s.
std::optional<QString> windowOf(qint64 pid)
{
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 20000) {
        if (const std::optional<QString> found =
                xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--pid"),
                         QString::number(pid)})) {
            for (const QString &window : found->split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
                const std::optional<QString> name = xdotool({QStringLiteral("getwindowname"), window});
                if (name && !name->isEmpty())
                    return window;
            }
        }
        QThread::msleep(100);
    }
    return std::nullopt;
}

// One walk: the process's peak resident memory in MB; nothing when the walk did not reach the end.
std::optional<double> walk(Viewer &viewer, int run)
{
    const QList<QString> &files = photos().photos;
    QProcess process;
    process.setProcessEnvironment(environmentFor(viewer, run));
    process.setProgram(viewer.program);
    process.setArguments({files.first()});
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    process.start();
    std::optional<double> result;
    const auto stop = [&process] {
        process.kill();
        process.waitForFinished(5000);
    };
    if (!process.waitForStarted(5000)) {
        stop();
        return std::nullopt;
    }
    const qint64 pid = process.processId();
    const std::optional<QString> window = windowOf(pid);
    if (!window) {
        std::fprintf(stderr, "bench_viewer_walk_rss: %s showed no window\n", viewer.name.c_str());
        stop();
        return std::nullopt;
    }
    // The first photo is decoded and shown before the first step.
    QThread::msleep(2000);
    xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), *window});
    for (int step = 1; step < files.size(); ++step) {
        xdotool({QStringLiteral("key"), QStringLiteral("--clearmodifiers"), QStringLiteral("Right")});
        QThread::msleep(kStepMs);
    }
    QThread::msleep(1500);
    const QString lastName = QFileInfo(files.last()).fileName();
    const std::optional<QString> title = xdotool({QStringLiteral("getwindowname"), *window});
    const qint64 peakKb = statusKb(pid, "VmHWM");
    if (!title || !title->contains(lastName))
        std::fprintf(stderr, "bench_viewer_walk_rss: %s did not reach %s (title \"%s\")\n",
                     viewer.name.c_str(), qPrintable(lastName), title ? qPrintable(*title) : "");
    else if (peakKb > 0)
        result = double(peakKb) / 1024.0;
    stop();
    return result;
}

void walkPeak(benchmark::State &state, Viewer *viewer)
{
    static int run = 0;
    for (auto _ : state) {
        const std::optional<double> peak = walk(*viewer, ++run);
        if (!peak) {
            state.SkipWithError("the walk did not reach the last photo");
            return;
        }
        viewer->peaksMb.push_back(*peak);
        state.counters["peak_MB"] = *peak;
    }
}

bool startXvfb(QProcess &xvfb)
{
    return mirvak::bench::startVirtualDisplay(xvfb, g_display, QSize(kScreenWidth, kScreenHeight),
                                              120 + int(QCoreApplication::applicationPid() % 40));
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    for (const char *tool : {"Xvfb", "xdotool"}) {
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty()) {
            std::printf("bench_viewer_walk_rss: %s is not installed; nothing measured\n", tool);
            return 0;
        }
    }
    QProcess xvfb;
    if (!startXvfb(xvfb)) {
        std::fprintf(stderr, "bench_viewer_walk_rss: no Xvfb screen\n");
        return 1;
    }
    QTemporaryDir folder;
    g_folder = &folder;
    photos();

    g_viewers.push_back({"mirvak", QStringLiteral(MIRVAK_PROGRAM), {}});
    const QString qimgv = QStandardPaths::findExecutable(QStringLiteral("qimgv"));
    if (!qimgv.isEmpty())
        g_viewers.push_back({"qimgv", qimgv, {}});

    benchmark::Initialize(&argc, argv);
    // One warm-up walk each (page cache, first-run configuration), then the runs alternate so that
    // both programs meet the machine in the same state.
    for (Viewer &viewer : g_viewers)
        walk(viewer, 0);
    for (int round = 0; round < kRuns; ++round) {
        for (Viewer &viewer : g_viewers) {
            benchmark::RegisterBenchmark(("walk_30_24mp/" + viewer.name).c_str(), walkPeak, &viewer)
                ->Iterations(1)
                ->Unit(benchmark::kMillisecond);
        }
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    xvfb.terminate();
    xvfb.waitForFinished(3000);

    if (g_viewers[0].peaksMb.size() != size_t(kRuns)) {
        std::fprintf(stderr, "bench_viewer_walk_rss: MIRVAK.qx did not finish every walk\n");
        return 1;
    }
    const double ours = mirvak::bench::median(g_viewers[0].peaksMb);
    if (g_viewers.size() > 1 && !g_viewers[1].peaksMb.empty()) {
        const double theirs = mirvak::bench::median(g_viewers[1].peaksMb);
        std::printf(
            "BENCH viewer_walk_peak_rss_24mp value=%.0fMB baseline=qimgv:%.0fMB ratio=%.3f goal=<=1.0\n",
            ours, theirs, ours / theirs);
    } else {
        std::printf("BENCH viewer_walk_peak_rss_24mp value=%.0fMB goal=<=500MB\n", ours);
    }
    return 0;
}
