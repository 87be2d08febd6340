#include "viewer/ZoomableImageView.h"

#include "viewer/AppPalette.h"
#include "viewer/ImageViewportController.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPaintEvent>
#include <QPainter>

namespace mirvak {

ZoomableImageView::ZoomableImageView(QWidget *parent) : QWidget(parent), m_background(AppPalette::slate())
{
    // The model lives inside the view, so these callbacks never outlive it.
    m_model.zoomChanged = [this](std::optional<double> percent) {
        if (zoomChanged)
            zoomChanged(percent);
    };
    m_model.zoomModeChanged = [this](ViewportZoomMode mode) {
        if (zoomModeChanged)
            zoomModeChanged(mode);
    };
    m_model.geometryChanged = [this] { update(); };
}

void ZoomableImageView::setImage(const QImage &image)
{
    // Copies of one QImage share its cache key; a different image object has another.
    if (image.cacheKey() == m_image.cacheKey())
        return;
    m_image = image;
    m_pyramid = ImagePyramid(image);
    m_model.imageDidChange(image.isNull() ? QSizeF() : QSizeF(image.size()));
    // Laid out in the next pass, like any layout request (Qt merges repeated requests).
    QCoreApplication::postEvent(this, new QEvent(QEvent::LayoutRequest));
    update();
}

void ZoomableImageView::updateContent(const QImage &image, ImageViewportController *controller)
{
    setImage(image);
    if (controller)
        controller->attach(this);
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
    if (event->type() == QEvent::LayoutRequest)
        layoutNow();
    return QWidget::event(event);
}

void ZoomableImageView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutNow();
}

void ZoomableImageView::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    if (m_background.alpha() > 0)
        painter.fillRect(event->rect(), m_background);
    if (m_pyramid.isEmpty() || !m_model.hasImage())
        return;

    // Only the part of the image inside the dirty area is drawn.
    const QRectF imageRect = m_model.imageRectInView();
    const QRectF target = imageRect.intersected(QRectF(event->rect()));
    if (target.isEmpty())
        return;

    const double magnification = m_model.magnification();
    const int index = m_pyramid.levelIndexFor(magnification * devicePixelRatioF());
    const QImage &level = m_pyramid.level(index);
    if (level.isNull())
        return;
    const double scaleX = level.width() / m_pyramid.baseSize().width();
    const double scaleY = level.height() / m_pyramid.baseSize().height();
    const QRectF source((target.left() - imageRect.left()) / magnification * scaleX,
                        (target.top() - imageRect.top()) / magnification * scaleY,
                        target.width() / magnification * scaleX, target.height() / magnification * scaleY);

    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter.drawImage(target, level, source);
}

} // namespace mirvak
