#pragma once
// Image files for tests, built in code: JPEGs with an EXIF orientation, uncompressed TIFFs with
// several pages, and small DNG camera RAW files that LibRaw develops.

#include <QByteArray>
#include <QColor>
#include <QDateTime>
#include <QImage>
#include <QRect>
#include <QString>

#include <cstdint>
#include <vector>

namespace mirvak::test {

// The four quadrant colours of quadrantImage(), top-left, top-right, bottom-left, bottom-right.
inline const QColor quadrantTopLeft{220, 30, 30};
inline const QColor quadrantTopRight{30, 200, 30};
inline const QColor quadrantBottomLeft{30, 30, 220};
inline const QColor quadrantBottomRight{230, 220, 30};

// A width × height image split into four coloured quadrants, so that any rotation or mirroring
// of it can be told from the others.
QImage quadrantImage(int width, int height);

// The mean colour of a small square around `centre`.
QColor averageColor(const QImage &image, QPoint centre, int radius = 2);
// True when every channel of `actual` is within `tolerance` of `expected`.
bool colorsClose(const QColor &actual, const QColor &expected, int tolerance = 40);

QByteArray encodeJpeg(const QImage &image, int quality = 90);

// Little-endian integers appended to `out`, for building TIFF structures by hand.
void appendU16(QByteArray &out, uint16_t value);
void appendU32(QByteArray &out, uint32_t value);

// `jpeg` with an Exif APP1 segment, whose IFD0 holds only the Orientation tag (Exif 2.3,
// 4.6.4 A: 1 normal ... 8 rotated 90° counter-clockwise), inserted right after the SOI marker.
QByteArray withExifOrientation(const QByteArray &jpeg, uint16_t orientation);

// One directory entry of a hand-built TIFF (TIFF 6.0, section 2), with its values already in
// little-endian bytes.
struct TiffEntry {
    uint16_t tag;
    uint16_t type; // 1 BYTE, 2 ASCII, 3 SHORT, 4 LONG, 5 RATIONAL, 10 SRATIONAL
    uint32_t count;
    QByteArray value;

    static TiffEntry shorts(uint16_t tag, const std::vector<uint16_t> &values);
    static TiffEntry longs(uint16_t tag, const std::vector<uint32_t> &values);
    static TiffEntry bytes(uint16_t tag, const QByteArray &values);
    static TiffEntry ascii(uint16_t tag, const QByteArray &text);
    static TiffEntry rationals(uint16_t tag, const std::vector<std::pair<uint32_t, uint32_t>> &values);
    static TiffEntry srationals(uint16_t tag, const std::vector<std::pair<int32_t, int32_t>> &values);
};

// One page: its entries (without StripOffsets / StripByteCounts, which are added) and its pixels,
// stored as one strip.
struct TiffPage {
    std::vector<TiffEntry> entries;
    QByteArray strip;
};

// A little-endian TIFF whose directories are chained in the order given.
QByteArray buildTiff(const std::vector<TiffPage> &pages);

// An uncompressed 8-bit RGB page filled with one colour.
TiffPage rgbTiffPage(int width, int height, const QColor &color);

// A DNG holding one uncompressed 16-bit RGGB mosaic (12-bit white level) of width × height, bright
// inside `brightArea` and dark elsewhere, with the TIFF orientation `orientation`.
QByteArray buildDng(int width, int height, uint16_t orientation, const QRect &brightArea);

bool writeFile(const QString &path, const QByteArray &bytes);
bool setModificationTime(const QString &path, const QDateTime &time);

} // namespace mirvak::test
