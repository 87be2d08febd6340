#pragma once
// The window-side handle of a viewer window's image view and the one route of every zoom command:
// the window controller and the menus talk only to this object, which forwards to whichever
// ZoomableImageView is attached (and does nothing without one). Views come and go as the window
// content is rebuilt while this controller stays, so it keeps the zoom mode, a remembered state that
// no view could take yet, and the zoom captured before an image change (sticky zoom).
//
// Controller and view refer to each other without owning (QPointer both ways); the view's signals
// are connected once per view, and a view that outlives its controller reaches nothing. GUI thread
// only; nothing here fails.

#include "viewer/ViewportSessionState.h"
#include "viewer/ViewportZoomMode.h"

#include <QObject>
#include <QPointer>
#include <QSizeF>

#include <optional>

namespace mirvak {

class ZoomableImageView;

class ImageViewportController : public QObject
{
    Q_OBJECT
public:
    // The zoom and image size captured just before another image is opened.
    struct ImageChangeState {
        ViewportSessionState viewport;
        QSizeF size;
    };

    explicit ImageViewportController(QObject *parent = nullptr);

    ViewportZoomMode zoomMode() const { return m_zoomMode; }
    // The attached view, or nothing.
    ZoomableImageView *viewport() const;
    const std::optional<ViewportSessionState> &pendingSessionState() const { return m_pendingSessionState; }
    const std::optional<ImageChangeState> &imageChangeState() const { return m_imageChangeState; }
    void setImageChangeState(std::optional<ImageChangeState> state) { m_imageChangeState = std::move(state); }
    // Before opening another image: captures the view's zoom and image size when a view is attached
    // and shows an image; otherwise leaves the capture as it was.
    void captureImageChangeState();

    // Binds a view (again on every refresh of the window content): installs the relays and hands
    // over a waiting state, or else re-applies this controller's mode without recentring.
    void attach(ZoomableImageView *view);
    // The view is being taken down: forgets it when it is the attached one.
    void detach(ZoomableImageView *view);

    // Stores the mode, notifies, and switches the view to it without forcing a recentre.
    void setZoomMode(ViewportZoomMode mode);
    // The Zoom to Fit / Zoom to Fill toggles: the mode when on, manual when off.
    void setZoomToFit(bool on) { setZoomMode(on ? ViewportZoomMode::fit : ViewportZoomMode::manual); }
    void setZoomToFill(bool on) { setZoomMode(on ? ViewportZoomMode::fill : ViewportZoomMode::manual); }

    // Zoom commands: each sets the attached view's magnification (switching it to manual and keeping
    // the visible centre); without a view they do nothing. The step is the zoom-step preference in
    // percent: one step in multiplies by 1 + step / 100.
    void zoomIn(double stepPercent);
    void zoomOut(double stepPercent);
    void zoomToActualSize();
    void setZoomPercentage(double percent);

    // The zoom to remember: the view's, else the waiting state, else (mode, 1.0, 0.5, 0.5).
    ViewportSessionState sessionState() const;
    // Takes a remembered zoom: to the view at once when one is attached, else kept for the next
    // attach. Always notifies zoomModeChanged.
    void restore(const ViewportSessionState &state);
    // After every finished open: the new image's size (nothing after a failed open) and the window's
    // sticky-zoom switch. Sticky zoom keeps the captured mode and magnification and moves the centre
    // so that it stays the same distance in pixels from the image centre; otherwise back to fit.
    void imageDidChange(std::optional<QSizeF> size, bool keepingZoom);

signals:
    // The zoom in percent (magnification × 100), or nothing while no image is shown.
    void zoomChanged(std::optional<double> percent);
    // The zoom mode may have changed (menu check marks).
    void zoomModeChanged();
    // -1 for the previous image, +1 for the next one (horizontal swipe).
    void adjacentNavigationRequested(int step);

private:
    void notifyZoomModeChanged();
    void viewZoomChanged(std::optional<double> percent);
    void viewZoomModeChanged(mirvak::ViewportZoomMode mode);
    void viewRequestedAdjacentImage(int step);
    void setViewMagnification(double magnification);

    ViewportZoomMode m_zoomMode = ViewportZoomMode::fit;
    QPointer<ZoomableImageView> m_viewport;
    std::optional<ViewportSessionState> m_pendingSessionState;
    std::optional<ImageChangeState> m_imageChangeState;
};

} // namespace mirvak
