#pragma once
// Reduced copies of one image, each half the size of the one before. Painting a zoomed-out image
// samples the smallest level that is still at least as large as the target, so a fitted
// 24-megapixel photo is drawn from a level of about screen size instead of being filtered from the
// full image on every paint, and bilinear sampling never skips pixels.
//
// Level 0 is the image itself and is there from the start. The reduced levels are made on demand
// (makeLevel()), each straight from the nearest larger level that exists, and only the ones a zoom
// needs: a fitted photo has one reduced level, not a chain of them. Their sizes and pixels are the
// same whichever larger level they are made from (each is the 2×2 box-filtered half of the one
// before, computed band by band without keeping the levels in between). releaseReducedLevels()
// lets them go again once the image is no longer shown.
//
// Threads: the levels are a cache behind a const interface. Any thread may read a level or make
// one; making takes about 10 ms for a screen-sized level of a 24-megapixel photo, so it belongs on
// the decode pool, never on the GUI thread. Reading takes a lock held only to copy a QImage handle,
// never while pixels are computed.

#include <QImage>
#include <QSize>
#include <QSizeF>

#include <mutex>
#include <vector>

namespace mirvak {

class ImagePyramid
{
public:
    // No level is smaller than this scale of the image: the viewer never zooms further out than
    // this (its viewport checks that its least magnification is not below it).
    static constexpr double smallestScale = 0.01;

    // Which levels a new pyramid gets made at once.
    enum class Levels {
        all,      // every level down to smallestScale
        baseOnly, // level 0 alone; reduced levels are made when they are needed
    };

    ImagePyramid() = default;
    // Level 0 is the image itself, kept as it is in Format_RGB32, Format_ARGB32_Premultiplied or
    // Format_RGB888 and converted to one of the first two otherwise. The chain stops at the last
    // level not below smallestScale, or at one pixel. A failed conversion leaves the pyramid empty.
    explicit ImagePyramid(const QImage &image, Levels levels = Levels::all);
    // A stand-in: `picture` (a reduced decode) standing for an image of `fullSize`. Sizes and
    // scales are those of the full image (baseSize() is `fullSize`), so a paint scales the picture
    // to where the full image would be. When the picture has (within a pixel of rounding) the size
    // of one of the chain's levels, it is that level (firstLevel()) and the smaller ones are made
    // from it as usual; otherwise it is the only level. The levels above firstLevel() are never
    // made: base() is the picture. A null picture or an empty size leaves the pyramid empty.
    ImagePyramid(const QImage &picture, QSize fullSize);

    ImagePyramid(const ImagePyramid &) = delete;
    ImagePyramid &operator=(const ImagePyramid &) = delete;

    bool isEmpty() const { return m_sizes.empty(); }
    // True for a stand-in (see the constructor): level 0 is not the full image.
    bool isStandIn() const { return m_isStandIn; }
    // The largest level there is: 0, or for a stand-in the level its picture is.
    int firstLevel() const { return m_firstLevel; }
    // The number of levels in the chain, made or not.
    int levelCount() const { return int(m_sizes.size()); }
    QSize levelSize(int index) const { return m_sizes.at(size_t(index)); }
    // Level 0 (a stand-in's picture), always there in a pyramid that is not empty.
    const QImage &base() const { return m_base; }
    // A level when it has been made (firstLevel() always); a null image otherwise. Reduced levels are
    // 32-bit (RGB32, or premultiplied ARGB32 for an image with alpha).
    QImage level(int index) const;
    bool hasLevel(int index) const;
    // True when every level of the chain has been made.
    bool isComplete() const;
    // The bytes held by the reduced levels made so far.
    qint64 reducedLevelBytes() const;
    // The size of level 0, the unit of the scales below.
    QSizeF baseSize() const { return m_baseSize; }

    // The smallest level whose scale (level side / image side) on both axes is at least the
    // given device scale (magnification times device pixel ratio), made or not.
    int levelIndexFor(double deviceScale) const;
    // The level to paint while `index` is missing: the nearest made level larger than it
    // (firstLevel() at the least), or `index` itself when it is there.
    int nearestMadeLevel(int index) const;

    // Makes the level (when it is not there yet) from the nearest larger one that is, on the
    // calling thread and whichever TaskPools::decoding() threads are idle (leaving freeCores of them
    // out; speculative() ones for a lowered caller, TaskPools::tryStartHelper()), and returns it.
    // A level that cannot be allocated gives a null image and is not kept.
    // Slow: never the GUI thread.
    QImage makeLevel(int index) const;
    // Lets every reduced level go; they are made again when asked for.
    void releaseReducedLevels() const;

    // A 2×2 box-filtered half of an image (RGB32 or premultiplied ARGB32 stay so, RGB888 gives
    // RGB32, other formats are converted first); odd last rows and columns are dropped. Sides of 1
    // stay 1. A result of at least parallelHalvingPixels is made in bands, on the calling thread
    // and whichever TaskPools::decoding() threads are idle (leaving freeCores of them out); the
    // pixels are the same either way.
    static QImage halved(const QImage &image);

    static constexpr qint64 parallelHalvingPixels = qint64(1) << 20;
    // Pool threads a banded reduction leaves to others: of TaskPools::decoding()'s threads, the
    // calling thread and its helpers together take at most this many fewer.
    static constexpr int freeCores = 2;
    static constexpr int halvingBandRows = 64;

private:
    QImage m_base;
    QSizeF m_baseSize;
    bool m_isStandIn = false;
    int m_firstLevel = 0;
    std::vector<QSize> m_sizes;
    // The reduced levels (slot 0 stays null: level 0 is m_base), guarded by m_levelsMutex.
    mutable std::vector<QImage> m_levels;
    mutable std::mutex m_levelsMutex;
    // Held while a level is made, so that two threads asking at once make it once.
    mutable std::mutex m_makingMutex;
};

} // namespace mirvak
