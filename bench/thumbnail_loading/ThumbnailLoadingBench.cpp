// What the turning marks of loading thumbnails cost the GUI thread: a 1280 × 800 folder browser
// grid whose thumbnails never arrive (every cell on screen loading) runs its animation for two
// seconds of the real clock; the baseline is the same grid repainting its whole viewport at the
// same frame rate. Then a grid whose thumbnails have all arrived is left alone for a second: it
// must paint nothing. Runs on the offscreen platform unless another is chosen.

#include "platform/SystemClock.h"
#include "thumbnails/ThumbnailCache.h"
#include "viewer/FolderBrowser.h"
#include "viewer/ThumbnailCells.h"
#include "viewer/ThumbnailLoadingAnimation.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QPaintEvent>
#include <QTimer>

#include <cstdio>
#include <ctime>

using namespace mirvak;

namespace {

constexpr int kEntries = 60;
constexpr int kRunMs = 2000;

double threadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return now.tv_sec * 1000.0 + now.tv_nsec / 1e6;
}

void wait(int milliseconds)
{
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

QList<ImageEntry> entries()
{
    QList<ImageEntry> list;
    for (int k = 0; k < kEntries; ++k)
        list.append({ImageReference::file(QStringLiteral("/nonexistent/P%1.JPG").arg(k)),
                     ImageEntry::distantPast(), -1});
    return list;
}

// Counts the viewport's paints and the pixels they cover.
class PaintCounter : public QObject
{
public:
    int paints = 0;
    qint64 pixels = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            ++paints;
            for (const QRect &rect : static_cast<QPaintEvent *>(event)->region())
                pixels += qint64(rect.width()) * rect.height();
        }
        return false;
    }
};

struct Run {
    double cpuMs = 0;
    int paints = 0;
    qint64 pixels = 0;
};

// The grid shown for kRunMs: with the marks turning, or (baseline) repainting the whole viewport
// at the same frame rate with the marks still.
Run runGrid(bool wholeViewport)
{
    FolderBrowser browser(nullptr);
    if (!wholeViewport)
        browser.animateLoading(std::make_shared<SystemClock>(), nullptr);
    browser.resize(1280, 800);
    browser.setEntries(entries());
    browser.show();
    wait(200); // shown and painted once
    QTimer whole;
    if (wholeViewport) {
        QObject::connect(&whole, &QTimer::timeout, &browser, [&] { browser.viewport()->update(); });
        whole.start(int(ThumbnailLoadingAnimation::frameInterval.count()));
    }
    PaintCounter counter;
    browser.viewport()->installEventFilter(&counter);
    const double start = threadCpuMs();
    wait(kRunMs);
    Run run;
    run.cpuMs = threadCpuMs() - start;
    run.paints = counter.paints;
    run.pixels = counter.pixels;
    browser.viewport()->removeEventFilter(&counter);
    return run;
}

// A grid whose thumbnails have all arrived, then left alone for a second: its paints.
int idleLoadedGridPaints()
{
    ThumbnailCache::Options options;
    options.generate = [](const QString &, const std::function<bool()> &) -> std::optional<QImage> {
        QImage image(60, 40, QImage::Format_RGB32);
        image.fill(QColor(60, 120, 180));
        return image;
    };
    ThumbnailCache cache(options);
    FolderBrowser browser(&cache);
    browser.animateLoading(std::make_shared<SystemClock>(), nullptr);
    browser.resize(1280, 800);
    browser.setEntries(entries());
    browser.show();
    for (int round = 0; round < 200 && !browser.thumbnailCells()->loadingRows().isEmpty(); ++round)
        wait(25);
    if (!browser.thumbnailCells()->loadingRows().isEmpty())
        return -1;
    wait(200);
    PaintCounter counter;
    browser.viewport()->installEventFilter(&counter);
    wait(1000);
    browser.viewport()->removeEventFilter(&counter);
    return browser.loadingAnimation()->isRunning() ? -1 : counter.paints;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const Run marks = runGrid(false);
    const Run whole = runGrid(true);
    const double seconds = kRunMs / 1000.0;
    std::printf("BENCH thumbnail_loading_gui_cpu value=%.1fms/s baseline=whole_viewport_frames:%.1fms/s "
                "ratio=%.3f goal=<=0.25\n",
                marks.cpuMs / seconds, whole.cpuMs / seconds, marks.cpuMs / whole.cpuMs);
    std::printf(
        "BENCH thumbnail_loading_repainted_area value=%.0fpx/s baseline=whole_viewport_frames:%.0fpx/s "
        "ratio=%.4f goal=<=0.05\n",
        marks.pixels / seconds, whole.pixels / seconds, double(marks.pixels) / double(whole.pixels));
    std::printf("BENCH thumbnail_loading_frames value=%.0fframes/s goal=<=31\n", marks.paints / seconds);
    const int idle = idleLoadedGridPaints();
    std::printf("BENCH thumbnail_loaded_grid_idle_paints value=%dpaints goal=<=0\n", idle);
    return 0;
}
