#include "images/ImagePyramid.h"

#include <algorithm>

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

} // namespace

ImagePyramid::ImagePyramid(const QImage &image)
{
    if (image.isNull())
        return;
    QImage base = paintableImage(image);
    if (base.isNull())
        return; // out of memory for the conversion
    m_baseSize = QSizeF(base.size());
    m_levels.push_back(std::move(base));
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
    const int stepX = source.width() > 1 ? 1 : 0;
    const int stepY = source.height() > 1 ? 1 : 0;
    for (int y = 0; y < height; ++y) {
        const auto *row0 = reinterpret_cast<const uint32_t *>(source.constScanLine(2 * y * stepY + 0));
        const auto *row1 = reinterpret_cast<const uint32_t *>(source.constScanLine((2 * y + 1) * stepY));
        auto *out = reinterpret_cast<uint32_t *>(result.scanLine(y));
        for (int x = 0; x < width; ++x) {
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
    return result;
}

} // namespace mirvak
