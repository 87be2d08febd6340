#include "metadata/JpegGpsWriter.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <vector>

namespace mirvak {
namespace {

constexpr uint8_t kExifIdentifier[6] = {'E', 'x', 'i', 'f', 0, 0};

// The TIFF block written when the file has none: little-endian, an empty IFD0 at 8, no next IFD.
constexpr uint8_t kMinimalTiffBlock[14] = {'I', 'I', 0x2A, 0, 0x08, 0, 0, 0, 0, 0, 0, 0, 0, 0};

constexpr int64_t kEntrySize = 12;
// The GPS IFD (count, five entries, next link) and the two coordinates' rationals.
constexpr int64_t kGpsIfdSize = 2 + 5 * kEntrySize + 4;
constexpr int64_t kCoordinateSize = 24;

// Reads of one byte span: every position is checked in 64 bits before the read, and an
// out-of-range read yields nothing instead of touching memory.
class ByteCursor
{
public:
    explicit ByteCursor(std::span<const uint8_t> bytes) : m_bytes(bytes) {}

    int64_t size() const { return int64_t(m_bytes.size()); }
    bool fits(int64_t position, int64_t length) const
    {
        return position >= 0 && length >= 0 && position <= size() && length <= size() - position;
    }
    std::optional<uint8_t> u8(int64_t position) const
    {
        if (!fits(position, 1))
            return std::nullopt;
        return m_bytes[size_t(position)];
    }
    std::optional<uint16_t> u16(int64_t position, bool little) const
    {
        if (!fits(position, 2))
            return std::nullopt;
        const uint8_t *p = m_bytes.data() + position;
        return little ? uint16_t(p[0] | (p[1] << 8)) : uint16_t((p[0] << 8) | p[1]);
    }
    std::optional<uint32_t> u32(int64_t position, bool little) const
    {
        if (!fits(position, 4))
            return std::nullopt;
        const uint8_t *p = m_bytes.data() + position;
        if (little)
            return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
        return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
    }
    bool matches(int64_t position, std::span<const uint8_t> expected) const
    {
        return fits(position, int64_t(expected.size())) &&
               std::equal(expected.begin(), expected.end(), m_bytes.begin() + position);
    }
    // The bytes at [position, position + length); empty when they do not fit (callers check).
    std::span<const uint8_t> slice(int64_t position, int64_t length) const
    {
        if (!fits(position, length))
            return {};
        return m_bytes.subspan(size_t(position), size_t(length));
    }

private:
    std::span<const uint8_t> m_bytes;
};

struct ExifSegment {
    int64_t start = 0; // the segment's FF E1
    int64_t end = 0;   // the first byte after it
};

// Walks the header segments up to the start of scan (JPEG, ITU T.81 B.1.1). Nothing when the file
// cannot be reworked; otherwise the Exif APP1 segment, if there is exactly one.
std::optional<std::optional<ExifSegment>> scanSegments(const ByteCursor &file)
{
    if (file.size() < 4 || file.u8(0) != 0xFF || file.u8(1) != 0xD8)
        return std::nullopt;
    std::optional<ExifSegment> found;
    int64_t position = 2;
    for (;;) {
        if (!file.fits(position, 4) || *file.u8(position) != 0xFF)
            break; // the end of the header, or bytes the scan does not look into
        const uint8_t marker = *file.u8(position + 1);
        if (marker == 0xD9 || marker == 0xDA)
            break;
        if (marker == 0x00 || marker == 0xFF)
            return std::nullopt; // fill bytes and stuffed zeros are not skipped
        const int64_t length = *file.u16(position + 2, false);
        if (length < 2)
            return std::nullopt;
        const int64_t end = position + 2 + length;
        if (end > file.size())
            return std::nullopt;
        if (marker == 0xE1 && length >= 8 && file.matches(position + 4, kExifIdentifier)) {
            if (found)
                return std::nullopt; // two Exif blocks: which one counts is anyone's guess
            found = ExifSegment{position, end};
        }
        position = end;
    }
    return found;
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

    const ByteCursor block(segment ? file.slice(segment->start + 10, segment->end - segment->start - 10)
                                   : std::span<const uint8_t>(kMinimalTiffBlock));
    if (block.size() < 8)
        return failed;

    // The TIFF header: byte order, 42, the position of IFD0 and an IFD0 that fits.
    bool little = true;
    if (block.matches(0, std::array<uint8_t, 2>{'I', 'I'}))
        little = true;
    else if (block.matches(0, std::array<uint8_t, 2>{'M', 'M'}))
        little = false;
    else
        return failed;
    if (block.u16(2, little) != 42)
        return failed;
    const int64_t ifd0 = *block.u32(4, little);
    if (ifd0 < 8 || !block.fits(ifd0, 2))
        return failed;
    const int64_t count = *block.u16(ifd0, little);
    const int64_t linkPosition = ifd0 + 2 + kEntrySize * count;
    if (!block.fits(ifd0, 2 + kEntrySize * count + 4))
        return failed;

    // The entries kept as opaque 12-byte units, without any GPS pointer (its old IFD stays in the
    // block, unreferenced).
    std::vector<std::span<const uint8_t>> entries;
    entries.reserve(size_t(count) + 1);
    for (int64_t i = 0; i < count; ++i) {
        const int64_t at = ifd0 + 2 + kEntrySize * i;
        if (block.u16(at, little) != kGpsIfdPointerTag)
            entries.push_back(block.slice(at, kEntrySize));
    }
    const int64_t kept = int64_t(entries.size());

    const int64_t oldLength = block.size();
    const int64_t newIfd0 = oldLength + (oldLength % 2); // a pad byte keeps IFD0 on a word boundary
    const int64_t gpsIfd = newIfd0 + 2 + kEntrySize * (kept + 1) + 4;
    const int64_t rationals = gpsIfd + kGpsIfdSize;
    const int64_t newLength = rationals + 2 * kCoordinateSize;
    const int64_t segmentLength = newLength + 8;
    if (segmentLength > kMaximumSegmentLength)
        return failed;

    // The GPS pointer, then every entry ordered by tag; equal tags keep their order.
    QByteArray pointer;
    appendEntry(pointer, kGpsIfdPointerTag, 4, 1, little);
    appendTiff32(pointer, uint32_t(gpsIfd), little);
    entries.push_back(
        std::span(reinterpret_cast<const uint8_t *>(pointer.constData()), size_t(pointer.size())));
    std::stable_sort(entries.begin(), entries.end(),
                     [&](std::span<const uint8_t> a, std::span<const uint8_t> b) {
                         return *ByteCursor(a).u16(0, little) < *ByteCursor(b).u16(0, little);
                     });

    QByteArray tiff;
    tiff.reserve(qsizetype(newLength));
    tiff.append(reinterpret_cast<const char *>(block.slice(0, 4).data()), 4);
    appendTiff32(tiff, uint32_t(newIfd0), little);
    const std::span<const uint8_t> rest = block.slice(8, oldLength - 8);
    tiff.append(reinterpret_cast<const char *>(rest.data()), qsizetype(rest.size()));
    if (oldLength % 2)
        tiff.append('\0');

    appendTiff16(tiff, uint16_t(kept + 1), little);
    for (const std::span<const uint8_t> entry : entries)
        tiff.append(reinterpret_cast<const char *>(entry.data()), kEntrySize);
    const std::span<const uint8_t> link = block.slice(linkPosition, 4);
    tiff.append(reinterpret_cast<const char *>(link.data()), 4);

    appendTiff16(tiff, 5, little);
    appendEntry(tiff, 0x0000, 1, 4, little); // GPSVersionID 2.3.0.0: bytes, the same in both orders
    tiff.append("\x02\x03\x00\x00", 4);
    appendEntry(tiff, 0x0001, 2, 2, little); // GPSLatitudeRef
    appendAscii(tiff, latitude < 0 ? 'S' : 'N');
    appendEntry(tiff, 0x0002, 5, 3, little); // GPSLatitude
    appendTiff32(tiff, uint32_t(rationals), little);
    appendEntry(tiff, 0x0003, 2, 2, little); // GPSLongitudeRef
    appendAscii(tiff, longitude < 0 ? 'W' : 'E');
    appendEntry(tiff, 0x0004, 5, 3, little); // GPSLongitude
    appendTiff32(tiff, uint32_t(rationals + kCoordinateSize), little);
    appendTiff32(tiff, 0, little);
    appendRationals(tiff, latitude, little);
    appendRationals(tiff, longitude, little);

    // The segment, spliced in place of the old one or right after the start-of-image marker.
    const int64_t cutStart = segment ? segment->start : 2;
    const int64_t cutEnd = segment ? segment->end : 2;
    QByteArray out;
    out.reserve(qsizetype(file.size() - (cutEnd - cutStart) + segmentLength + 2));
    const std::span<const uint8_t> head = file.slice(0, cutStart);
    out.append(reinterpret_cast<const char *>(head.data()), qsizetype(head.size()));
    out.append(char(0xFF));
    out.append(char(0xE1));
    appendTiff16(out, uint16_t(segmentLength), false); // JPEG lengths are big-endian
    out.append(reinterpret_cast<const char *>(kExifIdentifier), 6);
    out.append(tiff);
    const std::span<const uint8_t> tail = file.slice(cutEnd, file.size() - cutEnd);
    out.append(reinterpret_cast<const char *>(tail.data()), qsizetype(tail.size()));
    return out;
}

} // namespace mirvak
