#include "thumbnails/ExifThumbnail.h"

#include "platform/JpegSegmentWalker.h"
#include "platform/TiffReader.h"

#include <cstdint>
#include <span>

namespace mirvak {
namespace {

constexpr uint16_t kOrientationTag = 0x0112;
constexpr uint16_t kThumbnailOffsetTag = 0x0201; // JPEGInterchangeFormat
constexpr uint16_t kThumbnailLengthTag = 0x0202; // JPEGInterchangeFormatLength
constexpr int64_t kExifHeader = 6;               // "Exif\0\0"

// The header's rules for a thumbnail look-up: fill bytes are skipped, RST0-7 and TEM are passed
// over, and any byte that breaks the structure ends the look-up with nothing.
constexpr JpegSegmentWalker::Rules kHeaderRules{
    .fillBytes = JpegSegmentWalker::Rules::FillBytes::skip,
    .zeroMarkerIsMalformed = false,
    .standaloneMarkers = true,
    .strayBytesEndHeader = false,
};

// The value of a one-value SHORT or LONG entry; -1 for any other shape.
int64_t unsignedValue(const TiffReader &reader, const TiffReader::Entry *entry)
{
    if (!entry || entry->count != 1)
        return -1;
    if (entry->type == 3)
        return reader.u16(entry->offset);
    if (entry->type == 4)
        return reader.u32(entry->offset);
    return -1;
}

} // namespace

std::optional<QByteArray> ExifThumbnail::exifPayload(const QByteArray &bytes)
{
    const std::span<const uint8_t> data(reinterpret_cast<const uint8_t *>(bytes.constData()),
                                        size_t(bytes.size()));
    if (data.size() < 4 || !JpegSegmentWalker::startsWithImageMarker(data))
        return std::nullopt;
    // The first Exif segment before the scan; the walk's end (scan, end of image, end of the
    // bytes, a malformed or cut-off segment) means there is none.
    JpegSegmentWalker walker(data, kHeaderRules);
    while (const std::optional<JpegSegmentWalker::Segment> segment = walker.next()) {
        if (segment->marker == JpegSegmentWalker::kApp1 && segment->payloadLength > kExifHeader &&
            walker.payloadStartsWith(*segment, kExifIdentifier))
            return bytes.mid(qsizetype(segment->payload), qsizetype(segment->payloadLength));
    }
    return std::nullopt;
}

std::optional<ExifThumbnail::Found> ExifThumbnail::find(const QByteArray &bytes)
{
    const std::optional<QByteArray> payload = exifPayload(bytes);
    if (!payload)
        return std::nullopt;
    return fromExifPayload(*payload);
}

std::optional<ExifThumbnail::Found> ExifThumbnail::fromExifPayload(const QByteArray &payload)
{
    if (payload.size() <= kExifHeader || !payload.startsWith(QByteArray("Exif\0\0", 6)))
        return std::nullopt;
    const std::span<const uint8_t> tiff(reinterpret_cast<const uint8_t *>(payload.constData()) + kExifHeader,
                                        size_t(payload.size() - kExifHeader));
    try {
        const TiffReader reader(tiff, 0);
        const int64_t ifd0Position = reader.u32(4);
        const std::vector<TiffReader::Entry> ifd0 = reader.entries(ifd0Position);

        Found found;
        try {
            const std::vector<int64_t> values = reader.shorts(kOrientationTag, ifd0);
            if (values.size() == 1 && values[0] >= 1 && values[0] <= 8)
                found.orientation = int(values[0]);
        } catch (const TiffReader::Malformed &) {
            // no usable orientation: shown as stored
        }

        // IFD1 follows IFD0's entry table; entries() has checked that its position field is inside.
        const int64_t ifd1Position = reader.u32(ifd0Position + 2 + 12 * int64_t(ifd0.size()));
        if (ifd1Position == 0 || ifd1Position == ifd0Position)
            return std::nullopt;
        const std::vector<TiffReader::Entry> ifd1 = reader.entries(ifd1Position);
        const int64_t offset = unsignedValue(reader, TiffReader::find(kThumbnailOffsetTag, ifd1));
        const int64_t length = unsignedValue(reader, TiffReader::find(kThumbnailLengthTag, ifd1));
        const int64_t size = int64_t(tiff.size());
        // Both values are at most 2^32 - 1: their sum cannot overflow 64 bits.
        if (offset <= 0 || length < 4 || offset > size || length > size - offset)
            return std::nullopt;
        if (!JpegSegmentWalker::startsWithImageMarker(tiff.subspan(size_t(offset), size_t(length))))
            return std::nullopt;
        found.jpeg = QByteArray(reinterpret_cast<const char *>(tiff.data()) + offset, qsizetype(length));
        return found;
    } catch (const TiffReader::Malformed &) {
        return std::nullopt;
    }
}

} // namespace mirvak
