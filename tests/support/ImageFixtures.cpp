/*
 * Generates test images as bytes in memory and writes them to disk. On the TIFF side, the
 * TiffEntry factories turn values into little-endian bytes with a type code and count, a TiffPage
 * gathers entries with one strip of pixels, and buildTiff() lays out the pages and fills in the
 * offsets once positions are known. buildDng() is one such page with camera RAW tags. On the JPEG
 * side, encodeJpeg() compresses an image and withExifOrientation() splices an Exif segment into
 * the result. averageColor() and colorsClose() then check decoded pixels with a tolerance, since
 * JPEG is lossy.
 */
#include "ImageFixtures.h"

#include <QBuffer>
#include <QFile>
#include <QImageWriter>
#include <QPainter>

#include <algorithm>
#include <fcntl.h>
#include <sys/stat.h>

namespace mirvak::test {
namespace {

// JPEG segment lengths are big-endian, unlike the little-endian TIFF data built elsewhere here: 34
// becomes 00 22.
void appendU16BigEndian(QByteArray &out, uint16_t value)
{
    out.append(char(value >> 8));
    out.append(char(value & 0xFF));
}

// Overwrites four existing bytes, little-endian, so `out` must already reach offset + 4.
// buildTiff() uses it to fill in offsets it first wrote as zero.
void putU32(QByteArray &out, int offset, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out[offset + i] = char((value >> (8 * i)) & 0xFF);
}

} // namespace

void appendU16(QByteArray &out, uint16_t value)
{
    out.append(char(value & 0xFF));
    out.append(char(value >> 8));
}

void appendU32(QByteArray &out, uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8)
        out.append(char((value >> shift) & 0xFF));
}

QImage quadrantImage(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    QPainter painter(&image);
    // With an odd size the right and bottom quadrants take the extra pixel: a width of 5 gives 2
    // columns on the left and 3 on the right, leaving no unpainted gap.
    const int halfWidth = width / 2;
    const int halfHeight = height / 2;
    painter.fillRect(0, 0, halfWidth, halfHeight, quadrantTopLeft);
    painter.fillRect(halfWidth, 0, width - halfWidth, halfHeight, quadrantTopRight);
    painter.fillRect(0, halfHeight, halfWidth, height - halfHeight, quadrantBottomLeft);
    painter.fillRect(halfWidth, halfHeight, width - halfWidth, height - halfHeight, quadrantBottomRight);
    return image;
}

QColor averageColor(const QImage &image, QPoint centre, int radius)
{
    long red = 0, green = 0, blue = 0, count = 0;
    for (int y = centre.y() - radius; y <= centre.y() + radius; ++y) {
        for (int x = centre.x() - radius; x <= centre.x() + radius; ++x) {
            // Pixels outside the image are skipped and not counted. With radius 2 the square has
            // 25 pixels, but around (0, 0) the mean is taken over the 9 that exist.
            if (!image.valid(x, y))
                continue;
            const QColor pixel = image.pixelColor(x, y);
            red += pixel.red();
            green += pixel.green();
            blue += pixel.blue();
            ++count;
        }
    }
    // A square wholly outside the image gives an invalid colour, which colorsClose() rejects.
    if (count == 0)
        return {};
    return QColor(int(red / count), int(green / count), int(blue / count));
}

bool colorsClose(const QColor &actual, const QColor &expected, int tolerance)
{
    // The validity test comes first because an invalid QColor reads as 0, 0, 0 and could otherwise
    // pass for a dark expected colour.
    return actual.isValid() && qAbs(actual.red() - expected.red()) <= tolerance &&
           qAbs(actual.green() - expected.green()) <= tolerance &&
           qAbs(actual.blue() - expected.blue()) <= tolerance;
}

QByteArray encodeJpeg(const QImage &image, int quality)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // The format is named explicitly because a buffer has no file suffix to derive it from.
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(quality);
    writer.write(image);
    return bytes;
}

QByteArray withExifOrientation(const QByteArray &jpeg, uint16_t orientation)
{
    // TIFF structure, little-endian: header, IFD0 with one entry, no next IFD.
    QByteArray tiff("II*\0", 4);
    // IFD0 starts at offset 8, directly after this 8-byte header. TIFF offsets count from the
    // start of the header, so they stay right wherever the segment lands in the file.
    appendU32(tiff, 8);
    appendU16(tiff, 1);
    appendU16(tiff, 0x0112); // Orientation
    appendU16(tiff, 3);      // SHORT
    appendU32(tiff, 1);
    appendU16(tiff, orientation);
    // A SHORT fills two of the four value bytes; these two zeros complete the field and keep the
    // 12-byte entry size.
    appendU16(tiff, 0);
    appendU32(tiff, 0);

    const QByteArray payload = QByteArray("Exif\0\0", 6) + tiff;
    QByteArray segment("\xFF\xE1", 2);
    // The length counts itself but not the marker: 6 identifier bytes, 26 TIFF bytes and 2 make
    // 34.
    appendU16BigEndian(segment, uint16_t(payload.size() + 2));
    segment += payload;
    // The first two bytes are the SOI marker, which must stay in front; the rest of the file
    // follows the new segment unchanged.
    return jpeg.left(2) + segment + jpeg.mid(2);
}

TiffEntry TiffEntry::shorts(uint16_t tag, const std::vector<uint16_t> &values)
{
    QByteArray bytes;
    for (uint16_t value : values)
        appendU16(bytes, value);
    // The count is in values, not bytes: {8, 8, 8} gives count 3 with 6 bytes.
    return {tag, 3, uint32_t(values.size()), bytes};
}

TiffEntry TiffEntry::longs(uint16_t tag, const std::vector<uint32_t> &values)
{
    QByteArray bytes;
    for (uint32_t value : values)
        appendU32(bytes, value);
    return {tag, 4, uint32_t(values.size()), bytes};
}

TiffEntry TiffEntry::bytes(uint16_t tag, const QByteArray &values)
{
    return {tag, 1, uint32_t(values.size()), values};
}

TiffEntry TiffEntry::ascii(uint16_t tag, const QByteArray &text)
{
    QByteArray withNul = text;
    // TIFF ASCII counts include the terminating NUL, so "Mirvak" has count 7.
    withNul.append('\0');
    return {tag, 2, uint32_t(withNul.size()), withNul};
}

TiffEntry TiffEntry::rationals(uint16_t tag, const std::vector<std::pair<uint32_t, uint32_t>> &values)
{
    QByteArray bytes;
    for (const auto &[numerator, denominator] : values) {
        appendU32(bytes, numerator);
        appendU32(bytes, denominator);
    }
    // One rational is two LONGs but counts once. At 8 bytes it never fits the entry itself, so
    // buildTiff() stores it behind the table.
    return {tag, 5, uint32_t(values.size()), bytes};
}

TiffEntry TiffEntry::srationals(uint16_t tag, const std::vector<std::pair<int32_t, int32_t>> &values)
{
    QByteArray bytes;
    for (const auto &[numerator, denominator] : values) {
        // The cast keeps the two's-complement bits, so -1 is written as FF FF FF FF.
        appendU32(bytes, uint32_t(numerator));
        appendU32(bytes, uint32_t(denominator));
    }
    return {tag, 10, uint32_t(values.size()), bytes};
}

// Writes the pages one after another as directory table, out-of-line values, then strip. Positions
// not yet known are written as zero and overwritten later through putU32().
QByteArray buildTiff(const std::vector<TiffPage> &pages)
{
    QByteArray out("II*\0", 4);
    const int firstIfdField = out.size();
    // Placeholder for the first directory's offset. It stays zero when `pages` is empty.
    appendU32(out, 0);
    int previousNextField = firstIfdField;

    for (const TiffPage &page : pages) {
        std::vector<TiffEntry> entries = page.entries;
        entries.push_back(TiffEntry::longs(273, {0})); // StripOffsets, filled in below
        entries.push_back(TiffEntry::longs(279, {uint32_t(page.strip.size())}));
        // TIFF requires ascending tags within a directory. Sorting also moves the two added
        // entries, so the position of StripOffsets has to be noted while the table is written.
        std::sort(entries.begin(), entries.end(),
                  [](const TiffEntry &a, const TiffEntry &b) { return a.tag < b.tag; });

        // Directories must start on an even offset, and the previous page's strip can have an odd
        // length.
        if (out.size() % 2)
            out.append('\0');
        putU32(out, previousNextField, uint32_t(out.size()));
        const int ifdStart = out.size();
        // A 2-byte entry count, 12 bytes per entry and the 4-byte next-directory offset. An
        // rgbTiffPage() has 8 + 2 entries, so 126 bytes; as the first page it starts at 8 and its
        // values start at 134.
        const int tableSize = 2 + 12 * int(entries.size()) + 4;
        const int valuesEnd = ifdStart + tableSize;
        QByteArray table;
        QByteArray values;
        int stripOffsetField = -1;
        appendU16(table, uint16_t(entries.size()));
        for (const TiffEntry &entry : entries) {
            appendU16(table, entry.tag);
            appendU16(table, entry.type);
            appendU32(table, entry.count);
            // Tag, type and count are already in the table, so its current end is this entry's
            // value field.
            if (entry.tag == 273)
                stripOffsetField = ifdStart + table.size();
            // Values of up to four bytes sit in the entry itself, left-aligned and zero-filled;
            // for longer ones the entry holds their file offset.
            if (entry.value.size() <= 4) {
                QByteArray inlineValue = entry.value;
                inlineValue.append(QByteArray(4 - inlineValue.size(), '\0'));
                table += inlineValue;
            } else {
                appendU32(table, uint32_t(valuesEnd + values.size()));
                values += entry.value;
                // Keeps the next value on an even offset. The padding is not part of the entry's
                // count.
                if (values.size() % 2)
                    values.append('\0');
            }
        }
        const int nextField = ifdStart + table.size();
        appendU32(table, 0);
        out += table;
        out += values;
        // The strip is appended next, so the current size is its offset.
        putU32(out, stripOffsetField, uint32_t(out.size()));
        out += page.strip;
        // The next page writes its own offset here; on the last page the field keeps its zero,
        // which ends the chain.
        previousNextField = nextField;
    }
    return out;
}

TiffPage rgbTiffPage(int width, int height, const QColor &color)
{
    TiffPage page;
    page.entries = {
        TiffEntry::longs(256, {uint32_t(width)}),
        TiffEntry::longs(257, {uint32_t(height)}),
        TiffEntry::shorts(258, {8, 8, 8}),
        TiffEntry::shorts(259, {1}),
        TiffEntry::shorts(262, {2}),
        TiffEntry::shorts(277, {3}),
        TiffEntry::longs(278, {uint32_t(height)}),
        TiffEntry::shorts(284, {1}),
    };
    // Three bytes per pixel without row padding, so a 2 × 2 page has a 12-byte strip. RowsPerStrip
    // equals the height, which makes this one strip the whole image.
    for (int i = 0; i < width * height; ++i) {
        page.strip.append(char(color.red()));
        page.strip.append(char(color.green()));
        page.strip.append(char(color.blue()));
    }
    return page;
}

QByteArray buildDng(int width, int height, uint16_t orientation, const QRect &brightArea)
{
    TiffPage page;
    page.entries = {
        TiffEntry::longs(254, {0}), // the main image
        TiffEntry::longs(256, {uint32_t(width)}),
        TiffEntry::longs(257, {uint32_t(height)}),
        TiffEntry::shorts(258, {16}),
        TiffEntry::shorts(259, {1}),
        TiffEntry::shorts(262, {32803}), // colour filter array
        TiffEntry::ascii(271, "Mirvak"),
        TiffEntry::ascii(272, "Fixture"),
        TiffEntry::shorts(274, {orientation}),
        TiffEntry::shorts(277, {1}),
        TiffEntry::longs(278, {uint32_t(height)}),
        TiffEntry::shorts(284, {1}),
        TiffEntry::shorts(33421, {2, 2}),                           // CFARepeatPatternDim
        TiffEntry::bytes(33422, QByteArray("\x00\x01\x01\x02", 4)), // CFAPattern: RGGB
        TiffEntry::bytes(50706, QByteArray("\x01\x04\x00\x00", 4)), // DNGVersion 1.4
        TiffEntry::bytes(50707, QByteArray("\x01\x01\x00\x00", 4)), // DNGBackwardVersion
        TiffEntry::ascii(50708, "Mirvak Fixture"),                  // UniqueCameraModel
        TiffEntry::longs(50717, {4095}),                            // WhiteLevel
        TiffEntry::srationals(50721,
                              {{1, 1}, {0, 1}, {0, 1}, {0, 1}, {1, 1}, {0, 1}, {0, 1}, {0, 1}, {1, 1}}),
        TiffEntry::rationals(50728, {{1, 1}, {1, 1}, {1, 1}}), // AsShotNeutral
        TiffEntry::shorts(50778, {21}),                        // CalibrationIlluminant1: D65
    };
    // One 16-bit sample per pixel, row by row. Both levels lie below the white level of 4095: 3500
    // is about 85 % of it and 200 about 5 %. `brightArea` is in stored coordinates, before a
    // reader applies the orientation.
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            appendU16(page.strip, brightArea.contains(x, y) ? 3500 : 200);
    }
    return buildTiff({page});
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // A failed open skips the write, and a partial write counts as failure too.
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

bool setModificationTime(const QString &path, const QDateTime &time)
{
    const qint64 milliseconds = time.toMSecsSinceEpoch();
    struct timespec times[2];
    times[0].tv_sec = 0;
    // Leaves the access time as it is; just the modification time is set.
    times[0].tv_nsec = UTIME_OMIT;
    times[1].tv_sec = time_t(milliseconds / 1000);
    // The milliseconds left over become nanoseconds: 1500 ms is 1 s and 500000000 ns.
    times[1].tv_nsec = long(milliseconds % 1000) * 1000000;
    // With AT_SYMLINK_NOFOLLOW a symbolic link gets the new time itself, not the file it points
    // to.
    return ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, AT_SYMLINK_NOFOLLOW) == 0;
}

} // namespace mirvak::test
