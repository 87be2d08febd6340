#pragma once
// The thumbnail a camera stores inside a JPEG file's Exif block (IFD1: JPEGInterchangeFormat and
// JPEGInterchangeFormatLength, Exif 2.3, 4.6.3 / 4.6.5), and the orientation of the main image
// (IFD0's Orientation), which that thumbnail shares.
//
// The JPEG's marker segments are walked from the start to the first Exif APP1 segment (never past
// the start of the scan); every offset and length comes from the file and is checked in 64-bit
// arithmetic against the bytes before it is used. A file with no such segment, a malformed Exif
// block, an IFD1 without both tags, or a thumbnail that does not lie wholly inside the Exif block
// or does not start like a JPEG gives nothing.
//
// Byte-level, no shared state, any thread; driven directly by a fuzzer.

#include <QByteArray>

#include <optional>

namespace mirvak {

class ExifThumbnail
{
public:
    struct Found {
        QByteArray jpeg;     // the embedded thumbnail's own bytes (a copy)
        int orientation = 1; // the main image's Exif orientation, 1-8
    };

    // The Exif APP1 payload ("Exif\0\0" and its TIFF structure) of the first Exif segment of a
    // JPEG file; nothing when `bytes` is not a JPEG or has none before its scan. Only the bytes up
    // to that segment's end are needed, so a file's head may be passed.
    static std::optional<QByteArray> exifPayload(const QByteArray &bytes);

    // The embedded thumbnail of `bytes` (a JPEG file, or the head of one).
    static std::optional<Found> find(const QByteArray &bytes);
    // The same, for an APP1 payload already found.
    static std::optional<Found> fromExifPayload(const QByteArray &payload);
};

} // namespace mirvak
