/*
 * Checks how a GPS position is put into the Exif data of a JPEG, byte by byte where the layout
 * matters. Most tests build a small file from fixtures, pass it through written, cut out the Exif
 * block with a segment walk of their own, and read it back through readGps. The expected layout is
 * append-only: the old TIFF block keeps its bytes and offsets, and a new IFD0, a GPS IFD and its
 * rationals follow it. Further tables cover files where a segment is inserted or replaced, and
 * files that must be refused with LocationError::metadata.
 */
#include "metadata/JpegGpsWriter.h"
#include "platform/TiffReader.h"
#include "recipe/OMRecipeJPEG.h"

#include "support/GpsFixtures.h"
#include "support/JpegFixtureBuilder.h"
#include "support/TestNames.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <span>

namespace mirvak {
namespace {

using test::ByteOrder;
using test::GpsFixtures;
using test::JpegFixtureBuilder;
using test::TiffBlock;
using test::TiffIfd;

// fromHex skips characters that are not hex digits, so the spaces in the literals only group the
// fields and add no bytes.
QByteArray hex(const char *text)
{
    return QByteArray::fromHex(QByteArray(text));
}

// A view without ownership: the QByteArray must outlive the span and must not be modified while a
// reader still uses it.
std::span<const uint8_t> span(const QByteArray &bytes)
{
    return {reinterpret_cast<const uint8_t *>(bytes.constData()), size_t(bytes.size())};
}

// The length field counts its own two bytes and the six of the identifier, so the block has length
// - 8 bytes and the segment ends at start + 2 + length.
struct ExifSegment {
    qsizetype start = -1; // position of FF E1
    qsizetype length = 0; // the length field
    QByteArray block;     // the TIFF block
};

// The Exif APP1 segments of a file up to its start of scan, found by a plain walk of the test's own.
std::vector<ExifSegment> exifSegments(const QByteArray &file)
{
    std::vector<ExifSegment> found;
    // Skips the two bytes of the start of image; the loop then needs four more for a marker and
    // its length.
    qsizetype p = 2;
    while (p + 4 <= file.size() && uint8_t(file[p]) == 0xFF) {
        const uint8_t marker = uint8_t(file[p + 1]);
        // Stops at the start of scan, because compressed image data follows it rather than
        // segments, and at the end of image.
        if (marker == 0xDA || marker == 0xD9)
            break;
        // JPEG lengths are big-endian whatever the byte order of the TIFF block inside. The casts
        // keep bytes from 0x80 up from becoming negative where char is signed.
        const qsizetype length = (uint8_t(file[p + 2]) << 8) | uint8_t(file[p + 3]);
        // The identifier ends in two zero bytes, hence the explicit length of 6. The block starts
        // at p + 10, after two bytes of marker, two of length and six of identifier.
        if (marker == 0xE1 && file.mid(p + 4, 6) == QByteArray("Exif\0\0", 6))
            found.push_back({p, length, file.mid(p + 10, length - 8)});
        // The length does not include the marker, so two is added to reach the next one.
        p += 2 + length;
    }
    return found;
}

// The one Exif block of a file written by the writer; fails the test when there is not exactly one.
QByteArray onlyExifBlock(const QByteArray &file)
{
    const auto segments = exifSegments(file);
    EXPECT_EQ(segments.size(), 1u);
    // EXPECT does not stop the test, so a failed count still needs a value to return.
    return segments.empty() ? QByteArray() : segments.front().block;
}

// The default position is that of the worked example, for tests where the coordinates don't
// matter. A refused file fails the test through EXPECT and gives an empty array, as ASSERT can't
// be used in a function that returns a value.
QByteArray written(const QByteArray &file, double latitude = 22.1987, double longitude = 113.5439)
{
    const auto result = JpegGpsWriter::insertingGPS(file, latitude, longitude);
    EXPECT_TRUE(result.ok());
    return result.ok() ? *result : QByteArray();
}

// What the GPS IFD of a rebuilt block says, read back with the program's TIFF reader.
struct GpsContent {
    // The tags stay in file order, so comparing them also checks that the new IFD0 is sorted.
    std::vector<uint16_t> ifd0Tags;
    // Counted rather than merely noted, so that an old pointer left beside the new one is noticed.
    int gpsPointers = 0;
    int64_t gpsIfd = 0;
    QByteArray version;
    QByteArray latitudeRef;
    QByteArray longitudeRef;
    // Three rationals laid flat as six numbers: degrees, minutes and seconds, each followed by its
    // denominator.
    std::vector<uint32_t> latitude;
    std::vector<uint32_t> longitude;
};

// Follows the same path as any TIFF reader: the IFD0 offset at byte 4, the pointer entry in IFD0,
// then the entries of the GPS IFD. Numbers are read through TiffReader and so in the block's byte
// order, while the version and the letters are taken as raw bytes.
GpsContent readGps(const QByteArray &blockBytes)
{
    GpsContent content;
    const TiffReader block(span(blockBytes), 0);
    const auto ifd0 = block.entries(block.u32(4));
    for (const auto &entry : ifd0) {
        content.ifd0Tags.push_back(entry.tag);
        if (entry.tag == 0x8825) {
            ++content.gpsPointers;
            // An entry is 12 bytes: tag (2), type (2), count (4) and value (4). The value field at
            // + 8 holds the offset of the GPS IFD.
            content.gpsIfd = block.u32(entry.entry + 8);
        }
    }
    const auto gps = block.entries(content.gpsIfd);
    const auto bytesOf = [&](const TiffReader::Entry &entry) {
        return blockBytes.mid(qsizetype(entry.offset), qsizetype(entry.size));
    };
    const auto rationals = [&](const TiffReader::Entry &entry) {
        std::vector<uint32_t> numbers;
        // The count is in rationals, and each one is two 32-bit numbers, so three rationals give
        // six reads.
        for (int64_t i = 0; i < 2 * entry.count; ++i)
            numbers.push_back(block.u32(entry.offset + 4 * i));
        return numbers;
    };
    // Exactly the five entries handled below are expected; a leftover or missing one shows here.
    EXPECT_EQ(gps.size(), 5u);
    for (const auto &entry : gps) {
        switch (entry.tag) {
        case 0:
            content.version = bytesOf(entry);
            break;
        case 1:
            content.latitudeRef = bytesOf(entry);
            break;
        case 2:
            content.latitude = rationals(entry);
            break;
        case 3:
            content.longitudeRef = bytesOf(entry);
            break;
        case 4:
            content.longitude = rationals(entry);
            break;
        }
    }
    return content;
}

// A file without Exif at 22.1987, 113.5439, laid out by hand: the 156 bytes inserted after FF D8.
const QByteArray kWorkedExampleSegment = hex("FFE1009A 457869660000"
                                             "49492A00 0E000000 0000 00000000" // header, old empty IFD0
                                             "0100 2588040001000000 20000000 00000000" // new IFD0
                                             "0500"                                    // GPS IFD at 32
                                             "0000 0100 04000000 02030000"
                                             "0100 0200 02000000 4E000000"
                                             "0200 0500 03000000 62000000"
                                             "0300 0200 02000000 45000000"
                                             "0400 0500 03000000 7A000000"
                                             "00000000"
                                             "16000000 01000000 0B000000 01000000 C01D4C03 40420F00"
                                             "71000000 01000000 20000000 01000000 C0714402 40420F00");

TEST(JpegGpsWriterTest, AFileWithoutExifGetsTheWholeSegmentRightAfterTheStartOfImage)
{
    // The sum is 10 bytes of segment head, 8 of TIFF header, 6 of empty IFD0, 18 of new IFD0, 66
    // of GPS IFD and 48 of rationals. The length field 009A is 154, as it leaves out the two
    // marker bytes. Within the block the new IFD0 is at 8 + 6 = 14, the GPS IFD at 14 + 18 = 32
    // and the rationals at 98 (62 hex) and 122 (7A hex).
    ASSERT_EQ(kWorkedExampleSegment.size(), 156);
    const QByteArray original = GpsFixtures::jpeg({GpsFixtures::jfif()});
    const QByteArray result = written(original, 22.1987, 113.5439);
    EXPECT_EQ(result.size(), original.size() + 156);
    EXPECT_EQ(result.left(2), original.left(2));
    // Compared as spaced hex so that a failure prints readable bytes.
    EXPECT_EQ(result.mid(2, 156).toHex(' '), kWorkedExampleSegment.toHex(' '));
    EXPECT_EQ(result.mid(158), original.mid(2)); // the JFIF segment and the scan, unchanged
}

TEST(JpegGpsWriterTest, TheSameInputGivesTheSameOutput)
{
    JpegFixtureBuilder jpeg;
    const QByteArray original = jpeg.build();
    // Two separate calls must agree in every byte, which rules out a time stamp or unset padding
    // in the output.
    EXPECT_EQ(written(original, -12.5, 45.25), written(original, -12.5, 45.25));
}

// Six numbers per coordinate: whole degrees over 1, whole minutes over 1, and microseconds over
// 1000000.
struct RationalCase {
    const char *name;
    double value;
    std::array<uint32_t, 6> expected;
};

class JpegGpsRationalsTest : public ::testing::TestWithParam<RationalCase>
{
};

TEST_P(JpegGpsRationalsTest, DegreesMinutesAndMicrosecondsWithoutCarry)
{
    EXPECT_EQ(JpegGpsWriter::gpsRationals(GetParam().value), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Values, JpegGpsRationalsTest,
    ::testing::Values(
        RationalCase{"latitude of the worked example", 22.1987, {22, 1, 11, 1, 55320000, 1000000}},
        RationalCase{"longitude of the worked example", 113.5439, {113, 1, 32, 1, 38040000, 1000000}},
        RationalCase{"south is the absolute value", -33.8688, {33, 1, 52, 1, 7680000, 1000000}},
        RationalCase{
            "seconds round up to sixty without carry", 89.99999999999, {89, 1, 59, 1, 60000000, 1000000}},
        RationalCase{"zero", 0.0, {0, 1, 0, 1, 0, 1000000}},
        RationalCase{"the antimeridian", -180.0, {180, 1, 0, 1, 0, 1000000}},
        RationalCase{"the pole", 90.0, {90, 1, 0, 1, 0, 1000000}}),
    [](const auto &info) { return test::nameFromLabel(info.param.name); });

struct ReferenceCase {
    const char *name;
    double latitude;
    double longitude;
    const char *latitudeRef;
    const char *longitudeRef;
};

class JpegGpsReferenceTest : public ::testing::TestWithParam<ReferenceCase>
{
};

// The letter alone carries the hemisphere, because the rationals are unsigned. Negative zero
// compares equal to zero, so it has to come out as N and E; a test of the sign bit would give S
// and W.
TEST_P(JpegGpsReferenceTest, TheSignGoesOnlyIntoTheReferenceLetter)
{
    const ReferenceCase &c = GetParam();
    const GpsContent gps = readGps(onlyExifBlock(written(GpsFixtures::jpeg({}), c.latitude, c.longitude)));
    // Length 2 takes in the terminating zero of the literal, which is part of the stored value.
    EXPECT_EQ(gps.latitudeRef, QByteArray(c.latitudeRef, 2));
    EXPECT_EQ(gps.longitudeRef, QByteArray(c.longitudeRef, 2));
    // The writer's own conversion is good enough here, since its numbers are pinned by the table
    // of rationals above.
    const auto expected = JpegGpsWriter::gpsRationals(c.latitude);
    EXPECT_EQ(gps.latitude, std::vector<uint32_t>(expected.begin(), expected.end()));
}

INSTANTIATE_TEST_SUITE_P(
    Values, JpegGpsReferenceTest,
    ::testing::Values(ReferenceCase{"north east", 22.1987, 113.5439, "N", "E"},
                      ReferenceCase{"south west", -33.8688, -151.2093, "S", "W"},
                      ReferenceCase{"negative zero is north and east", -0.0, -0.0, "N", "E"},
                      ReferenceCase{"south pole, west antimeridian", -90.0, -180.0, "S", "W"}),
    [](const auto &info) { return test::nameFromLabel(info.param.name); });

// One Exif block, its expected reworking, and how to check it.
struct BlockCase {
    const char *name;
    std::function<QByteArray()> block;
    // The rebuilt block has to keep the byte order of the old one, as the old bytes are not
    // converted.
    bool littleEndian;
    std::vector<uint16_t> expectedIfd0Tags;
};

class JpegGpsBlockTest : public ::testing::TestWithParam<BlockCase>
{
};

// Works through the output from the outside in: the segment's place in the file, the old bytes
// inside the block, the new IFD0 behind them, and last the GPS data. Segments on both sides of the
// Exif one show that its neighbours keep their bytes and order.
TEST_P(JpegGpsBlockTest, TheOldBlockStaysAndANewIfd0AndGpsIfdFollowIt)
{
    const BlockCase &c = GetParam();
    const QByteArray oldBlock = c.block();
    const QByteArray original =
        GpsFixtures::jpeg({GpsFixtures::jfif(), GpsFixtures::exif(oldBlock), GpsFixtures::xmp()});
    const QByteArray result = written(original, -33.8688, 151.2093);
    const auto segments = exifSegments(result);
    ASSERT_EQ(segments.size(), 1u);
    const ExifSegment &segment = segments.front();

    // The segment replaced the old one in place; everything around it is unchanged.
    const qsizetype oldStart = 2 + GpsFixtures::jfif().size();
    // Ten is the marker, the length field and the identifier ahead of the old block.
    const qsizetype oldEnd = oldStart + 10 + oldBlock.size();
    EXPECT_EQ(segment.start, oldStart);
    EXPECT_EQ(result.left(oldStart), original.left(oldStart));
    // The new segment is longer than the old one, so the rest of the file is compared from each
    // segment's own end.
    EXPECT_EQ(result.mid(segment.start + 2 + segment.length), original.mid(oldEnd));
    EXPECT_EQ(segment.length, segment.block.size() + 8);

    // Old bytes unchanged but the IFD0 position; a pad byte for an odd length; IFD0 behind them.
    const QByteArray &block = segment.block;
    // The new IFD0 must start at an even offset: an old block of 41 bytes gets one pad byte and
    // IFD0 begins at 42, while one of 14 bytes needs none.
    const qsizetype padded = oldBlock.size() + oldBlock.size() % 2;
    EXPECT_EQ(block.left(4), oldBlock.left(4));
    // Bytes 4 to 7 hold the IFD0 offset and are the only old ones allowed to change. Keeping the
    // rest in place keeps every offset stored in the old block valid.
    EXPECT_EQ(block.mid(8, oldBlock.size() - 8), oldBlock.mid(8));
    if (oldBlock.size() % 2) {
        EXPECT_EQ(block.at(oldBlock.size()), '\0');
    }
    const TiffReader reader(span(block), 0);
    EXPECT_EQ(reader.isLittleEndian(), c.littleEndian);
    EXPECT_EQ(reader.u32(4), uint32_t(padded));

    // The old IFD0's next link is copied behind the new entries.
    const TiffReader oldReader(span(oldBlock), 0);
    const int64_t oldIfd0 = oldReader.u32(4);
    const int64_t oldCount = oldReader.u16(oldIfd0);
    // The new count may be the old one or one more, depending on whether a GPS pointer was there
    // to replace, so it is read from the output.
    const int64_t newCount = reader.u16(padded);
    // The link sits after the 2-byte count and the 12-byte entries. Raw bytes can be compared
    // because both blocks have the same byte order.
    EXPECT_EQ(block.mid(padded + 2 + 12 * newCount, 4), oldBlock.mid(oldIfd0 + 2 + 12 * oldCount, 4));

    const GpsContent gps = readGps(block);
    EXPECT_EQ(gps.ifd0Tags, c.expectedIfd0Tags);
    EXPECT_EQ(gps.gpsPointers, 1);
    // The GPS IFD follows the new IFD0 without a gap. For the 41-byte block with two old entries
    // that is 42 + 2 + 12 * 3 + 4 = 84.
    EXPECT_EQ(gps.gpsIfd, padded + 2 + 12 * newCount + 4);
    EXPECT_EQ(gps.version, hex("02030000"));
    EXPECT_EQ(gps.latitudeRef, QByteArray("S\0", 2));
    EXPECT_EQ(gps.longitudeRef, QByteArray("E\0", 2));
    EXPECT_EQ(gps.latitude, (std::vector<uint32_t>{33, 1, 52, 1, 7680000, 1000000}));
    EXPECT_EQ(gps.longitude, (std::vector<uint32_t>{151, 1, 12, 1, 33480000, 1000000}));
    // 66 is the GPS IFD: a 2-byte count, five entries of 12 and a 4-byte link. 48 is two
    // coordinates of three 8-byte rationals. Nothing may follow them.
    EXPECT_EQ(block.size(), gps.gpsIfd + 66 + 48);
}

// The other two tags lie on either side of 0x8825, so the new pointer has to land between them for
// the order to hold.
QByteArray blockWithOldGps(ByteOrder order)
{
    TiffIfd gps({TiffIfd::Entry::rational(2, 10, 1)});
    TiffIfd ifd0({TiffIfd::Entry::shorts(0x0112, {1}), TiffIfd::Entry::pointer(0x8825, gps),
                  TiffIfd::Entry::shorts(0x9000, {7})});
    // A link other than zero, so that a writer that put a plain zero after its entries would be
    // noticed.
    ifd0.nextIfd = 0x1234;
    return TiffBlock::tiff(order, ifd0).serialise();
}

QByteArray oddLength(QByteArray block)
{
    // The added byte is not zero, which keeps it distinct from the zero pad byte that the writer
    // puts after it.
    if (block.size() % 2 == 0)
        block.append('\x77');
    return block;
}

INSTANTIATE_TEST_SUITE_P(
    Blocks, JpegGpsBlockTest,
    ::testing::Values(BlockCase{"little endian, empty IFD0",
                                [] { return GpsFixtures::tiffBlock(ByteOrder::little, 0); },
                                true,
                                {0x8825}},
                      BlockCase{"big endian with entries",
                                [] { return GpsFixtures::tiffBlock(ByteOrder::big, 3); },
                                false,
                                {0x0100, 0x0101, 0x0102, 0x8825}},
                      BlockCase{"odd length gets a pad byte",
                                [] { return GpsFixtures::tiffBlock(ByteOrder::little, 2, 41); },
                                true,
                                {0x0100, 0x0101, 0x8825}},
                      BlockCase{"old GPS pointer is replaced, next link kept",
                                [] { return blockWithOldGps(ByteOrder::little); },
                                true,
                                {0x0112, 0x8825, 0x9000}},
                      BlockCase{"old GPS pointer, big endian, odd length",
                                [] { return oddLength(blockWithOldGps(ByteOrder::big)); },
                                false,
                                {0x0112, 0x8825, 0x9000}}),
    [](const auto &info) { return test::nameFromLabel(info.param.name); });

TEST(JpegGpsWriterTest, ABigEndianBlockGetsEveryNewNumberBigEndian)
{
    const QByteArray result =
        written(GpsFixtures::jpeg({GpsFixtures::exif(GpsFixtures::tiffBlock(ByteOrder::big, 0))}));
    const QByteArray block = onlyExifBlock(result);
    // Old block of 14 bytes: the new IFD0 at 14 holds only the pointer to the GPS IFD at 32.
    EXPECT_EQ(block.mid(4, 4), hex("0000000E"));
    EXPECT_EQ(block.mid(14, 2 + 12 + 4), hex("0001 8825 0004 00000001 00000020 00000000"));
    // The count and the entry fields turn big-endian, but the version 02030000 is four single
    // bytes and reads the same in both orders.
    EXPECT_EQ(block.mid(32, 2 + 12), hex("0005 0000 0001 00000004 02030000"));
    // 98 is 32 + 66, the first byte after the GPS IFD. The first rational there is 22 degrees over
    // 1.
    EXPECT_EQ(block.mid(98, 8), hex("00000016 00000001"));
}

// Old content is left in place rather than cut out, since removing it would shift bytes that other
// offsets point to. Only the pointer in the new IFD0 decides which GPS IFD is read.
TEST(JpegGpsWriterTest, AnOldGpsIfdStaysInTheBlockUnreferenced)
{
    const QByteArray oldBlock = blockWithOldGps(ByteOrder::little);
    const QByteArray block = onlyExifBlock(written(GpsFixtures::jpeg({GpsFixtures::exif(oldBlock)})));
    const TiffReader oldReader(span(oldBlock), 0);
    const auto oldIfd0 = oldReader.entries(oldReader.u32(4));
    const int64_t oldGps = oldReader.u32(TiffReader::find(0x8825, oldIfd0)->entry + 8);
    // 26 bytes at the same offset in both blocks: count, one entry, next link and one 8-byte
    // rational.
    EXPECT_EQ(block.mid(oldGps, 2 + 12 + 4 + 8), oldBlock.mid(oldGps, 2 + 12 + 4 + 8));
    EXPECT_NE(readGps(block).gpsIfd, oldGps);
}

// The two 0x9000 entries differ only in their values 1 and 3, so a sort that is not stable could
// swap them without the tags showing it.
TEST(JpegGpsWriterTest, EntriesWithEqualTagsKeepTheirOrder)
{
    TiffIfd ifd0({TiffIfd::Entry::shorts(0x9000, {1}), TiffIfd::Entry::shorts(0x0100, {2}),
                  TiffIfd::Entry::shorts(0x9000, {3})});
    const QByteArray block = onlyExifBlock(written(
        GpsFixtures::jpeg({GpsFixtures::exif(TiffBlock::tiff(ByteOrder::little, ifd0).serialise())})));
    const TiffReader reader(span(block), 0);
    const auto entries = reader.entries(reader.u32(4));
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_EQ(entries[0].tag, 0x0100);
    EXPECT_EQ(entries[1].tag, 0x8825);
    EXPECT_EQ(entries[2].tag, 0x9000);
    // A single short fits into the entry's own value field, and offset points there.
    EXPECT_EQ(reader.u16(entries[2].offset), 1);
    EXPECT_EQ(entries[3].tag, 0x9000);
    EXPECT_EQ(reader.u16(entries[3].offset), 3);
}

// Recipe data is found through offsets stored in the block, so reading it back the same shows that
// these still lead to the right place. Both byte orders are tried, each with an old GPS entry to
// be replaced.
TEST(JpegGpsWriterTest, TheRecipeReadsTheSameFromTheRewrittenFile)
{
    for (const ByteOrder order : {ByteOrder::little, ByteOrder::big}) {
        JpegFixtureBuilder jpeg(test::RecipeFixture::monochromeRecipe());
        jpeg.exif.order = order;
        jpeg.gpsIfd().set(TiffIfd::Entry::ascii(1, "N"));
        const QByteArray original = jpeg.build();
        // The recipe is read from the original first, which makes sure that there is something to
        // compare.
        const auto before = OMRecipeJPEG::fromData(span(original));
        ASSERT_TRUE(before.ok());
        const QByteArray result = written(original);
        const auto after = OMRecipeJPEG::fromData(span(result));
        ASSERT_TRUE(after.ok());
        EXPECT_EQ(*after, *before);
    }
}

// Files that are not JPEG headers the writer can rework, but still no failure.
struct PassCase {
    const char *name;
    std::function<QByteArray()> file;
    qsizetype insertedAt;  // where the new segment starts in the output
    qsizetype replacedEnd; // end of the old segment replaced, or insertedAt when none
};

class JpegGpsPassTest : public ::testing::TestWithParam<PassCase>
{
};

// The output must be the original up to the insertion, one Exif segment, then the original from
// replacedEnd on. When both positions are equal nothing was removed.
TEST_P(JpegGpsPassTest, EveryOtherByteIsCarriedOver)
{
    const PassCase &c = GetParam();
    const QByteArray original = c.file();
    const QByteArray result = written(original);
    EXPECT_EQ(result.left(c.insertedAt), original.left(c.insertedAt));
    const qsizetype length = (uint8_t(result[c.insertedAt + 2]) << 8) | uint8_t(result[c.insertedAt + 3]);
    // The length bytes on the right come from the result itself, so this checks just the marker FF
    // E1; the last comparison below shows that the length is right.
    EXPECT_EQ(result.mid(c.insertedAt, 4), QByteArray("\xFF\xE1", 2) + result.mid(c.insertedAt + 2, 2));
    EXPECT_EQ(result.mid(c.insertedAt + 4, 6), QByteArray("Exif\0\0", 6));
    // If the length field were off by even one byte, the remainder would start in the wrong place
    // and differ.
    EXPECT_EQ(result.mid(c.insertedAt + 2 + length), original.mid(c.replacedEnd));
}

// Header and an IFD0 without entries: 14 bytes, so a segment that holds it takes 24 bytes in the
// file.
const QByteArray kEmptyBlock = GpsFixtures::tiffBlock(ByteOrder::little, 0);

// Where no Exif segment is found before the walk ends, the new one goes to offset 2, right behind
// the start of image. The last case puts IFD0 at offset 9 in a block of 15 bytes: 9 + 2 + 4 = 15,
// so it just fits, and an odd offset is accepted in the old block.
INSTANTIATE_TEST_SUITE_P(
    Files, JpegGpsPassTest,
    ::testing::Values(
        PassCase{"only the start of image and two bytes", [] { return hex("FFD8FFD9"); }, 2, 2},
        PassCase{"bytes after the end of image",
                 [] { return GpsFixtures::jpeg({GpsFixtures::jfif()}) + "trailing bytes"; }, 2, 2},
        PassCase{"scan stops early at a byte other than FF",
                 [] {
                     // The walk ends at the g of garbage, which is not FF. The Exif segment behind
                     // it is not reached, so it is carried over and a new one is inserted in
                     // front.
                     return QByteArray("\xFF\xD8", 2) + GpsFixtures::jfif() + "garbage" +
                            GpsFixtures::exif(kEmptyBlock);
                 },
                 2, 2},
        PassCase{"fewer than four bytes left stops the scan",
                 [] { return hex("FFD8") + GpsFixtures::jfif() + hex("FFE1"); }, 2, 2},
        PassCase{"an Exif segment after the start of scan is never seen",
                 [] { return GpsFixtures::jpeg({}) + GpsFixtures::exif(kEmptyBlock); }, 2, 2},
        PassCase{"an APP1 shorter than eight is not Exif",
                 [] { return GpsFixtures::jpeg({GpsFixtures::segment(0xE1, QByteArray("Exif", 4))}); }, 2, 2},
        PassCase{"an APP1 with other content is passed over",
                 [] { return GpsFixtures::jpeg({GpsFixtures::xmp()}); }, 2, 2},
        PassCase{
            "standalone markers are taken as segments with a length",
            [] {
                // D0 has no length in a real JPEG, but here it is read as a segment: marker 2,
                // length 2 and content 2 make 6 bytes, so the Exif segment starts at 2 + 6 = 8.
                return GpsFixtures::jpeg({GpsFixtures::segment(0xD0, "ab"), GpsFixtures::exif(kEmptyBlock)});
            },
            8, 8 + 10 + kEmptyBlock.size()},
        PassCase{"an Exif segment behind other segments is replaced in place",
                 [] {
                     return GpsFixtures::jpeg(
                         {GpsFixtures::jfif(), GpsFixtures::xmp(), GpsFixtures::exif(kEmptyBlock)});
                 },
                 2 + GpsFixtures::jfif().size() + GpsFixtures::xmp().size(),
                 2 + GpsFixtures::jfif().size() + GpsFixtures::xmp().size() + 10 + kEmptyBlock.size()},
        PassCase{
            "an IFD0 at an odd offset ending exactly at the block end",
            [] { return GpsFixtures::jpeg({GpsFixtures::exif(hex("4949 2A00 09000000 00 0000 00000000"))}); },
            2, 2 + 10 + 15}),
    [](const auto &info) { return test::nameFromLabel(info.param.name); });

// The largest rebuilt segment: its length is always even (a padded block, 12-byte entries and the
// fixed GPS part), so 65534 is the largest length that fits and the next possible one is 65536.
TEST(JpegGpsWriterTest, TheRebuiltSegmentMayBeAsLongAsTheLengthFieldAllows)
{
    for (const int entries : {0, 3}) {
        // 140 is the fixed part: identifier and length 8, IFD0 count 2, pointer entry 12, link 4,
        // GPS part 66 + 48. With no old entries the block may have 65394 bytes, with three of them
        // 65358.
        const qsizetype fits = 65534 - 140 - 12 * entries; // old block length for a 65534-byte segment
        const QByteArray accepted = written(
            GpsFixtures::jpeg({GpsFixtures::exif(GpsFixtures::tiffBlock(ByteOrder::big, entries, fits))}));
        ASSERT_EQ(exifSegments(accepted).size(), 1u);
        EXPECT_EQ(exifSegments(accepted).front().length, 65534);
        // The old segment still fits its own length field at these sizes, so the refusal comes
        // from the rebuilt one, whose 65536 no longer fits into 16 bits.
        for (const qsizetype longer : {fits + 1, fits + 2}) { // odd: padded to the same length + 2
            const auto refused = JpegGpsWriter::insertingGPS(
                GpsFixtures::jpeg(
                    {GpsFixtures::exif(GpsFixtures::tiffBlock(ByteOrder::big, entries, longer))}),
                1, 1);
            ASSERT_FALSE(refused.ok()) << longer;
            EXPECT_EQ(refused.error(), LocationError::metadata);
        }
    }
}

struct FailureCase {
    const char *name;
    std::function<QByteArray()> file;
};

class JpegGpsFailureTest : public ::testing::TestWithParam<FailureCase>
{
};

// The writer reports each of these inputs by the same error value and returns no file.
TEST_P(JpegGpsFailureTest, FailsWithMetadata)
{
    const auto result = JpegGpsWriter::insertingGPS(GetParam().file(), 22.1987, 113.5439);
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error(), LocationError::metadata);
}

// The JFIF segment in front means that the walk has to pass a good segment before it meets the bad
// block.
QByteArray withExifBlock(const QByteArray &block)
{
    return GpsFixtures::jpeg({GpsFixtures::jfif(), GpsFixtures::exif(block)});
}

// The first group breaks the segment structure, the second the TIFF block. An IFD0 offset of 7
// lies inside the 8-byte header. FEFFFFFF is 4294967294, where adding the 2-byte count in 32 bits
// would wrap to 0 and seem to fit. One entry at offset 8 needs 8 + 2 + 12 + 4 = 26 bytes but the
// block has 14, and the last case has 13 where 14 are needed.
INSTANTIATE_TEST_SUITE_P(
    Failures, JpegGpsFailureTest,
    ::testing::Values(
        FailureCase{"empty", [] { return QByteArray(); }},
        FailureCase{"three bytes", [] { return hex("FFD8FF"); }},
        FailureCase{"no start of image", [] { return GpsFixtures::jpeg({}).mid(2); }},
        FailureCase{"PNG signature", [] { return hex("89504E470D0A1A0A0000000D49484452"); }},
        FailureCase{"marker 00",
                    [] { return hex("FFD8") + hex("FF000004ABCD") + GpsFixtures::scanAndEnd(); }},
        FailureCase{"fill byte FF before a marker",
                    [] {
                        // The lone FF pairs with the FF of the next marker, so the marker byte
                        // itself reads as FF, which is refused rather than skipped.
                        return hex("FFD8") + QByteArray(1, '\xFF') + GpsFixtures::jfif() +
                               GpsFixtures::scanAndEnd();
                    }},
        FailureCase{"length below two",
                    [] {
                        // A length counts its own two bytes, so 1 is impossible.
                        return hex("FFD8") + GpsFixtures::segmentWithLength(0xE0, 1, "abcd") +
                               GpsFixtures::scanAndEnd();
                    }},
        FailureCase{"length past the end of the file",
                    [] { return hex("FFD8") + GpsFixtures::segmentWithLength(0xE0, 9, "abcdef"); }},
        FailureCase{
            "two Exif segments",
            [] {
                // Refused as a whole, because there would be two candidates to rework.
                return GpsFixtures::jpeg({GpsFixtures::exif(kEmptyBlock), GpsFixtures::exif(kEmptyBlock)});
            }},
        FailureCase{"Exif segment of length eight", [] { return withExifBlock(QByteArray()); }},
        FailureCase{"TIFF block of seven bytes",
                    [] { return withExifBlock(hex("49492A0008000000").left(7)); }},
        FailureCase{"byte order IM", [] { return withExifBlock(hex("494D2A00 08000000 0000 00000000")); }},
        FailureCase{"lower-case byte order",
                    [] { return withExifBlock(hex("69692A00 08000000 0000 00000000")); }},
        FailureCase{"version 43", [] { return withExifBlock(hex("49492B00 08000000 0000 00000000")); }},
        FailureCase{"version 42 in the other byte order",
                    [] { return withExifBlock(hex("4D4D2A00 00000008 0000 00000000")); }},
        FailureCase{"IFD0 offset 7", [] { return withExifBlock(hex("49492A00 07000000 0000 00000000")); }},
        FailureCase{"IFD0 count past the end",
                    [] { return withExifBlock(hex("49492A00 0E000000 0000 00000000")); }},
        FailureCase{"IFD0 offset near 4 GiB",
                    [] { return withExifBlock(hex("49492A00 FEFFFFFF 0000 00000000")); }},
        FailureCase{"IFD0 entries past the end",
                    [] { return withExifBlock(hex("49492A00 08000000 0100 00000000")); }},
        FailureCase{"IFD0 next link one byte short",
                    [] { return withExifBlock(hex("49492A00 08000000 0000 000000")); }}),
    [](const auto &info) { return test::nameFromLabel(info.param.name); });

// The limits themselves are valid, as the pole and antimeridian cases above show, so these values
// lie just outside. NaN is false in every ordered comparison, so a check for being too small or
// too large would let it through; only a test for being within the range stops it.
TEST(JpegGpsWriterTest, AnInvalidCoordinateIsRefusedRatherThanWrittenWrong)
{
    const QByteArray file = GpsFixtures::jpeg({});
    for (const auto &[latitude, longitude] : std::vector<std::pair<double, double>>{
             {90.0000001, 0}, {0, -180.0000001}, {std::nan(""), 0}, {0, INFINITY}}) {
        const auto result = JpegGpsWriter::insertingGPS(file, latitude, longitude);
        ASSERT_FALSE(result.ok()) << latitude << ' ' << longitude;
        EXPECT_EQ(result.error(), LocationError::metadata);
    }
}

} // namespace
} // namespace mirvak
