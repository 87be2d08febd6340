// libFuzzer entry point: the JPEG GPS block writer on arbitrary bytes and positions. Besides memory
// errors and undefined behaviour (caught by the sanitizers), it aborts when an accepted file breaks
// what the verified location write relies on:
//   - an invalid position is never written;
//   - the output holds exactly one Exif APP1 segment before the start of scan, whose IFD0 holds
//     exactly one GPS pointer, to a GPS IFD with the five entries and the right reference letters;
//   - a file with a colour recipe yields an equal recipe after the insertion, except where the
//     verified write must refuse it: the rebuilt IFD0 passes the recipe reader's 512 entries, or the
//     output passes its 30,000,000 bytes (the recipe must then fail to read, so the write is
//     refused), or the old recipe's own structures lie on the TIFF header's IFD0 position, the four
//     bytes the writer must change (the recipe may then differ, and the write compares it).
//
// Input: "GPS:" and two raw doubles (latitude, longitude) before the file, or the file alone with a
// position derived from its bytes.
#include "FuzzRequire.h"
#include "metadata/JpegGpsWriter.h"
#include "platform/GeoCoordinate.h"
#include "platform/TiffReader.h"
#include "recipe/OMRecipeJPEG.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <span>

using mirvak::fuzz::require;

namespace {

using mirvak::JpegGpsWriter;
using mirvak::OMRecipeJPEG;
using mirvak::TiffReader;

struct Segment {
    size_t start = 0;
    size_t length = 0; // the length field
};

// The Exif APP1 segments before the start of scan, walked the way the writer walks them.
std::vector<Segment> exifSegments(std::span<const uint8_t> file)
{
    std::vector<Segment> found;
    size_t p = 2;
    while (p + 4 <= file.size() && file[p] == 0xFF) {
        const uint8_t marker = file[p + 1];
        if (marker == 0xD9 || marker == 0xDA || marker == 0x00 || marker == 0xFF)
            break;
        const size_t length = (size_t(file[p + 2]) << 8) | file[p + 3];
        if (length < 2 || p + 2 + length > file.size())
            break;
        if (marker == 0xE1 && length >= 8 && std::memcmp(file.data() + p + 4, "Exif\0\0", 6) == 0)
            found.push_back({p, length});
        p += 2 + length;
    }
    return found;
}

bool overlapsIfd0Position(int64_t start, int64_t size)
{
    return start < 8 && start + size > 4;
}

// Whether a structure the recipe reader reads from the old block covers bytes 4 to 7 of it.
bool recipeReadsTheIfd0Position(std::span<const uint8_t> block)
{
    try {
        const TiffReader reader(block, 0);
        const auto ifd0 = reader.entries(reader.u32(4));
        const TiffReader::Entry *exifPointer = TiffReader::find(0x8769, ifd0);
        if (!exifPointer)
            return false;
        const int64_t exifIfd = reader.u32(exifPointer->entry + 8);
        const auto exif = reader.entries(exifIfd);
        if (overlapsIfd0Position(exifIfd, 2 + 12 * int64_t(exif.size()) + 4))
            return true;
        const TiffReader::Entry *makerNote = TiffReader::find(0x927C, exif);
        return makerNote && overlapsIfd0Position(makerNote->offset, makerNote->size);
    } catch (const TiffReader::Malformed &) {
        return false;
    }
}

// The new IFD0 and the GPS IFD, read entry by entry as raw 12-byte units (the writer copies the old
// entries without looking inside them, so they need not be valid).
void checkGps(std::span<const uint8_t> block, double latitude, double longitude)
{
    const TiffReader reader(block, 0);
    const int64_t ifd0 = reader.u32(4);
    require(ifd0 % 2 == 0);
    const int64_t count = reader.u16(ifd0);
    int pointers = 0;
    int64_t gpsIfd = 0;
    uint16_t previousTag = 0;
    for (int64_t i = 0; i < count; ++i) {
        const int64_t entry = ifd0 + 2 + 12 * i;
        const uint16_t tag = reader.u16(entry);
        require(tag >= previousTag);
        previousTag = tag;
        if (tag == 0x8825) {
            ++pointers;
            require(reader.u16(entry + 2) == 4 && reader.u32(entry + 4) == 1);
            gpsIfd = reader.u32(entry + 8);
        }
    }
    require(pointers == 1);
    require(gpsIfd == ifd0 + 2 + 12 * count + 4);
    require(reader.u16(gpsIfd) == 5);
    const int64_t entries = gpsIfd + 2;
    for (int64_t i = 0; i < 5; ++i)
        require(reader.u16(entries + 12 * i) == i);
    require(block[size_t(entries + 12 + 8)] == (latitude < 0 ? 'S' : 'N'));
    require(block[size_t(entries + 36 + 8)] == (longitude < 0 ? 'W' : 'E'));
    require(reader.u32(entries + 60) == 0);
    const int64_t rationals = gpsIfd + 66;
    require(reader.u32(entries + 24 + 8) == rationals && reader.u32(entries + 48 + 8) == rationals + 24);
    require(int64_t(block.size()) == rationals + 48);
    const auto lat = JpegGpsWriter::gpsRationals(latitude);
    const auto lon = JpegGpsWriter::gpsRationals(longitude);
    for (int i = 0; i < 6; ++i) {
        require(reader.u32(rationals + 4 * i) == lat[size_t(i)]);
        require(reader.u32(rationals + 24 + 4 * i) == lon[size_t(i)]);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    std::span<const uint8_t> file(data, size);
    double latitude = 0;
    double longitude = 0;
    if (size >= 20 && std::memcmp(data, "GPS:", 4) == 0) {
        std::memcpy(&latitude, data + 4, 8);
        std::memcpy(&longitude, data + 12, 8);
        file = file.subspan(20);
    } else {
        uint64_t hash = 1469598103934665603ull;
        for (const uint8_t byte : file)
            hash = (hash ^ byte) * 1099511628211ull;
        latitude = double(hash % 180000001) / 1e6 - 90.0;
        longitude = double((hash >> 28) % 360000001) / 1e6 - 180.0;
    }

    const auto result = JpegGpsWriter::insertingGPS(file, latitude, longitude);
    if (!mirvak::GeoCoordinate{latitude, longitude}.isValid()) {
        require(!result.ok() && result.error() == mirvak::LocationError::metadata);
        return 0;
    }
    if (!result.ok()) {
        require(result.error() == mirvak::LocationError::metadata);
        return 0;
    }
    const QByteArray &bytes = *result;
    const std::span<const uint8_t> out(reinterpret_cast<const uint8_t *>(bytes.constData()),
                                       size_t(bytes.size()));
    require(JpegGpsWriter::insertingGPS(file, latitude, longitude).value() == bytes); // deterministic

    const auto segments = exifSegments(out);
    require(segments.size() == 1);
    const std::span<const uint8_t> block = out.subspan(segments[0].start + 10, segments[0].length - 8);
    checkGps(block, latitude, longitude);

    const auto oldRecipe = OMRecipeJPEG::fromData(file);
    if (!oldRecipe.ok())
        return 0;
    const auto newRecipe = OMRecipeJPEG::fromData(out);
    const TiffReader reader(block, 0);
    const int64_t newIfd0Count = reader.u16(reader.u32(4));
    if (newIfd0Count > TiffReader::kMaximumEntries || int64_t(out.size()) > OMRecipeJPEG::kMaximumDataSize) {
        require(!newRecipe.ok());
        return 0;
    }
    const auto oldSegments = exifSegments(file);
    require(oldSegments.size() == 1);
    const std::span<const uint8_t> oldBlock =
        file.subspan(oldSegments[0].start + 10, oldSegments[0].length - 8);
    if (recipeReadsTheIfd0Position(oldBlock))
        return 0;
    require(newRecipe.ok() && *newRecipe == *oldRecipe);
    return 0;
}
