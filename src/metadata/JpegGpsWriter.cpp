#include "metadata/JpegGpsWriter.h"

#include "platform/ByteCursor.h"
#include "platform/JpegSegmentWalker.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <vector>

namespace mirvak {
namespace {

// The TIFF block written when the file has none: little-endian, an empty IFD0 at 8, no next IFD.
constexpr uint8_t kMinimalTiffBlock[14] = {'I', 'I', 0x2A, 0, 0x08, 0, 0, 0, 0, 0, 0, 0, 0, 0};

constexpr int64_t kEntrySize = 12;
// The GPS IFD (count, five entries, next link) and the two coordinates' rationals.
constexpr int64_t kGpsIfdSize = 2 + 5 * kEntrySize + 4;
constexpr int64_t kCoordinateSize = 24;
// FF E1, the length field and the Exif identifier in front of the TIFF block.
constexpr int64_t kSegmentHeaderSize = 10;

// The header's rules for a rewrite: fill bytes and stuffed zeros are not skipped (a file that
// needs them is left alone), every marker but SOS and EOI has a length, and the first byte that is
// not a marker, or a tail too short for one, ends the header.
constexpr JpegSegmentWalker::Rules kHeaderRules{
    .fillBytes = JpegSegmentWalker::Rules::FillBytes::fail,
    .zeroMarkerIsMalformed = true,
    .standaloneMarkers = false,
    .strayBytesEndHeader = true,
};

struct ExifSegment {
    int64_t start = 0; // the segment's FF E1
    int64_t end = 0;   // the first byte after it
};

// Walks the header segments up to the start of scan (JPEG, ITU T.81 B.1.1). Nothing when the file
// cannot be reworked; otherwise the Exif APP1 segment, if there is exactly one.
std::optional<std::optional<ExifSegment>> scanSegments(const ByteCursor &file)
{
    if (file.size() < 4 || !JpegSegmentWalker::startsWithImageMarker(file.bytes()))
        return std::nullopt;
    JpegSegmentWalker walker(file.bytes(), kHeaderRules);
    std::optional<ExifSegment> found;
    while (const std::optional<JpegSegmentWalker::Segment> segment = walker.next()) {
        if (segment->marker != JpegSegmentWalker::kApp1 ||
            !walker.payloadStartsWith(*segment, kExifIdentifier))
            continue;
        if (found)
            return std::nullopt; // two Exif blocks: which one counts is anyone's guess
        found = ExifSegment{segment->start, segment->end};
    }
    if (walker.end() == JpegSegmentWalker::End::malformed)
        return std::nullopt;
    return found;
}

// The TIFF header of the block to rework: byte order, 42, and an IFD0 that fits.
struct TiffHeader {
    bool little = true;
    int64_t ifd0 = 0;
    int64_t count = 0;        // IFD0's entries
    int64_t linkPosition = 0; // IFD0's next-IFD link
};

std::optional<TiffHeader> readTiffHeader(const ByteCursor &block)
{
    if (block.size() < 8)
        return std::nullopt;
    TiffHeader header;
    if (block.matches(0, std::array<uint8_t, 2>{'I', 'I'}))
        header.little = true;
    else if (block.matches(0, std::array<uint8_t, 2>{'M', 'M'}))
        header.little = false;
    else
        return std::nullopt;
    if (block.u16(2, header.little) != 42)
        return std::nullopt;
    header.ifd0 = *block.u32(4, header.little);
    if (header.ifd0 < 8 || !block.fits(header.ifd0, 2))
        return std::nullopt;
    header.count = *block.u16(header.ifd0, header.little);
    header.linkPosition = header.ifd0 + 2 + kEntrySize * header.count;
    if (!block.fits(header.ifd0, 2 + kEntrySize * header.count + 4))
        return std::nullopt;
    return header;
}

// IFD0's entries as opaque 12-byte units, without any GPS pointer (its old IFD stays in the block,
// unreferenced).
std::vector<std::span<const uint8_t>> entriesWithoutGps(const ByteCursor &block, const TiffHeader &header)
{
    std::vector<std::span<const uint8_t>> entries;
    entries.reserve(size_t(header.count) + 1);
    for (int64_t i = 0; i < header.count; ++i) {
        const int64_t at = header.ifd0 + 2 + kEntrySize * i;
        if (block.u16(at, header.little) != JpegGpsWriter::kGpsIfdPointerTag)
            entries.push_back(block.slice(at, kEntrySize));
    }
    return entries;
}

// Where the appended structures go in the rebuilt block.
struct Layout {
    int64_t oldLength = 0;
    int64_t newIfd0 = 0;
    int64_t gpsIfd = 0;
    int64_t rationals = 0;
    int64_t newLength = 0;
    int64_t segmentLength = 0;
};

Layout layoutFor(const ByteCursor &block, int64_t keptEntries)
{
    Layout layout;
    layout.oldLength = block.size();
    layout.newIfd0 = layout.oldLength + (layout.oldLength % 2); // a pad byte keeps IFD0 on a word boundary
    layout.gpsIfd = layout.newIfd0 + 2 + kEntrySize * (keptEntries + 1) + 4;
    layout.rationals = layout.gpsIfd + kGpsIfdSize;
    layout.newLength = layout.rationals + 2 * kCoordinateSize;
    layout.segmentLength = layout.newLength + 8;
    return layout;
}

bool isValidCoordinate(double latitude, double longitude)
{
    return latitude >= -90.0 && latitude <= 90.0 && longitude >= -180.0 && longitude <= 180.0;
}

void appendAscii(QByteArray &out, char letter)
{
    out.append(letter);
    out.append(3, '\0');
}

void appendEntry(QByteArray &out, uint16_t tag, uint16_t type, uint32_t count, bool little)
{
    JpegGpsWriter::appendTiff16(out, tag, little);
    JpegGpsWriter::appendTiff16(out, type, little);
    JpegGpsWriter::appendTiff32(out, count, little);
}

void appendRationals(QByteArray &out, double value, bool little)
{
    for (const uint32_t number : JpegGpsWriter::gpsRationals(value))
        JpegGpsWriter::appendTiff32(out, number, little);
}

void appendBytes(QByteArray &out, std::span<const uint8_t> bytes)
{
    out.append(reinterpret_cast<const char *>(bytes.data()), qsizetype(bytes.size()));
}

// The new IFD0: the kept entries and the GPS pointer, ordered by tag (equal tags keep their
// order), then the old next-IFD link.
void appendNewIfd0(QByteArray &tiff, const ByteCursor &block, const TiffHeader &header,
                   std::vector<std::span<const uint8_t>> entries, const Layout &layout)
{
    const bool little = header.little;
    const int64_t kept = int64_t(entries.size());
    QByteArray pointer;
    appendEntry(pointer, JpegGpsWriter::kGpsIfdPointerTag, 4, 1, little);
    JpegGpsWriter::appendTiff32(pointer, uint32_t(layout.gpsIfd), little);
    entries.push_back(
        std::span(reinterpret_cast<const uint8_t *>(pointer.constData()), size_t(pointer.size())));
    std::stable_sort(entries.begin(), entries.end(),
                     [&](std::span<const uint8_t> a, std::span<const uint8_t> b) {
                         return *ByteCursor(a).u16(0, little) < *ByteCursor(b).u16(0, little);
                     });

    JpegGpsWriter::appendTiff16(tiff, uint16_t(kept + 1), little);
    for (const std::span<const uint8_t> entry : entries)
        tiff.append(reinterpret_cast<const char *>(entry.data()), kEntrySize);
    appendBytes(tiff, block.slice(header.linkPosition, 4));
}

// The GPS IFD (version 2.3.0.0, both references and coordinates) and the coordinates' rationals.
void appendGpsIfd(QByteArray &tiff, const Layout &layout, double latitude, double longitude, bool little)
{
    JpegGpsWriter::appendTiff16(tiff, 5, little);
    appendEntry(tiff, 0x0000, 1, 4, little); // GPSVersionID 2.3.0.0: bytes, the same in both orders
    tiff.append("\x02\x03\x00\x00", 4);
    appendEntry(tiff, 0x0001, 2, 2, little); // GPSLatitudeRef
    appendAscii(tiff, latitude < 0 ? 'S' : 'N');
    appendEntry(tiff, 0x0002, 5, 3, little); // GPSLatitude
    JpegGpsWriter::appendTiff32(tiff, uint32_t(layout.rationals), little);
    appendEntry(tiff, 0x0003, 2, 2, little); // GPSLongitudeRef
    appendAscii(tiff, longitude < 0 ? 'W' : 'E');
    appendEntry(tiff, 0x0004, 5, 3, little); // GPSLongitude
    JpegGpsWriter::appendTiff32(tiff, uint32_t(layout.rationals + kCoordinateSize), little);
    JpegGpsWriter::appendTiff32(tiff, 0, little);
    appendRationals(tiff, latitude, little);
    appendRationals(tiff, longitude, little);
}

// The old block byte for byte except its IFD0 position, then the new IFD0 and the GPS IFD.
QByteArray rebuiltTiffBlock(const ByteCursor &block, const TiffHeader &header,
                            std::vector<std::span<const uint8_t>> entries, const Layout &layout,
                            double latitude, double longitude)
{
    QByteArray tiff;
    tiff.reserve(qsizetype(layout.newLength));
    appendBytes(tiff, block.slice(0, 4));
    JpegGpsWriter::appendTiff32(tiff, uint32_t(layout.newIfd0), header.little);
    appendBytes(tiff, block.slice(8, layout.oldLength - 8));
    if (layout.oldLength % 2)
        tiff.append('\0');
    appendNewIfd0(tiff, block, header, std::move(entries), layout);
    appendGpsIfd(tiff, layout, latitude, longitude, header.little);
    return tiff;
}

// The file with the rebuilt segment spliced in place of the old one, or right after the
// start-of-image marker when there was none.
QByteArray splicedFile(const ByteCursor &file, const std::optional<ExifSegment> &segment,
                       const QByteArray &tiff, int64_t segmentLength)
{
    const int64_t cutStart = segment ? segment->start : 2;
    const int64_t cutEnd = segment ? segment->end : 2;
    QByteArray out;
    out.reserve(qsizetype(file.size() - (cutEnd - cutStart) + segmentLength + 2));
    appendBytes(out, file.slice(0, cutStart));
    out.append(char(0xFF));
    out.append(char(0xE1));
    JpegGpsWriter::appendTiff16(out, uint16_t(segmentLength), false); // JPEG lengths are big-endian
    out.append(reinterpret_cast<const char *>(kExifIdentifier), sizeof kExifIdentifier);
    out.append(tiff);
    appendBytes(out, file.slice(cutEnd, file.size() - cutEnd));
    return out;
}

} // namespace

void JpegGpsWriter::appendTiff16(QByteArray &out, uint16_t value, bool littleEndian)
{
    const char low = char(value & 0xFF);
    const char high = char(value >> 8);
    out.append(littleEndian ? low : high);
    out.append(littleEndian ? high : low);
}

void JpegGpsWriter::appendTiff32(QByteArray &out, uint32_t value, bool littleEndian)
{
    const uint16_t low = uint16_t(value & 0xFFFF);
    const uint16_t high = uint16_t(value >> 16);
    appendTiff16(out, littleEndian ? low : high, littleEndian);
    appendTiff16(out, littleEndian ? high : low, littleEndian);
}

std::array<uint32_t, 6> JpegGpsWriter::gpsRationals(double value)
{
    // The order of the operations is part of the format: a different but equivalent formula can
    // round the last microsecond of arc the other way.
    const double a = std::fabs(value);
    const double degrees = std::trunc(a);
    const double m = (a - degrees) * 60.0;
    const double minutes = std::trunc(m);
    const double s = ((m - minutes) * 60.0) * 1000000.0;
    const double seconds = std::round(s);
    return {uint32_t(degrees), 1, uint32_t(minutes), 1, uint32_t(seconds), 1000000};
}

Result<QByteArray, LocationError> JpegGpsWriter::insertingGPS(const QByteArray &file, double latitude,
                                                              double longitude)
{
    return insertingGPS(std::span(reinterpret_cast<const uint8_t *>(file.constData()), size_t(file.size())),
                        latitude, longitude);
}

Result<QByteArray, LocationError> JpegGpsWriter::insertingGPS(std::span<const uint8_t> fileBytes,
                                                              double latitude, double longitude)
{
    const auto failed = fail(LocationError::metadata);
    if (!isValidCoordinate(latitude, longitude))
        return failed;
    const ByteCursor file(fileBytes);
    const auto scanned = scanSegments(file);
    if (!scanned)
        return failed;
    const std::optional<ExifSegment> &segment = *scanned;

    const ByteCursor block(segment ? file.slice(segment->start + kSegmentHeaderSize,
                                                segment->end - segment->start - kSegmentHeaderSize)
                                   : std::span<const uint8_t>(kMinimalTiffBlock));
    const std::optional<TiffHeader> header = readTiffHeader(block);
    if (!header)
        return failed;
    std::vector<std::span<const uint8_t>> entries = entriesWithoutGps(block, *header);
    const Layout layout = layoutFor(block, int64_t(entries.size()));
    if (layout.segmentLength > kMaximumSegmentLength)
        return failed;
    const QByteArray tiff = rebuiltTiffBlock(block, *header, std::move(entries), layout, latitude, longitude);
    return splicedFile(file, segment, tiff, layout.segmentLength);
}

} // namespace mirvak
