#pragma once
// A decoded image ready to paint: the full image in a paint format (one image pixel per
// device-independent pixel; 32-bit, or packed RGB for an opaque photo) and its reduced levels
// (ImagePyramid). It is what a decode hands out, what the preload cache keeps, what the document
// publishes and what the image view paints.
//
// Level 0 is made with the decode, on the decode pool. The reduced levels are made on demand, only
// those a zoom needs, also on the decode pool (ImagePyramid::makeLevel): the window makes the one
// its view will paint before it shows a new image, and the view makes any other one it comes to
// need. The view lets them go when it moves on to another image, so a photo kept ahead of need or
// stepped away from holds level 0 alone.
//
// A cheap handle: copies share one set of levels (std::shared_ptr), on any thread. Level 0 lives as
// long as the last copy does, so it goes when the view has moved on to another image, the document
// has published another one and the cache has let the load go.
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

    // Converts the image to its paint format when it is in another one, and makes the levels
    // asked for (by default none: they are made when a zoom needs them). Slow for a large image that
    // needs converting or all its levels: call it on the decode pool, never on the GUI thread. A
    // null image, or one whose conversion cannot be allocated, gives no image.
    static DecodedImage prepare(QImage image, ImagePyramid::Levels levels = ImagePyramid::Levels::baseOnly);
    // The same for a decoder's answer: nothing stays nothing, and an image that cannot be prepared
    // counts as one that cannot be decoded.
    static std::optional<DecodedImage> prepare(std::optional<QImage> decoded,
                                               ImagePyramid::Levels levels = ImagePyramid::Levels::baseOnly);

    // A stand-in for an image of `fullSize` still being decoded: `picture` (a reduced decode of
    // it) painted where the full image will be (ImagePyramid's stand-in). It has the full image's
    // size, so a view fits and zooms it as the full image; image() is the reduced picture. It is
    // shown until the full image replaces it, and is never kept or handed out as that image. No
    // image when the picture is null or the size empty.
    static DecodedImage standIn(QImage picture, QSize fullSize);
    bool isStandIn() const { return m_pyramid && m_pyramid->isStandIn(); }

    // Whether every reduced level has been made.
    bool isComplete() const { return m_pyramid && m_pyramid->isComplete(); }

    bool isNull() const { return !m_pyramid; }
    // The full-size image (level 0; for a stand-in, its reduced picture); a null image without one.
    const QImage &image() const;
    // The size of the full image, a stand-in's too; empty without an image.
    QSize size() const { return m_pyramid ? m_pyramid->baseSize().toSize() : QSize(); }
    int width() const { return size().width(); }
    int height() const { return size().height(); }

    // The levels; empty without an image. Making or releasing a reduced level (const: the levels
    // are a cache) is seen by every copy.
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
