#include "viewer/ViewportModel.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace mirvak {

namespace {

bool isFinite(const QPointF &point)
{
    return std::isfinite(point.x()) && std::isfinite(point.y());
}

// A size from outside (widget or image): non-finite or negative sides count as zero.
QSizeF sanitizedSize(const QSizeF &size)
{
    const auto side = [](double value) { return std::isfinite(value) && value > 0 ? value : 0.0; };
    return QSizeF(side(size.width()), side(size.height()));
}

// One axis of the clip rule: centre a document smaller than the visible extent, else clamp.
double constrainedAxis(double origin, double extent, double documentMinimum, double documentMaximum)
{
    const double excess = (documentMaximum - documentMinimum) - extent;
    if (excess < 0)
        return documentMinimum + excess / 2;
    if (origin <= documentMinimum)
        origin = documentMinimum;
    if (origin > documentMaximum - extent)
        origin = documentMaximum - extent;
    return origin;
}

} // namespace

bool ViewportModel::hasImage() const
{
    return m_imageSize.width() > 0 && m_imageSize.height() > 0;
}

void ViewportModel::imageDidChange(const QSizeF &imageSize)
{
    cancelRecenter(true);
    // A remembered zoom belongs to the image it was remembered for.
    m_pendingSessionState.reset();
    m_imageSize = sanitizedSize(imageSize);
    m_shouldCenterAutomaticZoom = true;
    changed();
}

ViewportModel ViewportModel::forecastForImage(const QSizeF &imageSize) const
{
    ViewportModel forecast = *this;
    forecast.zoomChanged = nullptr;
    forecast.zoomModeChanged = nullptr;
    forecast.geometryChanged = nullptr;
    forecast.m_stopRecenter = nullptr;
    forecast.imageDidChange(imageSize);
    forecast.layout();
    return forecast;
}

QSizeF ViewportModel::clipSize() const
{
    // The magnification is always finite and at least 0.01 here.
    return m_viewSize / m_magnification;
}

QRectF ViewportModel::clipBounds() const
{
    return QRectF(m_clipOrigin, clipSize());
}

QPointF ViewportModel::clipMiddle() const
{
    return clipBounds().center();
}

void ViewportModel::changed()
{
    if (geometryChanged)
        geometryChanged();
}

void ViewportModel::layout(const QSizeF &viewSize)
{
    // The point to keep is chosen before anything moves.
    const bool centering = m_zoomMode == ViewportZoomMode::fit ||
                           (m_zoomMode == ViewportZoomMode::fill && m_shouldCenterAutomaticZoom);
    const QPointF keep = clipMiddle();

    // The visible area takes the view's size; its origin stays where it was, within the clip rules.
    const QSizeF size = sanitizedSize(viewSize);
    if (size != m_viewSize) {
        m_viewSize = size;
        setClipOrigin(m_clipOrigin);
        changed();
    }

    if (m_pendingSessionState && applySessionState(*m_pendingSessionState)) {
        m_pendingSessionState.reset();
        return;
    }
    if (m_zoomMode == ViewportZoomMode::manual) {
        // Resizing keeps the visible centre.
        centerOn(keep);
        return;
    }
    if (applyAutomaticZoom(keep, centering))
        m_shouldCenterAutomaticZoom = false;
}

ViewportSessionState ViewportModel::sessionState() const
{
    // A remembered zoom not applied yet (the view has no size yet) is still the zoom to remember:
    // a save or a duplicate at that moment must not lose it. One that can never apply (a centre
    // that is not a number) is not worth remembering.
    if (m_pendingSessionState && std::isfinite(m_pendingSessionState->magnification) &&
        std::isfinite(m_pendingSessionState->centerX) && std::isfinite(m_pendingSessionState->centerY))
        return *m_pendingSessionState;
    if (hasImage()) {
        const QPointF middle = clipMiddle();
        return ViewportSessionState{m_zoomMode, m_magnification, middle.x() / m_imageSize.width(),
                                    middle.y() / m_imageSize.height()};
    }
    return ViewportSessionState{m_zoomMode, m_magnification, 0.5, 0.5};
}

void ViewportModel::setZoomMode(ViewportZoomMode mode, bool recenter)
{
    cancelRecenter(true);
    if (recenter)
        m_shouldCenterAutomaticZoom = true;
    if (mode != m_zoomMode) {
        m_zoomMode = mode;
        if (mode != ViewportZoomMode::manual)
            m_shouldCenterAutomaticZoom = true;
        if (zoomModeChanged)
            zoomModeChanged(mode);
    }
    if (m_zoomMode != ViewportZoomMode::manual)
        layout();
}

void ViewportModel::setMagnification(double magnification)
{
    cancelRecenter(true);
    m_pendingSessionState.reset();
    if (m_zoomMode != ViewportZoomMode::manual) {
        m_zoomMode = ViewportZoomMode::manual;
        if (zoomModeChanged)
            zoomModeChanged(ViewportZoomMode::manual);
    }
    if (!hasImage())
        return;
    setMagnificationCentered(clampedMagnification(magnification), clipMiddle());
    notifyZoomChanged();
}

void ViewportModel::discardSessionState()
{
    m_pendingSessionState.reset();
}

void ViewportModel::handOverSessionState(const ViewportSessionState &state)
{
    cancelRecenter(true);
    m_zoomMode = state.zoomMode;
    m_shouldCenterAutomaticZoom = false;
    m_pendingSessionState = state;
    layout();
}

double ViewportModel::clampedMagnification(double magnification) const
{
    if (!std::isfinite(magnification))
        return std::isfinite(m_magnification) ? m_magnification : 1.0;
    if (magnification <= kMinimumMagnification)
        magnification = kMinimumMagnification;
    if (magnification > kMaximumMagnification)
        magnification = kMaximumMagnification;
    return magnification;
}

void ViewportModel::setMagnificationCentered(double magnification, const QPointF &documentPoint)
{
    if (!std::isfinite(magnification))
        return;
    const double previousMagnification = m_magnification;
    const QPointF previousOrigin = m_clipOrigin;
    m_magnification = std::clamp(magnification, kMinimumMagnification, kMaximumMagnification);
    const QSizeF size = clipSize();
    const QPointF origin(documentPoint.x() - size.width() / 2, documentPoint.y() - size.height() / 2);
    m_clipOrigin = constrainBoundsRect(QRectF(origin, size)).topLeft();
    // A layout that puts the image where it already is (the next pass after a fit) paints nothing.
    if (m_magnification != previousMagnification || m_clipOrigin.x() != previousOrigin.x() ||
        m_clipOrigin.y() != previousOrigin.y())
        changed();
}

void ViewportModel::setClipOrigin(const QPointF &origin)
{
    const QPointF constrained = constrainBoundsRect(QRectF(origin, clipSize())).topLeft();
    if (constrained == m_clipOrigin)
        return;
    m_clipOrigin = constrained;
    changed();
}

void ViewportModel::centerOn(const QPointF &documentPoint)
{
    if (!isFinite(documentPoint))
        return;
    const QSizeF size = clipSize();
    const QPointF origin(documentPoint.x() - size.width() / 2, documentPoint.y() - size.height() / 2);
    setClipOrigin(constrainedOrigin(QRectF(origin, size)));
}

double ViewportModel::magnificationFor(const QSizeF &imageSize, const QSizeF &viewSize) const
{
    const QSizeF image = sanitizedSize(imageSize);
    const QSizeF view = sanitizedSize(viewSize);
    if (m_zoomMode == ViewportZoomMode::manual || !(image.width() > 0 && image.height() > 0) ||
        !(view.width() > 0 && view.height() > 0))
        return clampedMagnification(m_magnification);
    const double widthRatio = view.width() / image.width();
    const double heightRatio = view.height() / image.height();
    return clampedMagnification(m_zoomMode == ViewportZoomMode::fit ? std::min(widthRatio, heightRatio)
                                                                    : std::max(widthRatio, heightRatio));
}

bool ViewportModel::applyAutomaticZoom(const QPointF &center, bool centering)
{
    // Callbacks below may lay the view out again; that layout must not zoom a second time.
    if (m_isApplyingAutomaticZoom)
        return false;
    if (!hasImage() || !(m_viewSize.width() > 0 && m_viewSize.height() > 0))
        return false;
    m_isApplyingAutomaticZoom = true;

    const double widthRatio = m_viewSize.width() / m_imageSize.width();
    const double heightRatio = m_viewSize.height() / m_imageSize.height();
    double magnification = m_magnification;
    if (m_zoomMode == ViewportZoomMode::fit)
        magnification = std::min(heightRatio, widthRatio);
    else if (m_zoomMode == ViewportZoomMode::fill)
        magnification = std::max(widthRatio, heightRatio);

    const QPointF point = centering ? QPointF(m_imageSize.width() * 0.5, m_imageSize.height() * 0.5) : center;
    setMagnificationCentered(clampedMagnification(magnification), point);
    centerOn(point);
    notifyZoomChanged();

    m_isApplyingAutomaticZoom = false;
    return true;
}

bool ViewportModel::applySessionState(const ViewportSessionState &state)
{
    if (!hasImage() || !(m_viewSize.width() > 0 && m_viewSize.height() > 0))
        return false;
    const QPointF center(state.centerX * m_imageSize.width(), state.centerY * m_imageSize.height());
    if (!isFinite(center))
        return false;

    m_zoomMode = state.zoomMode;
    m_constraintsEnabled = true;
    if (state.zoomMode == ViewportZoomMode::manual) {
        setMagnificationCentered(clampedMagnification(state.magnification), center);
        centerOn(center);
        notifyZoomChanged();
        return true;
    }
    // Fit and fill recompute the magnification; only the remembered centre is used.
    m_shouldCenterAutomaticZoom = false;
    return applyAutomaticZoom(center, false);
}

QRectF ViewportModel::sanitizedBounds(const QRectF &proposed) const
{
    const QSizeF current = clipSize();
    const double x = std::isfinite(proposed.x()) ? proposed.x() : m_clipOrigin.x();
    const double y = std::isfinite(proposed.y()) ? proposed.y() : m_clipOrigin.y();
    const double width =
        std::isfinite(proposed.width()) && !(proposed.width() < 0) ? proposed.width() : current.width();
    const double height =
        std::isfinite(proposed.height()) && !(proposed.height() < 0) ? proposed.height() : current.height();
    return QRectF(x, y, width, height);
}

QPointF ViewportModel::constrainedOrigin(const QRectF &proposed) const
{
    // The document is the image's frame (0, 0, width, height); without an image it is an empty
    // frame at the origin, which the rule centres like any document smaller than the view.
    const QRectF rect = sanitizedBounds(proposed);
    return QPointF(constrainedAxis(rect.x(), rect.width(), 0, m_imageSize.width()),
                   constrainedAxis(rect.y(), rect.height(), 0, m_imageSize.height()));
}

QRectF ViewportModel::constrainBoundsRect(const QRectF &proposed) const
{
    QRectF rect = sanitizedBounds(proposed);
    if (m_constraintsEnabled)
        rect.moveTopLeft(constrainedOrigin(rect));
    return rect;
}

QPointF ViewportModel::rubberBandOrigin(const QPointF &resisted, const QPointF &delta) const
{
    constexpr double resistance = 0.05;
    const QSizeF size = clipSize();
    const QPointF proposed = resisted + delta;
    const QPointF allowedFromResisted = constrainedOrigin(QRectF(resisted, size));
    const QPointF allowedFromProposed = constrainedOrigin(QRectF(proposed, size));

    const auto axis = [](double r, double p, double c0, double c1) {
        const double beyondR = r - c0; // how far the applied origin lies outside the allowed range
        const double beyondP = p - c1;
        const double move = p - r;
        if (beyondR == 0)
            return c1 + resistance * beyondP;
        if (move * beyondR < 0) {
            // Moving back toward the allowed range: one to one until it crosses the opposite edge.
            if (beyondP == 0 || (beyondP > 0) == (beyondR > 0))
                return p;
            return c1 + resistance * beyondP;
        }
        return r + resistance * move;
    };
    return QPointF(axis(resisted.x(), proposed.x(), allowedFromResisted.x(), allowedFromProposed.x()),
                   axis(resisted.y(), proposed.y(), allowedFromResisted.y(), allowedFromProposed.y()));
}

void ViewportModel::notifyZoomChanged()
{
    if (!zoomChanged)
        return;
    if (hasImage())
        zoomChanged(m_magnification * 100);
    else
        zoomChanged(std::nullopt);
}

void ViewportModel::beginRecenter(std::function<void()> stop)
{
    if (m_stopRecenter)
        std::exchange(m_stopRecenter, nullptr)();
    m_stopRecenter = std::move(stop);
}

void ViewportModel::cancelRecenter(bool enablingConstraints)
{
    if (!m_stopRecenter)
        return;
    std::exchange(m_stopRecenter, nullptr)();
    m_constraintsEnabled = enablingConstraints;
}

QPointF ViewportModel::documentPoint(const QPointF &viewPoint) const
{
    return QPointF(m_clipOrigin.x() + viewPoint.x() / m_magnification,
                   m_clipOrigin.y() + (m_viewSize.height() - viewPoint.y()) / m_magnification);
}

QPointF ViewportModel::viewPoint(const QPointF &documentPoint) const
{
    return QPointF((documentPoint.x() - m_clipOrigin.x()) * m_magnification,
                   m_viewSize.height() - (documentPoint.y() - m_clipOrigin.y()) * m_magnification);
}

QRectF ViewportModel::imageRectInView() const
{
    // The image's top-left corner is the document point (0, image height).
    const QPointF topLeft = viewPoint(QPointF(0, m_imageSize.height()));
    return QRectF(topLeft, m_imageSize * m_magnification);
}

} // namespace mirvak
