// Thumbnails of a folder of 1,000 camera-like 24-megapixel JPEGs (hard links to 24 generated
// photos, 6000 × 4000), page cache warm, all cores:
//
// - the time until the thumbnail cache has stored every thumbnail (requests for all 1,000 at once,
//   answers counted on the GUI thread), beside `qimgv --gen-thumbs DIR --gen-thumbs-size 400` (its
//   largest size; an empty cache folder each run; under one Xvfb server started here) and
//   `vipsthumbnail -s 500 -o OUT/%s.v` run as one process per core over an equal share of the files.
//   Once with a 160 × 120 Exif thumbnail in every photo, once without. Goal: faster than both.
// - a 1,000-entry folder browser grid (1280 × 800, offscreen) scrolled from top to bottom at a
//   steady pace (60 px every 16 ms) while its thumbnails are made: the longest gap of a 2 ms timer on
//   the GUI thread (how long the event loop could not run), beside the same scroll when every
//   thumbnail is already stored. Goal: at most 16 ms. Beside it the most CPU time the GUI thread
//   spent between two ticks: its own work, without the waits for a core that a busy machine adds.
//
// Our figures are the median of three runs; each baseline runs once (qimgv alone takes minutes). The
// machine's load is printed first: other work on the machine shows in every figure.

#include "common/BenchFigures.h"
#include "platform/ProcessMemory.h"
#include "support/ExifThumbnailFixture.h"
#include "support/ImageFixtures.h"
#include "thumbnails/ThumbnailCache.h"
#include "viewer/FolderBrowser.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QPainter>
#include <QProcess>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <ctime>
#include <unistd.h>

using namespace mirvak;
using mirvak::bench::median;

namespace {

constexpr int kDistinctPhotos = 24;
constexpr int kEntries = 1000;

struct Folders {
    QTemporaryDir root;
    QStringList withExif;    // 1,000 paths
    QStringList withoutExif; // 1,000 paths
};

Folders *g_folders = nullptr;
QString g_display; // the Xvfb server's, ":N"
std::map<std::string, std::vector<double>> g_ms;

// A camera-sized photo: gradients under per-pixel noise, different for each seed.
QImage cameraLikePhoto(quint32 seed)
{
    QImage image(6000, 4000, QImage::Format_RGB32);
    quint32 state = 0x2545F491u ^ (seed * 2654435761u);
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            state = state * 1664525u + 1013904223u;
            const int noise = int(state >> 28) - 8;
            line[x] = qRgb(qBound(0, int(40 + x * 180 / 6000 + noise + seed * 5), 255),
                           qBound(0, int(70 + y * 150 / 4000 + noise), 255),
                           qBound(0, int(160 - (x + y) * 120 / 10000 + noise), 255));
        }
    }
    return image;
}

bool makeFolders(Folders &folders)
{
    const QString sources = folders.root.filePath(QStringLiteral("sources"));
    const QString exif = folders.root.filePath(QStringLiteral("with-exif-thumbnails"));
    const QString plain = folders.root.filePath(QStringLiteral("without-exif-thumbnails"));
    for (const QString &dir : {sources, exif, plain})
        QDir().mkpath(dir);
    for (int k = 0; k < kDistinctPhotos; ++k) {
        const QImage photo = cameraLikePhoto(quint32(k));
        const QByteArray jpeg = test::encodeJpeg(photo, 92);
        if (!test::writeFile(QStringLiteral("%1/plain%2.jpg").arg(sources).arg(k), jpeg) ||
            !test::writeFile(
                QStringLiteral("%1/exif%2.jpg").arg(sources).arg(k),
                test::withExifThumbnail(
                    jpeg, test::encodeJpeg(
                              photo.scaled(160, 120, Qt::IgnoreAspectRatio, Qt::SmoothTransformation), 85))))
            return false;
    }
    for (int n = 0; n < kEntries; ++n) {
        const QString name = QStringLiteral("P%1.JPG").arg(n + 1, 7, 10, QLatin1Char('0'));
        const int k = n % kDistinctPhotos;
        const QString exifSource = QStringLiteral("%1/exif%2.jpg").arg(sources).arg(k);
        const QString plainSource = QStringLiteral("%1/plain%2.jpg").arg(sources).arg(k);
        if (::link(QFile::encodeName(exifSource).constData(),
                   QFile::encodeName(exif + u'/' + name).constData()) != 0 ||
            ::link(QFile::encodeName(plainSource).constData(),
                   QFile::encodeName(plain + u'/' + name).constData()) != 0)
            return false;
        folders.withExif.append(exif + u'/' + name);
        folders.withoutExif.append(plain + u'/' + name);
    }
    // Warm: every distinct file read once.
    for (const QString &name : QDir(sources).entryList(QDir::Files)) {
        QFile file(sources + u'/' + name);
        if (file.open(QIODevice::ReadOnly))
            file.readAll();
    }
    return true;
}

const QStringList &photos(bool exif)
{
    return exif ? g_folders->withExif : g_folders->withoutExif;
}

QString folderOf(bool exif)
{
    return QFileInfo(photos(exif).first()).absolutePath();
}

// --- the three thumbnailers -------------------------------------------------------------------

double runOurs(bool exif)
{
    ThumbnailCache cache;
    int answers = 0;
    int made = 0;
    QEventLoop loop;
    QObject::connect(&cache, &ThumbnailCache::thumbnailFinished, &loop,
                     [&](const QString &, const QImage &image) {
                         ++answers;
                         made += image.isNull() ? 0 : 1;
                         if (answers == kEntries)
                             loop.quit();
                     });
    QElapsedTimer timer;
    timer.start();
    for (const QString &path : photos(exif))
        cache.request(path);
    loop.exec();
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    if (made != kEntries)
        std::fprintf(stderr, "bench_thumbnails: only %d of %d thumbnails made\n", made, kEntries);
    return ms;
}

double runQimgv(bool exif)
{
    QTemporaryDir home;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), g_display);
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.insert(QStringLiteral("HOME"), home.path());
    environment.insert(QStringLiteral("XDG_CACHE_HOME"),
                       home.filePath(QStringLiteral("cache"))); // empty each run
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    QProcess qimgv;
    qimgv.setProcessEnvironment(environment);
    qimgv.setProcessChannelMode(QProcess::MergedChannels);
    QElapsedTimer timer;
    timer.start();
    qimgv.start(QStringLiteral("qimgv"), {QStringLiteral("--gen-thumbs"), folderOf(exif),
                                          QStringLiteral("--gen-thumbs-size"), QStringLiteral("400")});
    qimgv.waitForFinished(-1);
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    const int written =
        int(QDir(home.filePath(QStringLiteral("cache/qimgv/thumbnails"))).entryList(QDir::Files).size());
    if (qimgv.exitCode() != 0 || written != kEntries)
        std::fprintf(stderr, "bench_thumbnails: qimgv wrote %d of %d thumbnails (exit %d): %s\n", written,
                     kEntries, qimgv.exitCode(), qimgv.readAll().right(300).constData());
    return ms;
}

double runVips(bool exif)
{
    QTemporaryDir output;
    const int processes = qMax(1, QThread::idealThreadCount());
    std::vector<std::unique_ptr<QProcess>> running;
    QElapsedTimer timer;
    timer.start();
    for (int p = 0; p < processes; ++p) {
        QStringList arguments{QStringLiteral("-s"), QStringLiteral("500"), QStringLiteral("-o"),
                              output.filePath(QStringLiteral("%s.v"))};
        for (int n = p; n < kEntries; n += processes)
            arguments.append(photos(exif)[n]);
        auto process = std::make_unique<QProcess>();
        process->start(QStringLiteral("vipsthumbnail"), arguments);
        running.push_back(std::move(process));
    }
    for (const auto &process : running)
        process->waitForFinished(-1);
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    const int written = int(QDir(output.path()).entryList(QDir::Files).size());
    if (written != kEntries)
        std::fprintf(stderr, "bench_thumbnails: vipsthumbnail wrote %d of %d thumbnails\n", written,
                     kEntries);
    return ms;
}

void thumbnailsOf1000(benchmark::State &state, std::string tool, bool exif)
{
    for (auto _ : state) {
        const double ms = tool == "ours" ? runOurs(exif) : tool == "qimgv" ? runQimgv(exif) : runVips(exif);
        state.SetIterationTime(ms / 1000);
        g_ms[tool + (exif ? "/exif" : "/plain")].push_back(ms);
    }
}

// --- scrolling --------------------------------------------------------------------------------

qint64 threadCpuNanoseconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

// Scrolls `browser` from the top to the bottom, 60 px every 16 ms; answers the longest gap of a 2 ms
// timer meanwhile, and in `longestWork` the most CPU time the GUI thread spent between two ticks (its
// own work; the rest of a gap is waiting for a core on a busy machine).
double scrollAndMeasure(FolderBrowser &browser, double *longestWork)
{
    QScrollBar *bar = browser.verticalScrollBar();
    bar->setValue(0);
    QCoreApplication::processEvents();
    QEventLoop loop;
    QElapsedTimer clock;
    qint64 lastBeat = 0;
    qint64 longest = 0;
    qint64 lastCpu = threadCpuNanoseconds();
    qint64 longestCpu = 0;
    QTimer heartbeat;
    heartbeat.setTimerType(Qt::PreciseTimer);
    heartbeat.setInterval(2);
    QObject::connect(&heartbeat, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        longest = qMax(longest, now - lastBeat);
        lastBeat = now;
        const qint64 cpu = threadCpuNanoseconds();
        longestCpu = qMax(longestCpu, cpu - lastCpu);
        lastCpu = cpu;
    });
    QTimer scroller;
    scroller.setTimerType(Qt::PreciseTimer);
    scroller.setInterval(16);
    QObject::connect(&scroller, &QTimer::timeout, [&] {
        if (bar->value() >= bar->maximum()) {
            loop.quit();
            return;
        }
        bar->setValue(bar->value() + 60);
    });
    clock.start();
    heartbeat.start();
    scroller.start();
    lastCpu = threadCpuNanoseconds();
    loop.exec();
    *longestWork = double(longestCpu) / 1e6;
    return double(longest) / 1e6;
}

void gridScroll(benchmark::State &state, bool stored)
{
    QList<ImageEntry> entries;
    for (const QString &path : photos(false))
        entries.append({ImageReference::file(path), QDateTime::currentDateTime(), 1});
    for (auto _ : state) {
        ThumbnailCache::Options options;
        options.costLimit = qint64(1) << 30; // room for all 1,000, for the stored run
        ThumbnailCache cache(options);
        if (stored) {
            int answers = 0;
            QEventLoop loop;
            QObject::connect(&cache, &ThumbnailCache::thumbnailFinished, &loop, [&] {
                if (++answers == kEntries)
                    loop.quit();
            });
            for (const QString &path : photos(false))
                cache.request(path);
            loop.exec();
        }
        FolderBrowser browser(&cache);
        browser.resize(1280, 800);
        browser.setEntries(entries);
        browser.show();
        QCoreApplication::processEvents();
        double work = 0;
        const double ms = scrollAndMeasure(browser, &work);
        state.SetIterationTime(ms / 1000);
        g_ms[stored ? "scroll/stored" : "scroll/making"].push_back(ms);
        g_ms[stored ? "scroll-work/stored" : "scroll-work/making"].push_back(work);
    }
}

bool startXvfb(QProcess &server)
{
    for (int number = 90 + int(::getpid() % 50); number < 200; ++number) {
        if (QFile::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(number)) ||
            QFile::exists(QStringLiteral("/tmp/.X%1-lock").arg(number)))
            continue;
        server.start(QStringLiteral("Xvfb"),
                     {QStringLiteral(":%1").arg(number), QStringLiteral("-screen"), QStringLiteral("0"),
                      QStringLiteral("1280x1024x24"), QStringLiteral("-nolisten"), QStringLiteral("tcp")});
        if (!server.waitForStarted())
            return false;
        for (int tries = 0; tries < 100 && !QFile::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(number));
             ++tries)
            QThread::msleep(50);
        g_display = QStringLiteral(":%1").arg(number);
        return QFile::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(number));
    }
    return false;
}

void printLine(const char *figure, double value, const char *baseline, double base, const char *goal)
{
    std::printf("BENCH %s value=%.0fms baseline=%s:%.0fms ratio=%.2f goal=%s\n", figure, value, baseline,
                base, value / base, goal);
}

} // namespace

int main(int argc, char **argv)
{
    // As the program does: large blocks (file bytes, decodes) get pages of their own.
    mirvak::ProcessMemory::configureAllocator();
    QApplication app(argc, argv);
    for (const char *tool : {"qimgv", "vipsthumbnail", "Xvfb"}) {
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty()) {
            std::fprintf(stderr, "bench_thumbnails: %s not found (scripts/install-bench-deps installs it)\n",
                         tool);
            return 1;
        }
    }
    double load[3] = {0, 0, 0};
    if (getloadavg(load, 3) == 3)
        std::printf("machine: %d cores, load average %.1f %.1f %.1f\n", QThread::idealThreadCount(), load[0],
                    load[1], load[2]);
    Folders folders;
    g_folders = &folders;
    std::printf("making %d photos of 6000 x 4000 and %d hard links to them, twice...\n", kDistinctPhotos,
                kEntries);
    if (!makeFolders(folders)) {
        std::fprintf(stderr, "bench_thumbnails: cannot make the photo folders\n");
        return 1;
    }
    QProcess xvfb;
    if (!startXvfb(xvfb)) {
        std::fprintf(stderr, "bench_thumbnails: cannot start Xvfb\n");
        return 1;
    }

    for (const bool exif : {true, false}) {
        for (const char *tool : {"ours", "qimgv", "vips"}) {
            const std::string name = std::string("thumbnails_1000/") + tool + (exif ? "/exif" : "/plain");
            benchmark::RegisterBenchmark(name.c_str(), thumbnailsOf1000, std::string(tool), exif)
                ->Iterations(1)
                ->Repetitions(std::string(tool) == "ours" ? 3 : 1)
                ->UseManualTime()
                ->Unit(benchmark::kMillisecond);
        }
    }
    benchmark::RegisterBenchmark("grid_scroll/making", gridScroll, false)
        ->Iterations(1)
        ->Repetitions(3)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("grid_scroll/stored", gridScroll, true)
        ->Iterations(1)
        ->Repetitions(3)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    xvfb.terminate();
    xvfb.waitForFinished(3000);

    for (const bool exif : {true, false}) {
        const char *suffix = exif ? "/exif" : "/plain";
        const auto figure = [&](const char *tool) { return median(g_ms[std::string(tool) + suffix]); };
        const std::string name =
            std::string("thumbnails_1000_24mp_jpeg_") + (exif ? "exif_thumbnail" : "no_exif_thumbnail");
        if (figure("ours") > 0 && figure("qimgv") > 0)
            printLine(name.c_str(), figure("ours"), "qimgv", figure("qimgv"), "<1");
        if (figure("ours") > 0 && figure("vips") > 0)
            printLine(name.c_str(), figure("ours"), "vipsthumbnail", figure("vips"), "<1");
    }
    const double making = median(g_ms["scroll/making"]);
    const double stored = median(g_ms["scroll/stored"]);
    if (making > 0 && stored > 0)
        std::printf(
            "BENCH grid_scroll_1000_longest_gui_stall value=%.1fms baseline=all_stored:%.1fms ratio=%.2f "
            "goal=<=16ms\n",
            making, stored, making / stored);
    const double makingWork = median(g_ms["scroll-work/making"]);
    const double storedWork = median(g_ms["scroll-work/stored"]);
    if (makingWork > 0 && storedWork > 0)
        std::printf(
            "BENCH grid_scroll_1000_longest_gui_work value=%.1fms baseline=all_stored:%.1fms ratio=%.2f "
            "goal=<=16ms\n",
            makingWork, storedWork, makingWork / storedWork);
    return 0;
}
