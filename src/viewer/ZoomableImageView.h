#pragma once
// The image view of a viewer window: paints the visible part of the image at the magnification
// that its ViewportModel decides (fit, fill or manual, 0.01 to 64, 1.0 = one image pixel per logical
// pixel), on a background colour (slate unless the owner sets another; transparent paints none).
//
// The window's ImageViewportController attaches itself (attach()) and connects to the three signals;
// both refer to each other without owning. updateContent() is what the window content calls each
// time it is refreshed: a new image object (DecodedImage identity, not contents) resets the view and
// centres the next layout; then the controller attaches again, which hands over a waiting state.
//
// The view only paints: a zoomed-out paint samples the image's reduced level (ImagePyramid) nearest
// the target size instead of the full image. Levels are made on demand off the GUI thread: the
// window has the one levelIndexToShow() names made before it hands a new image over, and a paint
// that needs a level the image lacks asks the decode pool for it, paints from the nearest larger
// level meanwhile, and paints again when it is there. The window also has the picture of a new
// image made at the view's device pixels (ViewPicture) and offers it before it hands the image over;
// while the image keeps that geometry, a paint copies the picture instead of scaling the level. The
// view converts no pixels itself. When it is given another image (or none) it releases the reduced
// levels of the one it showed, which its other holders (the preload cache keeps neighbours) do not
// need.
//
// Input: wheel, touchpad, pinch (touchpad and touchscreen), drag (mouse or one finger) and middle-button
// events are adapted into plain records (ViewportInputAdapter) for the input machine (ViewportInputMachine),
// whose callbacks the gesture response (ViewportGestureResponse) answers: anchored zoom, rubber
// band, spring-back. Timers and the spring-back run on the clock given at construction, so tests
// drive them without waiting. The zoom step comes from the owner (setZoomStepPercent()).
//
// GUI thread only.

#include "images/DecodedImage.h"
#include "platform/Clock.h"
#include "viewer/ImageViewportController.h"
#include "viewer/ViewPicture.h"
#include "viewer/ViewportGestureResponse.h"
#include "viewer/ViewportInputAdapter.h"
#include "viewer/ViewportInputMachine.h"
#include "viewer/ViewportModel.h"
#include "viewer/ViewportSessionState.h"

#include <QColor>
#include <QImage>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QPainter;
class QRegion;
class QTouchEvent;

namespace mirvak {

class ZoomableImageView : public QWidget
{
    Q_OBJECT
public:
    // With the system clock.
    explicit ZoomableImageView(QWidget *parent = nullptr);
    // With the clock that times the gesture ends and the spring-back.
    explicit ZoomableImageView(std::shared_ptr<Clock> clock, QWidget *parent = nullptr);
    ~ZoomableImageView() override;

    ImageViewportController *controller() const { return m_controller; }
    void setController(ImageViewportController *controller) { m_controller = controller; }

    // The full-size image shown; null without one.
    const QImage &image() const { return m_image.image(); }
    const DecodedImage &decodedImage() const { return m_image; }
    // Shows another image; the same image object again (or none after none) changes nothing.
    // The layout that fits or centres it runs in the next event-loop pass. A stand-in
    // (DecodedImage::standIn) is shown as the full image would be, scaled from its picture at any
    // zoom; the full image of the same size that follows it only replaces its pixels: the view's
    // magnification, origin and mode stay as they are.
    void setImage(const DecodedImage &image);
    // The refresh of the window content: the image, then the controller attaches again.
    void updateContent(const DecodedImage &image, ImageViewportController *controller);
    // The level that a paint of `image` would sample if the view were given it now, with the
    // view's size, zoom mode and device pixel ratio (in manual mode, at today's magnification).
    int levelIndexToShow(const DecodedImage &image) const;
    // The level a paint has asked the decode pool for and not received yet; -1 for none.
    int pendingLevel() const { return m_pendingLevel; }

    // Where the view would paint `image` if it were given it now and laid out with its size, zoom
    // mode and device pixel ratio; nothing without an image or a size. A picture rendered for it
    // (ViewPicture::render(), on the decode pool) and offered before the image is shown makes the
    // image's first paint a plain copy.
    std::optional<ViewPicture::Placement> placementToShow(const DecodedImage &image) const;
    // Where the view paints its image now; nothing without an image or a size.
    std::optional<ViewPicture::Placement> placement() const;
    // Keeps one picture, for the image shown or the one about to be: paints copy its pixels while
    // it is for the image and placement they paint. It goes when another image comes, and when a
    // paint finds the geometry of its image changed (zoom, pan, resize, another pixel ratio).
    void offerPicture(const ViewPicture &picture);
    const ViewPicture &picture() const { return m_picture; }
    // Paints that drew the image by copying the picture.
    int picturePaintCount() const { return m_picturePaints; }

    ViewportZoomMode zoomMode() const { return m_model.zoomMode(); }
    double magnification() const { return m_model.magnification(); }
    ViewportSessionState sessionState() const { return m_model.sessionState(); }

    void setZoomMode(ViewportZoomMode mode, bool recenter) { m_model.setZoomMode(mode, recenter); }
    // Zoom in/out, actual size and a typed level: switches to manual and keeps the visible centre.
    void setMagnification(double magnification) { m_model.setMagnification(magnification); }
    void requestAutomaticZoom(ViewportZoomMode mode) { m_model.requestAutomaticZoom(mode); }
    // A remembered zoom from the controller, applied as soon as image and view have a size.
    void handOverSessionState(const ViewportSessionState &state) { m_model.handOverSessionState(state); }
    // A zoom command: a remembered zoom not applied yet no longer applies.
    void discardSessionState() { m_model.discardSessionState(); }
    void cancelRecenter(bool enablingConstraints) { m_model.cancelRecenter(enablingConstraints); }
    // Runs the layout pass now with the widget's current size.
    void layoutNow();

    // The wheel zoom step in percent (1 to 100, 25 until set); the owner passes the preference on.
    void setZoomStepPercent(int percent) { m_input.setZoomStepPercent(percent); }
    int zoomStepPercent() const { return m_input.zoomStepPercent(); }
    // Height of a strip along the top from which a left press does not pan, so that a frameless
    // window can be moved from there; 0 (none) until set.
    void setTitleBarStripHeight(double height) { m_titleBarStripHeight = height; }

    // The pixels of the view that the image surely covers opaquely (it is drawn without
    // antialiasing, so its edges fill whole pixels): empty without an image or for an image with
    // an alpha channel.
    QRect opaqueImageRect() const;
    // Paints that drew some of the image (how often its pixels were drawn again).
    int imagePaintCount() const { return m_imagePaints; }

    QColor backgroundColor() const { return m_background; }
    void setBackgroundColor(const QColor &color);

    const ViewportModel &model() const { return m_model; }
    const ImagePyramid &pyramid() const { return m_image.pyramid(); }
    const ViewportInputMachine &input() const { return m_input; }

signals:
    // The zoom in percent (nothing without an image).
    void zoomChanged(std::optional<double> percent);
    // The view switched its own mode (a magnification command or a gesture).
    void zoomModeChanged(mirvak::ViewportZoomMode mode);
    // -1 for the previous image, +1 for the next one (horizontal swipe).
    void adjacentNavigationRequested(int step);

protected:
    bool event(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    void connectInput();
    void updateDragCursor();
    void touchEvent(QTouchEvent *event);
    // Has the decode pool make the level of the image shown, then paints again.
    void requestLevel(int index);
    // Where `model`, laid out with `image`, paints it in this view.
    std::optional<ViewPicture::Placement> placementIn(const ViewportModel &model,
                                                      const DecodedImage &image) const;
    // Copies the picture into the dirty area.
    void paintPicture(QPainter &painter, const QRegion &dirty);

    // Declared in this order: the response and the input machine use the clock and the model.
    std::shared_ptr<Clock> m_clock;
    ViewportModel m_model;
    ViewportGestureResponse m_response;
    ViewportInputMachine m_input;
    ViewportInputAdapter m_adapter;
    double m_titleBarStripHeight = 0;
    bool m_isTouchDragging = false;
    bool m_touchSequencePinched = false;
    DecodedImage m_image;
    int m_pendingLevel = -1;
    ViewPicture m_picture;
    int m_picturePaints = 0;
    QPointer<ImageViewportController> m_controller;
    QColor m_background;
    int m_imagePaints = 0;
};

} // namespace mirvak
