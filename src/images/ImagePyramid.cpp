#include "images/ImagePyramid.h"

#include "platform/TaskPools.h"

#include <QSemaphore>
#include <QThreadPool>

#include <algorithm>
#include <atomic>
#include <memory>
#include <new>

#include <cstdint>

namespace mirvak {

namespace {

// The formats a level 0 is kept in: the two the raster paint engine draws fastest, and packed RGB,
// which holds an opaque photo in three quarters of the memory.
bool isKeptFormat(QImage::Format format)
{
    return format == QImage::Format_RGB32 || format == QImage::Format_ARGB32_Premultiplied ||
           format == QImage::Format_RGB888;
}

QImage keptImage(const QImage &image)
{
    if (isKeptFormat(image.format()))
        return image;
    return image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied
                                                         : QImage::Format_RGB32);
}

QSize halfSize(const QSize &size)
{
    return QSize(std::max(1, size.width() / 2), std::max(1, size.height() / 2));
}

// Rows of one level: `bits` points at row `firstRow`, not necessarily at row 0 (a band of a level
// computed on the way down holds only the rows the band below needs).
struct Plane {
    const uchar *bits;
    qsizetype stride;
    int firstRow;
    QSize size;        // of the whole level
    int bytesPerPixel; // 3 (RGB888) or 4
};

// A pixel as a 32-bit word, 0xAARRGGBB; packed RGB is opaque.
template <int BytesPerPixel> inline uint32_t pixelAt(const uchar *row, int x)
{
    if constexpr (BytesPerPixel == 4) {
        return reinterpret_cast<const uint32_t *>(row)[x];
    } else {
        const uchar *p = row + 3 * x;
        return 0xff000000u | (uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | uint32_t(p[2]);
    }
}

// Rows [first, end) of the half of `source`, each pixel the rounded mean of its 2×2 block; `out`
// points at row `first` of the half, which is `width` pixels wide.
template <int BytesPerPixel>
void halveRows(const Plane &source, uchar *out, qsizetype outStride, int width, int first, int end)
{
    // A side of 1 uses its one row or column for both of a block's.
    const int stepX = source.size.width() > 1 ? 1 : 0;
    const int stepY = source.size.height() > 1 ? 1 : 0;
    const auto rowOf = [&source](int y) {
        return source.bits + qsizetype(y - source.firstRow) * source.stride;
    };
    for (int y = first; y < end; ++y) {
        const uchar *row0 = rowOf(2 * y * stepY);
        const uchar *row1 = rowOf((2 * y + 1) * stepY);
        auto *line = reinterpret_cast<uint32_t *>(out + qsizetype(y - first) * outStride);
        for (int x = 0; x < width; ++x) {
            const int x0 = 2 * x * stepX;
            const int x1 = (2 * x + 1) * stepX;
            const uint32_t a = pixelAt<BytesPerPixel>(row0, x0), b = pixelAt<BytesPerPixel>(row0, x1),
                           c = pixelAt<BytesPerPixel>(row1, x0), d = pixelAt<BytesPerPixel>(row1, x1);
            // Two channels at a time: bytes 0 and 2, then bytes 1 and 3, each sum fits in 10 bits.
            const uint32_t lowSum =
                (a & 0x00ff00ffu) + (b & 0x00ff00ffu) + (c & 0x00ff00ffu) + (d & 0x00ff00ffu) + 0x00020002u;
            const uint32_t highSum = ((a >> 8) & 0x00ff00ffu) + ((b >> 8) & 0x00ff00ffu) +
                                     ((c >> 8) & 0x00ff00ffu) + ((d >> 8) & 0x00ff00ffu) + 0x00020002u;
            line[x] = ((lowSum >> 2) & 0x00ff00ffu) | (((highSum >> 2) & 0x00ff00ffu) << 8);
        }
    }
}

// Rows [first, end) of the level `steps` halvings below `source`; sizes[k] is the size of the level
// k halvings below it. The levels in between are computed for these rows only, in buffers of the
// band's own, so their pixels are exactly those of halving level by level. False when a buffer
// cannot be allocated.
bool reduceRows(const Plane &source, const QSize *sizes, int steps, uchar *out, qsizetype outStride,
                int first, int end)
{
    if (steps == 1) {
        if (source.bytesPerPixel == 3)
            halveRows<3>(source, out, outStride, sizes[1].width(), first, end);
        else
            halveRows<4>(source, out, outStride, sizes[1].width(), first, end);
        return true;
    }
    const QSize above = sizes[steps - 1];
    const int aboveFirst = above.height() > 1 ? 2 * first : 0;
    const int aboveEnd = above.height() > 1 ? 2 * end : 1;
    const qsizetype aboveStride = qsizetype(above.width()) * 4;
    const std::unique_ptr<uchar[]> rows(new (std::nothrow)
                                            uchar[size_t(aboveStride) * size_t(aboveEnd - aboveFirst)]);
    if (!rows)
        return false;
    if (!reduceRows(source, sizes, steps - 1, rows.get(), aboveStride, aboveFirst, aboveEnd))
        return false;
    const Plane band{rows.get(), aboveStride, aboveFirst, above, 4};
    halveRows<4>(band, out, outStride, sizes[steps].width(), first, end);
    return true;
}

// The level `steps` halvings below `image` (a kept format), made in bands. A result whose first
// halving is at least parallelHalvingPixels is shared with the idle decode threads.
QImage reduce(const QImage &image, int steps)
{
    std::vector<QSize> sizes{image.size()};
    for (int step = 0; step < steps; ++step)
        sizes.push_back(halfSize(sizes.back()));
    const QSize target = sizes.back();
    QImage result(target,
                  image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    if (result.isNull())
        return result; // out of memory: the caller gets a null level
    // Raw pointers taken once: scanLine() on the result would touch its detach counter from every
    // thread below.
    const Plane source{image.constBits(), image.bytesPerLine(), 0, image.size(), image.depth() / 8};
    uchar *const out = result.bits();
    const qsizetype outStride = result.bytesPerLine();
    const int height = target.height();
    // Deeper reductions take fewer rows per band, so that the rows of the levels in between stay
    // small (a band of a level two halvings down holds 2 × bandRows rows of the level above).
    const int bandRows = std::max(8, ImagePyramid::halvingBandRows >> (steps - 1));
    const int bandCount = (height + bandRows - 1) / bandRows;
    std::atomic<int> nextBand{0};
    std::atomic<bool> failed{false};
    const auto takeBands = [&] {
        for (int band = nextBand.fetch_add(1); band < bandCount; band = nextBand.fetch_add(1)) {
            const int first = band * bandRows;
            const int end = std::min(height, first + bandRows);
            if (!reduceRows(source, sizes.data(), steps, out + qsizetype(first) * outStride, outStride, first,
                            end))
                failed = true;
        }
    };
    if (qint64(sizes[1].width()) * sizes[1].height() < ImagePyramid::parallelHalvingPixels) {
        takeBands();
        return failed ? QImage() : result;
    }
    // A large reduction sits between a decode and its first paint: its bands are shared with the
    // idle decode threads. The calling thread takes bands from a shared counter too, and a helper
    // joins only when a pool thread is free at this moment (tryStart), so the wait below is only
    // for helpers that are already running: a pool whose every thread reduces at once never waits
    // for work that no thread can take. The calling thread and its helpers leave freeCores of the
    // pool's threads out, so that cores stay for the GUI thread and the paint helpers it wakes: a
    // level is made just as a step's window paints.
    // Helpers of a lowered thread are lowered too (TaskPools::tryStartHelper()).
    QSemaphore helpersDone;
    const int maxHelpers = std::min(
        bandCount - 1, std::max(0, TaskPools::decoding()->maxThreadCount() - ImagePyramid::freeCores - 1));
    int helpers = 0;
    while (helpers < maxHelpers && nextBand.load() < bandCount &&
           TaskPools::tryStartHelper([&takeBands, &helpersDone] {
               takeBands();
               helpersDone.release();
           }))
        ++helpers;
    takeBands();
    helpersDone.acquire(helpers);
    return failed ? QImage() : result;
}

// The sizes of the levels of an image of `size`, down to the smallest magnification: no zoom ever
// samples a smaller one.
std::vector<QSize> chainOf(QSize size)
{
    std::vector<QSize> sizes{size};
    double scale = 1.0;
    while (scale / 2 >= ImagePyramid::smallestScale) {
        const QSize last = sizes.back();
        if (last.width() <= 1 && last.height() <= 1)
            break;
        sizes.push_back(halfSize(last));
        scale /= 2;
    }
    return sizes;
}

} // namespace

ImagePyramid::ImagePyramid(const QImage &image, Levels levels)
{
    if (image.isNull())
        return;
    QImage base = keptImage(image);
    if (base.isNull())
        return; // out of memory for the conversion
    m_base = std::move(base);
    m_baseSize = QSizeF(m_base.size());
    m_sizes = chainOf(m_base.size());
    m_levels.resize(m_sizes.size());
    if (levels == Levels::all) {
        for (int index = 1; index < levelCount(); ++index) {
            if (makeLevel(index).isNull())
                break; // out of memory: the larger levels still paint, only more slowly
        }
    }
}

ImagePyramid::ImagePyramid(const QImage &picture, QSize fullSize)
{
    if (picture.isNull() || fullSize.isEmpty())
        return;
    QImage base = keptImage(picture);
    if (base.isNull())
        return;
    m_base = std::move(base);
    m_baseSize = QSizeF(fullSize);
    m_isStandIn = true;
    m_sizes = chainOf(fullSize);
    // A DCT-scaled decode rounds its sides up, halving rounds them down.
    const auto near = [&](QSize level) {
        return std::abs(level.width() - m_base.width()) <= 1 &&
               std::abs(level.height() - m_base.height()) <= 1;
    };
    const auto at = std::find_if(m_sizes.begin(), m_sizes.end(), near);
    if (at == m_sizes.end()) {
        m_sizes.resize(1);
    } else {
        m_firstLevel = int(at - m_sizes.begin());
        m_sizes[size_t(m_firstLevel)] = m_base.size();
    }
    m_levels.resize(m_sizes.size());
}

QImage ImagePyramid::level(int index) const
{
    if (index == m_firstLevel)
        return m_base;
    if (index < m_firstLevel)
        return QImage();
    const std::lock_guard lock(m_levelsMutex);
    return index > 0 && size_t(index) < m_levels.size() ? m_levels[size_t(index)] : QImage();
}

bool ImagePyramid::hasLevel(int index) const
{
    return !level(index).isNull();
}

bool ImagePyramid::isComplete() const
{
    const std::lock_guard lock(m_levelsMutex);
    for (size_t index = size_t(m_firstLevel) + 1; index < m_levels.size(); ++index) {
        if (m_levels[index].isNull())
            return false;
    }
    return true;
}

qint64 ImagePyramid::reducedLevelBytes() const
{
    const std::lock_guard lock(m_levelsMutex);
    qint64 bytes = 0;
    for (const QImage &level : m_levels)
        bytes += level.sizeInBytes();
    return bytes;
}

int ImagePyramid::levelIndexFor(double deviceScale) const
{
    if (m_sizes.empty() || !(deviceScale > 0))
        return 0;
    int chosen = 0;
    for (int index = 1; index < levelCount(); ++index) {
        const QSize candidate = m_sizes[size_t(index)];
        if (candidate.width() < deviceScale * m_baseSize.width() ||
            candidate.height() < deviceScale * m_baseSize.height())
            break;
        chosen = index;
    }
    return chosen;
}

int ImagePyramid::nearestMadeLevel(int index) const
{
    const std::lock_guard lock(m_levelsMutex);
    for (int candidate = std::min(index, int(m_levels.size()) - 1); candidate > m_firstLevel; --candidate) {
        if (!m_levels[size_t(candidate)].isNull())
            return candidate;
    }
    return m_firstLevel;
}

QImage ImagePyramid::makeLevel(int index) const
{
    if (index <= m_firstLevel || index >= levelCount())
        return index == m_firstLevel ? m_base : QImage();
    const std::lock_guard making(m_makingMutex);
    int sourceIndex = nearestMadeLevel(index);
    if (sourceIndex == index) {
        if (QImage made = level(index); !made.isNull())
            return made;
    }
    QImage source = level(sourceIndex);
    if (source.isNull()) { // released meanwhile
        sourceIndex = m_firstLevel;
        source = m_base;
    }
    QImage made = reduce(source, index - sourceIndex);
    if (made.isNull())
        return made;
    const std::lock_guard lock(m_levelsMutex);
    m_levels[size_t(index)] = made;
    return made;
}

void ImagePyramid::releaseReducedLevels() const
{
    std::vector<QImage> released;
    {
        const std::lock_guard lock(m_levelsMutex);
        released.resize(m_levels.size());
        released.swap(m_levels);
    }
    // The pixels are freed here, outside the lock.
}

QImage ImagePyramid::halved(const QImage &image)
{
    if (image.isNull())
        return QImage();
    const QImage source = keptImage(image);
    if (source.isNull())
        return QImage();
    return reduce(source, 1);
}

} // namespace mirvak
