#pragma once
// Builds JPEG files for tests: a start-of-image marker, a list of segments (by default a JFIF APP0,
// the Exif APP1 and a minimal scan with the end-of-image marker) and an Exif block modelled as a
// TiffBlock: IFD0 -> Exif IFD (0x8769) -> maker note (0x927C) -> maker-note directory -> camera
// settings (0x2020), with room for a GPS IFD (0x8825) or any other entry.
//
// A test edits the models before build(): the Exif block, the maker note, any directory, any
// segment (its length field, fill bytes before its marker, raw bytes between segments), and can ask
// for an exact file size. Nothing is validated, so any one structure can be broken on its own.
//
//     JpegFixtureBuilder jpeg(RecipeFixture::monochromeRecipe());
//     jpeg.makerNote().order = ByteOrder::big;
//     jpeg.cameraSettings().entry(RecipeFixture::hueTag).valueField = 0xFFFFFFF0;
//     QByteArray bytes = jpeg.build();

#include "RecipeFixture.h"
#include "TiffBlock.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace mirvak::test {

class JpegFixtureBuilder
{
public:
    static constexpr uint16_t exifIfdTag = 0x8769;
    static constexpr uint16_t gpsIfdTag = 0x8825;
    static constexpr uint16_t makerNoteTag = 0x927C;
    static constexpr uint16_t cameraSettingsTag = 0x2020;

    struct Segment {
        enum class Kind {
            marker, // 0xFF, the marker, a big-endian length and the payload
            exif,   // an APP1 marker segment whose payload is "Exif\0\0" and the Exif block, at build time
            raw,    // bytes written as they stand (scan data, garbage, a truncated marker)
        };
        Kind kind = Kind::marker;
        uint8_t marker = 0;
        QByteArray payload;                  // marker: the payload; raw: the bytes
        std::optional<uint16_t> lengthField; // written instead of the payload size + 2
        int fillBytes = 0;                   // extra 0xFF bytes before the marker

        static Segment withPayload(uint8_t marker, const QByteArray &payload);
        static Segment exifSegment();
        static Segment raw(const QByteArray &bytes);
    };

    // A JPEG whose maker note (OM SYSTEM header, little-endian) carries the recipe; the Exif block
    // is little-endian too.
    explicit JpegFixtureBuilder(const RecipeFixture &recipe = RecipeFixture::colourRecipe(),
                                MakerNoteHeader header = MakerNoteHeader::omSystem);

    QByteArray startOfImage; // 0xFF 0xD8
    std::vector<Segment> segments;
    TiffBlock exif; // what every Exif segment carries

    // Paths into the Exif model; each throws std::logic_error when a test removed the way there.
    TiffIfd &ifd0() { return exif.ifd; }
    TiffIfd &exifIfd();
    TiffBlock &makerNote();
    TiffIfd &makerNoteIfd() { return makerNote().ifd; }
    TiffIfd &cameraSettings();
    // IFD0's GPS IFD, added (empty) when IFD0 has none.
    TiffIfd &gpsIfd();

    // Index in `segments` of the first Exif segment; throws when there is none.
    size_t exifSegmentIndex() const;

    // Replaces the default scan with a real image: every segment of a complete JPEG (for example one
    // written by QImage) after its start-of-image marker, except its APPn segments.
    void setImage(const QByteArray &jpeg);

    // Makes build() return exactly `size` bytes, filling the scan data with zero bytes before the
    // end-of-image marker (or at the end when the file has none). build() throws when the file is
    // already longer.
    void padToSize(qint64 size) { m_paddedSize = size; }

    // "Exif\0\0" and the serialised Exif block.
    QByteArray exifPayload() const;
    QByteArray build() const;
    // Writes build() to a file; false when it cannot.
    bool writeTo(const QString &path) const;

private:
    std::optional<qint64> m_paddedSize;
};

} // namespace mirvak::test
