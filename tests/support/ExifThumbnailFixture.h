#pragma once
// JPEG files that carry an Exif thumbnail, built in code: an APP1 segment right after the SOI whose
// little-endian TIFF block holds IFD0 (Orientation) chained to IFD1 (JPEGInterchangeFormat and
// JPEGInterchangeFormatLength, Exif 2.3, 4.6.5) and then the thumbnail's bytes. The offset and
// length written into IFD1 can be replaced to build broken files.

#include <QByteArray>

#include <cstdint>
#include <optional>

namespace mirvak::test {

struct ExifThumbnailLayout {
    uint16_t orientation = 1;
    std::optional<uint32_t> offsetField; // instead of the thumbnail's real offset
    std::optional<uint32_t> lengthField; // instead of its real length
    bool withIfd1 = true;                // false: IFD0 ends the chain
};

// `mainJpeg` (a complete JPEG) with an Exif APP1 that embeds `thumbnailJpeg`.
QByteArray withExifThumbnail(const QByteArray &mainJpeg, const QByteArray &thumbnailJpeg,
                             const ExifThumbnailLayout &layout = {});

} // namespace mirvak::test
