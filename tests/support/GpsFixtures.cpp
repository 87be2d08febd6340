/*
 * Assembles JPEG byte streams from marker segments: the segment builders produce the pieces, and
 * jpeg() puts them in the given order between the SOI and a tiny scan. The streams have the marker
 * structure of a JPEG but no real picture data.
 */
#include "GpsFixtures.h"

#include "TiffIfd.h"

#include <stdexcept>

namespace mirvak::test {

// Writes the length field as given, unchecked against the payload, so a test can make a segment
// that lies about its size.
QByteArray GpsFixtures::segmentWithLength(uint8_t marker, uint16_t lengthField, const QByteArray &payload)
{
    QByteArray out;
    out.append(char(0xFF));
    out.append(char(marker));
    out.append(char(lengthField >> 8));
    out.append(char(lengthField & 0xFF));
    out.append(payload);
    return out;
}

QByteArray GpsFixtures::segment(uint8_t marker, const QByteArray &payload)
{
    // The length field includes its own two bytes, so the longest payload is 65533 bytes.
    if (payload.size() + 2 > 0xFFFF)
        throw std::logic_error("segment payload too long");
    return segmentWithLength(marker, uint16_t(payload.size() + 2), payload);
}

QByteArray GpsFixtures::jfif()
{
    return segment(0xE0, QByteArray("JFIF\0\x01\x01\x00\x00\x01\x00\x01\x00\x00", 14));
}

QByteArray GpsFixtures::exif(const QByteArray &tiffBlock)
{
    return segment(0xE1, QByteArray("Exif\0\0", 6) + tiffBlock);
}

QByteArray GpsFixtures::xmp()
{
    return segment(0xE1, QByteArray("http://ns.adobe.com/xap/1.0/\0", 29) + "<x:xmpmeta/>");
}

QByteArray GpsFixtures::scanAndEnd()
{
    // The scan data contains a stuffed FF 00, which is data and not a marker; the scan ends only
    // at the final FF D9.
    return segment(0xDA, QByteArray("\x01\x01\x00\x00\x3F\x00", 6)) +
           QByteArray("\x12\x34\xFF\x00\x56\xFF\xD9", 7);
}

QByteArray GpsFixtures::jpeg(const QList<QByteArray> &segments)
{
    QByteArray out("\xFF\xD8", 2);
    for (const QByteArray &one : segments)
        out.append(one);
    return out + scanAndEnd();
}

QByteArray GpsFixtures::tiffBlock(ByteOrder order, int entries, qsizetype length)
{
    TiffIfd ifd0;
    // Tags ascend from 0x0100, as TIFF wants them sorted: three entries give 0x0100 to 0x0102 with
    // values 1 to 3.
    for (int i = 0; i < entries; ++i)
        ifd0.entries.push_back(TiffIfd::Entry::shorts(uint16_t(0x0100 + i), {int64_t(i + 1)}));
    QByteArray block = TiffBlock::tiff(order, std::move(ifd0)).serialise();
    // Pads with zeros to exactly `length` bytes; zero or less keeps the natural size.
    if (length > 0) {
        if (block.size() > length)
            throw std::logic_error("TIFF block longer than asked");
        block.append(length - block.size(), '\0');
    }
    return block;
}

} // namespace mirvak::test
