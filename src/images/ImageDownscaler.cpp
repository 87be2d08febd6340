#include "images/ImageDownscaler.h"

#include <QColorSpace>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace mirvak {
namespace {

constexpr uint32_t kOne = 1u << 16; // weights are 16.16 fixed point, each target's summing to kOne

// For each target index, the source pixels it covers and their weights.
struct Taps {
    std::vector<int> first;       // first source index, per target index
    std::vector<int> start;       // offset into `weights`, per target index, plus the end
    std::vector<uint32_t> weights;
};

Taps tapsFor(int source, int target)
{
    Taps taps;
    taps.first.reserve(target);
    taps.start.reserve(target + 1);
    // Target i covers [i * source, (i + 1) * source) in units of 1 / target source pixels.
    for (int i = 0; i < target; ++i) {
        const int64_t begin = int64_t(i) * source;
        const int64_t end = begin + source;
        const int firstPixel = int(begin / target);
        const int lastPixel = int((end - 1) / target);
        taps.first.push_back(firstPixel);
        taps.start.push_back(int(taps.weights.size()));
        int64_t sum = 0;
        for (int pixel = firstPixel; pixel <= lastPixel; ++pixel) {
            const int64_t overlap =
                std::min(end, int64_t(pixel + 1) * target) - std::max(begin, int64_t(pixel) * target);
            const auto weight = uint32_t((overlap * kOne + source / 2) / source);
            taps.weights.push_back(weight);
            sum += weight;
        }
        // What rounding left over goes to the largest share, so that every target's weights sum
        // to exactly one and a flat colour stays exactly that colour.
        const auto heaviest = std::max_element(taps.weights.begin() + taps.start.back(), taps.weights.end());
        *heaviest = uint32_t(int64_t(*heaviest) + int64_t(kOne) - sum);
    }
    taps.start.push_back(int(taps.weights.size()));
    return taps;
}

// The two hot loops, apart so that the compiler knows the buffers never overlap. Blocks of a fixed
// 16 bytes let it use vector instructions without a loop epilogue, which it does at -O2 too.
constexpr int kBlock = 16;

// A pixel's four channels side by side, for the reduction across (GCC and Clang vector types).
using FourChannels = uint32_t __attribute__((vector_size(16)));
using FourNarrow = uint16_t __attribute__((vector_size(8)));
using FourBytes = uint8_t __attribute__((vector_size(4)));

void addWeighted(const uchar *__restrict row, uint32_t weight, uint32_t *__restrict sums, int count)
{
    int i = 0;
    for (; i + kBlock <= count; i += kBlock) {
        for (int j = 0; j < kBlock; ++j)
            sums[i + j] += row[i + j] * weight;
    }
    for (; i < count; ++i)
        sums[i] += row[i] * weight;
}

void narrow(const uint32_t *__restrict sums, uint16_t *__restrict narrowed, int count)
{
    int i = 0;
    for (; i + kBlock <= count; i += kBlock) {
        for (int j = 0; j < kBlock; ++j)
            narrowed[i + j] = uint16_t((sums[i + j] + 128) >> 8);
    }
    for (; i < count; ++i)
        narrowed[i] = uint16_t((sums[i] + 128) >> 8);
}

} // namespace

QImage ImageDownscaler::downscaled(const QImage &image, const QSize &size)
{
    if (image.isNull() || size.isEmpty())
        return {};
    if (size.width() > image.width() || size.height() > image.height())
        return image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);

    QImage source = image;
    if (source.format() != QImage::Format_RGB32 && source.format() != QImage::Format_ARGB32_Premultiplied)
        source = converted(source, source.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied
                                                            : QImage::Format_RGB32);
    if (source.isNull())
        return {};
    if (size == source.size())
        return source;

    const int sourceWidth = source.width();
    const int sourceHeight = source.height();
    const int width = size.width();
    const int height = size.height();
    const Taps across = tapsFor(sourceWidth, width);
    const Taps down = tapsFor(sourceHeight, height);

    QImage result(size, source.format());
    if (result.isNull())
        return {};

    // Columns first: each target row is a weighted sum of whole source rows, byte by byte (the four
    // channels of a pixel are four bytes; which is which does not matter to a mean), kept at 16
    // bits a channel (value × 256) for the second pass.
    const int rowBytes = sourceWidth * 4;
    std::vector<uint32_t> sums(static_cast<size_t>(rowBytes));
    std::vector<uint16_t> narrowed(static_cast<size_t>(rowBytes));
    for (int y = 0; y < height; ++y) {
        std::fill(sums.begin(), sums.end(), 0u);
        for (int k = down.start[y]; k < down.start[y + 1]; ++k) {
            const uint32_t weight = down.weights[k];
            addWeighted(source.constScanLine(down.first[y] + (k - down.start[y])), weight, sums.data(),
                        rowBytes);
        }
        narrow(sums.data(), narrowed.data(), rowBytes);

        uchar *out = result.scanLine(y);
        for (int x = 0; x < width; ++x) {
            FourChannels channels = {0, 0, 0, 0};
            const uint16_t *pixel = narrowed.data() + size_t(across.first[x]) * 4;
            for (int k = across.start[x]; k < across.start[x + 1]; ++k, pixel += 4) {
                FourNarrow narrow;
                std::memcpy(&narrow, pixel, sizeof narrow);
                // At most 65280 × 65536 a channel: within 32 bits.
                channels += __builtin_convertvector(narrow, FourChannels) * across.weights[k];
            }
            channels = (channels + (1u << 23)) >> 24;
            const auto bytes = __builtin_convertvector(channels, FourBytes);
            std::memcpy(out + 4 * x, &bytes, sizeof bytes);
        }
    }
    if (source.format() == QImage::Format_RGB32) {
        // The unused byte of RGB32 is 0xff by convention; means of 0xff are 0xff, but keep it exact.
        for (int y = 0; y < height; ++y) {
            auto *line = reinterpret_cast<QRgb *>(result.scanLine(y));
            for (int x = 0; x < width; ++x)
                line[x] |= 0xff000000u;
        }
    }
    result.setDevicePixelRatio(image.devicePixelRatio());
    return result;
}

QImage ImageDownscaler::converted(const QImage &image, QImage::Format format)
{
    if (image.isNull() || image.format() == format)
        return image;
    QImage result(image.size(), format);
    if (result.isNull())
        return {};
    const QList<QRgb> colours = image.colorTable();
    for (int y = 0; y < image.height(); ++y) {
        // A single row is converted by the calling thread.
        QImage row(image.constScanLine(y), image.width(), 1, image.bytesPerLine(), image.format());
        if (!colours.isEmpty())
            row.setColorTable(colours);
        const QImage done = row.convertToFormat(format);
        if (done.isNull())
            return {};
        std::memcpy(result.scanLine(y), done.constScanLine(0),
                    size_t(std::min(done.bytesPerLine(), result.bytesPerLine())));
    }
    result.setDevicePixelRatio(image.devicePixelRatio());
    result.setColorSpace(image.colorSpace());
    return result;
}

} // namespace mirvak
