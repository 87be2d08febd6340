#pragma once
// Reduced copies of one image, each half the size of the one before. Painting a zoomed-out image
// samples the smallest level that is still at least as large as the target, so a fitted
// 24-megapixel photo is drawn from a level of about screen size instead of being filtered from the
// full image on every paint, and bilinear sampling never skips pixels.
//
// A plain value of QImages (no QPixmap): any thread may build one. Building takes about 50 ms for
// 24 megapixels (more when the image first needs a full-size format conversion), so it belongs on
// the decode pool, next to the decode (see DecodedImage); the GUI thread only reads finished ones.

#include <QImage>
#include <QSizeF>

#include <vector>

namespace mirvak {

class ImagePyramid
{
public:
    // No level is smaller than this scale of the image: the viewer never zooms further out than
    // this (its viewport checks that its least magnification is not below it).
    static constexpr double smallestScale = 0.01;

    // Which levels a new pyramid gets.
    enum class Levels {
        all,      // every level down to smallestScale
        baseOnly, // level 0 alone: an image kept ahead of need, reduced once it is shown (completed())
    };

    ImagePyramid() = default;
    // Level 0 is the image itself (converted to a 32-bit format when it is in another one); the
    // chain stops at the last level not below smallestScale, or at one pixel. A level that cannot
    // be allocated ends the chain there; level 0 failing leaves the pyramid empty.
    explicit ImagePyramid(const QImage &image, Levels levels = Levels::all);

    // True when the reduced levels have been made (or the image needs none): a baseOnly pyramid
    // is not complete.
    bool isComplete() const { return m_complete; }
    // A complete pyramid of the same level 0 (its pixels shared, not copied): this one when it is
    // complete, otherwise one with the reduced levels made now. Slow like the constructor.
    ImagePyramid completed() const;

    bool isEmpty() const { return m_levels.empty(); }
    int levelCount() const { return int(m_levels.size()); }
    const QImage &level(int index) const { return m_levels.at(size_t(index)); }
    // The size of level 0, the unit of the scales below.
    QSizeF baseSize() const { return m_baseSize; }

    // The smallest level whose scale (level side / image side) on both axes is at least the
    // given device scale (magnification times device pixel ratio).
    int levelIndexFor(double deviceScale) const;

    // A 2×2 box-filtered half of a 32-bit image (RGB32 or premultiplied ARGB32); odd last rows and
    // columns are dropped. Sides of 1 stay 1. A half of at least parallelHalvingPixels is made in
    // bands of halvingBandRows rows, on the calling thread and whichever TaskPools::decoding()
    // threads are idle; the pixels are the same either way.
    static QImage halved(const QImage &image);

    static constexpr qint64 parallelHalvingPixels = qint64(1) << 20;
    static constexpr int halvingBandRows = 64;

private:
    void addReducedLevels();

    std::vector<QImage> m_levels;
    bool m_complete = false;
    QSizeF m_baseSize;
};

} // namespace mirvak
