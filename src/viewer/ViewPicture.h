#pragma once
// The picture a ZoomableImageView paints of its image, made ahead at device pixels: the part of the
// image that lies inside the view, sampled from one reduced level exactly as the view's own smooth
// paint samples it. A view that holds the picture for its image and geometry paints by copying
// these pixels: no scaling, no filtering and none of the raster engine's band helpers on the GUI
// thread, where a smooth paint of a screen-sized photo takes milliseconds and waits for helper
// threads that may not find a free core.
//
// What a picture was made for is its placement: where the whole image lies in the view (logical
// coordinates) at which magnification, the view's size, the device pixel ratio and the level
// sampled. A picture counts
// only for the image object it was made from (identity, as DecodedImage::isSameAs) and an equal
// placement; any zoom, pan, resize or new image leaves it unused.
//
// render() is slow (a smooth scale of a screen-sized level): call it on the decode pool, never on
// the GUI thread. A picture is a cheap value (its pixels are shared) and holds no reference that
// keeps the image alive.

#include "images/DecodedImage.h"

#include <QImage>
#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QSize>
#include <QSizeF>

#include <memory>

namespace mirvak {

class ImagePyramid;

class ViewPicture
{
public:
    struct Placement {
        QRectF imageRect; // the whole image in view coordinates
        double magnification = 1.0;
        QSize viewSize; // logical pixels
        double devicePixelRatio = 1.0;
        int level = 0; // the pyramid level sampled

        bool operator==(const Placement &other) const
        {
            return imageRect.x() == other.imageRect.x() && imageRect.y() == other.imageRect.y() &&
                   imageRect.width() == other.imageRect.width() &&
                   imageRect.height() == other.imageRect.height() && magnification == other.magnification &&
                   viewSize == other.viewSize && devicePixelRatio == other.devicePixelRatio &&
                   level == other.level;
        }
        bool operator!=(const Placement &other) const { return !(*this == other); }
    };

    // No picture.
    ViewPicture() = default;

    // Makes the level when it is missing and samples it over the placement's visible part, as the
    // view's smooth paint would. No picture for a null image, an image outside the view or memory
    // that cannot be allocated.
    static ViewPicture render(const DecodedImage &image, const Placement &placement);

    bool isNull() const { return m_pixels.isNull(); }
    // True when this picture was made from this image object (whatever the placement).
    bool isFrom(const DecodedImage &image) const;
    // True when this picture was made from this image object for this placement.
    bool isFor(const DecodedImage &image, const Placement &placement) const;
    const Placement &placement() const { return m_placement; }
    // The pixels, with the placement's device pixel ratio; untouched edge pixels are left out, so
    // every pixel here is one the smooth paint draws. 32-bit: RGB32 for an opaque image, else
    // premultiplied ARGB32.
    const QImage &pixels() const { return m_pixels; }
    // Where the pixels go, in the view's device pixels.
    QRect deviceRect() const { return m_deviceRect; }
    // Their top-left corner in view coordinates.
    QPointF origin() const { return QPointF(m_deviceRect.topLeft()) / m_placement.devicePixelRatio; }

    // The pixels a rectangle drawn without antialiasing fills: those whose centres lie inside it.
    // At an edge exactly halfway through a pixel the paint engine rounds one way or the other;
    // `inward` leaves such a pixel out (pixels surely filled), else takes it in (perhaps filled).
    static QRect filledPixels(const QRectF &rect, bool inward);
    // The part of `level` (of an image whose level 0 is `baseSize`) that a paint draws into
    // `target`, a part of `imageRect` where the image is shown at `magnification`.
    static QRectF sourceRect(const QRectF &imageRect, const QRectF &target, double magnification,
                             const QSizeF &levelSize, const QSizeF &baseSize);

private:
    std::weak_ptr<const ImagePyramid> m_pyramid;
    Placement m_placement;
    QImage m_pixels;
    QRect m_deviceRect;
};

} // namespace mirvak
