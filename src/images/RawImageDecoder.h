#pragma once
// The RAW half of decodeImage(): LibRaw (its thread-safe build) develops the full raw image from
// the file's bytes, already read by the caller: LibRaw never opens the file itself, so it never
// opens anything that is not a regular file, nor blocks on one. Any thread; one LibRaw instance
// per call.

#include <QByteArray>
#include <QImage>

#include <optional>

namespace mirvak {

class RawImageDecoder
{
public:
    // The developed image (camera white balance, sRGB, 8 bits, orientation applied), or nothing
    // when LibRaw cannot open, unpack or develop the data, or when the raw image claims more than
    // `maxPixels` pixels.
    static std::optional<QImage> decode(const QByteArray &bytes, qint64 maxPixels);
};

} // namespace mirvak
