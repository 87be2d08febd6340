#include "viewer/TinvaBokehBackground.h"

#include "platform/DesktopAccessibility.h"
#include "ui/BandedImageDrawing.h"
#include "viewer/BackdropFrameCounter.h"
#include "viewer/FrameGate.h"

#include <QDateTime>
#include <QPaintEvent>
#include <QPainter>
#include <QRadialGradient>

#include <atomic>
#include <cmath>
#include <map>
#include <mutex>
#include <numbers>

namespace mirvak {
namespace {

// 2001-01-01 00:00:00 UTC in seconds since the Unix epoch.
constexpr double kReferenceDateUnixSeconds = 978307200.0;

QColor bytes(int red, int green, int blue)
{
    return QColor::fromRgbF(float(red / 255.0), float(green / 255.0), float(blue / 255.0), 1.0f);
}

double seconds(Clock::Duration duration)
{
    return std::chrono::duration<double>(duration).count();
}

QPointF restPosition(int circle, const QSizeF &size)
{
    const double w = size.width();
    const double h = size.height();
    switch (circle) {
    case 0:
        return {115 - 0.06 * w, 0.12 * h + 115};
    case 1:
        return {1.05 * w - 140, 0.27 * h + 140};
    case 2:
        return {0.35 * w + 125, 1.09 * h - 125};
    case 3:
        return {0.07 * w + 85, 0.63 * h + 85};
    case 4:
        return {0.78 * w - 95, 95 - 0.08 * h};
    default:
        return {1.03 * w - 80, 0.94 * h - 80};
    }
}

// The gradient is clear from 0.70 of the radius outwards: nothing is drawn beyond it.
constexpr double kVisibleRadius = 0.70;

// A circle's picture: its gradient centred in a square of whole device pixels that holds all it
// draws (and a pixel of air), at `devicePixelRatio`.
QImage makeCirclePicture(const TinvaBokehBackground::Circle &c, qreal devicePixelRatio)
{
    const double radius = c.size / 2;
    const int pixels = int(std::ceil((2 * radius * kVisibleRadius + 2) * devicePixelRatio));
    QImage picture(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    picture.setDevicePixelRatio(devicePixelRatio);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const QPointF middle(pixels / devicePixelRatio / 2, pixels / devicePixelRatio / 2);
    QRadialGradient gradient(middle, radius);
    auto stop = [&](double at, double alpha) {
        QColor color = c.color;
        color.setAlphaF(float(alpha));
        gradient.setColorAt(at, color);
    };
    stop(0.0, 0.10);
    stop(0.48, 0.12);
    stop(0.57, 0.15);
    stop(0.63, 0.08);
    stop(kVisibleRadius, 0.0);
    stop(1.0, 0.0);
    painter.setBrush(gradient);
    painter.drawEllipse(middle, radius, radius);
    return picture;
}

// Made once per circle and device pixel ratio, by whichever thread asks first (a start-up thread
// makes them ahead of the first window). Entries are never removed, so a reference stays valid.
std::mutex g_picturesMutex;
std::atomic<int> g_picturesMade = 0;
std::map<std::pair<int, qreal>, QImage> g_pictures;

const QImage &circlePicture(int circle, qreal devicePixelRatio)
{
    const std::pair key(circle, devicePixelRatio);
    {
        const std::lock_guard lock(g_picturesMutex);
        if (const auto found = g_pictures.find(key); found != g_pictures.end())
            return found->second;
    }
    // Drawn outside the lock: another thread making the same picture only wastes its own time.
    QImage made = makeCirclePicture(TinvaBokehBackground::circles()[size_t(circle)], devicePixelRatio);
    ++g_picturesMade;
    const std::lock_guard lock(g_picturesMutex);
    return g_pictures.emplace(key, std::move(made)).first->second;
}

// Where circle i's picture goes at time t: its top-left corner, on a whole device pixel.
QPointF pictureOrigin(int circle, double t, const QSizeF &size, qreal devicePixelRatio, int pixels)
{
    const QPointF middle = TinvaBokehBackground::centre(circle, t, size) * devicePixelRatio;
    return QPointF(std::round(middle.x() - pixels / 2.0), std::round(middle.y() - pixels / 2.0)) /
           devicePixelRatio;
}

} // namespace

int TinvaBokehBackground::circlePicturesMade()
{
    return g_picturesMade;
}

void TinvaBokehBackground::prepareCirclePictures(qreal devicePixelRatio)
{
    for (int circle = 0; circle < kCircleCount; ++circle)
        circlePicture(circle, devicePixelRatio);
}

const std::array<TinvaBokehBackground::Circle, TinvaBokehBackground::kCircleCount> &
TinvaBokehBackground::circles()
{
    static const std::array<Circle, kCircleCount> table{{
        {230, 43, -17, 0.18, 0.19, bytes(255, 0, 127)},
        {280, 57, -36, -0.21, -0.18, bytes(0, 180, 255)},
        {250, 49, -9, 0.20, -0.24, bytes(255, 202, 0)},
        {170, 61, -42, 0.26, -0.15, bytes(0, 229, 255)},
        {190, 53, -24, -0.18, 0.26, bytes(0, 112, 255)},
        {160, 47, -31, -0.15, -0.21, bytes(255, 77, 0)},
    }};
    return table;
}

QPointF TinvaBokehBackground::driftProgress(int circle, double t)
{
    const Circle &c = circles()[size_t(circle)];
    // fmod keeps the sign of its first operand; the triangle wave goes 0 -> 1 -> 0.
    double u = std::fmod(t - c.delay, 2 * c.duration) / c.duration;
    if (u > 1)
        u = 2 - u;
    if (u < 0.45) {
        const double e = (1 - std::cos(std::numbers::pi * u / 0.45)) / 2;
        return {0.65 * e, 0.25 * e};
    }
    const double e = (1 - std::cos(std::numbers::pi * (u - 0.45) / 0.55)) / 2;
    return {0.65 + 0.35 * e, 0.25 + 0.75 * e};
}

QPointF TinvaBokehBackground::centre(int circle, double t, const QSizeF &size)
{
    const Circle &c = circles()[size_t(circle)];
    const QPointF progress = driftProgress(circle, t);
    return restPosition(circle, size) +
           QPointF(progress.x() * size.width() * c.driftX, progress.y() * size.height() * c.driftY);
}

double TinvaBokehBackground::secondsSinceReferenceDate(qint64 unixMilliseconds)
{
    return double(unixMilliseconds) / 1000.0 - kReferenceDateUnixSeconds;
}

TinvaBokehBackground::TinvaBokehBackground(Clock &clock, DesktopAccessibility *accessibility, QWidget *parent)
    : QWidget(parent), m_clock(clock), m_accessibility(accessibility)
{
    // The wall time is read once; the clock carries it on, so tests decide what time it is.
    m_wallOffset = secondsSinceReferenceDate(QDateTime::currentMSecsSinceEpoch()) - seconds(m_clock.now());
    m_frameTime = clockTime();
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_TranslucentBackground);
    setAcceptDrops(false);
    setFocusPolicy(Qt::NoFocus);
    m_gate = std::make_unique<FrameGate>(this, [this] { updateTimer(); });
    if (m_accessibility) {
        connect(m_accessibility, &DesktopAccessibility::reduceMotionChanged, this,
                &TinvaBokehBackground::stillnessChanged);
        connect(m_accessibility, &DesktopAccessibility::increasedContrastChanged, this,
                &TinvaBokehBackground::stillnessChanged);
    }
}

TinvaBokehBackground::~TinvaBokehBackground() = default;

void TinvaBokehBackground::setIntensity(double intensity)
{
    if (m_intensity == intensity)
        return;
    m_intensity = intensity;
    update();
}

void TinvaBokehBackground::setAnimated(bool animated)
{
    if (m_animated == animated)
        return;
    m_animated = animated;
    stillnessChanged();
}

bool TinvaBokehBackground::isStill() const
{
    return !m_animated ||
           (m_accessibility && (m_accessibility->reduceMotion() || m_accessibility->increasedContrast()));
}

bool TinvaBokehBackground::isDrawn() const
{
    return m_intensity > 0 && !(m_accessibility && m_accessibility->increasedContrast());
}

double TinvaBokehBackground::currentTime() const
{
    return isStill() ? 0.0 : m_frameTime;
}

double TinvaBokehBackground::clockTime() const
{
    return m_wallOffset + seconds(m_clock.now());
}

QRect TinvaBokehBackground::circleBounds(int circle, double t, const QSizeF &size, qreal devicePixelRatio)
{
    const int pixels = circlePicture(circle, devicePixelRatio).width();
    return QRectF(pictureOrigin(circle, t, size, devicePixelRatio, pixels),
                  QSizeF(pixels, pixels) / devicePixelRatio)
        .toAlignedRect();
}

std::array<QRect, TinvaBokehBackground::kCircleCount> TinvaBokehBackground::circleRects(double t) const
{
    std::array<QRect, kCircleCount> rects;
    for (int i = 0; i < kCircleCount; ++i)
        rects[size_t(i)] = circleBounds(i, t, size(), devicePixelRatioF()) & rect();
    return rects;
}

void TinvaBokehBackground::paintCircles(QPainter &painter, const QSizeF &size, double t, double opacity)
{
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    painter.save();
    painter.setOpacity(opacity);
    for (int i = 0; i < kCircleCount; ++i) {
        const QImage &picture = circlePicture(i, ratio);
        // On a whole device pixel, drawn in bands: no thread of Qt's pool is woken for it.
        BandedImageDrawing::draw(painter, pictureOrigin(i, t, size, ratio, picture.width()), picture);
    }
    painter.restore();
}

void TinvaBokehBackground::paintEvent(QPaintEvent *)
{
    if (!isDrawn())
        return;
    QPainter painter(this);
    painter.setClipRect(rect());
    const double t = currentTime();
    paintCircles(painter, size(), t, m_intensity);
    if (t != m_lastDrawnTime) {
        m_lastDrawnTime = t;
        ++m_drawnFrames;
        BackdropFrameCounter::frameDrawn();
    }
}

void TinvaBokehBackground::resizeEvent(QResizeEvent *event)
{
    // A resized widget is painted whole.
    QWidget::resizeEvent(event);
    m_circles = circleRects(currentTime());
}

void TinvaBokehBackground::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    m_gate->widgetShown();
}

void TinvaBokehBackground::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    m_gate->widgetHidden();
}

void TinvaBokehBackground::stillnessChanged()
{
    if (!isStill())
        m_frameTime = clockTime();
    m_circles = circleRects(currentTime());
    updateTimer();
    update();
}

void TinvaBokehBackground::updateTimer()
{
    if (!m_gate->isOpen() || isStill()) {
        m_frameTimer.reset();
        return;
    }
    if (!m_frameTimer) {
        // Shown, exposed again or moving again: painted whole at the time now, and on from there.
        m_frameTime = clockTime();
        m_circles = circleRects(m_frameTime);
        update();
        scheduleFrame();
    }
}

void TinvaBokehBackground::scheduleFrame()
{
    m_frameTimer = m_clock.startTimer(std::chrono::milliseconds(50), [this] { frame(); });
}

void TinvaBokehBackground::frame()
{
    ++m_scheduledRepaints;
    BackdropFrameCounter::frameMade();
    // Where the circles that moved were and now are, less what opaque content above covers.
    m_frameTime = clockTime();
    const std::array<QRect, kCircleCount> next = circleRects(m_frameTime);
    QRegion dirty;
    for (size_t i = 0; i < next.size(); ++i) {
        if (next[i] != m_circles[i])
            dirty += QRegion(m_circles[i]) + next[i];
    }
    m_circles = next;
    if (!dirty.isEmpty() && m_covered)
        dirty -= m_covered();
    if (!dirty.isEmpty())
        update(dirty);
    // Replaces (and so destroys) the timer that is running this call; nothing of it is used after.
    scheduleFrame();
}

} // namespace mirvak
