#pragma once
// Small JPEG files for the GPS writer's tests, built from raw segments: a start-of-image marker, the
// segments given, a tiny scan and the end-of-image marker. Nothing is validated, so a test can
// break any one segment. The TIFF blocks come from TiffBlock; tiffBlock() pads one to an exact
// length (trailing zero bytes stay outside every structure).

#include "TiffBlock.h"

#include <QByteArray>
#include <QList>

#include <cstdint>

namespace mirvak::test {

struct GpsFixtures {
    // FF, the marker, the big-endian length (payload + 2, or `lengthField`) and the payload.
    static QByteArray segment(uint8_t marker, const QByteArray &payload);
    static QByteArray segmentWithLength(uint8_t marker, uint16_t lengthField, const QByteArray &payload);
    // A JFIF APP0 segment (version 1.1, no thumbnail).
    static QByteArray jfif();
    // An APP1 segment carrying "Exif\0\0" and the block.
    static QByteArray exif(const QByteArray &tiffBlock);
    // An APP1 segment carrying an XMP packet header and a little XML.
    static QByteArray xmp();
    // A start-of-scan segment, a few entropy-coded bytes (with a stuffed FF 00) and FF D9.
    static QByteArray scanAndEnd();
    // FF D8, the segments, scanAndEnd().
    static QByteArray jpeg(const QList<QByteArray> &segments);

    // A TIFF header with IFD0 at 8 holding `entries` SHORT entries (tags 0x0100, 0x0101, ...,
    // values 1, 2, ...), serialised in `order` and padded with zero bytes to `length` when given.
    static QByteArray tiffBlock(ByteOrder order, int entries, qsizetype length = 0);
};

} // namespace mirvak::test
