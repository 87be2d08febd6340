#pragma once
// Six soft circles of colour drifting slowly over whatever lies behind them: the backdrop of the
// welcome screen, the image stage and the folder browser (each over the ink colour).
//
// Circle i sits at its rest position (computed from the view's width and height) moved by its drift
// progress times its drift extent; the progress is a triangle wave over 2 x duration seconds eased
// along a bent path. The time t is the wall time in seconds since 2001-01-01 00:00:00 UTC, so windows
// opened at the same moment move in step; t = 0 while the layer is still (animation off, reduce
// motion, or increased contrast). Under increased contrast the circles are not drawn at all.
//
// While shown in an exposed, unminimised window and moving, a one-shot timer on the given clock
// draws a new frame at most 20 times a second; while still, hidden, minimised or unexposed no timer
// runs. Each circle's picture is made once per device pixel ratio and moved by whole device pixels.
// A frame repaints only where a circle that moved was and now is, less the region that the owner
// says opaque content above covers (setCoveredRegion): what lies over the backdrop elsewhere is not
// painted again. Every paint between two frames draws the circles at the same time. Decorative:
// transparent to clicks and drops, no accessible name.
//
// GUI thread only. The clock and the accessibility object must outlive the view (the latter may be
// null: motion on, standard contrast).

#include "platform/Clock.h"

#include <QColor>
#include <QPointF>
#include <QPointer>
#include <QRegion>
#include <QSizeF>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>

namespace mirvak {

class DesktopAccessibility;
class FrameGate;

class TinvaBokehBackground : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kCircleCount = 6;
    static constexpr double kFrameInterval = 0.05; // seconds between repaints while moving

    struct Circle {
        double size;
        double duration;
        double delay;
        double driftX;
        double driftY;
        QColor color;
    };
    static const std::array<Circle, kCircleCount> &circles();
    // Makes the circles' pictures at `devicePixelRatio` now, so the first backdrop drawn at that
    // ratio finds them made. Any thread.
    static void prepareCirclePictures(qreal devicePixelRatio);
    // How many circle pictures this process has drawn.
    static int circlePicturesMade();

    // Circle i's drift progress (x, y), each 0 ... 1, at time t.
    static QPointF driftProgress(int circle, double t);
    // Circle i's centre in a view of `size` at time t (view coordinates, y down).
    static QPointF centre(int circle, double t, const QSizeF &size);
    // Seconds since 2001-01-01 00:00:00 UTC of a wall time in milliseconds since the Unix epoch.
    static double secondsSinceReferenceDate(qint64 unixMilliseconds);

    // `clock` times the repaints; the wall time is read from the system once and carried on by it.
    TinvaBokehBackground(Clock &clock, DesktopAccessibility *accessibility, QWidget *parent = nullptr);
    ~TinvaBokehBackground() override;

    double intensity() const { return m_intensity; }
    void setIntensity(double intensity);
    bool isAnimated() const { return m_animated; }
    void setAnimated(bool animated);

    // Still: not animated, reduce motion, or increased contrast.
    bool isStill() const;
    // Drawn at all (not under increased contrast, and with a positive intensity).
    bool isDrawn() const;
    // The time the next paint uses (that of the last frame): 0 while still.
    double currentTime() const;
    bool isFrameTimerRunning() const { return m_frameTimer != nullptr; }
    // Repaints asked for by the frame timer since construction (for tests of the repaint rate).
    int scheduledRepaintCount() const { return m_scheduledRepaints; }
    // Paints that drew the circles at a time not drawn before (the frames that reached the screen).
    int drawnFrameCount() const { return m_drawnFrames; }

    // The region, in this widget's coordinates, that opaque content above the backdrop covers;
    // asked at each frame, which then leaves it unpainted. None until set.
    void setCoveredRegion(std::function<QRegion()> covered) { m_covered = std::move(covered); }

    // The rectangle, in view coordinates, outside which circle i draws nothing at time t.
    static QRect circleBounds(int circle, double t, const QSizeF &size, qreal devicePixelRatio);
    // Paints the circles for time t into `size` (clipped by the caller's device).
    static void paintCircles(QPainter &painter, const QSizeF &size, double t, double opacity);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void stillnessChanged();
    void updateTimer();
    void scheduleFrame();
    void frame();
    double clockTime() const;
    std::array<QRect, kCircleCount> circleRects(double t) const;

    Clock &m_clock;
    QPointer<DesktopAccessibility> m_accessibility;
    std::unique_ptr<FrameGate> m_gate;
    std::function<QRegion()> m_covered;
    double m_wallOffset = 0; // reference-date seconds at the clock's zero
    double m_intensity = 1.0;
    bool m_animated = true;
    double m_frameTime = 0;                    // the time the circles are drawn at while moving
    std::array<QRect, kCircleCount> m_circles; // where they are drawn at that time
    double m_lastDrawnTime = -1;               // the time of the last paint that drew them
    int m_scheduledRepaints = 0;
    int m_drawnFrames = 0;
    std::unique_ptr<Clock::Timer> m_frameTimer;
};

} // namespace mirvak
