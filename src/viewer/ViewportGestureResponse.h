#pragma once
// How the image view answers the user's zoom and pan gestures, on its ViewportModel:
//  - a zoom keeps the image point under the pointer or the fingers in place (anchored zoom),
//    whether it comes as an absolute magnification (pinch) or a relative factor (wheel steps);
//  - a pan follows the pointer one to one inside the image and moves 5 % of the movement beyond
//    an edge (rubber band);
//  - when a gesture ends with the visible area out of place, it springs back in 0.2 s along a
//    quarter-circle easing, one frame every 8 ms on the injected clock.
// The clip constraints are off from the start of a gesture until the spring-back arrives. A new
// gesture, a command, a mode change or an image change stops a running spring-back where it is
// (the model's cancelRecenter()).
//
// Window points are view coordinates (logical pixels, y down); document points are the model's.
// No widgets: the view forwards its input callbacks here. GUI thread only.

#include "platform/Clock.h"
#include "viewer/ViewportModel.h"

#include <QPointF>

#include <memory>
#include <optional>

namespace mirvak {

class ViewportGestureResponse
{
public:
    static constexpr double kSpringBackSeconds = 0.2;
    static constexpr std::chrono::milliseconds kFrameInterval{8};

    ViewportGestureResponse(ViewportModel &model, Clock &clock);
    ~ViewportGestureResponse();
    ViewportGestureResponse(const ViewportGestureResponse &) = delete;
    ViewportGestureResponse &operator=(const ViewportGestureResponse &) = delete;

    // A pinch or wheel zoom begins: stops a spring-back where it is, switches to manual mode and
    // turns the constraints off.
    void beginUserZoom();
    // Absolute magnification (pinch), limited to 0.01 ... 64; nothing moves when that does not
    // change the magnification.
    void userMagnified(double magnification, const QPointF &documentPoint, const QPointF &windowPoint);
    // Relative step (wheel): the current magnification times factor, then as userMagnified().
    void userScrollZoomed(double factor, const QPointF &documentPoint, const QPointF &windowPoint);
    void endUserZoom();

    void beginPan();
    // The clip origin the input proposes (document coordinates); applied through the rubber band.
    void pan(const QPointF &proposedOrigin);
    void endPan();

    // Sets the magnification and keeps the anchor under the window point. During one gesture the
    // first document point is kept for as long as the window point stays the same.
    void zoom(double magnification, const QPointF &documentPoint, const QPointF &windowPoint);
    // Animates the clip origin into its allowed place, or just turns the constraints on when it is
    // there already.
    void springBack();
    // A new image: forgets the anchor and the pan origins.
    void resetGestureState();

    // The easing: progress at t in [0, 1], a quarter circle sqrt(1 - (t - 1)²).
    static double springBackProgress(double t);

private:
    struct ZoomAnchor {
        QPointF documentPoint;
        QPointF windowPoint;
    };
    struct Recenter {
        Clock::Duration started{};
        QPointF start;
        QPointF target;
    };

    void applyMagnification(double magnification, const QPointF &documentPoint, const QPointF &windowPoint);
    void springBackFrame();
    void stopAnimation();

    ViewportModel &m_model;
    Clock &m_clock;
    std::optional<ZoomAnchor> m_zoomAnchor;
    std::optional<QPointF> m_lastPanProposedOrigin;
    std::optional<QPointF> m_resistedPanOrigin;
    std::optional<Recenter> m_recenter;
    std::unique_ptr<Clock::Timer> m_frameTimer;
};

} // namespace mirvak
