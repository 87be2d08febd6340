#include "inspector/RecipeHueChart.h"

#include "inspector/ChartText.h"
#include "inspector/HueChartGeometry.h"
#include "inspector/InspectorColors.h"
#include "inspector/SignedValueText.h"
#include "platform/Localization.h"
#include "platform/TaskPools.h"

#include <QImage>
#include <QLinearGradient>
#include <QMutex>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QResizeEvent>

#include <atomic>
#include <cmath>
#include <deque>
#include <numbers>
#include <optional>

namespace mirvak {
namespace {

using G = HueChartGeometry;

// A pen in chart units (the painter scales it). Qt counts dash lengths in pen widths.
QPen chartPen(const QColor &color, double width, std::initializer_list<double> dashes = {})
{
    QPen pen(color, width, dashes.size() ? Qt::CustomDashLine : Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    pen.setMiterLimit(5); // Qt measures from the join point: a full-length limit of 10
    if (dashes.size()) {
        QList<qreal> pattern;
        for (double d : dashes)
            pattern.append(d / width);
        pen.setDashPattern(pattern);
    }
    return pen;
}

QColor stepColor(int64_t step)
{
    if (step > 0)
        return InspectorColors::blue();
    if (step < 0)
        return InspectorColors::purple();
    return InspectorColors::secondaryLabel();
}

double degrees(double radians)
{
    return radians * 180.0 / std::numbers::pi;
}

} // namespace

const std::array<QColor, 12> &RecipeHueChart::palette()
{
    static const std::array<QColor, 12> colors = {
        QColor(0xFF, 0xDF, 0x00), QColor(0xFF, 0xAD, 0x35), QColor(0xFF, 0x6B, 0x35),
        QColor(0xF1, 0x4E, 0x55), QColor(0xE8, 0x3F, 0x98), QColor(0xB8, 0x4C, 0xE3),
        QColor(0x00, 0x70, 0xFF), QColor(0x00, 0x9A, 0xE5), QColor(0x21, 0xBF, 0xD9),
        QColor(0x24, 0xC7, 0xA0), QColor(0x5A, 0xB7, 0x48), QColor(0xB4, 0xCA, 0x35),
    };
    return colors;
}

QStringList RecipeHueChart::localizedHueNames()
{
    // One colour word per colour, shared with the filter and toning names.
    return {localized("黃色"), localized("橙色"),   localized("橙紅色"), localized("紅色"),
            localized("洋紅"), localized("紫色"),   localized("藍色"),   localized("藍青色"),
            localized("青色"), localized("青綠色"), localized("綠色"),   localized("黃綠色")};
}

RecipeHueChart::RecipeHueChart(Options options, QWidget *parent)
    : QWidget(parent), m_options(std::move(options))
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

void RecipeHueChart::setWave(bool wave)
{
    if (m_options.wave == wave)
        return;
    m_options.wave = wave;
    update();
}

namespace {

// The wheel's coloured ring at `size` and pixel ratio `ratio`: twelve sectors blending into one
// another under a mask that leaves the centre clear and fades towards the rim.
QImage wheelLayer(QSizeF size, qreal ratio, const std::array<QColor, 12> &colours)
{
    const HueChartGeometry geometry(size, false);
    QImage layer((size * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    if (layer.isNull())
        return layer;
    layer.setDevicePixelRatio(ratio);
    layer.fill(Qt::transparent);
    QPainter p(&layer);
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(geometry.origin());
    p.scale(geometry.scale(), geometry.scale());
    p.setPen(Qt::NoPen);
    const QPointF centre(G::kCentreX, G::kCentreY);
    const QRectF disc(centre - QPointF(G::kWheelRadius, G::kWheelRadius),
                      QSizeF(2 * G::kWheelRadius, 2 * G::kWheelRadius));
    for (int i = 0; i < G::kHueCount; ++i) {
        const double from = G::wheelAngle(i);
        const double to = G::wheelAngle(i + 1);
        QPainterPath sector(centre);
        sector.lineTo(G::wheelPoint(from, G::kWheelRadius));
        sector.arcTo(disc, -degrees(from), -30.0);
        sector.closeSubpath();
        QLinearGradient gradient(G::wheelPoint(from, G::kWheelRadius), G::wheelPoint(to, G::kWheelRadius));
        gradient.setColorAt(0, colours[size_t(i)]);
        gradient.setColorAt(1, colours[size_t((i + 1) % G::kHueCount)]);
        p.setBrush(gradient);
        p.drawPath(sector);
    }
    // Keep only the mask's opacity: clear inside 26 % of the radius and at the rim.
    p.setCompositionMode(QPainter::CompositionMode_DestinationIn);
    QRadialGradient mask(centre, G::kWheelRadius);
    mask.setColorAt(0.00, QColor(255, 255, 255, 0));
    mask.setColorAt(0.26, QColor(255, 255, 255, 0));
    mask.setColorAt(0.48, QColor::fromRgbF(1, 1, 1, 0.06f));
    mask.setColorAt(0.66, QColor::fromRgbF(1, 1, 1, 0.18f));
    mask.setColorAt(0.85, QColor::fromRgbF(1, 1, 1, 0.55f));
    mask.setColorAt(0.96, QColor::fromRgbF(1, 1, 1, 0.90f));
    mask.setColorAt(1.00, QColor(255, 255, 255, 0));
    p.setBrush(mask);
    p.drawEllipse(disc);
    return layer;
}

// The ring depends on nothing but the chart's size and the pixel ratio, and takes a few
// milliseconds to draw: it is drawn once per size and ratio, not at every paint of every photo's
// chart. The last few are kept: a chart laid out for the first time is resized more than once
// before its first paint, and the ring of an earlier size drawn ahead may be done after the last.
// Any thread.
struct KeptWheels {
    static constexpr size_t kKept = 3;
    QMutex lock;
    struct Wheel {
        QSizeF size;
        QImage layer;
    };
    std::deque<Wheel> wheels; // the most recently drawn first
};

KeptWheels &keptWheels()
{
    static KeptWheels kept;
    return kept;
}

std::atomic<int> g_wheelLayersDrawn{0};

std::optional<QImage> keptWheel(QSizeF size, qreal ratio)
{
    KeptWheels &kept = keptWheels();
    const QMutexLocker lock(&kept.lock);
    for (const KeptWheels::Wheel &wheel : kept.wheels) {
        if (wheel.size == size && wheel.layer.devicePixelRatio() == ratio)
            return wheel.layer;
    }
    return std::nullopt;
}

QImage wheelFor(QSizeF size, qreal ratio)
{
    if (std::optional<QImage> layer = keptWheel(size, ratio))
        return *layer;
    // Drawn outside the lock: a paint never waits for a ring being drawn ahead on a pool thread
    // (at worst both draw it).
    QImage layer = wheelLayer(size, ratio, RecipeHueChart::palette());
    ++g_wheelLayersDrawn;
    KeptWheels &kept = keptWheels();
    const QMutexLocker lock(&kept.lock);
    kept.wheels.push_front({size, layer});
    if (kept.wheels.size() > KeptWheels::kKept)
        kept.wheels.pop_back();
    return layer;
}

} // namespace

void RecipeHueChart::drawHueWheel(QPainter &painter, QSizeF size)
{
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    const QImage layer = wheelFor(size, ratio);
    if (layer.isNull())
        return;
    painter.save();
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.drawImage(QPointF(0, 0), layer);
    painter.restore();
}

void RecipeHueChart::prepareHueWheel(QSizeF size, qreal ratio)
{
    if (!keptWheel(size, ratio))
        (void)runSpeculative([size, ratio] { wheelFor(size, ratio); });
}

int RecipeHueChart::wheelLayersDrawn()
{
    return g_wheelLayersDrawn.load();
}

void RecipeHueChart::render(QPainter &painter, QSizeF size, const Options &o)
{
    const G geometry(size, o.wave);
    if (geometry.scale() <= 0)
        return;
    const std::array<int64_t, 12> steps = G::steps(o.settings);
    const std::array<QPointF, 12> points = G::points(steps, o.wave);
    const QColor secondary = InspectorColors::secondaryLabel();
    const QPointF centre(G::kCentreX, G::kCentreY);
    const bool hasSelection = o.selected >= 0 && o.selected < G::kHueCount;

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    if (!o.wave)
        drawHueWheel(painter, size);
    // From here on everything is in chart units: radii, widths, dashes and fonts scale with s.
    painter.translate(geometry.origin());
    painter.scale(geometry.scale(), geometry.scale());
    painter.setBrush(Qt::NoBrush);

    if (o.wave) {
        const QFont axisFont = ChartText::font(10, QFont::DemiBold);
        for (int w = -5; w <= 5; ++w) {
            const double y = G::waveY(w);
            painter.setPen(w == 0 ? chartPen(InspectorColors::withOpacity(secondary, 0.5), 1, {4, 5})
                                  : chartPen(InspectorColors::withOpacity(secondary, 0.12), 1));
            painter.drawLine(QPointF(G::kWaveLeft, y), QPointF(G::kWaveRight, y));
            if (o.showsLabels)
                ChartText::drawCentred(painter, signedValueText(w), QPointF(15, y), axisFont, secondary);
        }
    } else {
        for (double radius : {76.0, 108.0, 140.0}) {
            painter.setPen(
                chartPen(InspectorColors::withOpacity(secondary, radius == 108.0 ? 0.45 : 0.20), 1, {2, 4}));
            painter.drawEllipse(centre, radius, radius);
        }
    }

    QPainterPath curve(points[0]);
    for (const G::CubicSegment &segment : G::curveSegments(points, o.wave))
        curve.cubicTo(segment.control1, segment.control2, segment.end);
    if (!o.wave) {
        curve.closeSubpath();
        QRadialGradient fill(centre, 148);
        fill.setColorAt(0, InspectorColors::withOpacity(InspectorColors::blue(), 0.03));
        fill.setColorAt(1, InspectorColors::withOpacity(InspectorColors::blue(), 0.22));
        painter.fillPath(curve, fill);
    }
    painter.strokePath(curve, chartPen(InspectorColors::blue(), 2.5));

    const QFont stepFont = ChartText::font(14, QFont::DemiBold);
    const QFont hueFont = ChartText::font(o.wave ? 9 : 10, QFont::DemiBold);
    for (int d = 0; d < G::kHueCount; ++d) {
        const auto i = size_t(d);
        const bool emphasised = !o.compact && d == o.selected;
        const QColor &color = palette()[i];
        if (!o.wave) {
            painter.setPen(
                chartPen(InspectorColors::withOpacity(color, emphasised ? 0.8 : 0.35), 1.5, {2, 2}));
            painter.drawLine(points[i], G::wheelPoint(G::wheelAngle(d), G::kSpokeRadius));
        }
        const double radius = emphasised ? 13 : 12;
        painter.setPen(chartPen(color, emphasised ? 2.5 : 1.5));
        painter.setBrush(InspectorColors::textBackground());
        painter.drawEllipse(points[i], radius, radius);
        painter.setBrush(Qt::NoBrush);
        if (!o.showsLabels)
            continue;
        ChartText::drawCentred(painter, signedValueText(steps[i]), points[i], stepFont, stepColor(steps[i]));
        const QString label = o.local ? QString::number(d + 1) : o.hueNames.value(d);
        const QPointF at = o.wave ? QPointF(points[i].x(), G::kWaveLabelY)
                                  : G::wheelPoint(G::wheelAngle(d), G::kWheelLabelRadius);
        ChartText::drawCentred(painter, label, at, hueFont, secondary);
    }

    if (!o.wave && !o.compact) {
        painter.setPen(chartPen(InspectorColors::withOpacity(secondary, 0.2), 1.5));
        painter.setBrush(InspectorColors::textBackground());
        painter.drawEllipse(centre, 48, 48);
        if (hasSelection) {
            const auto i = size_t(o.selected);
            painter.setPen(Qt::NoPen);
            painter.setBrush(palette()[i]);
            painter.drawEllipse(QPointF(190, 162), 5.5, 5.5);
            if (o.showsLabels) {
                const QColor primary = InspectorColors::primaryLabel();
                ChartText::drawCentred(painter, signedValueText(steps[i]), centre,
                                       ChartText::font(34, QFont::DemiBold), primary);
                const QString label = o.local ? o.selectedLabel : o.hueNames.value(o.selected);
                ChartText::drawCentred(painter, label, QPointF(190, 214),
                                       ChartText::font(12, QFont::DemiBold), primary);
            }
        }
    }
    painter.restore();
}

void RecipeHueChart::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Until the chart is first painted, its ring is drawn ahead on a pool thread while the rest of
    // the window is laid out and painted (at launch, the first frame's own work). Later sizes (a
    // column being dragged wider) are drawn when painted. Only the ring: drawing the labels there
    // too loads their fonts under Qt's one font-database lock, beside the GUI thread's own font
    // loads, and the GUI thread then waited for the lowered pool thread.
    if (!m_painted && !m_options.wave)
        prepareHueWheel(event->size(), devicePixelRatioF());
}

void RecipeHueChart::paintEvent(QPaintEvent *)
{
    m_painted = true;
    QPainter painter(this);
    render(painter, size(), m_options);
}

} // namespace mirvak
