// How long one paint of a fitted 24-megapixel photo takes in the image view (1200 × 820, the
// viewer window's size), against the naive paint that smooth-scales the whole image every time.
// Also the one-time cost of all the reduced levels, and (without a figure) zoomed-in paints from a
// level 0 in packed RGB beside one in 32-bit words.

#include "images/DecodedImage.h"
#include "images/ImagePyramid.h"
#include "viewer/ZoomableImageView.h"

#include <QApplication>
#include <QCoreApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

namespace {

using mirvak::DecodedImage;
using mirvak::ImagePyramid;
using mirvak::ZoomableImageView;

const QSize kViewSize(1200, 820);

// 6000 × 4000 with gradients and fine detail, so scaling has real work to do.
const QImage &photo()
{
    static const QImage image = [] {
        QImage result(6000, 4000, QImage::Format_RGB32);
        QPainter painter(&result);
        QLinearGradient gradient(0, 0, 6000, 4000);
        gradient.setColorAt(0, QColor(30, 60, 90));
        gradient.setColorAt(0.5, QColor(200, 160, 90));
        gradient.setColorAt(1, QColor(40, 120, 60));
        painter.fillRect(result.rect(), gradient);
        painter.setPen(QPen(Qt::white, 1));
        for (int x = 0; x < 6000; x += 7)
            painter.drawLine(x, 0, 6000 - x, 4000);
        return result;
    }();
    return image;
}

void fittedViewPaint(benchmark::State &state)
{
    ZoomableImageView view;
    view.resize(kViewSize);
    view.setImage(DecodedImage::prepare(photo(), ImagePyramid::Levels::all));
    QCoreApplication::sendPostedEvents(&view, QEvent::LayoutRequest);
    QImage target(kViewSize, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        view.render(&target);
        benchmark::DoNotOptimize(target.constBits());
    }
}

// A paint at 100 % and at 60 % (both sample level 0), with level 0 in packed RGB as a JPEG decode
// gives it (argument 1) or in 32-bit words (argument 0).
void zoomedViewPaint(benchmark::State &state)
{
    const bool packed = state.range(0) == 1;
    const double magnification = double(state.range(1)) / 100;
    ZoomableImageView view;
    view.resize(kViewSize);
    view.setImage(DecodedImage::prepare(packed ? photo().convertToFormat(QImage::Format_RGB888) : photo(),
                                        ImagePyramid::Levels::all));
    QCoreApplication::sendPostedEvents(&view, QEvent::LayoutRequest);
    view.setMagnification(magnification);
    QImage target(kViewSize, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        view.render(&target);
        benchmark::DoNotOptimize(target.constBits());
    }
}

void naiveSmoothScalePaint(benchmark::State &state)
{
    QImage target(kViewSize, QImage::Format_ARGB32_Premultiplied);
    const QSize fitted = photo().size().scaled(kViewSize, Qt::KeepAspectRatio);
    for (auto _ : state) {
        QPainter painter(&target);
        painter.fillRect(target.rect(), QColor(54, 73, 87));
        const QImage scaled = photo().scaled(fitted, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        painter.drawImage((kViewSize.width() - fitted.width()) / 2,
                          (kViewSize.height() - fitted.height()) / 2, scaled);
        benchmark::DoNotOptimize(target.constBits());
    }
}

void pyramidBuild(benchmark::State &state)
{
    for (auto _ : state) {
        const ImagePyramid pyramid(photo());
        benchmark::DoNotOptimize(pyramid.levelCount());
    }
}

BENCHMARK(fittedViewPaint)->Unit(benchmark::kMillisecond);
BENCHMARK(zoomedViewPaint)->ArgsProduct({{0, 1}, {100, 60}})->Unit(benchmark::kMillisecond);
BENCHMARK(naiveSmoothScalePaint)->Unit(benchmark::kMillisecond);
BENCHMARK(pyramidBuild)->Unit(benchmark::kMillisecond);

// Keeps each benchmark's time per iteration in milliseconds for the summary lines.
class RecordingReporter : public benchmark::ConsoleReporter
{
public:
    // No colour codes, so the summary lines start clean for grep.
    RecordingReporter() : ConsoleReporter(OO_None) {}

    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &run : runs) {
            if (!run.error_occurred && run.run_type == Run::RT_Iteration)
                milliseconds[run.benchmark_name()] =
                    run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit) * 1000;
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> milliseconds;
};

} // namespace

int main(int argc, char **argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    photo();
    RecordingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    std::fflush(stdout);

    const auto &ms = reporter.milliseconds;
    if (ms.count("fittedViewPaint") && ms.count("naiveSmoothScalePaint")) {
        const double value = ms.at("fittedViewPaint");
        const double baseline = ms.at("naiveSmoothScalePaint");
        // One paint must fit in a 60 Hz frame.
        std::printf(
            "BENCH viewer_fitted_paint_24mp value=%.3fms baseline=naive_smooth_scale:%.3fms ratio=%.3f "
            "goal=<16.7\n",
            value, baseline, value / baseline);
    }
    if (ms.count("pyramidBuild"))
        std::printf("BENCH viewer_reduced_levels_24mp value=%.3fms goal=<150\n", ms.at("pyramidBuild"));
    return 0;
}
