/*
 * Carries out zoom and pan gestures on the shared ViewportModel and brings the visible area back
 * when they end. A begin call cancels a running recenter and turns the constraints off; the
 * matching end call goes through springBack(), which turns them on at once or when the animation
 * arrives. In between, zoom() depends on m_zoomAnchor and pan() on the two pan origins, so the
 * calls must come in the order begin, change, end. The animation is held in m_recenter and
 * m_frameTimer, and a frame arms the next one until the target is reached.
 */
#include "viewer/ViewportGestureResponse.h"

#include <algorithm>
#include <cmath>

namespace mirvak {

namespace {

bool isFinite(const QPointF &point)
{
    return std::isfinite(point.x()) && std::isfinite(point.y());
}

} // namespace

ViewportGestureResponse::ViewportGestureResponse(ViewportModel &model, Clock &clock)
    : m_model(model), m_clock(clock)
{
}

ViewportGestureResponse::~ViewportGestureResponse()
{
    // The model may outlive this object: leave no stop hook behind that points here.
    if (m_recenter)
        m_model.recenterFinished();
}

void ViewportGestureResponse::beginUserZoom()
{
    // A spring-back left running would keep moving the origin against the gesture and turn the
    // constraints on when it arrived.
    m_model.cancelRecenter(false);
    if (m_model.zoomMode() != ViewportZoomMode::manual)
        m_model.setZoomMode(ViewportZoomMode::manual, false);
    m_model.setConstraintsEnabled(false);
    m_zoomAnchor.reset();
}

void ViewportGestureResponse::userMagnified(double magnification, const QPointF &documentPoint,
                                            const QPointF &windowPoint)
{
    applyMagnification(m_model.clampedMagnification(magnification), documentPoint, windowPoint);
}

void ViewportGestureResponse::userScrollZoomed(double factor, const QPointF &documentPoint,
                                               const QPointF &windowPoint)
{
    // The limit applies to the product, not to the factor: at 60 a factor of 1.25 asks for 75 and
    // gets 64.
    applyMagnification(m_model.clampedMagnification(m_model.magnification() * factor), documentPoint,
                       windowPoint);
}

void ViewportGestureResponse::applyMagnification(double magnification, const QPointF &documentPoint,
                                                 const QPointF &windowPoint)
{
    // At a limit the magnification stays, and so does the image.
    const double current = m_model.magnification();
    const bool unknown = std::isnan(magnification) || std::isnan(current);
    if (!unknown && magnification == current)
        return;
    zoom(magnification, documentPoint, windowPoint);
    m_model.notifyZoomChanged();
}

void ViewportGestureResponse::endUserZoom()
{
    m_zoomAnchor.reset();
    springBack();
}

void ViewportGestureResponse::zoom(double magnification, const QPointF &documentPoint,
                                   const QPointF &windowPoint)
{
    if (!isFinite(documentPoint) || !isFinite(windowPoint))
        return;
    // The input machine derives the document point anew for each wheel step. Keeping the first one
    // while the pointer rests stops small rounding errors from adding up to a drift.
    if (!m_zoomAnchor || m_zoomAnchor->windowPoint != windowPoint)
        m_zoomAnchor = ZoomAnchor{documentPoint, windowPoint};
    const QPointF anchor = m_zoomAnchor->documentPoint;

    // The magnification has to change first, because documentPoint() below must answer for the new
    // scale.
    m_model.setMagnificationCentered(magnification, anchor);
    // Then shift so that the anchor lies exactly under the window point again.
    const QPointF delta = anchor - m_model.documentPoint(windowPoint);
    if (!isFinite(delta))
        return;
    // If the anchor is x = 100 and the window point now shows x = 90, the origin moves by 10 and
    // the point shows 100 again.
    m_model.setClipOrigin(m_model.clipBounds().topLeft() + delta);
}

void ViewportGestureResponse::beginPan()
{
    m_model.cancelRecenter(false);
    m_model.setConstraintsEnabled(false);
    const QPointF origin = m_model.clipBounds().topLeft();
    m_lastPanProposedOrigin = origin;
    m_resistedPanOrigin = origin;
}

void ViewportGestureResponse::pan(const QPointF &proposedOrigin)
{
    if (!m_lastPanProposedOrigin || !m_resistedPanOrigin)
        return;
    // The step is taken between two raw proposals, not from the resisted origin, so resistance is
    // not counted twice: proposals of 100 and then 120 give a step of 20, however little the image
    // moved.
    const QPointF delta = proposedOrigin - *m_lastPanProposedOrigin;
    m_lastPanProposedOrigin = proposedOrigin;
    const QPointF resisted = m_model.rubberBandOrigin(*m_resistedPanOrigin, delta);
    m_resistedPanOrigin = resisted;
    m_model.setClipOrigin(resisted);
}

void ViewportGestureResponse::endPan()
{
    m_lastPanProposedOrigin.reset();
    m_resistedPanOrigin.reset();
    springBack();
}

void ViewportGestureResponse::resetGestureState()
{
    m_zoomAnchor.reset();
    m_lastPanProposedOrigin.reset();
    m_resistedPanOrigin.reset();
}

// Starts fast and slows down: t = 0 gives 0, t = 0.5 gives about 0.87 and t = 1 gives 1. The max()
// keeps the root real for t outside the range.
double ViewportGestureResponse::springBackProgress(double t)
{
    return std::sqrt(std::max(0.0, 1 - (t - 1) * (t - 1)));
}

void ViewportGestureResponse::springBack()
{
    m_model.cancelRecenter(false);
    const QRectF bounds = m_model.clipBounds();
    const QPointF start = bounds.topLeft();
    const QPointF target = m_model.constrainedOrigin(bounds);
    if (!isFinite(start) || !isFinite(target) || start == target) {
        m_model.setConstraintsEnabled(true);
        return;
    }
    m_recenter = Recenter{m_clock.now(), start, target};
    // The model calls this hook to stop the animation; it captures this object, which is why the
    // destructor has to deregister it.
    m_model.beginRecenter([this] { stopAnimation(); });
    m_frameTimer = m_clock.startTimer(kFrameInterval, [this] { springBackFrame(); });
}

void ViewportGestureResponse::stopAnimation()
{
    m_recenter.reset();
    m_frameTimer.reset();
}

void ViewportGestureResponse::springBackFrame()
{
    if (!m_recenter)
        return;
    // Progress follows the clock, not the number of frames, so a late frame lands where it should
    // be and the duration stays 0.2 s.
    const std::chrono::duration<double> elapsed = m_clock.now() - m_recenter->started;
    const double t = std::min(elapsed.count() / kSpringBackSeconds, 1.0);
    const double progress = springBackProgress(t);
    const QPointF position = m_recenter->start + progress * (m_recenter->target - m_recenter->start);
    if (!isFinite(position)) {
        stopAnimation();
        m_model.recenterFinished();
        return;
    }
    m_model.setClipOrigin(position);
    if (t >= 1) {
        // Turned on after the origin was set to the target, so that the constraints find it in its
        // allowed place.
        m_model.setConstraintsEnabled(true);
        stopAnimation();
        m_model.recenterFinished();
        return;
    }
    m_frameTimer = m_clock.startTimer(kFrameInterval, [this] { springBackFrame(); });
}

} // namespace mirvak
