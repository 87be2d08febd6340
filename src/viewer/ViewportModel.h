#pragma once
// The geometry of the zoomable image view, without any widget: magnification, the visible area,
// the zoom mode and the remembered zoom. ZoomableImageView feeds it the image and view sizes and
// paints what it says; tests drive it directly.
//
// Coordinates. Document coordinates have one unit per image pixel, their origin at the image's
// lower-left corner and y growing upwards. The clip bounds are the visible area in document
// coordinates: their origin is its lower-left corner and their size is the view size divided by the
// magnification. View coordinates are the widget's logical pixels (origin top-left, y down).
//
// Every proposed clip origin passes through constrainBoundsRect(): non-finite parts are dropped and,
// while the constraints are on, the visible area is kept inside the image or centred on an image
// smaller than the view. Gesture input turns the constraints off for the length of a gesture
// (rubber band, anchored zoom) and a spring-back turns them on again; it registers itself with
// beginRecenter() so that every command can stop it.
//
// Main thread only (it lives inside a widget). Callbacks run synchronously inside the calls.

#include "viewer/ViewportSessionState.h"
#include "viewer/ViewportZoomMode.h"

#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <functional>
#include <optional>

namespace mirvak {

class ViewportModel
{
public:
    static constexpr double kMinimumMagnification = 0.01;
    static constexpr double kMaximumMagnification = 64.0;

    // The zoom in percent after a zoom was applied; nothing when there is no image.
    std::function<void(std::optional<double>)> zoomChanged;
    // The model's own mode changed through a command (not through a session hand-over).
    std::function<void(ViewportZoomMode)> zoomModeChanged;
    // The magnification, the clip origin or the view size changed: repaint.
    std::function<void()> geometryChanged;

    // --- Sizes ---------------------------------------------------------------------------------

    // A new image (or none, with an empty size): the next layout centres the automatic zoom on it.
    // Does not lay out; the owner schedules a layout.
    void imageDidChange(const QSizeF &imageSize);
    QSizeF imageSize() const { return m_imageSize; }
    // An image with a positive width and height.
    bool hasImage() const;

    // The layout pass with the view's current size: keeps the right point in view, applies a
    // pending session state when it can, refits in fit and fill mode.
    void layout(const QSizeF &viewSize);
    void layout() { layout(m_viewSize); }
    QSizeF viewSize() const { return m_viewSize; }
    // Where a new image of `imageSize` would go: a copy of this model without its callbacks, told
    // of the image and laid out with today's view size, as the owner's next layout would do.
    ViewportModel forecastForImage(const QSizeF &imageSize) const;

    // --- State ---------------------------------------------------------------------------------

    ViewportZoomMode zoomMode() const { return m_zoomMode; }
    double magnification() const { return m_magnification; }
    QRectF clipBounds() const;
    QPointF clipMiddle() const;
    bool shouldCenterAutomaticZoom() const { return m_shouldCenterAutomaticZoom; }
    const std::optional<ViewportSessionState> &pendingSessionState() const { return m_pendingSessionState; }
    bool areConstraintsEnabled() const { return m_constraintsEnabled; }
    void setConstraintsEnabled(bool enabled) { m_constraintsEnabled = enabled; }

    // The zoom to remember: the pending state while one waits; otherwise, with an image, its mode,
    // magnification and visible middle as fractions of the image size, else (mode, magnification,
    // 0.5, 0.5).
    ViewportSessionState sessionState() const;

    // The magnification that a new image of `imageSize` would get from a layout at `viewSize` in
    // the current mode: fitted or filled, or today's magnification in manual mode.
    double magnificationFor(const QSizeF &imageSize, const QSizeF &viewSize) const;

    // --- Commands ------------------------------------------------------------------------------

    // Forgets a remembered zoom not applied yet (a zoom command replaces it).
    void discardSessionState();
    // Switches the mode; fit and fill lay out at once. recenter asks the automatic zoom to centre on
    // the image even when the mode does not change. Switching to manual moves nothing.
    void setZoomMode(ViewportZoomMode mode, bool recenter);
    // The command path (zoom in/out, actual size, a typed level): switches to manual, then applies
    // the limited magnification around the visible middle.
    void setMagnification(double magnification);
    // Middle button: the mode with a forced recentre.
    void requestAutomaticZoom(ViewportZoomMode mode) { setZoomMode(mode, true); }
    // Takes a remembered zoom from the controller: the state's mode without notice, no centring
    // request, the state pending, then a layout at once. The state is applied by the first layout
    // in which the image and the view both have a positive size.
    void handOverSessionState(const ViewportSessionState &state);

    // --- Building blocks (also for gesture input) --------------------------------------------------

    // A non-finite value gives the current magnification (1.0 when that is not finite either);
    // otherwise the value limited to 0.01 ... 64.
    double clampedMagnification(double magnification) const;
    // Sets the magnification (limited to 0.01 ... 64; non-finite ignored) and puts the document
    // point in the middle of the visible area, through the clip rules.
    void setMagnificationCentered(double magnification, const QPointF &documentPoint);
    // Moves the clip origin through the clip rules.
    void setClipOrigin(const QPointF &origin);
    // Puts a document point in the middle of the visible area, constrained even while the
    // constraints are off. A non-finite point does nothing.
    void centerOn(const QPointF &documentPoint);
    // The fit/fill/manual magnification around a point (or the image centre when centring); fails
    // without a positive image and view size, and when called from inside itself.
    bool applyAutomaticZoom(const QPointF &center, bool centering);
    // Applies a remembered zoom; fails and changes nothing without a positive image and view size
    // or with a non-finite centre.
    bool applySessionState(const ViewportSessionState &state);

    // Clip rules on a proposed rectangle in document coordinates.
    QRectF sanitizedBounds(const QRectF &proposed) const;
    QPointF constrainedOrigin(const QRectF &proposed) const;
    QRectF constrainBoundsRect(const QRectF &proposed) const;
    // The rubber band of a pan, per axis with the current clip size: from the origin applied so far
    // (resisted) moved by delta, the origin follows one to one inside the allowed range and by 5 %
    // of the overshoot beyond an edge; moving back from beyond an edge is one to one again.
    QPointF rubberBandOrigin(const QPointF &resisted, const QPointF &delta) const;

    void notifyZoomChanged();

    // --- Spring-back ---------------------------------------------------------------------------

    // Registers a running spring-back; stop() halts it. Replaces (and stops) a previous one.
    void beginRecenter(std::function<void()> stop);
    // The spring-back arrived by itself.
    void recenterFinished() { m_stopRecenter = nullptr; }
    bool isRecentering() const { return bool(m_stopRecenter); }
    // Stops a running spring-back and sets the constraints to the flag; changes nothing (the
    // constraints included) when none runs.
    void cancelRecenter(bool enablingConstraints);

    // --- Conversions ---------------------------------------------------------------------------

    QPointF documentPoint(const QPointF &viewPoint) const;
    QPointF viewPoint(const QPointF &documentPoint) const;
    // Where the whole image lies in view coordinates.
    QRectF imageRectInView() const;

private:
    QSizeF clipSize() const;
    void changed();

    QSizeF m_imageSize;
    QSizeF m_viewSize;
    double m_magnification = 1.0;
    QPointF m_clipOrigin;
    ViewportZoomMode m_zoomMode = ViewportZoomMode::fit;
    bool m_constraintsEnabled = true;
    bool m_isApplyingAutomaticZoom = false;
    bool m_shouldCenterAutomaticZoom = true;
    std::optional<ViewportSessionState> m_pendingSessionState;
    std::function<void()> m_stopRecenter;
};

} // namespace mirvak
