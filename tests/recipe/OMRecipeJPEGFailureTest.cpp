// The recipe reader's failures: one row per broken structure, from the JPEG segments down to single
// values of the camera-settings directory, each on an otherwise valid fixture.
#include "recipe/RecipeFixtureExpectation.h"
#include "support/JpegFixtureBuilder.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace mirvak::test {
namespace {

using Failure = OMRecipeJPEG::Failure;
using Entry = TiffIfd::Entry;
using Segment = JpegFixtureBuilder::Segment;
using Edit = std::function<void(JpegFixtureBuilder &)>;

// One row of the failure table. The input is held as a function rather than as bytes, so listing
// the rows builds no fixture: a row made from the builder does its work when its own test runs,
// which matters for the row of 30,000,001 bytes. The name becomes part of the test's name, so it
// must be unique in the table and hold just letters, digits and underscores.
struct FailureCase {
    std::string name;
    Failure expected;
    std::function<QByteArray()> bytes;
};

// GoogleTest finds this by argument-dependent lookup when it prints a parameter. Without it a
// failing row would be shown as a dump of the struct's raw bytes.
void PrintTo(const FailureCase &c, std::ostream *out)
{
    *out << c.name;
}

// For inputs written out byte by byte, such as those too short to hold a segment. The lambda
// captures the array by value, because the argument is usually a temporary that is gone when the
// row runs.
FailureCase bytesRow(std::string name, Failure expected, const QByteArray &bytes)
{
    return {std::move(name), expected, [bytes] { return bytes; }};
}

// For inputs that are a valid fixture with one edit. The monochrome tags need the monochrome
// recipe to be checked at all, so rows about them pass it explicitly; the others can leave the
// colour default.
FailureCase row(std::string name, Failure expected, Edit edit,
                const RecipeFixture &recipe = RecipeFixture::colourRecipe())
{
    // Edit and recipe are captured by copy: the recipe may be the temporary of the default
    // argument, and a reference to it would dangle by the time the row runs.
    return {std::move(name), expected, [edit, recipe] {
                // A new builder for each call, so that no row sees the edit of another.
                JpegFixtureBuilder jpeg(recipe);
                // The edit works on the structure before it is turned into bytes. Rows that must
                // cut finished bytes, such as the truncated segments, therefore write their own
                // function instead of using this helper.
                edit(jpeg);
                return jpeg.build();
            }};
}

// Replaces the maker note with raw bytes.
Edit makerNoteBytes(const QByteArray &bytes)
{
    return [bytes](JpegFixtureBuilder &j) {
        j.exifIfd().set(Entry::undefined(JpegFixtureBuilder::makerNoteTag, bytes));
    };
}

// The first bytes of a maker note with the longer header: 12 bytes of text and zeros, II, two
// version bytes, then eight zeros, so lengths up to 24 make sense. Up to 17 bytes the reader
// reports missingRecipe. At 18 there is the 16-byte header and a two-byte entry count of 0; the
// header is then recognised, and the directory that does not fit behind it makes the result
// invalidMetadata.
QByteArray omSystemHeaderOfLength(int length)
{
    // The length is given because the text contains zero bytes; without it the array would end
    // after OM SYSTEM.
    QByteArray bytes("OM SYSTEM\0\0\0II\x04\0", 16);
    bytes.append(QByteArray(8, '\0'));
    return bytes.left(length);
}

// The same for the shorter header: 8 bytes of text and zero, II, two version bytes, then eight
// zeros, 20 in all. The border lies four bytes lower than for the other header: 13 bytes give
// missingRecipe, while 14, the 12-byte header and a two-byte count, give invalidMetadata.
QByteArray olympusHeaderOfLength(int length)
{
    QByteArray bytes("OLYMPUS\0II\x03\0", 12);
    bytes.append(QByteArray(8, '\0'));
    return bytes.left(length);
}

// The base of the edits on a single camera-settings tag. The entry is looked up when the row runs,
// in that row's own builder, and is changed in place through the reference; the tag must be in the
// fixture's directory.
Edit onCameraSettings(uint16_t tag, std::function<void(Entry &)> edit)
{
    return [tag, edit](JpegFixtureBuilder &j) { edit(j.cameraSettings().entry(tag)); };
}

// Replaces the whole list, so the number of values changes with it. Use setNumber to alter one
// value and keep the rest of the list valid.
Edit setNumbers(uint16_t tag, std::vector<int64_t> numbers)
{
    return onCameraSettings(tag, [numbers](Entry &e) { e.numbers = numbers; });
}

// Changes one value and leaves the length alone. The index counts from 0, and at() throws when it
// is past the list, so a wrong index shows up as a failing test rather than as a write outside the
// vector.
Edit setNumber(uint16_t tag, size_t index, int64_t value)
{
    return onCameraSettings(tag, [index, value](Entry &e) { e.numbers.at(index) = value; });
}

// Applies two edits to the same builder, the first one first. Calls can be nested for three or
// more edits, as the row with contrast 9 and a changed hue bound does.
Edit both(Edit first, Edit second)
{
    return [first, second](JpegFixtureBuilder &j) {
        first(j);
        second(j);
    };
}

// The ways a 16-bit tag can be malformed; `missing` only where a missing tag is a failure.
void addMalformedTagRows(std::vector<FailureCase> &rows, const std::string &name, uint16_t tag,
                         const RecipeFixture &recipe, bool missing = true)
{
    // Each call adds seven rows, or six when missing is false, as for the toning colour and the
    // white-balance tags, which a file may leave out. The recipe must contain the tag, because the
    // edits look it up and change it.
    const Failure invalid = Failure::invalidMetadata;
    if (missing)
        rows.push_back(row(
            name + "Missing", invalid, [tag](auto &j) { j.cameraSettings().remove(tag); }, recipe));
    // Only the type changes and the numbers stay as they were, so a reader that went by the values
    // alone would accept this row and the next.
    rows.push_back(row(name + "OfTypeLong", invalid,
                       onCameraSettings(tag, [](Entry &e) { e.type = tiffLong; }), recipe));
    rows.push_back(row(name + "OfTypeSLong", invalid,
                       onCameraSettings(tag, [](Entry &e) { e.type = tiffSLong; }), recipe));
    rows.push_back(row(name + "OfTypeByte", invalid,
                       onCameraSettings(tag,
                                        [](Entry &e) {
                                            // Two zero bytes take the room of one 16-bit value, so
                                            // the type is what sets this entry apart from a 16-bit
                                            // one.
                                            e.type = tiffByte;
                                            e.bytes = QByteArray(2, '\0');
                                        }),
                       recipe));
    rows.push_back(row(name + "WithoutValues", invalid,
                       onCameraSettings(tag, [](Entry &e) { e.numbers.clear(); }), recipe));
    // 64 values are the most the reader takes; OMRecipeJPEGTest.cpp reads lists of that length.
    // resize keeps the existing values at the front and fills up with zeros, so the first value,
    // for example the picture mode, is still a valid one.
    rows.push_back(row(name + "With65Values", invalid,
                       onCameraSettings(tag, [](Entry &e) { e.numbers.resize(65, 0); }), recipe));
    // With duplicate tags the first entry counts. Here the malformed one stands first, and the
    // valid one behind it must not rescue the file. The opposite order is among the accepted
    // structures in OMRecipeJPEGTest.cpp.
    rows.push_back(row(
        name + "FirstOfTwoEntriesMalformed", invalid,
        [tag](auto &j) {
            auto &entries = j.cameraSettings().entries;
            auto at =
                std::find_if(entries.begin(), entries.end(), [tag](const Entry &e) { return e.tag == tag; });
            // A copy, so that the entry already in the directory keeps its valid type. It goes in
            // at the position of the valid entry, which moves one place back.
            Entry bad = *at;
            bad.type = tiffLong;
            entries.insert(at, bad);
        },
        recipe));
}

// Rows about the file and its segments. They also fix where one failure ends and the next begins:
// a wrong start is notJPEG, a well-formed file without an Exif segment before the scan is
// missingRecipe, and a broken segment structure is invalidMetadata.
std::vector<FailureCase> jpegRows()
{
    const Failure notJPEG = Failure::notJPEG;
    const Failure missing = Failure::missingRecipe;
    const Failure invalid = Failure::invalidMetadata;
    // Five bytes are the least that counts as a JPEG. ffd8ffd9 has the right start but four bytes,
    // so it is notJPEG; with one more byte the reader gets as far as the end marker and reports
    // missingRecipe.
    return {
        bytesRow("empty", notJPEG, QByteArray()),
        bytesRow("fourBytes", notJPEG, QByteArray::fromHex("ffd8ffd9")),
        bytesRow("pngSignature", notJPEG, QByteArray::fromHex("89504e470d0a1a0a0000000d49484452")),
        row("noStartOfImage", notJPEG, [](auto &j) { j.startOfImage.clear(); }),
        row("startOfImageWrongSecondByte", notJPEG,
            [](auto &j) { j.startOfImage = QByteArray("\xFF\xD9", 2); }),
        row("startOfImageWrongFirstByte", notJPEG,
            [](auto &j) { j.startOfImage = QByteArray("\xFE\xD8", 2); }),
        bytesRow("fiveBytesEndOfImage", missing, QByteArray::fromHex("ffd8ffd900")),
        bytesRow("fiveBytesStartOfScan", missing, QByteArray::fromHex("ffd8ffda00")),
        row("noExifSegment", missing,
            [](auto &j) { j.segments.erase(j.segments.begin() + long(j.exifSegmentIndex())); }),
        row("onlyAnXmpApp1", missing,
            [](auto &j) {
                // XMP shares the APP1 marker with Exif, so the marker alone does not identify the
                // Exif segment; the text at the start of the payload does. A foreign APP1 is
                // skipped, not treated as broken.
                j.segments[j.exifSegmentIndex()] =
                    Segment::withPayload(0xE1, QByteArray("http://ns.adobe.com/xap/1.0/\0<x:xmpmeta/>", 40));
            }),
        row("exifIdentifierInApp0", missing, [](auto &j) { j.segments[j.exifSegmentIndex()].marker = 0xE0; }),
        row("exifIdentifierInApp2", missing, [](auto &j) { j.segments[j.exifSegmentIndex()].marker = 0xE2; }),
        row("app1ShorterThanTheIdentifier", missing,
            [](auto &j) {
                // Five bytes, one short of the six-byte identifier: the comparison must not run
                // past the payload.
                j.segments[j.exifSegmentIndex()] = Segment::withPayload(0xE1, QByteArray("Exif\0", 5));
            }),
        row("exifIdentifierMisspelt", missing,
            [](auto &j) {
                // A valid TIFF block follows, but the sixth byte is 1 instead of 0. All six bytes
                // of the identifier have to match.
                j.segments[j.exifSegmentIndex()] =
                    Segment::withPayload(0xE1, QByteArray("Exif\0\1", 6) + j.exif.serialise());
            }),
        row("exifOnlyAfterTheScan", missing,
            [](auto &j) {
                // The reader stops at the scan, so an Exif segment moved to the end of the list is
                // not found. The result is the same as with no Exif segment at all.
                j.segments.erase(j.segments.begin() + long(j.exifSegmentIndex()));
                j.segments.push_back(Segment::exifSegment());
            }),
        row("byteOtherThanFFBeforeExif", invalid,
            [](auto &j) { j.segments.insert(j.segments.begin(), Segment::raw(QByteArray(1, '\0'))); }),
        row("byteOtherThanFFAfterExif", invalid,
            [](auto &j) {
                // The position just after the Exif segment shows that the reader goes on checking
                // the segments once it has found its metadata.
                j.segments.insert(j.segments.begin() + long(j.exifSegmentIndex()) + 1,
                                  Segment::raw(QByteArray(1, '\x80')));
            }),
        row("fillRunsToTheLastByte", invalid,
            [](auto &j) { j.segments.back() = Segment::raw("\xFF\xFF\xFF"); }),
        row("lastByteIsAMarkerStart", invalid, [](auto &j) { j.segments.back() = Segment::raw("\xFF"); }),
        row("markerWithoutLength", invalid, [](auto &j) { j.segments.back() = Segment::raw("\xFF\xE2"); }),
        row("markerWithHalfALength", invalid,
            [](auto &j) { j.segments.back() = Segment::raw(QByteArray("\xFF\xE2\x00", 3)); }),
        row("standaloneRestartMarkerTakenToHaveALength", invalid,
            [](auto &j) {
                // The JPEG standard gives restart markers no length, but the reader takes the next
                // two bytes as one. Here they are the start of the following segment, so the first
                // is FF and the length is at least 65,280, far past the end of this small file.
                // The same marker with a real length is accepted in OMRecipeJPEGTest.cpp.
                j.segments.insert(j.segments.begin() + long(j.exifSegmentIndex()) + 1,
                                  Segment::raw("\xFF\xD0"));
            }),
        row("lengthZero", invalid, [](auto &j) { j.segments.front().lengthField = 0; }),
        row("lengthOne", invalid, [](auto &j) { j.segments.front().lengthField = 1; }),
        row("lengthPastTheEndOnTheLastSegment", invalid,
            [](auto &j) {
                // With the last segment gone, nothing stands behind the new last one that could
                // supply the extra byte.
                j.segments.pop_back();
                // The length field counts its own two bytes, so payload size + 2 is correct and +
                // 3 reaches one byte past the file. A payload of 10 bytes needs 12; this row
                // writes 13.
                j.segments.back().lengthField = uint16_t(j.segments.back().payload.size() + 3);
            }),
        row("exifLengthPastTheEnd", invalid,
            [](auto &j) { j.segments[j.exifSegmentIndex()].lengthField = 0xFFFF; }),
        {"truncatedSegmentAfterTheExifSegment", invalid,
         [] {
             // Built by hand because the bytes are cut after build(), which an edit passed to row
             // cannot do.
             JpegFixtureBuilder j;
             // Removes the last segment first, so that the chopped byte belongs to the segment
             // before it. The Exif segment stays whole, yet the file is refused.
             j.segments.pop_back();
             return j.build().chopped(1);
         }},
        {"truncatedInsideTheExifSegment", invalid,
         [] {
             JpegFixtureBuilder j;
             // Keeps everything up to and including the Exif segment, so the 40 bytes cut off next
             // come from that segment's end.
             j.segments.resize(j.exifSegmentIndex() + 1);
             return j.build().chopped(40);
         }},
        row("secondExifSegment", invalid,
            [](auto &j) {
                // A second Exif segment is refused even when it holds the same data as the first.
                j.segments.insert(j.segments.begin() + long(j.exifSegmentIndex()) + 1,
                                  Segment::exifSegment());
            }),
        row("secondExifSegmentBeforeTheFirst", invalid,
            [](auto &j) {
                // The two segments carry different recipes, and the one in front is complete in
                // itself. The reader must not settle for the first one it finds.
                JpegFixtureBuilder other(RecipeFixture::monochromeRecipe());
                j.segments.insert(j.segments.begin(), Segment::withPayload(0xE1, other.exifPayload()));
            }),
        row("secondExifSegmentWithAnEmptyBlock", invalid,
            [](auto &j) {
                // Appended and then swapped with its neighbour, so that it stands before the last
                // segment; behind the scan it would not be reached. The identifier alone, with no
                // TIFF block after it, already counts as a second Exif segment.
                j.segments.push_back(Segment::withPayload(0xE1, QByteArray("Exif\0\0", 6)));
                std::swap(j.segments[j.segments.size() - 1], j.segments[j.segments.size() - 2]);
            }),
        row("exifSegmentWithLengthEight", invalid,
            [](auto &j) {
                // Length 8 is the field's own two bytes plus the six of the identifier. The
                // segment is recognised as Exif, so its empty TIFF block is invalidMetadata and
                // not missingRecipe.
                j.segments[j.exifSegmentIndex()] = Segment::withPayload(0xE1, QByteArray("Exif\0\0", 6));
            }),
        {"moreThanThirtyMillionBytes", invalid,
         [] {
             JpegFixtureBuilder j;
             // One byte above the limit. A file of exactly 30,000,000 bytes is read in
             // OMRecipeJPEGTest.cpp, so the two tests together fix the border.
             j.padToSize(30'000'001);
             return j.build();
         }},
    };
}

// Rows about the TIFF structure, in the order in which the reader goes down: header, IFD0, Exif
// IFD, maker-note header, maker-note IFD, camera settings. A step that is simply absent gives
// missingRecipe; a step that is there but malformed gives invalidMetadata.
std::vector<FailureCase> tiffRows()
{
    const Failure missing = Failure::missingRecipe;
    const Failure invalid = Failure::invalidMetadata;
    using J = JpegFixtureBuilder;
    // Many rows damage an entry the recipe does not need, such as 0x0112 or 0x010F in IFD0. The
    // reader checks the type, count and position of such entries too, so a directory on the path
    // must be well formed as a whole.
    return {
        row("exifByteOrderMarkUnknown", invalid, [](auto &j) { j.exif.orderMark = QByteArray("XX"); }),
        row("exifByteOrderMarkMixed", invalid, [](auto &j) { j.exif.orderMark = QByteArray("IM"); }),
        row("exifByteOrderMarkLowerCase", invalid, [](auto &j) { j.exif.orderMark = QByteArray("ii"); }),
        row("exifNot42", invalid, [](auto &j) { j.exif.version = 43; }),
        row("exif42InTheOtherByteOrder", invalid, [](auto &j) { j.exif.version = 0x2A00; }),
        row("exifBlockOfOneByte", invalid,
            [](auto &j) {
                // A TIFF block of one byte, half of a byte-order mark.
                j.segments[j.exifSegmentIndex()] = Segment::withPayload(0xE1, QByteArray("Exif\0\0I", 7));
            }),
        row("exifBlockWithoutIfd0Position", invalid,
            [](auto &j) {
                // Six bytes of identifier and four of TIFF header: II, then 42 in little-endian
                // form, the asterisk and a zero. The four-byte position of IFD0 that should follow
                // is cut off.
                j.segments[j.exifSegmentIndex()] =
                    Segment::withPayload(0xE1, QByteArray("Exif\0\0II*\0", 10));
            }),
        row("ifd0PositionAtTheEnd", invalid,
            [](auto &j) { j.exif.firstIfdField = uint32_t(j.exif.serialise().size()); }),
        row("ifd0TablePastTheEnd", invalid, [](auto &j) { j.ifd0().countField = 400; }),
        row("ifd0CountAbove512", invalid, [](auto &j) { j.ifd0().countField = 513; }),
        row("ifd0CountFFFF", invalid, [](auto &j) { j.ifd0().countField = 0xFFFF; }),
        row("ifd0With513Entries", invalid,
            [](auto &j) {
                // Tags from 0xC000 upwards keep clear of those already in the directory. Unlike
                // the rows that overwrite the count field, this one has 513 real entries, so the
                // limit of 512 is the reason for the failure and not a table that runs out of
                // data.
                for (uint16_t tag = 0xC000; j.ifd0().entries.size() < 513; ++tag)
                    j.ifd0().set(Entry::shorts(tag, {1}));
            }),
        row("ifd0UnusedEntryOfType0", invalid, [](auto &j) { j.ifd0().entry(0x0112).type = 0; }),
        row("ifd0UnusedEntryOfType14", invalid, [](auto &j) { j.ifd0().entry(0x0112).type = 14; }),
        row("ifd0UnusedEntryOfTypeFFFF", invalid, [](auto &j) { j.ifd0().entry(0x0112).type = 0xFFFF; }),
        row("ifd0UnusedEntryCountAboveTheBlockSize", invalid,
            [](auto &j) { j.ifd0().entry(0x0112).countField = uint32_t(j.exif.serialise().size() + 1); }),
        row("ifd0UnusedEntryValuesOneBytePastTheEnd", invalid,
            [](auto &j) {
                // The size is taken from the intact block, before the position below is
                // overridden.
                const auto size = uint32_t(j.exif.serialise().size());
                // With a block of 1000 bytes and a text of 20, the position becomes 1000 - 20 + 1
                // = 981 and the text ends at 1001. Without the + 1 it ends exactly at the block's
                // end, which OMRecipeJPEGTest.cpp lists as accepted.
                j.ifd0().entry(0x010F).valueField = size - uint32_t(j.ifd0().entry(0x010F).bytes.size()) + 1;
            }),
        row("ifd0WithoutExifPointer", missing, [](auto &j) { j.ifd0().remove(J::exifIfdTag); }),
        row("exifPointerAtTheEnd", invalid,
            [](auto &j) { j.ifd0().entry(J::exifIfdTag).valueField = uint32_t(j.exif.serialise().size()); }),
        row("exifPointerOfType0", invalid, [](auto &j) { j.ifd0().entry(J::exifIfdTag).type = 0; }),
        row("exifIfdCountAbove512", invalid, [](auto &j) { j.exifIfd().countField = 513; }),
        row("exifIfdUnusedEntryOfType14", invalid, [](auto &j) { j.exifIfd().entry(0x9000).type = 14; }),
        row("exifIfdWithoutMakerNote", missing, [](auto &j) { j.exifIfd().remove(J::makerNoteTag); }),
        row("makerNotePastTheEnd", invalid,
            [](auto &j) {
                // The count equals the size of the whole TIFF block. As the maker note starts some
                // way into that block, it would have to end beyond it.
                j.exifIfd().entry(J::makerNoteTag).countField = uint32_t(j.exif.serialise().size());
            }),
        row("makerNoteOfType0", invalid, [](auto &j) { j.exifIfd().entry(J::makerNoteTag).type = 0; }),
        row("makerNoteWithAnUnknownHeader", missing,
            [](auto &j) { j.makerNote().leader = QByteArray("NIKON\0\x02\x10\0\0\0\0", 12); }),
        row("makerNoteWithTheOldOlympusHeader", missing,
            [](auto &j) { j.makerNote().leader = QByteArray("OLYMP\0\x01\0", 8); }),
        row("makerNoteWithALowerCaseHeader", missing,
            [](auto &j) { j.makerNote().leader = QByteArray("Olympus\0", 8); }),
        row("makerNoteHeaderWithoutItsZeroByte", missing,
            [](auto &j) { j.makerNote().leader = QByteArray("OM SYSTEMX\0\0", 12); }),
        row("makerNoteEmpty", missing, makerNoteBytes(QByteArray())),
        row("makerNoteOmSystemOf14Bytes", missing, makerNoteBytes(omSystemHeaderOfLength(14))),
        row("makerNoteOmSystemOf15Bytes", missing, makerNoteBytes(omSystemHeaderOfLength(15))),
        row("makerNoteOmSystemOf16Bytes", missing, makerNoteBytes(omSystemHeaderOfLength(16))),
        row("makerNoteOmSystemOf17Bytes", missing, makerNoteBytes(omSystemHeaderOfLength(17))),
        row("makerNoteOmSystemOf18BytesHasNoRoomForItsDirectory", invalid,
            makerNoteBytes(omSystemHeaderOfLength(18))),
        row("makerNoteOlympusOf13Bytes", missing, makerNoteBytes(olympusHeaderOfLength(13))),
        row("makerNoteOlympusOf14BytesHasNoRoomForItsDirectory", invalid,
            makerNoteBytes(olympusHeaderOfLength(14))),
        row("makerNoteByteOrderMarkUnknown", invalid,
            [](auto &j) { j.makerNote().orderMark = QByteArray("XX"); }),
        row("makerNoteIfdCountAbove512", invalid, [](auto &j) { j.makerNoteIfd().countField = 513; }),
        row("makerNoteIfdTablePastTheEnd", invalid, [](auto &j) { j.makerNoteIfd().countField = 200; }),
        row("makerNoteIfdUnusedEntryOfType0", invalid,
            [](auto &j) { j.makerNoteIfd().entry(0x0000).type = 0; }),
        row("makerNoteIfdWithoutCameraSettings", missing,
            [](auto &j) { j.makerNoteIfd().remove(J::cameraSettingsTag); }),
        row("cameraSettingsPointerAtTheEnd", invalid,
            [](auto &j) {
                // Positions inside the maker note count from its own start, so its size, not that
                // of the TIFF block, is the first position past its end.
                j.makerNoteIfd().entry(J::cameraSettingsTag).valueField =
                    uint32_t(j.makerNote().serialise().size());
            }),
        row("cameraSettingsCountAbove512", invalid, [](auto &j) { j.cameraSettings().countField = 513; }),
        row("cameraSettingsUnusedEntryOfType14", invalid,
            [](auto &j) { j.cameraSettings().entry(0x0000).type = 14; }),
        row("cameraSettingsUnusedEntryOfType0", invalid,
            [](auto &j) { j.cameraSettings().entry(0x0000).type = 0; }),
        row("cameraSettingsUnusedEntryCountTooLarge", invalid,
            [](auto &j) { j.cameraSettings().entry(0x0000).countField = 0x7FFFFFFF; }),
        // The camera settings' values before its table, so that the table ends the maker note.
        row("cameraSettingsNextIfdFieldCutByOneByte", invalid,
            [](auto &j) {
                j.cameraSettings().valuesFirst = true;
                // The table ends with the four-byte position of the next IFD. One byte less leaves
                // it incomplete, and the reader refuses that although it never follows the
                // position.
                j.exifIfd().entry(J::makerNoteTag).countField =
                    uint32_t(j.makerNote().serialise().size() - 1);
            }),
        row("cameraSettingsWithoutNextIfdField", invalid,
            [](auto &j) {
                j.cameraSettings().valuesFirst = true;
                // Four bytes less remove that field altogether, while the entries before it are
                // still complete.
                j.exifIfd().entry(J::makerNoteTag).countField =
                    uint32_t(j.makerNote().serialise().size() - 4);
            }),
    };
}

// Rows about the values inside the camera settings. The structure around them is valid, so the
// value, type or number of values named by the row causes the failure.
std::vector<FailureCase> settingsRows()
{
    const Failure missing = Failure::missingRecipe;
    const Failure invalid = Failure::invalidMetadata;
    const RecipeFixture colour = RecipeFixture::colourRecipe();
    const RecipeFixture mono = RecipeFixture::monochromeRecipe();
    using R = RecipeFixture;
    std::vector<FailureCase> rows;

    // A malformed picture mode is invalidMetadata, whereas the well-formed but unsuitable modes
    // below give missingRecipe: the file is in order, it just has no recipe.
    addMalformedTagRows(rows, "pictureMode", R::pictureModeTag, colour);
    // Chosen around the accepted modes 9 to 14, 17 and 18: 8 and 19 lie just outside, 15 and 16 in
    // the gap.
    for (int64_t mode : {0, 1, 2, 8, 15, 16, 19, 0xFFFF})
        rows.push_back(
            row("pictureMode" + std::to_string(mode), missing, setNumber(R::pictureModeTag, 0, mode)));
    // Stored as a signed value, -9 must stay -9. A reader that dropped the sign would see the
    // accepted mode 9.
    rows.push_back(row("pictureModeMinus9AsSShort", missing,
                       both(setNumber(R::pictureModeTag, 0, -9),
                            onCameraSettings(R::pictureModeTag, [](Entry &e) { e.type = tiffSShort; }))));
    // The mode has to be judged before the recipe tags are looked up; otherwise the five removed
    // tags would turn this into invalidMetadata.
    rows.push_back(row("pictureMode1WithoutRecipeTags", missing, [](auto &j) {
        j.cameraSettings().entry(R::pictureModeTag).numbers[0] = 1;
        for (uint16_t tag : {R::hueTag, R::toneTag, R::contrastTag, R::sharpnessTag, R::shadingTag})
            j.cameraSettings().remove(tag);
    }));
    // The same order for bad values: contrast 9 and a lower hue bound of 0 would each be
    // invalidMetadata in a recipe, but with mode 1 they are not examined.
    rows.push_back(row("pictureMode1WithRecipeValuesOutOfRange", missing,
                       both(setNumber(R::pictureModeTag, 0, 1),
                            both(setNumber(R::contrastTag, 0, 9), setNumber(R::hueTag, 0, 0)))));

    // Both kinds go through the same rows. A monochrome file must have a valid hue list too, even
    // though no hues end up in its record.
    for (const RecipeFixture *recipe : {&colour, &mono}) {
        // The prefix keeps the names of the two rounds apart, since duplicate test names are not
        // allowed.
        const std::string kind = recipe == &colour ? "colour_" : "monochrome_";
        addMalformedTagRows(rows, kind + "hues", R::hueTag, *recipe);
        addMalformedTagRows(rows, kind + "tone", R::toneTag, *recipe);
        addMalformedTagRows(rows, kind + "contrast", R::contrastTag, *recipe);
        addMalformedTagRows(rows, kind + "sharpness", R::sharpnessTag, *recipe);
        addMalformedTagRows(rows, kind + "shading", R::shadingTag, *recipe);
        addMalformedTagRows(rows, kind + "contrastCheck", R::contrastCheckTag, *recipe);
        addMalformedTagRows(rows, kind + "sharpnessCheck", R::sharpnessCheckTag, *recipe);

        // A hue list has exactly 14 values: the bounds -5 and 5, then twelve hues. This one has
        // eleven hues and the next row thirteen.
        rows.push_back(row(kind + "hueListOf13", invalid,
                           setNumbers(R::hueTag, {-5, 5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}), *recipe));
        rows.push_back(row(kind + "hueListOf15", invalid,
                           onCameraSettings(R::hueTag, [](Entry &e) { e.numbers.push_back(0); }), *recipe));
        // The two bounds are compared with exactly -5 and 5. They are not used as a range that the
        // file may choose, so -4 fails even though it is a smaller range.
        rows.push_back(row(kind + "hueListFirstNotMinus5", invalid, setNumber(R::hueTag, 0, -4), *recipe));
        rows.push_back(row(kind + "hueListSecondNot5", invalid, setNumber(R::hueTag, 1, 4), *recipe));
        rows.push_back(row(kind + "hueListBoundsSwapped", invalid,
                           both(setNumber(R::hueTag, 0, 5), setNumber(R::hueTag, 1, -5)), *recipe));
        // Index 0 and 1 are the bounds, so hue n is at index n + 2 and the name uses j - 2: j = 2
        // gives hue0, j = 13 gives hue11. Each hue is tried just above and just below its range.
        for (size_t j = 2; j < 14; ++j) {
            rows.push_back(row(kind + "hue" + std::to_string(j - 2) + "Is6", invalid,
                               setNumber(R::hueTag, j, 6), *recipe));
            rows.push_back(row(kind + "hue" + std::to_string(j - 2) + "IsMinus6", invalid,
                               setNumber(R::hueTag, j, -6), *recipe));
        }
        // 3 and -3 are the first values outside the range of -2 to 2. The check tag is set to the
        // same number, so that the range is what fails and not the comparison of the two tags.
        for (int64_t value : {3, -3, 100}) {
            // A minus sign is not allowed in a test name, so -3 is spelt Minus3.
            const std::string v = value < 0 ? "Minus" + std::to_string(-value) : std::to_string(value);
            rows.push_back(
                row(kind + "contrast" + v, invalid,
                    both(setNumber(R::contrastTag, 0, value), setNumber(R::contrastCheckTag, 0, value)),
                    *recipe));
            rows.push_back(
                row(kind + "sharpness" + v, invalid,
                    both(setNumber(R::sharpnessTag, 0, value), setNumber(R::sharpnessCheckTag, 0, value)),
                    *recipe));
        }
        // Shading is a single value; a second one is refused even when both are 0.
        rows.push_back(
            row(kind + "shadingWithTwoValues", invalid, setNumbers(R::shadingTag, {0, 0}), *recipe));
        // Picks a value that differs from the recipe's and is within the range: 0 for the colour
        // recipe's -2, and 1 if the recipe itself had 0. Only the disagreement between the two
        // tags is left to fail.
        rows.push_back(row(kind + "contrastCheckMismatch", invalid,
                           setNumber(R::contrastCheckTag, 0, recipe->contrast == 0 ? 1 : 0), *recipe));
        rows.push_back(row(kind + "sharpnessCheckMismatch", invalid,
                           setNumber(R::sharpnessCheckTag, 0, recipe->sharpness == 0 ? 1 : 0), *recipe));
        // As unsigned values the negative numbers in the list no longer match: -7 is read as
        // 65529.
        rows.push_back(row(kind + "toneListShort", invalid,
                           onCameraSettings(R::toneTag, [](Entry &e) { e.type = tiffShort; }), *recipe));
    }

    // Tone list: key, value, -7, 7; each row differs from {key 1 -7 7, key 2 -7 7, key 3 -7 7} in one place.
    auto tone = [&](std::string name, std::vector<int64_t> list) {
        // These rows use the default colour recipe and replace the whole tone list.
        // TheToneRowsDifferFromAValidList below reads the list they are derived from, which shows
        // that nothing they have in common makes them fail.
        rows.push_back(row("tone" + name, invalid, setNumbers(R::toneTag, list)));
    };
    // A 0 in place of the key makes the group impossible to find. The rows for the other two keys
    // do the same, so all three keys are required.
    tone("WithoutHighlightKey", {0, 1, -7, 7, R::shadowKey, 2, -7, 7, R::midtoneKey, 3, -7, 7});
    tone("WithoutShadowKey", {R::highlightKey, 1, -7, 7, 0, 2, -7, 7, R::midtoneKey, 3, -7, 7});
    tone("WithoutMidtoneKey", {R::highlightKey, 1, -7, 7, R::shadowKey, 2, -7, 7, 0, 3, -7, 7});
    // 8 is one above the upper bound of 7; the next row goes one below the lower bound.
    tone("HighlightIs8", {R::highlightKey, 8, -7, 7, R::shadowKey, 2, -7, 7, R::midtoneKey, 3, -7, 7});
    tone("ShadowIsMinus8", {R::highlightKey, 1, -7, 7, R::shadowKey, -8, -7, 7, R::midtoneKey, 3, -7, 7});
    // The value 1 would also fit between -6 and 7, but the bounds written in the file must be
    // exactly -7 and 7.
    tone("LowerBoundMinus6", {R::highlightKey, 1, -6, 7, R::shadowKey, 2, -7, 7, R::midtoneKey, 3, -7, 7});
    tone("UpperBound6", {R::highlightKey, 1, -7, 7, R::shadowKey, 2, -7, 6, R::midtoneKey, 3, -7, 7});
    // The key is at index 8 of a list of 11, so just two of the three values it needs follow. The
    // reader has to notice this before it takes the third.
    tone("MidtoneKeyAtTheEndWithTwoValues",
         {R::highlightKey, 1, -7, 7, R::shadowKey, 2, -7, 7, R::midtoneKey, 3, -7});
    // The first group with a key decides, just as the first of two equal tags does: highlight 9 is
    // invalid, and the correct group at the end does not replace it.
    tone("FirstHighlightKeyInvalidSecondValid", {R::highlightKey, 9, -7, 7, R::shadowKey, 2, -7, 7,
                                                 R::midtoneKey, 3, -7, 7, R::highlightKey, 1, -7, 7});

    // Monochrome settings.
    addMalformedTagRows(rows, "monochromeSettings", R::monochromeTag, mono);
    addMalformedTagRows(rows, "grain", R::grainTag, mono);
    // No row for a missing toning colour, because a monochrome recipe without that tag is valid.
    addMalformedTagRows(rows, "toningColour", R::toningColorTag, mono, false);
    // The type is right and the list is neither empty nor too long for a tag in general, so its
    // length of three is what fails.
    rows.push_back(
        row("monochromeSettingsOf3Values", invalid, setNumbers(R::monochromeTag, {1, 0, 8}), mono));

    // White balance, when all three tags are there.
    addMalformedTagRows(rows, "whiteBalanceMode", R::whiteBalanceModeTag, colour, false);
    // A file may leave these tags out, but one that has all three must have them well formed. A
    // malformed tag makes the whole read fail and is not treated as an absent white balance.
    addMalformedTagRows(rows, "whiteBalanceKelvin", R::whiteBalanceKelvinTag, colour, false);
    addMalformedTagRows(rows, "whiteBalanceBracket", R::whiteBalanceBracketTag, colour, false);
    return rows;
}

std::vector<FailureCase> allRows()
{
    std::vector<FailureCase> rows = jpegRows();
    // Both functions have the same type, so their addresses can stand in one braced list.
    for (auto *part : {&tiffRows, &settingsRows}) {
        // Stored first, so that begin() and end() below belong to the same vector; calling part()
        // twice would give iterators into two different ones.
        auto more = part();
        rows.insert(rows.end(), more.begin(), more.end());
    }
    return rows;
}

// Registered below with the prefix EveryBrokenStructure. The plain tests that use the same name
// therefore form a suite of their own and do not get a parameter.
class ReaderFailureTest : public testing::TestWithParam<FailureCase>
{
};

TEST_P(ReaderFailureTest, FailsWithTheExpectedCase)
{
    const FailureCase &c = GetParam();
    const auto result = readRecipe(c.bytes());
    // Ends the test if a record was read, since there is no error to compare then. The record is
    // printed as JSON to show what the reader accepted.
    ASSERT_FALSE(result.ok()) << "read a record: "
                              << QJsonDocument(result.value().toJson()).toJson().toStdString();
    // Compares the names and not the enum values, so that a wrong case is readable in the output.
    EXPECT_STREQ(failureName(result.error()), failureName(c.expected));
}

INSTANTIATE_TEST_SUITE_P(EveryBrokenStructure, ReaderFailureTest, testing::ValuesIn(allRows()),
                         [](const testing::TestParamInfo<FailureCase> &info) { return info.param.name; });

// The counterpart to the tone rows: the same list without a defect is read, so each of those rows
// fails because of its one difference.
TEST(ReaderFailureTest, TheToneRowsDifferFromAValidList)
{
    JpegFixtureBuilder jpeg;
    jpeg.cameraSettings().entry(RecipeFixture::toneTag).numbers = {RecipeFixture::highlightKey, 1, -7, 7,
                                                                   RecipeFixture::shadowKey,    2, -7, 7,
                                                                   RecipeFixture::midtoneKey,   3, -7, 7};
    const auto result = readRecipe(jpeg.build());
    ASSERT_TRUE(result.ok());
    // The three numbers are highlight, shadow and midtone, and they are different so that a mix-up
    // would show.
    EXPECT_EQ(result.value().tone, (OMRecipeJPEG::Tone{1, 2, 3}));
}

// Positions at the top of the 32-bit range in every pointer, value position and count on the path:
// 64-bit arithmetic must refuse them all without reading outside the buffer.
TEST(ReaderFailureTest, PositionsNearTheTopOfThe32BitRange)
{
    using J = JpegFixtureBuilder;
    using R = RecipeFixture;
    // Each function writes one value into one field and leaves the rest of the file valid. Fields
    // of unused entries are included because the reader checks those as well.
    const std::vector<std::pair<const char *, std::function<void(JpegFixtureBuilder &, uint32_t)>>> fields = {
        {"IFD0 position", [](auto &j, uint32_t v) { j.exif.firstIfdField = v; }},
        {"Exif IFD pointer", [](auto &j, uint32_t v) { j.ifd0().entry(J::exifIfdTag).valueField = v; }},
        {"unused IFD0 text position", [](auto &j, uint32_t v) { j.ifd0().entry(0x010F).valueField = v; }},
        {"unused IFD0 text count", [](auto &j, uint32_t v) { j.ifd0().entry(0x010F).countField = v; }},
        {"unused Exif rational position",
         [](auto &j, uint32_t v) { j.exifIfd().entry(0x829A).valueField = v; }},
        {"unused Exif rational count", [](auto &j, uint32_t v) { j.exifIfd().entry(0x829A).countField = v; }},
        {"maker note position",
         [](auto &j, uint32_t v) { j.exifIfd().entry(J::makerNoteTag).valueField = v; }},
        {"maker note count", [](auto &j, uint32_t v) { j.exifIfd().entry(J::makerNoteTag).countField = v; }},
        {"camera settings pointer",
         [](auto &j, uint32_t v) { j.makerNoteIfd().entry(J::cameraSettingsTag).valueField = v; }},
        {"hue list position",
         [](auto &j, uint32_t v) { j.cameraSettings().entry(R::hueTag).valueField = v; }},
        {"hue list count", [](auto &j, uint32_t v) { j.cameraSettings().entry(R::hueTag).countField = v; }},
        {"tone list position",
         [](auto &j, uint32_t v) { j.cameraSettings().entry(R::toneTag).valueField = v; }},
        {"contrast position",
         [](auto &j, uint32_t v) { j.cameraSettings().entry(R::contrastTag).valueField = v; }},
        {"sharpness position",
         [](auto &j, uint32_t v) { j.cameraSettings().entry(R::sharpnessTag).valueField = v; }},
        {"contrast check position",
         [](auto &j, uint32_t v) { j.cameraSettings().entry(R::contrastCheckTag).valueField = v; }},
        {"sharpness check position",
         [](auto &j, uint32_t v) { j.cameraSettings().entry(R::sharpnessCheckTag).valueField = v; }},
        {"unused monochrome settings position",
         [](auto &j, uint32_t v) { j.cameraSettings().entry(R::monochromeTag).valueField = v; }},
        {"shading count",
         [](auto &j, uint32_t v) { j.cameraSettings().entry(R::shadingTag).countField = v; }},
        {"unused version count",
         [](auto &j, uint32_t v) { j.cameraSettings().entry(0x0000).countField = v; }},
    };
    std::vector<uint32_t> values;
    // The counter has 64 bits on purpose: a 32-bit one would wrap from 0xFFFFFFFF to 0 and the
    // loop would not end. The range gives 16 values, so that adding even a small size overflows 32
    // bits: 0xFFFFFFF0 + 0x20 would become 0x10 and look like a position inside the file.
    for (uint64_t v = 0xFFFFFFF0; v <= 0xFFFFFFFF; ++v)
        values.push_back(uint32_t(v));
    // The other critical place: 0x7FFFFFFF is the largest signed 32-bit number, and the next two
    // would turn negative if they were held in one.
    values.insert(values.end(), {0x7FFFFFFF, 0x80000000, 0x80000001});
    for (const auto &[name, set] : fields) {
        for (uint32_t value : values) {
            // A new builder for each pair of field and value, so that one bad field is tested at a
            // time.
            JpegFixtureBuilder jpeg;
            set(jpeg, value);
            const auto result = readRecipe(jpeg.build());
            ASSERT_FALSE(result.ok()) << name << " = " << std::hex << value;
            EXPECT_EQ(result.error(), Failure::invalidMetadata) << name << " = " << std::hex << value;
        }
    }
}

// Every single-byte truncation of a valid file fails cleanly, and never yields a partial record.
TEST(ReaderFailureTest, EveryTruncationFailsCleanly)
{
    // Both kinds, because the monochrome recipe takes the reader to further tags.
    for (const RecipeFixture &recipe : {RecipeFixture::colourRecipe(), RecipeFixture::monochromeRecipe()}) {
        JpegFixtureBuilder jpeg(recipe);
        jpeg.segments = {Segment::exifSegment()}; // every byte after the start is the Exif segment's
        const QByteArray bytes = jpeg.build();
        // The whole file must be readable; otherwise the failures in the loop would prove nothing.
        ASSERT_TRUE(readRecipe(bytes).ok());
        // Stops one short of the full size, the one length that is valid.
        for (qsizetype length = 0; length < bytes.size(); ++length) {
            const auto result = readRecipe(bytes.left(length));
            ASSERT_FALSE(result.ok()) << length;
            // Below five bytes the input does not count as a JPEG. From five on, the cut lies
            // inside the Exif segment: with five bytes the file is the start of image, the APP1
            // marker and half of the length field. missingRecipe must not appear, because it would
            // present a damaged file as one without a recipe.
            const Failure expected = length < 5 ? Failure::notJPEG : Failure::invalidMetadata;
            EXPECT_EQ(result.error(), expected) << length;
        }
    }
}

} // namespace
} // namespace mirvak::test
