#include "viewer/ViewPicture.h"

#include <QPainter>
#include <QTransform>

#include <algorithm>
#include <cmath>

namespace mirvak {

namespace {

// Rows painted at a time: few enough that the raster engine fills them on the calling thread.
constexpr int kBandRows = 64;

// Whether the paint left every pixel of a row (or column) of the canvas untouched.
bool rowUntouched(const QImage &canvas, int y)
{
    const auto *line = reinterpret_cast<const QRgb *>(canvas.constScanLine(y));
    for (int x = 0; x < canvas.width(); ++x) {
        if (qAlpha(line[x]) != 0)
            return false;
    }
    return true;
}

bool columnUntouched(const QImage &canvas, int x)
{
    for (int y = 0; y < canvas.height(); ++y) {
        if (qAlpha(reinterpret_cast<const QRgb *>(canvas.constScanLine(y))[x]) != 0)
            return false;
    }
    return true;
}

// The canvas less its untouched edge rows and columns: those the paint left out at an edge halfway
// through a pixel (the canvas covers the pixels perhaps filled).
QRect touchedRect(const QImage &canvas)
{
    QRect touched = canvas.rect();
    while (!touched.isEmpty() && rowUntouched(canvas, touched.top()))
        touched.setTop(touched.top() + 1);
    while (!touched.isEmpty() && rowUntouched(canvas, touched.bottom()))
        touched.setBottom(touched.bottom() - 1);
    while (!touched.isEmpty() && columnUntouched(canvas, touched.left()))
        touched.setLeft(touched.left() + 1);
    while (!touched.isEmpty() && columnUntouched(canvas, touched.right()))
        touched.setRight(touched.right() - 1);
    return touched;
}

} // namespace

QRect ViewPicture::filledPixels(const QRectF &rect, bool inward)
{
    constexpr double slack = 1e-6;
    const double s = inward ? slack : -slack;
    const int left = int(std::ceil(rect.left() - 0.5 + s));
    const int top = int(std::ceil(rect.top() - 0.5 + s));
    const int right = int(std::floor(rect.right() + 0.5 - s)); // exclusive
    const int bottom = int(std::floor(rect.bottom() + 0.5 - s));
    if (right <= left || bottom <= top)
        return {};
    return QRect(left, top, right - left, bottom - top);
}

QRectF ViewPicture::sourceRect(const QRectF &imageRect, const QRectF &target, double magnification,
                               const QSizeF &levelSize, const QSizeF &baseSize)
{
    const double scaleX = levelSize.width() / baseSize.width();
    const double scaleY = levelSize.height() / baseSize.height();
    return QRectF((target.left() - imageRect.left()) / magnification * scaleX,
                  (target.top() - imageRect.top()) / magnification * scaleY,
                  target.width() / magnification * scaleX, target.height() / magnification * scaleY);
}

ViewPicture ViewPicture::render(const DecodedImage &image, const Placement &placement)
{
    const double ratio = placement.devicePixelRatio;
    if (image.isNull() || !(ratio > 0) || !(placement.magnification > 0))
        return {};
    const ImagePyramid &pyramid = image.pyramid();
    const QImage level = pyramid.makeLevel(placement.level);
    if (level.isNull())
        return {};
    const QRectF target = placement.imageRect.intersected(QRectF(QPointF(0, 0), QSizeF(placement.viewSize)));
    if (target.isEmpty())
        return {};
    // The device pixels the view's paint may fill, in a canvas of their own that starts clear.
    const QRect device = filledPixels(QRectF(target.topLeft() * ratio, target.size() * ratio), false);
    if (device.isEmpty())
        return {};
    QImage canvas(device.size(), QImage::Format_ARGB32_Premultiplied);
    if (canvas.isNull())
        return {}; // out of memory: the view paints from the level
    canvas.fill(Qt::transparent);
    {
        // The view's own paint, with the canvas's corner where the view has its device pixel. It
        // goes in bands of rows: the raster engine shares a fill of many rows with the global
        // thread pool, whose threads also paint the GUI thread's windows, and this thread has no
        // need of them.
        const QRectF source = sourceRect(placement.imageRect, target, placement.magnification,
                                         QSizeF(level.size()), pyramid.baseSize());
        QPainter painter(&canvas);
        painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
        const QTransform placing =
            QTransform::fromTranslate(-device.left(), -device.top()).scale(ratio, ratio);
        for (int top = 0; top < canvas.height(); top += kBandRows) {
            painter.resetTransform();
            painter.setClipRect(QRect(0, top, canvas.width(), std::min(kBandRows, canvas.height() - top)));
            painter.setTransform(placing);
            painter.drawImage(target, level, source);
        }
    }
    const QRect touched = touchedRect(canvas);
    if (touched.isEmpty())
        return {};
    QImage pixels = touched == canvas.rect() ? canvas : canvas.copy(touched);
    if (pixels.isNull())
        return {};
    // An opaque image fills every touched pixel opaquely: the same bits read as RGB32, which the
    // paint engine copies without blending.
    if (!image.image().hasAlphaChannel())
        pixels.reinterpretAsFormat(QImage::Format_RGB32);
    pixels.setDevicePixelRatio(ratio);

    ViewPicture picture;
    picture.m_pyramid = image.sharedPyramid();
    picture.m_placement = placement;
    picture.m_pixels = std::move(pixels);
    picture.m_deviceRect = touched.translated(device.topLeft());
    return picture;
}

bool ViewPicture::isFrom(const DecodedImage &image) const
{
    if (isNull() || image.isNull())
        return false;
    const std::shared_ptr<const ImagePyramid> &pyramid = image.sharedPyramid();
    return !m_pyramid.owner_before(pyramid) && !pyramid.owner_before(m_pyramid);
}

bool ViewPicture::isFor(const DecodedImage &image, const Placement &placement) const
{
    return placement == m_placement && isFrom(image);
}

} // namespace mirvak
