/*
 * Assembles a JPEG from an editable list of segments and an editable Exif model. The constructor
 * fills both with defaults, the accessors return references into the model so that a test's edits
 * take effect, and build() turns everything into bytes. The Exif block is serialised at that
 * moment, so edits made up to the call are included. Broken paths in the model and impossible
 * requests throw std::logic_error, which makes a mistake in a test show up at once.
 */
#include "JpegFixtureBuilder.h"

#include <QFile>

#include <stdexcept>

namespace mirvak::test {

using Entry = TiffIfd::Entry;

namespace {

// The explicit length keeps the two NUL bytes, which a plain C string conversion would drop.
const QByteArray kExifIdentifier("Exif\0\0", 6);
const QByteArray kEndOfImage("\xFF\xD9", 2);

// A baseline frame header for an 8x8 grey image and a scan of a few bytes: enough for a segment
// walker, not for a decoder (setImage() gives a decodable image).
QByteArray minimalFrame()
{
    // Payload only, 9 bytes; build() puts the marker and a length of 11 in front.
    return QByteArray::fromHex("0800080008010111"
                               "00");
}

QByteArray minimalScan()
{
    // Complete with its own marker, length and end-of-image marker, so it has to go in as a raw
    // segment.
    return QByteArray::fromHex("ffda000801010000"
                               "3f00"
                               "d2cf20"
                               "ffd9");
}

// Follows a pointer entry to the directory it holds. The result refers into the model, so changing
// it changes what build() writes.
TiffIfd &childOf(TiffIfd &ifd, uint16_t tag)
{
    Entry &entry = ifd.entry(tag);
    if (!entry.ifd)
        throw std::logic_error("fixture entry " + std::to_string(tag) + " holds no directory");
    return *entry.ifd;
}

} // namespace

JpegFixtureBuilder::Segment JpegFixtureBuilder::Segment::withPayload(uint8_t marker,
                                                                     const QByteArray &payload)
{
    Segment s;
    s.marker = marker;
    s.payload = payload;
    return s;
}

JpegFixtureBuilder::Segment JpegFixtureBuilder::Segment::exifSegment()
{
    // The payload stays empty, since build() takes it from `exif` instead.
    Segment s;
    s.kind = Kind::exif;
    s.marker = 0xE1;
    return s;
}

JpegFixtureBuilder::Segment JpegFixtureBuilder::Segment::raw(const QByteArray &bytes)
{
    Segment s;
    s.kind = Kind::raw;
    s.payload = bytes;
    return s;
}

JpegFixtureBuilder::JpegFixtureBuilder(const RecipeFixture &recipe, MakerNoteHeader header)
    : startOfImage("\xFF\xD8", 2)
{
    // The directories are built from the innermost outwards, because each parent entry takes its
    // finished child as an argument.
    TiffIfd makerNoteDirectory({
        Entry::undefined(0x0000, "0100"), // maker-note version
        Entry::pointer(cameraSettingsTag, recipe.cameraSettings()),
    });
    TiffIfd exifDirectory({
        Entry::undefined(0x9000, "0232"), // Exif version
        Entry::rational(0x829A, 1, 250),  // exposure time
        Entry::embedded(makerNoteTag, TiffBlock::makerNote(header, ByteOrder::little, makerNoteDirectory)),
    });
    TiffIfd ifd0({
        Entry::ascii(0x010F, "OM Digital Solutions"),
        Entry::ascii(0x0110, "OM-1"),
        Entry::shorts(0x0112, {1}), // orientation
        Entry::pointer(exifIfdTag, exifDirectory),
    });
    exif = TiffBlock::tiff(ByteOrder::little, ifd0);

    // 14 payload bytes, for which build() writes a length of 16.
    segments.push_back(Segment::withPayload(0xE0, QByteArray("JFIF\0\x01\x01\0\0\x01\0\x01\0\0", 14)));
    segments.push_back(Segment::exifSegment());
    segments.push_back(Segment::withPayload(0xC0, minimalFrame()));
    segments.push_back(Segment::raw(minimalScan()));
}

TiffIfd &JpegFixtureBuilder::exifIfd()
{
    return childOf(ifd0(), exifIfdTag);
}

TiffBlock &JpegFixtureBuilder::makerNote()
{
    // The maker note is an embedded block with its own byte order and header, not a plain
    // directory, so `block` is checked here where childOf() checks `ifd`.
    Entry &entry = exifIfd().entry(makerNoteTag);
    if (!entry.block)
        throw std::logic_error("fixture maker note holds no block");
    return *entry.block;
}

TiffIfd &JpegFixtureBuilder::cameraSettings()
{
    return childOf(makerNoteIfd(), cameraSettingsTag);
}

TiffIfd &JpegFixtureBuilder::gpsIfd()
{
    // Added just when missing, so repeated calls reach the same directory and keep the entries a
    // test has set.
    if (!ifd0().find(gpsIfdTag))
        ifd0().set(Entry::pointer(gpsIfdTag, TiffIfd()));
    return childOf(ifd0(), gpsIfdTag);
}

size_t JpegFixtureBuilder::exifSegmentIndex() const
{
    for (size_t i = 0; i < segments.size(); ++i) {
        if (segments[i].kind == Segment::Kind::exif)
            return i;
    }
    throw std::logic_error("fixture has no Exif segment");
}

void JpegFixtureBuilder::setImage(const QByteArray &jpeg)
{
    if (!jpeg.startsWith(startOfImage))
        throw std::logic_error("setImage() needs a complete JPEG");
    // Drops the old frame, scan and other non-APPn segments. Exif and APPn segments stay in front
    // of the new image's; raw segments a test added earlier go as well.
    std::erase_if(segments, [](const Segment &s) {
        return s.kind == Segment::Kind::raw ||
               (s.kind == Segment::Kind::marker && (s.marker < 0xE0 || s.marker > 0xEF));
    });
    // Keep the image's own segments up to its scan, then everything from the scan on.
    qsizetype i = 2;
    while (i + 4 <= jpeg.size() && uint8_t(jpeg[i]) == 0xFF) {
        const auto marker = uint8_t(jpeg[i + 1]);
        if (marker == 0xDA || marker == 0xD9)
            break;
        // The length includes its own two bytes. With 00 43, which is 67, the payload is 65 bytes
        // and the next marker lies 69 bytes further on.
        const int length = (uint8_t(jpeg[i + 2]) << 8) | uint8_t(jpeg[i + 3]);
        if (marker < 0xE0 || marker > 0xEF)
            segments.push_back(Segment::withPayload(marker, jpeg.mid(i + 4, length - 2)));
        i += 2 + length;
    }
    // Scan data has no length fields to walk by, so the rest, end-of-image marker included, is
    // copied unparsed.
    segments.push_back(Segment::raw(jpeg.mid(i)));
}

QByteArray JpegFixtureBuilder::exifPayload() const
{
    return kExifIdentifier + exif.serialise();
}

QByteArray JpegFixtureBuilder::build() const
{
    QByteArray out = startOfImage;
    for (const Segment &segment : segments) {
        if (segment.kind == Segment::Kind::raw) {
            out.append(segment.payload);
            continue;
        }
        const QByteArray payload = segment.kind == Segment::Kind::exif ? exifPayload() : segment.payload;
        // The 16-bit length also counts itself, so 65533 payload bytes are the most that fit. A
        // test that sets `lengthField` may exceed that, as the real size is then not written.
        if (payload.size() > 0xFFFF - 2 && !segment.lengthField)
            throw std::logic_error("fixture segment payload does not fit a JPEG segment");
        const uint16_t length = segment.lengthField.value_or(uint16_t(payload.size() + 2));
        // One 0xFF belongs to the marker and the others are fill: `fillBytes` of 2 writes three.
        out.append(QByteArray(1 + segment.fillBytes, '\xFF'));
        out.append(char(segment.marker));
        out.append(char(length >> 8));
        out.append(char(length & 0xFF));
        out.append(payload);
    }
    if (m_paddedSize) {
        if (out.size() > *m_paddedSize)
            throw std::logic_error("fixture is already longer than the padded size");
        const QByteArray fill(*m_paddedSize - out.size(), '\0');
        // The fill goes before a trailing end-of-image marker so that the marker still ends the
        // file: padding 1000 bytes to 1500 inserts 500 zeros at offset 998.
        if (out.endsWith(kEndOfImage))
            out.insert(out.size() - kEndOfImage.size(), fill);
        else
            out.append(fill);
    }
    return out;
}

bool JpegFixtureBuilder::writeTo(const QString &path) const
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    const QByteArray bytes = build();
    // flush() pushes out Qt's write buffer, so an error at that stage also gives false.
    return file.write(bytes) == bytes.size() && file.flush();
}

} // namespace mirvak::test
