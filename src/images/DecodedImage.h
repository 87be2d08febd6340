#pragma once
// A decoded image ready to paint: the full image in a paint format (32-bit, one image pixel per
// device-independent pixel) and its reduced levels (ImagePyramid), made together on the decode
// pool. It is what a decode hands out, what the preload cache keeps, what the document publishes
// and what the image view paints, so a preloaded photo needs no pixel work on the GUI thread.
//
// An image kept ahead of need (a preloaded neighbour) may be prepared with level 0 alone
// (ImagePyramid::Levels::baseOnly); completed() makes its levels when it is about to be shown. The
// preload cache hands out only complete images.
//
// A cheap handle: copies share one immutable set of levels (std::shared_ptr), on any thread. The
// levels live as long as the last copy does, so they go when the view has moved on to another
// image, the document has published another one and the cache has let the load go.
//
// Identity, not contents, tells two images apart (isSameAs()): a new decode of the same file is a
// new image for the view, even when every pixel is equal.

#include "images/ImagePyramid.h"

#include <QImage>
#include <QSize>

#include <memory>
#include <optional>

namespace mirvak {

class DecodedImage
{
public:
    // No image.
    DecodedImage() = default;

    // Converts the image to its paint format and builds its levels. Slow (about 50 ms for
    // 24 megapixels): call it on the decode pool, never on the GUI thread. A null image, or one
    // whose conversion cannot be allocated, gives no image.
    static DecodedImage prepare(QImage image, ImagePyramid::Levels levels = ImagePyramid::Levels::all);
    // The same for a decoder's answer: nothing stays nothing, and an image that cannot be prepared
    // counts as one that cannot be decoded.
    static std::optional<DecodedImage> prepare(std::optional<QImage> decoded,
                                               ImagePyramid::Levels levels = ImagePyramid::Levels::all);

    // Whether the reduced levels are there (always, for an image prepared with all of them).
    bool isComplete() const { return m_pyramid && m_pyramid->isComplete(); }
    // This image when it is complete (or null); otherwise a new image of the same pixels (shared,
    // not copied) with its reduced levels made now. Slow: the decode pool only.
    DecodedImage completed() const;

    bool isNull() const { return !m_pyramid; }
    // The full-size image (level 0); a null image without one.
    const QImage &image() const;
    QSize size() const { return image().size(); }
    int width() const { return image().width(); }
    int height() const { return image().height(); }

    // The levels; empty without an image.
    const ImagePyramid &pyramid() const;
    // The shared levels themselves, so that an owner can tell (with a weak pointer) when the last
    // holder has let them go.
    const std::shared_ptr<const ImagePyramid> &sharedPyramid() const { return m_pyramid; }

    // True for copies of one prepared image, and for two images without one.
    bool isSameAs(const DecodedImage &other) const { return m_pyramid == other.m_pyramid; }

private:
    explicit DecodedImage(std::shared_ptr<const ImagePyramid> pyramid) : m_pyramid(std::move(pyramid)) {}

    std::shared_ptr<const ImagePyramid> m_pyramid;
};

} // namespace mirvak
