/*
 * Holds the zoom mode, and any session state still to be delivered, outside the ZoomableImageView,
 * so both outlast a view being detached or replaced. Commands go down to the attached view, and
 * changes the view makes itself come back through its signals. For an image change that keeps the
 * zoom, captureImageChangeState() has to run while the old image is still in the view, then
 * imageDidChange() computes the new state, and the next attach() hands it over.
 */
#include "viewer/ImageViewportController.h"

#include "viewer/ZoomableImageView.h"

namespace mirvak {

ImageViewportController::ImageViewportController(QObject *parent) : QObject(parent)
{
}

ZoomableImageView *ImageViewportController::viewport() const
{
    return m_viewport;
}

void ImageViewportController::notifyZoomModeChanged()
{
    emit zoomModeChanged();
}

void ImageViewportController::viewZoomChanged(std::optional<double> percent)
{
    // attach() does not disconnect the view it replaces, so signals from an earlier view can still
    // arrive; the sender check drops them.
    if (sender() == m_viewport)
        emit zoomChanged(percent);
}

void ImageViewportController::viewZoomModeChanged(ViewportZoomMode mode)
{
    if (sender() != m_viewport)
        return;
    // The view switched itself (a magnification command or a gesture).
    m_zoomMode = mode;
    // Only announces the mode: setZoomMode() would also drop the pending state and push the mode
    // back into the view.
    notifyZoomModeChanged();
}

void ImageViewportController::viewRequestedAdjacentImage(int step)
{
    if (sender() == m_viewport && step != 0)
        emit adjacentNavigationRequested(step);
}

void ImageViewportController::captureImageChangeState()
{
    // Without an image in the view, an earlier capture stays as it is.
    if (!m_viewport || m_viewport->image().isNull())
        return;
    m_imageChangeState =
        ImageChangeState{m_viewport->sessionState(), QSizeF(m_viewport->decodedImage().size())};
}

void ImageViewportController::attach(ZoomableImageView *view)
{
    if (!view)
        return;
    m_viewport = view;
    view->setController(this);

    // attach() runs on every refresh of the window content: each view is connected once.
    connect(view, &ZoomableImageView::zoomChanged, this, &ImageViewportController::viewZoomChanged,
            Qt::UniqueConnection);
    connect(view, &ZoomableImageView::zoomModeChanged, this, &ImageViewportController::viewZoomModeChanged,
            Qt::UniqueConnection);
    connect(view, &ZoomableImageView::adjacentNavigationRequested, this,
            &ImageViewportController::viewRequestedAdjacentImage, Qt::UniqueConnection);

    // A pending state takes precedence over the plain mode and is delivered once.
    if (!m_pendingSessionState) {
        // Runs on every refresh; the view does nothing when its mode already matches.
        view->setZoomMode(m_zoomMode, false);
        return;
    }
    const ViewportSessionState state = *m_pendingSessionState;
    view->handOverSessionState(state);
    m_pendingSessionState.reset();
}

void ImageViewportController::detach(ZoomableImageView *view)
{
    if (!view)
        return;
    disconnect(view, nullptr, this, nullptr);
    // Detaching a view that was already replaced leaves the current one attached.
    if (m_viewport == view)
        m_viewport = nullptr;
}

void ImageViewportController::setZoomMode(ViewportZoomMode mode)
{
    m_zoomMode = mode;
    m_pendingSessionState.reset();
    notifyZoomModeChanged();
    if (m_viewport) {
        m_viewport->discardSessionState();
        m_viewport->setZoomMode(mode, false);
    }
}

void ImageViewportController::setViewMagnification(double magnification)
{
    if (m_viewport)
        m_viewport->setMagnification(magnification);
}

void ImageViewportController::zoomIn(double stepPercent)
{
    if (m_viewport)
        setViewMagnification(m_viewport->magnification() * (1.0 + stepPercent / 100.0));
}

void ImageViewportController::zoomOut(double stepPercent)
{
    // Divides, so that it undoes zoomIn(): with a step of 25, 1.0 goes to 1.25 and back to 1.0,
    // where subtracting 25% would give 0.9375.
    if (m_viewport)
        setViewMagnification(m_viewport->magnification() / (1.0 + stepPercent / 100.0));
}

void ImageViewportController::zoomToActualSize()
{
    setViewMagnification(1.0);
}

void ImageViewportController::setZoomPercentage(double percent)
{
    setViewMagnification(percent / 100.0);
}

ViewportSessionState ImageViewportController::sessionState() const
{
    // The attached view's state wins, even while a pending one waits for the next attach().
    if (m_viewport)
        return m_viewport->sessionState();
    if (m_pendingSessionState)
        return *m_pendingSessionState;
    return ViewportSessionState{m_zoomMode, 1.0, 0.5, 0.5};
}

void ImageViewportController::restore(const ViewportSessionState &state)
{
    m_zoomMode = state.zoomMode;
    if (m_viewport) {
        m_pendingSessionState.reset();
        m_viewport->handOverSessionState(state);
    } else {
        m_pendingSessionState = state;
    }
    notifyZoomModeChanged();
}

void ImageViewportController::imageDidChange(std::optional<QSizeF> size, bool keepingZoom)
{
    m_pendingSessionState.reset();
    // A plain open also forgets the capture, so a later open that keeps the zoom needs a new one.
    if (!keepingZoom || !m_imageChangeState) {
        m_imageChangeState.reset();
        setZoomMode(ViewportZoomMode::fit);
        return;
    }

    const ViewportSessionState &previous = m_imageChangeState->viewport;
    const QSizeF &oldSize = m_imageChangeState->size;
    m_zoomMode = previous.zoomMode;
    // Guards the divisions below; without a usable size only the mode carries over. Example: with
    // widths 4000 then 2000 and centerX 0.6, the centre lies 400 pixels right of the middle, so
    // the new centerX is 400 / 2000 + 0.5 = 0.7.
    if (size && size->width() > 0 && size->height() > 0) {
        // The visible centre keeps its distance in pixels from the image centre.
        m_pendingSessionState =
            ViewportSessionState{previous.zoomMode, previous.magnification,
                                 oldSize.width() * (previous.centerX - 0.5) / size->width() + 0.5,
                                 oldSize.height() * (previous.centerY - 0.5) / size->height() + 0.5};
    }
    // The capture stays for the next open; the view gets the state at its next attach.
    notifyZoomModeChanged();
}

} // namespace mirvak
