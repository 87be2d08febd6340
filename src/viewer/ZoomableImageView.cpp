#include "viewer/ZoomableImageView.h"

#include "platform/StartupTrace.h"
#include "platform/SystemClock.h"
#include "platform/TaskPools.h"
#include "ui/AppPalette.h"
#include "viewer/ImageViewportController.h"

#include <QCoreApplication>
#include <QEvent>
#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QTouchEvent>
#include <QWheelEvent>

#include <cmath>

namespace mirvak {

// Every magnification the viewport allows finds a level at least as large as it needs.
static_assert(ImagePyramid::smallestScale <= ViewportModel::kMinimumMagnification);

ZoomableImageView::ZoomableImageView(QWidget *parent)
    : ZoomableImageView(std::make_shared<SystemClock>(), parent)
{
}

ZoomableImageView::ZoomableImageView(std::shared_ptr<Clock> clock, QWidget *parent)
    : QWidget(parent), m_clock(clock ? std::move(clock) : std::make_shared<SystemClock>()),
      m_response(m_model, *m_clock), m_input(m_model, *m_clock), m_background(AppPalette::slate())
{
    // The model lives inside the view, so these callbacks never outlive it.
    m_model.zoomChanged = [this](std::optional<double> percent) { emit zoomChanged(percent); };
    m_model.zoomModeChanged = [this](ViewportZoomMode mode) { emit zoomModeChanged(mode); };
    m_model.geometryChanged = [this] { update(); };
    connectInput();

    setCursor(Qt::OpenHandCursor);
    setAttribute(Qt::WA_AcceptTouchEvents);
}

ZoomableImageView::~ZoomableImageView() = default;

void ZoomableImageView::connectInput()
{
    // The machine, the response and the model are members: these callbacks never outlive the view.
    m_input.userMagnificationBegan = [this] { m_response.beginUserZoom(); };
    m_input.userMagnified = [this](double magnification, QPointF documentPoint, QPointF windowPoint) {
        m_response.userMagnified(magnification, documentPoint, windowPoint);
    };
    m_input.userMagnificationEnded = [this] { m_response.endUserZoom(); };
    m_input.userScrollZoomBegan = [this] { m_response.beginUserZoom(); };
    m_input.userScrollZoomed = [this](double factor, QPointF documentPoint, QPointF windowPoint) {
        m_response.userScrollZoomed(factor, documentPoint, windowPoint);
    };
    m_input.userScrollZoomEnded = [this] { m_response.endUserZoom(); };
    m_input.userPanBegan = [this] { m_response.beginPan(); };
    m_input.userPanned = [this](QPointF origin) { m_response.pan(origin); };
    m_input.userPanEnded = [this] { m_response.endPan(); };
    m_input.userAutomaticZoomRequested = [this](ViewportZoomMode mode) {
        m_model.requestAutomaticZoom(mode);
    };
    m_input.userAdjacentNavigationRequested = [this](int step) { emit adjacentNavigationRequested(step); };
}

void ZoomableImageView::setImage(const DecodedImage &image)
{
    // Copies of one DecodedImage share their levels; a different image object has others.
    if (image.isSameAs(m_image))
        return;
    // The reduced levels of the image shown so far go now, before the new image's are made; its
    // full-size level goes with this assignment unless someone else still holds it.
    m_image.pyramid().releaseReducedLevels();
    // The full image of the stand-in shown takes its place as it is: same size, so the same
    // magnification, origin and zoom mode, no new layout and no gesture cut short.
    const bool replacesStandIn = m_image.isStandIn() && !image.isNull() && image.size() == m_image.size();
    m_image = image;
    m_pendingLevel = -1;
    // A picture offered for this image stays; one of another image is no use any more.
    if (!m_picture.isNull() && !m_picture.isFrom(image))
        m_picture = ViewPicture();
    if (replacesStandIn) {
        update();
        return;
    }
    m_model.imageDidChange(image.isNull() ? QSizeF() : QSizeF(image.size()));
    m_response.resetGestureState();
    // Laid out in the next pass, like any layout request (Qt merges repeated requests).
    QCoreApplication::postEvent(this, new QEvent(QEvent::LayoutRequest));
    update();
}

void ZoomableImageView::updateContent(const DecodedImage &image, ImageViewportController *controller)
{
    setImage(image);
    if (controller)
        controller->attach(this);
}

int ZoomableImageView::levelIndexToShow(const DecodedImage &image) const
{
    if (image.isNull())
        return 0;
    const double magnification = m_model.magnificationFor(QSizeF(image.size()), QSizeF(size()));
    return image.pyramid().levelIndexFor(magnification * devicePixelRatioF());
}

std::optional<ViewPicture::Placement> ZoomableImageView::placementToShow(const DecodedImage &image) const
{
    if (image.isNull())
        return std::nullopt;
    return placementIn(m_model.forecastForImage(QSizeF(image.size())), image);
}

std::optional<ViewPicture::Placement> ZoomableImageView::placement() const
{
    return placementIn(m_model, m_image);
}

std::optional<ViewPicture::Placement> ZoomableImageView::placementIn(const ViewportModel &model,
                                                                     const DecodedImage &image) const
{
    if (image.isNull() || !model.hasImage() || size().isEmpty())
        return std::nullopt;
    const double ratio = devicePixelRatioF();
    return ViewPicture::Placement{model.imageRectInView(), model.magnification(), size(), ratio,
                                  image.pyramid().levelIndexFor(model.magnification() * ratio)};
}

void ZoomableImageView::offerPicture(const ViewPicture &picture)
{
    m_picture = picture;
}

void ZoomableImageView::requestLevel(int index)
{
    if (m_pendingLevel == index)
        return;
    m_pendingLevel = index;
    const QPointer<ZoomableImageView> self(this);
    const DecodedImage image = m_image;
    [](QPointer<ZoomableImageView> self, DecodedImage image, int index) -> QCoro::Task<> {
        // Two statements: see runInBackground().
        auto making = runInBackground(TaskPools::decoding(),
                                      [image, index] { return !image.pyramid().makeLevel(index).isNull(); });
        const bool made = co_await making;
        // A level that could not be allocated stays pending, so that the paints from the larger
        // level go on without asking for it again and again.
        if (!made || !self || !self->m_image.isSameAs(image))
            co_return;
        if (self->m_pendingLevel == index)
            self->m_pendingLevel = -1;
        self->update();
    }(self, image, index);
}

void ZoomableImageView::layoutNow()
{
    m_model.layout(QSizeF(size()));
}

void ZoomableImageView::setBackgroundColor(const QColor &color)
{
    if (color == m_background)
        return;
    m_background = color;
    update();
}

bool ZoomableImageView::event(QEvent *event)
{
    switch (event->type()) {
    case QEvent::LayoutRequest:
        layoutNow();
        break;
    case QEvent::NativeGesture:
        if (const auto pinch = m_adapter.nativeGesture(*static_cast<QNativeGestureEvent *>(event)))
            m_input.pinch(*pinch);
        event->accept();
        return true;
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
        touchEvent(static_cast<QTouchEvent *>(event));
        return true;
    default:
        break;
    }
    return QWidget::event(event);
}

void ZoomableImageView::updateDragCursor()
{
    setCursor(m_input.isDragging() ? Qt::ClosedHandCursor : Qt::OpenHandCursor);
}

void ZoomableImageView::mousePressEvent(QMouseEvent *event)
{
    if (m_input.mouseDown(ViewportInputAdapter::pointerInput(*event, m_titleBarStripHeight))) {
        event->accept();
        updateDragCursor();
        return;
    }
    // Not ours (other buttons, the title-bar strip): let it travel on to the parent.
    event->ignore();
}

void ZoomableImageView::mouseMoveEvent(QMouseEvent *event)
{
    if (m_input.mouseDragged(ViewportInputAdapter::pointerInput(*event, m_titleBarStripHeight)))
        event->accept();
    else
        event->ignore();
}

void ZoomableImageView::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton &&
        m_input.mouseUp(ViewportInputAdapter::pointerInput(*event, m_titleBarStripHeight))) {
        event->accept();
        updateDragCursor();
        return;
    }
    event->ignore();
}

void ZoomableImageView::wheelEvent(QWheelEvent *event)
{
    m_input.scrollWheel(ViewportInputAdapter::scrollInput(*event));
    event->accept();
}

void ZoomableImageView::touchEvent(QTouchEvent *event)
{
    // One finger drags like the left button; two fingers pinch. A touch sequence that has pinched
    // does not drag again until all fingers are lifted.
    event->accept();
    if (event->type() == QEvent::TouchBegin)
        m_touchSequencePinched = false;
    const auto endDrag = [this] {
        if (!m_isTouchDragging)
            return;
        m_isTouchDragging = false;
        m_input.mouseUp(ViewportInputMachine::PointerInput{});
    };
    if (const auto pinch = m_adapter.touchPinch(*event)) {
        if (pinch->state == ViewportInputMachine::PinchState::began) {
            endDrag();
            m_touchSequencePinched = true;
        }
        m_input.pinch(*pinch);
        return;
    }
    const QList<QEventPoint> &points = event->points();
    const bool ending = event->type() == QEvent::TouchEnd || event->type() == QEvent::TouchCancel;
    if (ending || points.size() != 1 || points.first().state() == QEventPoint::Released ||
        m_touchSequencePinched) {
        endDrag();
        return;
    }
    ViewportInputMachine::PointerInput input;
    input.position = points.first().position();
    input.inTitleBarStrip = input.position.y() < m_titleBarStripHeight;
    if (!m_isTouchDragging)
        m_isTouchDragging = !m_input.isDragging() && m_input.mouseDown(input);
    else
        m_input.mouseDragged(input);
}

void ZoomableImageView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutNow();
}

QRect ZoomableImageView::opaqueImageRect() const
{
    const ImagePyramid &pyramid = m_image.pyramid();
    if (pyramid.isEmpty() || !m_model.hasImage() || m_image.image().hasAlphaChannel())
        return {};
    return ViewPicture::filledPixels(m_model.imageRectInView(), true) & rect();
}

void ZoomableImageView::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    if (m_background.alpha() > 0)
        painter.fillRect(event->rect(), m_background);
    const ImagePyramid &pyramid = m_image.pyramid();
    if (pyramid.isEmpty() || !m_model.hasImage())
        return;

    // Only the part of the image inside the dirty area is drawn; a paint of the area around it
    // (a backdrop moving behind a transparent view) leaves the image alone.
    const QRectF imageRect = m_model.imageRectInView();
    const QRegion dirty = event->region() & ViewPicture::filledPixels(imageRect, false);
    if (dirty.isEmpty())
        return;
    const QRectF target = imageRect.intersected(QRectF(dirty.boundingRect()));
    if (target.isEmpty())
        return;

    // The picture made ahead for this image and geometry is copied as it is; one made for a
    // geometry the image no longer has goes.
    if (m_picture.isFrom(m_image)) {
        const std::optional<ViewPicture::Placement> now = placement();
        if (now && m_picture.isFor(m_image, *now)) {
            paintPicture(painter, dirty);
            if (m_imagePaints++ == 0)
                StartupTrace::mark("first photo painted");
            return;
        }
        m_picture = ViewPicture();
    }

    const double magnification = m_model.magnification();
    const int wanted = pyramid.levelIndexFor(magnification * devicePixelRatioF());
    // A level not made yet is asked for; the nearest larger one paints meanwhile.
    const int index = pyramid.nearestMadeLevel(wanted);
    if (index != wanted)
        requestLevel(wanted);
    const QImage level = pyramid.level(index);
    if (level.isNull())
        return;
    const QRectF source =
        ViewPicture::sourceRect(imageRect, target, magnification, QSizeF(level.size()), pyramid.baseSize());

    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter.drawImage(target, level, source);
    if (m_imagePaints++ == 0)
        StartupTrace::mark("first photo painted");
}

void ZoomableImageView::paintPicture(QPainter &painter, const QRegion &dirty)
{
    // Unscaled at whole device pixels and clipped to one rectangle at a time, the copy takes the
    // paint engine's plain blit on this thread.
    const QImage &pixels = m_picture.pixels();
    const QPointF origin = m_picture.origin();
    const QRectF pictureRect(origin, pixels.deviceIndependentSize());
    for (const QRect &rect : dirty) {
        if (!pictureRect.intersects(QRectF(rect)))
            continue;
        painter.setClipRect(rect);
        painter.drawImage(origin, pixels);
    }
    painter.setClipping(false);
    ++m_picturePaints;
}

} // namespace mirvak
