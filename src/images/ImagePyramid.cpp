#include "images/ImagePyramid.h"

#include "platform/TaskPools.h"

#include <QSemaphore>
#include <QThreadPool>

#include <algorithm>
#include <atomic>
#include <vector>

#include <cstdint>

namespace mirvak {

namespace {

// The formats the box filter and the raster paint engine handle fastest.
QImage paintableImage(const QImage &image)
{
    const QImage::Format format = image.format();
    if (format == QImage::Format_RGB32 || format == QImage::Format_ARGB32_Premultiplied)
        return image;
    return image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied
                                                         : QImage::Format_RGB32);
}

// Where halveRows() reads and writes; the halved image is `width` pixels wide.
struct Rows {
    const uchar *source;
    qsizetype sourceStride;
    bool stepsX; // false for a source one pixel wide: both columns of a block are that pixel
    bool stepsY;
    uchar *half;
    qsizetype halfStride;
    int width;
};

// Rows [first, end) of the half of a 32-bit image: each pixel the rounded mean of its 2×2 block.
void halveRows(const Rows &rows, int first, int end)
{
    const int stepX = rows.stepsX ? 1 : 0;
    const int stepY = rows.stepsY ? 1 : 0;
    for (int y = first; y < end; ++y) {
        const auto *row0 =
            reinterpret_cast<const uint32_t *>(rows.source + qsizetype(2 * y * stepY) * rows.sourceStride);
        const auto *row1 = reinterpret_cast<const uint32_t *>(rows.source + qsizetype((2 * y + 1) * stepY) *
                                                                                rows.sourceStride);
        auto *out = reinterpret_cast<uint32_t *>(rows.half + qsizetype(y) * rows.halfStride);
        for (int x = 0; x < rows.width; ++x) {
            const int x0 = 2 * x * stepX;
            const int x1 = (2 * x + 1) * stepX;
            const uint32_t a = row0[x0], b = row0[x1], c = row1[x0], d = row1[x1];
            // Two channels at a time: bytes 0 and 2, then bytes 1 and 3, each sum fits in 10 bits.
            const uint32_t lowSum =
                (a & 0x00ff00ffu) + (b & 0x00ff00ffu) + (c & 0x00ff00ffu) + (d & 0x00ff00ffu) + 0x00020002u;
            const uint32_t highSum = ((a >> 8) & 0x00ff00ffu) + ((b >> 8) & 0x00ff00ffu) +
                                     ((c >> 8) & 0x00ff00ffu) + ((d >> 8) & 0x00ff00ffu) + 0x00020002u;
            out[x] = ((lowSum >> 2) & 0x00ff00ffu) | (((highSum >> 2) & 0x00ff00ffu) << 8);
        }
    }
}

} // namespace

ImagePyramid::ImagePyramid(const QImage &image, Levels levels)
{
    if (image.isNull())
        return;
    QImage base = paintableImage(image);
    if (base.isNull())
        return; // out of memory for the conversion
    m_baseSize = QSizeF(base.size());
    m_levels.push_back(std::move(base));
    if (levels == Levels::all)
        addReducedLevels();
}

ImagePyramid ImagePyramid::completed() const
{
    if (m_complete || m_levels.empty())
        return *this;
    ImagePyramid complete;
    complete.m_baseSize = m_baseSize;
    complete.m_levels.push_back(m_levels.front()); // implicitly shared: no pixel is copied
    complete.addReducedLevels();
    return complete;
}

void ImagePyramid::addReducedLevels()
{
    m_complete = true;
    // Levels down to the smallest magnification: no zoom ever samples a smaller one.
    double scale = 1.0;
    while (scale / 2 >= smallestScale) {
        const QImage &last = m_levels.back();
        if (last.width() <= 1 && last.height() <= 1)
            break;
        QImage half = halved(last);
        if (half.isNull())
            break; // out of memory: the larger levels still paint, only more slowly
        m_levels.push_back(std::move(half));
        scale /= 2;
    }
}

int ImagePyramid::levelIndexFor(double deviceScale) const
{
    if (m_levels.empty() || !(deviceScale > 0))
        return 0;
    int chosen = 0;
    for (int index = 1; index < levelCount(); ++index) {
        const QImage &candidate = m_levels[size_t(index)];
        if (candidate.width() < deviceScale * m_baseSize.width() ||
            candidate.height() < deviceScale * m_baseSize.height())
            break;
        chosen = index;
    }
    return chosen;
}

QImage ImagePyramid::halved(const QImage &image)
{
    if (image.isNull())
        return QImage();
    const QImage source = paintableImage(image);
    const int width = std::max(1, source.width() / 2);
    const int height = std::max(1, source.height() / 2);
    QImage result(width, height, source.format());
    if (result.isNull())
        return result; // out of memory: the caller gets a null level
    // Raw pointers taken once: scanLine() on the result would touch its detach counter from every
    // thread below.
    const Rows rows{source.constBits(),
                    source.bytesPerLine(),
                    source.width() > 1,
                    source.height() > 1,
                    result.bits(),
                    result.bytesPerLine(),
                    width};
    if (qint64(width) * height < parallelHalvingPixels) {
        halveRows(rows, 0, height);
        return result;
    }
    // The first level of a large photo is most of the pyramid's work and sits between its decode
    // and its first paint: its bands are shared with the idle decode threads. The calling thread
    // takes bands from a shared counter too, and a helper joins only when a pool thread is free at
    // this moment (tryStart), so the wait below is only for helpers that are already running: a
    // pool whose every thread halves at once never waits for work that no thread can take.
    const int bandCount = (height + halvingBandRows - 1) / halvingBandRows;
    std::atomic<int> nextBand{0};
    QSemaphore helpersDone;
    const auto takeBands = [&rows, height, bandCount, &nextBand] {
        for (int band = nextBand.fetch_add(1); band < bandCount; band = nextBand.fetch_add(1)) {
            const int first = band * halvingBandRows;
            halveRows(rows, first, std::min(height, first + halvingBandRows));
        }
    };
    QThreadPool *pool = TaskPools::decoding();
    int helpers = 0;
    while (helpers < bandCount - 1 && nextBand.load() < bandCount &&
           pool->tryStart([&takeBands, &helpersDone] {
               takeBands();
               helpersDone.release();
           }))
        ++helpers;
    takeBands();
    helpersDone.acquire(helpers);
    return result;
}

} // namespace mirvak
