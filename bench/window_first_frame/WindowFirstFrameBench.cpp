// From process start to the first frame on screen that shows what the program finally shows, for a
// 24-megapixel photo given on the command line: MIRVAK.qx (its window complete: header, stage with
// the photo, inspector column with the photo's recipe) beside `qimgv FILE`, `feh FILE` and a bare Qt
// Widgets window (one label, 1200 x 800, built here), all in the same run, on a private Xvfb screen.
// Also MIRVAK.qx without a photo (its welcome screen) against the same bare window.
//
// Every program is timed the same way, from outside: the clock starts just before the process is
// started, and this program grabs the whole screen every 10 ms or so until the screen shows the
// program's final frame. That frame is taken once per program beforehand, from a launch left to
// settle for several seconds: the part of the screen it changed, sampled every 4th pixel of every
// 4th row. A grab counts as the first frame when nearly all of those samples agree with it, so a
// window that shows only part of its picture (an empty stage, a column without its recipe, the
// photo at another size or place) does not count. Runs alternate between the programs after the
// warm-up launch of each (which also fills the page cache), each round starting with the next
// program; the figure is the median. Programs that are not installed are left out (`make bench`
// installs them first).
//
// MIRVAK_BENCH_COMPARE=/path/to/another/mirvak adds that build (photo and welcome screen) to the
// same run, for a before/after comparison on a busy machine; MIRVAK_BENCH_FRAMES=/folder keeps the
// final and first accepted frames as PNG files; MIRVAK_BENCH_GRABS=1 prints every grab's time and
// agreement.
//
// Nothing leaves the machine: MIRVAK.qx gets its own settings, data and runtime folders, and its
// recipe service is this program, on the loopback interface: the public catalogue is one page that
// lists the photo's recipe, so the window settles on the match card as it does for a user online.
// (With no service at all, the window's last change would be the failed download's message, which
// by design starts only after the first frame: the figure would be that request's, not the
// launch's.) Each program keeps its settings and caches from one launch to the next, as on a
// user's machine (MIRVAK.qx its catalogue, downloaded again at each launch); MIRVAK.qx starts
// without a remembered session each time.

#include "common/BenchFigures.h"
#include "support/PrivateLaunch.h"
#include "common/VirtualDisplay.h"
#include "support/JpegFixtureBuilder.h"
#include "support/LoopbackHttpResponder.h"

#include "recipe/PublicRecipeTestData.h"

#include "recipe/PublicRecipeCatalog.h"
#include "recipe/RecipeReadResult.h"

#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QImageWriter>
#include <QPixmap>
#include <QProcess>
#include <QRandomGenerator>
#include <QRect>
#include <QScreen>
#include <QSemaphore>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QUrl>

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

constexpr int kRuns = 14;
constexpr int kScreenWidth = 1600;
constexpr int kScreenHeight = 1000;
// Sampling grid of the comparisons.
constexpr int kStep = 4;
// A sample agrees when no channel differs by more than this (smooth and fast scaling of the same
// picture differ by a few levels)...
constexpr int kChannelTolerance = 48;
// ...and a grab shows the final frame when this share of the samples agree.
constexpr double kAgreement = 0.998;
// How long a launch is left to settle before its frame is taken as the final one.
constexpr int kSettleMs = 6000;
// Over its last seconds the settled frame is watched for parts that still move...
constexpr int kWatchMs = 3000;
constexpr int kWatchStepMs = 100;
// ...and what moves there is left out of the comparisons within this reach (pixels)...
constexpr int kMovingReach = 16;
// ...which may be at most this share of it.
constexpr double kMaxMovingShare = 0.25;

struct Viewer {
    std::string name;
    QString program;
    QStringList arguments;
    bool opensPhoto = true;
    std::vector<double> samples;
    QImage finalFrame; // the whole screen, once settled
    QRect changed;     // the part of the screen the program changed
    // Per sample of `changed`, row by row: true where the settled program still moves (an animated
    // backdrop), which no grab is held to.
    std::vector<bool> moving;
};

QString g_photo;
QUrl g_serviceUrl;
QTemporaryDir *g_folder = nullptr;
std::vector<Viewer> g_viewers;
QImage g_emptyScreen;

// A 6000 x 4000 JPEG: a picture with large shapes (a diagonal ramp, rings) and fine grain, so that
// a frame of it at another scale or place differs from the final one, about as costly to decode as
// a camera's photo.
QString writePhoto(const QString &folder)
{
    QImage image(6000, 4000, QImage::Format_RGB32);
    QRandomGenerator random(24);
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const double ramp = 160.0 * (x + y) / (image.width() + image.height());
            const double rings = 40 * std::sin(std::hypot(x - 2400.0, y - 1700.0) / 160.0);
            const double wave = 14 * std::sin(x / 37.0) * std::cos(y / 53.0);
            const int grain = int(random.bounded(13)) - 6;
            auto channel = [&](double base) { return std::clamp(int(base + wave + grain), 0, 255); };
            line[x] = qRgb(channel(40 + ramp + rings), channel(200 - ramp), channel(120 + rings));
        }
    }
    QByteArray encoded;
    QBuffer buffer(&encoded);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(90);
    writer.write(image);
    // A camera's colour recipe in its maker note: the column's first frame shows its cards.
    mirvak::test::JpegFixtureBuilder photo(mirvak::test::RecipeFixture::colourRecipe());
    photo.setImage(encoded);
    const QString path = folder + QStringLiteral("/photo-24mp.jpg");
    return photo.writeTo(path) ? path : QString();
}

// The recipe service, on a thread of its own: the measuring loop never returns to an event loop.
// Answers the catalogue's first (and only) list page; anything else is not found.
class RecipeService : public QThread
{
public:
    explicit RecipeService(QByteArray page) : m_page(std::move(page)) {}
    ~RecipeService() override
    {
        quit();
        wait();
    }

    // Its address, or an empty URL when it could not listen.
    QUrl startServing()
    {
        start();
        m_ready.acquire();
        return m_url;
    }

protected:
    void run() override
    {
        mirvak::test::LoopbackHttpResponder responder;
        if (responder.listen()) {
            const QUrl page = mirvak::PublicRecipeCatalog::listPageUrl(responder.baseUrl(), 0);
            responder.respond(page.path() + QLatin1Char('?') + page.query(),
                              mirvak::test::LoopbackHttpResponder::Response::json(m_page));
            m_url = responder.baseUrl();
        }
        m_ready.release();
        if (!m_url.isEmpty())
            exec();
    }

private:
    QByteArray m_page;
    QUrl m_url;
    QSemaphore m_ready;
};

// The catalogue page: one recipe, the photo's own.
QByteArray cataloguePageListing(const QString &photo)
{
    const mirvak::RecipeReadResult read = mirvak::RecipeReadResult::fromFile(QUrl::fromLocalFile(photo));
    if (!read.settings)
        return {};
    return mirvak::test::pageJson({mirvak::test::verifiedEntry(QStringLiteral("bench"), *read.settings)});
}

QImage grabScreen()
{
    return QGuiApplication::primaryScreen()->grabWindow(0).toImage().convertToFormat(QImage::Format_RGB32);
}

bool agrees(QRgb a, QRgb b)
{
    return std::abs(qRed(a) - qRed(b)) <= kChannelTolerance &&
           std::abs(qGreen(a) - qGreen(b)) <= kChannelTolerance &&
           std::abs(qBlue(a) - qBlue(b)) <= kChannelTolerance;
}

// The share of the samples inside `area` on which the two screens agree; samples marked in
// `ignored` (one per sample, row by row, when given) do not count.
double agreement(const QImage &screen, const QImage &reference, const QRect &area,
                 const std::vector<bool> *ignored = nullptr)
{
    if (screen.size() != reference.size() || area.isEmpty())
        return 0;
    long agreeing = 0;
    long total = 0;
    size_t index = 0;
    for (int y = area.top(); y <= area.bottom(); y += kStep) {
        const auto *line = reinterpret_cast<const QRgb *>(screen.constScanLine(y));
        const auto *expected = reinterpret_cast<const QRgb *>(reference.constScanLine(y));
        for (int x = area.left(); x <= area.right(); x += kStep, ++index) {
            if (ignored && (*ignored)[index])
                continue;
            ++total;
            agreeing += agrees(line[x], expected[x]) ? 1 : 0;
        }
    }
    return total ? double(agreeing) / double(total) : 0;
}

// Marks the samples of `area` on which `screen` and `reference` disagree.
void markDisagreeing(const QImage &screen, const QImage &reference, const QRect &area,
                     std::vector<bool> &marks)
{
    size_t index = 0;
    for (int y = area.top(); y <= area.bottom(); y += kStep) {
        const auto *line = reinterpret_cast<const QRgb *>(screen.constScanLine(y));
        const auto *expected = reinterpret_cast<const QRgb *>(reference.constScanLine(y));
        for (int x = area.left(); x <= area.right(); x += kStep, ++index) {
            if (!agrees(line[x], expected[x]))
                marks[index] = true;
        }
    }
}

// The bounding box of the samples where `screen` differs from the empty screen.
QRect changedArea(const QImage &screen)
{
    QRect area;
    for (int y = 0; y < screen.height(); y += kStep) {
        const auto *line = reinterpret_cast<const QRgb *>(screen.constScanLine(y));
        const auto *empty = reinterpret_cast<const QRgb *>(g_emptyScreen.constScanLine(y));
        for (int x = 0; x < screen.width(); x += kStep) {
            if (line[x] != empty[x])
                area |= QRect(x, y, 1, 1);
        }
    }
    return area;
}

bool isEmptyScreen(const QImage &screen)
{
    return agreement(screen, g_emptyScreen, screen.rect()) >= 0.999;
}

QProcessEnvironment environmentFor(const Viewer &viewer, int run)
{
    const QString home = g_folder->path() + QStringLiteral("/home-") + QString::fromStdString(viewer.name);
    const QString runtime =
        g_folder->path() + QStringLiteral("/run-%1-%2").arg(QString::fromStdString(viewer.name)).arg(run);
    // Settings and caches stay from launch to launch, as on a user's machine; the session does
    // not, or every launch would also restore the windows the killed launches before it left.
    QFile::remove(home + QStringLiteral("/data/MIRVAK.qx/Session.json"));
    QProcessEnvironment environment = mirvak::test::privateLaunchEnvironment(home, runtime);
    environment.insert(QStringLiteral("MIRVAK_RECIPE_SERVICE_URL"), g_serviceUrl.toString());
    return environment;
}

// Waits (up to 3 s) until no window of an earlier launch is left on the screen.
void waitForEmptyScreen()
{
    QElapsedTimer clear;
    clear.start();
    while (!isEmptyScreen(grabScreen()) && clear.elapsed() < 3000)
        QThread::msleep(20);
}

void startProcess(QProcess &process, const Viewer &viewer, int run)
{
    process.setProcessEnvironment(environmentFor(viewer, run));
    process.setProgram(viewer.program);
    process.setArguments(viewer.opensPhoto ? viewer.arguments + QStringList{g_photo} : viewer.arguments);
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
}

// The marks (a grid `columns` wide, row by row) spread by kMovingReach in every direction: a backdrop
// that drifts slowly covered other places at the start of a launch than in its last seconds.
std::vector<bool> widened(const std::vector<bool> &marks, int columns)
{
    const int reach = kMovingReach / kStep;
    const int rows = int(marks.size()) / columns;
    std::vector<bool> across(marks.size(), false);
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            if (!marks[size_t(row * columns + column)])
                continue;
            for (int c = std::max(0, column - reach); c <= std::min(columns - 1, column + reach); ++c)
                across[size_t(row * columns + c)] = true;
        }
    }
    std::vector<bool> result(marks.size(), false);
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            if (!across[size_t(row * columns + column)])
                continue;
            for (int r = std::max(0, row - reach); r <= std::min(rows - 1, row + reach); ++r)
                result[size_t(r * columns + column)] = true;
        }
    }
    return result;
}

// The warm-up launch, left to settle: its last frame becomes the viewer's final frame, and the
// samples that still change over the last seconds (an animated backdrop) are left out of every
// comparison. False when the program showed nothing or hardly ever comes to rest.
bool takeFinalFrame(Viewer &viewer)
{
    waitForEmptyScreen();
    QProcess process;
    startProcess(process, viewer, 0);
    process.start();
    QThread::msleep(kSettleMs - kWatchMs);
    std::vector<QImage> watched;
    for (int waited = 0; waited <= kWatchMs; waited += kWatchStepMs) {
        watched.push_back(grabScreen());
        QThread::msleep(kWatchStepMs);
    }
    process.kill();
    process.waitForFinished(5000);
    const QImage &last = watched.back();
    const QRect area = changedArea(last);
    if (area.isEmpty())
        return false;
    std::vector<bool> moving(size_t((area.height() + kStep - 1) / kStep) *
                             size_t((area.width() + kStep - 1) / kStep));
    for (const QImage &grab : watched)
        markDisagreeing(grab, last, area, moving);
    moving = widened(moving, (area.width() + kStep - 1) / kStep);
    const auto movingCount = std::count(moving.begin(), moving.end(), true);
    if (double(movingCount) > kMaxMovingShare * double(moving.size())) {
        std::fprintf(stderr, "bench_window_first_frame: %s does not come to rest\n", viewer.name.c_str());
        return false;
    }
    viewer.finalFrame = last;
    viewer.changed = area;
    viewer.moving = std::move(moving);
    std::fprintf(stderr, "bench_window_first_frame: %s: %.1f %% of its frame moves\n", viewer.name.c_str(),
                 100.0 * double(movingCount) / double(viewer.moving.size()));
    if (qEnvironmentVariableIsSet("MIRVAK_BENCH_FRAMES"))
        last.save(qEnvironmentVariable("MIRVAK_BENCH_FRAMES") +
                  QStringLiteral("/final-%1.png").arg(QString::fromStdString(viewer.name)));
    return true;
}

// One launch: milliseconds from the start to the first grab that shows the final frame; nothing
// on a time-out.
std::optional<double> launch(Viewer &viewer, int run)
{
    // The screen must not show anything of a launch before this one.
    waitForEmptyScreen();

    QProcess process;
    startProcess(process, viewer, run);
    const Clock::time_point start = Clock::now();
    process.start();
    std::optional<double> result;
    double best = 0;
    QImage bestScreen;
    while (Clock::now() - start < std::chrono::seconds(20)) {
        const QImage screen = grabScreen();
        const double agreed = agreement(screen, viewer.finalFrame, viewer.changed, &viewer.moving);
        if (qEnvironmentVariableIsSet("MIRVAK_BENCH_GRABS"))
            std::fprintf(stderr, "grab %s %.1f ms agreement %.4f\n", viewer.name.c_str(),
                         mirvak::bench::milliseconds(Clock::now() - start), agreed);
        if (qEnvironmentVariableIsSet("MIRVAK_BENCH_FRAMES") && agreed > best) {
            best = agreed;
            bestScreen = screen;
        }
        if (agreed >= kAgreement) {
            result = mirvak::bench::milliseconds(Clock::now() - start);
            if (qEnvironmentVariableIsSet("MIRVAK_BENCH_FRAMES"))
                screen.save(
                    qEnvironmentVariable("MIRVAK_BENCH_FRAMES") +
                    QStringLiteral("/first-%1-%2.png").arg(QString::fromStdString(viewer.name)).arg(run));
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
    if (!result && !bestScreen.isNull()) {
        std::fprintf(stderr, "bench_window_first_frame: %s run %d agreed at best %.4f\n", viewer.name.c_str(),
                     run, best);
        bestScreen.save(qEnvironmentVariable("MIRVAK_BENCH_FRAMES") +
                        QStringLiteral("/best-%1-%2.png").arg(QString::fromStdString(viewer.name)).arg(run));
    }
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
    return mirvak::bench::startVirtualDisplay(xvfb, display, QSize(kScreenWidth, kScreenHeight), 87);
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
    if (g_photo.isEmpty()) {
        std::fprintf(stderr, "bench_window_first_frame: cannot write the photo\n");
        return 1;
    }
    const QByteArray page = cataloguePageListing(g_photo);
    RecipeService service(page);
    g_serviceUrl = page.isEmpty() ? QUrl() : service.startServing();
    if (g_serviceUrl.isEmpty()) {
        std::fprintf(stderr, "bench_window_first_frame: no recipe service\n");
        return 1;
    }
    g_emptyScreen = grabScreen();

    g_viewers.push_back({"mirvak", QStringLiteral(MIRVAK_PROGRAM), {}, true, {}, {}, {}, {}});
    g_viewers.push_back({"bare_qt", QStringLiteral(BARE_QT_PROGRAM), {}, false, {}, {}, {}, {}});
    g_viewers.push_back({"mirvak_welcome", QStringLiteral(MIRVAK_PROGRAM), {}, false, {}, {}, {}, {}});
    const QString other = qEnvironmentVariable("MIRVAK_BENCH_COMPARE");
    if (!other.isEmpty()) {
        g_viewers.push_back({"other_mirvak", other, {}, true, {}, {}, {}, {}});
        g_viewers.push_back({"other_mirvak_welcome", other, {}, false, {}, {}, {}, {}});
    }
    const QString qimgv = QStandardPaths::findExecutable(QStringLiteral("qimgv"));
    const QString feh = QStandardPaths::findExecutable(QStringLiteral("feh"));
    if (!qimgv.isEmpty())
        g_viewers.push_back({"qimgv", qimgv, {}, true, {}, {}, {}, {}});
    if (!feh.isEmpty())
        g_viewers.push_back({"feh", feh, {}, true, {}, {}, {}, {}});

    benchmark::Initialize(&argc, argv);
    // One warm-up launch each (page cache, font caches, first-run configuration) that also gives
    // the final frame, then the runs alternate so that every program meets the machine in the same
    // state.
    for (Viewer &viewer : g_viewers) {
        if (!takeFinalFrame(viewer)) {
            std::fprintf(stderr, "bench_window_first_frame: no final frame of %s\n", viewer.name.c_str());
            return 1;
        }
    }
    // Each round starts with the next program, so that each follows each of the others about as
    // often: a launch right after another program's exit can be much slower (one right after feh's
    // was a fifth slower than the same program later in the round), and in a fixed order that
    // would always fall on the same program.
    for (int round = 0; round < kRuns; ++round) {
        for (size_t turn = 0; turn < g_viewers.size(); ++turn) {
            Viewer &viewer = g_viewers[(size_t(round) + turn) % g_viewers.size()];
            benchmark::RegisterBenchmark(("first_frame/" + viewer.name).c_str(), firstFrame, &viewer)
                ->Iterations(1)
                ->UseManualTime()
                ->Unit(benchmark::kMillisecond);
        }
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    xvfb.terminate();
    xvfb.waitForFinished(3000);

    for (size_t i = 0; i < 3; ++i) {
        if (g_viewers[i].samples.size() != size_t(kRuns)) {
            std::fprintf(stderr, "bench_window_first_frame: %s did not show its final frame every time\n",
                         g_viewers[i].name.c_str());
            return 1;
        }
    }
    auto figure = [](const char *name, const Viewer &ours, const Viewer &baseline, const char *goal) {
        const double value = mirvak::bench::median(ours.samples);
        const double theirs = mirvak::bench::median(baseline.samples);
        std::printf("BENCH %s value=%.1fms baseline=%s:%.1fms ratio=%.3f goal=%s\n", name, value,
                    baseline.name.c_str(), theirs, value / theirs, goal);
    };
    const Viewer &ours = g_viewers[0];
    const Viewer &bare = g_viewers[1];
    figure("window_first_frame_24mp", ours, bare, "<=1.3");
    for (size_t i = 3; i < g_viewers.size(); ++i) {
        if (g_viewers[i].samples.empty() || g_viewers[i].name.rfind("other_", 0) == 0)
            continue;
        figure("window_first_frame_24mp", ours, g_viewers[i], g_viewers[i].name == "feh" ? "<=0.65" : "<1");
    }
    figure("window_first_frame_welcome", g_viewers[2], bare, "<=1.2");
    for (const Viewer &viewer : g_viewers) {
        if (viewer.name == "other_mirvak" && !viewer.samples.empty())
            figure("window_first_frame_24mp", ours, viewer, "<=1");
        if (viewer.name == "other_mirvak_welcome" && !viewer.samples.empty())
            figure("window_first_frame_welcome", g_viewers[2], viewer, "<=1");
    }
    return 0;
}
