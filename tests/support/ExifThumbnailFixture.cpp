/*
 * Builds the Exif block as TIFF bytes with offsets worked out in advance, wraps it in an APP1
 * segment and splices that into the main JPEG. Replaced offset or length fields change only what
 * IFD1 claims, while the thumbnail bytes stay where they are.
 */
#include "ExifThumbnailFixture.h"

#include "ImageFixtures.h"

namespace mirvak::test {
namespace {

void appendEntry(QByteArray &out, uint16_t tag, uint16_t type, uint32_t value)
{
    appendU16(out, tag);
    appendU16(out, type);
    appendU32(out, 1);
    // A SHORT fills only half of the four-byte value field; the zero padding keeps each entry at
    // 12 bytes, which the offsets below rely on.
    if (type == 3) {
        appendU16(out, uint16_t(value));
        appendU16(out, 0);
    } else {
        appendU32(out, value);
    }
}

} // namespace

QByteArray withExifThumbnail(const QByteArray &mainJpeg, const QByteArray &thumbnailJpeg,
                             const ExifThumbnailLayout &layout)
{
    // TIFF header (8) | IFD0: count, one entry, next (18) | IFD1: count, two entries, next (30) |
    // thumbnail.
    constexpr uint32_t ifd0 = 8;
    constexpr uint32_t ifd1 = ifd0 + 2 + 12 + 4;
    // Counted from the TIFF header, not the file start: ifd1 is 8 + 18 = 26, so the thumbnail
    // begins at 26 + 30 = 56.
    constexpr uint32_t thumbnailOffset = ifd1 + 2 + 24 + 4;
    QByteArray tiff("II*\0", 4);
    appendU32(tiff, ifd0);
    appendU16(tiff, 1);
    appendEntry(tiff, 0x0112, 3, layout.orientation);
    appendU32(tiff, layout.withIfd1 ? ifd1 : 0);
    if (layout.withIfd1) {
        appendU16(tiff, 2);
        appendEntry(tiff, 0x0201, 4, layout.offsetField.value_or(thumbnailOffset));
        appendEntry(tiff, 0x0202, 4, layout.lengthField.value_or(uint32_t(thumbnailJpeg.size())));
        appendU32(tiff, 0);
        tiff.append(thumbnailJpeg);
    }
    const QByteArray payload = QByteArray("Exif\0\0", 6) + tiff;
    QByteArray segment("\xFF\xE1", 2);
    // The segment length counts its own two bytes but not the marker, and is big-endian even
    // though the TIFF block is little-endian.
    const int length = int(payload.size()) + 2;
    segment.append(char(length >> 8));
    segment.append(char(length & 0xFF));
    segment.append(payload);
    return mainJpeg.left(2) + segment + mainJpeg.mid(2);
}

} // namespace mirvak::test
