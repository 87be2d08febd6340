// What a window of the real program costs while nobody touches it: MIRVAK.qx started on a private
// Xvfb screen (1440 × 900) in three states, each left alone for 20 s once it has settled:
// - a 24-megapixel JPEG given on the command line (the stage with its backdrop, the inspector
//   column beside it);
// - the welcome screen (started without a file);
// - the grid of a folder of 30 such photos with their thumbnails (a remembered window in grid mode).
// The figure is the process's CPU time (user + system, from /proc/PID/stat) per wall second over
// those 20 s. Beside it, the backdrop frames the program made and drew in that time, read from the
// counter file it keeps when MIRVAK_BACKDROP_FRAME_COUNTER names one: the animation still runs at
// its 20 frames a second while the window rests.
//
// "Settled" means the photo or thumbnails were decoded and painted: at least 4 s after the start,
// the process used under half a core over the last whole second (at most 60 s after the start);
// the 20 s begin 2 s after that. Each program gets its own
// settings, data and runtime folders and a service address on the loopback interface where nothing
// answers, so no session of the user's is restored and nothing leaves the machine.

#include "common/CameraLikePhotos.h"
#include "support/PrivateLaunch.h"
#include "common/VirtualDisplay.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <cstdint>
#include <cstdio>
#include <optional>

#include <unistd.h>

namespace {

constexpr int kRestSeconds = 20;
constexpr int kPhotoCount = 30;

bool startXvfb(QProcess &xvfb, QString &display)
{
    return mirvak::bench::startVirtualDisplay(xvfb, display, QSize(1440, 900), 120 + int(::getpid() % 60));
}

// The process's CPU time so far in seconds (utime + stime); nothing once it is gone.
std::optional<double> cpuSeconds(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray line = stat.readAll();
    // The command name may hold spaces and brackets: the fields start after the last ')'.
    const qsizetype end = line.lastIndexOf(')');
    if (end < 0)
        return std::nullopt;
    const QList<QByteArray> fields = line.mid(end + 2).split(' ');
    // Fields 14 and 15 of the whole line are the 12th and 13th after the name.
    if (fields.size() < 13)
        return std::nullopt;
    return double(fields[11].toLongLong() + fields[12].toLongLong()) / double(::sysconf(_SC_CLK_TCK));
}

struct Frames {
    std::uint64_t made = 0;
    std::uint64_t drawn = 0;
};

Frames readFrames(const QString &path)
{
    Frames frames;
    QFile file(path);
    if (file.open(QIODevice::ReadOnly) && file.size() >= qint64(sizeof frames))
        file.read(reinterpret_cast<char *>(&frames), sizeof frames);
    return frames;
}

struct Rest {
    double cpuPerSecond = 0;
    double madePerSecond = 0;
    double drawnPerSecond = 0;
};

// Starts the program in `folder` (its home), waits until it has settled and measures it at rest.
std::optional<Rest> measure(const char *name, const QString &display, const QString &folder,
                            const QStringList &arguments)
{
    const QString counter = folder + QStringLiteral("/frames");
    QProcessEnvironment environment =
        mirvak::test::privateLaunchEnvironment(folder, folder + QStringLiteral("/run"), display);
    environment.insert(QStringLiteral("MIRVAK_BACKDROP_FRAME_COUNTER"), counter);

    QProcess process;
    process.setProcessEnvironment(environment);
    process.setProgram(QStringLiteral(MIRVAK_PROGRAM));
    process.setArguments(arguments);
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    process.start();
    if (!process.waitForStarted()) {
        std::fprintf(stderr, "bench_viewer_idle: %s: the program did not start\n", name);
        return std::nullopt;
    }
    const qint64 pid = process.processId();

    // Settled: a whole second under half a core, after at least 4 s.
    QElapsedTimer started;
    started.start();
    std::optional<double> before = cpuSeconds(pid);
    bool settled = false;
    while (before && started.elapsed() < 60000) {
        QThread::msleep(1000);
        const std::optional<double> now = cpuSeconds(pid);
        if (!now)
            break;
        settled = started.elapsed() >= 4000 && *now - *before < 0.5;
        before = now;
        if (settled)
            break;
    }
    std::optional<Rest> rest;
    if (settled) {
        QThread::sleep(2);
        const Frames framesBefore = readFrames(counter);
        const std::optional<double> cpuBefore = cpuSeconds(pid);
        QElapsedTimer wall;
        wall.start();
        QThread::sleep(kRestSeconds);
        const std::optional<double> cpuAfter = cpuSeconds(pid);
        const double seconds = wall.nsecsElapsed() / 1e9;
        const Frames framesAfter = readFrames(counter);
        if (cpuBefore && cpuAfter)
            rest = Rest{(*cpuAfter - *cpuBefore) / seconds, (framesAfter.made - framesBefore.made) / seconds,
                        (framesAfter.drawn - framesBefore.drawn) / seconds};
    } else {
        std::fprintf(stderr, "bench_viewer_idle: %s: the window did not settle within 60 s\n", name);
    }
    process.terminate();
    if (!process.waitForFinished(5000)) {
        process.kill();
        process.waitForFinished(5000);
    }
    return rest;
}

// A remembered window over the folder's first photo, in grid mode.
void rememberGridWindow(const QString &folder, const QString &photo)
{
    QDir().mkpath(folder + QStringLiteral("/data/MIRVAK.qx"));
    QFile session(folder + QStringLiteral("/data/MIRVAK.qx/Session.json"));
    if (!session.open(QIODevice::WriteOnly))
        return;
    session.write(QStringLiteral(R"({"formatVersion": 2, "windows": [{"frame": {"x": 40, "y": 40, )"
                                 R"("width": 1200, "height": 820}, "isMiniaturized": false, )"
                                 R"("imagePath": "%1", "browseMode": 0}]})")
                      .arg(photo)
                      .toUtf8());
}

void print(const char *figure, const std::optional<Rest> &rest, const char *goal)
{
    if (!rest) {
        std::printf("bench_viewer_idle: %s not measured\n", figure);
        return;
    }
    std::printf("BENCH %s value=%.4fcpu_s/s goal=<=%s\n", figure, rest->cpuPerSecond, goal);
    std::printf("BENCH %s_backdrop_frames value=%.1f/s goal=>=19\n", figure, rest->madePerSecond);
    std::printf("BENCH %s_backdrop_frames_drawn value=%.1f/s\n", figure, rest->drawnPerSecond);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    if (QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty()) {
        std::printf("bench_viewer_idle: Xvfb is not installed; nothing measured\n");
        return 0;
    }
    QProcess xvfb;
    QString display;
    if (!startXvfb(xvfb, display)) {
        std::fprintf(stderr, "bench_viewer_idle: no Xvfb screen\n");
        return 1;
    }
    const QList<QString> &photos = mirvak::bench::cameraLikePhotoFolder(kPhotoCount).photos;

    QTemporaryDir photoHome, welcomeHome, gridHome;
    const std::optional<Rest> photo = measure("photo", display, photoHome.path(), {photos.first()});
    const std::optional<Rest> welcome = measure("welcome", display, welcomeHome.path(), {});
    rememberGridWindow(gridHome.path(), photos.first());
    const std::optional<Rest> grid = measure("grid", display, gridHome.path(), {});

    xvfb.terminate();
    xvfb.waitForFinished(3000);

    print("viewer_idle_cpu", photo, "0.02");
    print("viewer_idle_cpu_welcome", welcome, "0.05");
    print("viewer_idle_cpu_grid", grid, "0.05");
    return photo && welcome && grid ? 0 : 1;
}
