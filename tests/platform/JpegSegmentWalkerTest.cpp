/*
 * Checks a walker that steps from marker to marker through a JPEG header, returns each segment
 * with its offsets, and then tells why it stopped. The same bytes are often walked under different
 * rules, since these decide whether fill bytes, stray bytes or markers without a length are
 * accepted. Further tests cover looking into a segment's payload and the shortfall, which tells a
 * caller holding only the first bytes of a file how many it needs and where to resume. The resume
 * test ties these together by cutting headers at each length from two bytes on.
 */
#include "platform/JpegSegmentWalker.h"

#include "support/TestNames.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <span>
#include <vector>

namespace mirvak {
namespace {

using Rules = JpegSegmentWalker::Rules;
using End = JpegSegmentWalker::End;

// The three ways the program reads a header: forgiving about fill bytes but strict about structure;
// strict about fill bytes and stuffed zeros but ending quietly at the first non-marker; and
// forgiving, passing over the markers without a length.
constexpr Rules kSkipFill{Rules::FillBytes::skip, false, false, false};
// With these rules a stray byte, or a tail too short for a marker and its length, ends the walk as
// endOfHeader instead of malformed. A length below two or past the end is still malformed.
constexpr Rules kStrictFill{Rules::FillBytes::fail, true, false, true};
// Here FF D0, FF D7 and FF 01 are stepped over as two-byte markers. kSkipFill takes the two bytes
// after FF D0 as a length instead.
constexpr Rules kStandalone{Rules::FillBytes::skip, false, true, false};

// Offsets count from the first byte of the data. The length field counts its own two bytes, so
// payload is start + 4, payloadLength is the length minus 2, and end is payload + payloadLength.
// For FF E1 00 04 AA BB at offset 4 that gives payload 8, payloadLength 2 and end 10.
struct Seen {
    int marker;
    // The 0xFF directly before the marker code. Fill bytes ahead of it are not counted in: in FF
    // D8 FF FF FF E1 the segment starts at 4, not 2.
    int64_t start;
    int64_t payload;
    int64_t payloadLength;
    int64_t end;
    bool operator==(const Seen &) const = default;
};

// gtest finds this function through the namespace of Seen, so it has to stay beside the type. Hex
// mode persists on a stream, hence the switch back before the offsets.
void PrintTo(const Seen &seen, std::ostream *out)
{
    *out << "{marker " << std::hex << seen.marker << std::dec << ", start " << seen.start << ", payload "
         << seen.payload << "+" << seen.payloadLength << ", end " << seen.end << "}";
}

struct WalkCase {
    const char *label;
    std::vector<uint8_t> bytes;
    Rules rules;
    std::vector<Seen> segments;
    End end;
};

class JpegSegmentWalkerTest : public testing::TestWithParam<WalkCase>
{
};

TEST_P(JpegSegmentWalkerTest, VisitsTheSegmentsAndEndsAsTheRulesSay)
{
    const WalkCase &c = GetParam();
    JpegSegmentWalker walker(c.bytes, c.rules);
    std::vector<Seen> seen;
    // next() returns nothing once the walk has ended; only then does end() give the reason that
    // the test compares.
    while (const auto segment = walker.next())
        seen.push_back(
            {segment->marker, segment->start, segment->payload, segment->payloadLength, segment->end});
    EXPECT_EQ(seen, c.segments);
    EXPECT_EQ(walker.end(), c.end);
    // An ended walk stays ended.
    EXPECT_FALSE(walker.next().has_value());
    EXPECT_EQ(walker.end(), c.end);
}

// Every row begins with FF D8, so no segment starts before offset 2. Start of scan and end of
// image stop the walk without being listed, and so does a segment that breaks it. A length of 9
// read at offset 4 would end at 13, but that row has only 8 bytes, so it is malformed and lists
// nothing. Several rows repeat the same bytes under other rules: the cut-off FF E1 00 is malformed
// with kSkipFill and endOfHeader with kStrictFill.
INSTANTIATE_TEST_SUITE_P(
    Cases, JpegSegmentWalkerTest,
    testing::Values(
        WalkCase{"fill bytes skipped",
                 {0xFF, 0xD8, 0xFF, 0xFF, 0xFF, 0xE1, 0x00, 0x04, 0xAA, 0xBB, 0xFF, 0xDA},
                 kSkipFill,
                 {{0xE1, 4, 8, 2, 10}},
                 End::startOfScan},
        WalkCase{"fill bytes refused",
                 {0xFF, 0xD8, 0xFF, 0xFF, 0xFF, 0xE1, 0x00, 0x04, 0xAA, 0xBB, 0xFF, 0xDA},
                 kStrictFill,
                 {},
                 End::malformed},
        WalkCase{"fill bytes up to the last byte", {0xFF, 0xD8, 0xFF, 0xFF, 0xFF}, kSkipFill, {}, End::malformed},
        WalkCase{"restart and temporary markers passed over",
                 {0xFF, 0xD8, 0xFF, 0xD0, 0xFF, 0xD7, 0xFF, 0x01, 0xFF, 0xE2, 0x00, 0x02, 0xFF, 0xD9},
                 kStandalone,
                 {{0xE2, 8, 12, 0, 12}},
                 End::endOfImage},
        WalkCase{"restart marker read with a length when not standalone",
                 {0xFF, 0xD8, 0xFF, 0xD0, 0x00, 0x02, 0xFF, 0xD9},
                 kSkipFill,
                 {{0xD0, 2, 6, 0, 6}},
                 End::endOfImage},
        WalkCase{"temporary marker as the last bytes", {0xFF, 0xD8, 0xFF, 0x01}, kStandalone, {}, End::endOfData},
        WalkCase{"length field cut off", {0xFF, 0xD8, 0xFF, 0xE1, 0x00}, kSkipFill, {}, End::malformed},
        WalkCase{"short tail ends the header", {0xFF, 0xD8, 0xFF, 0xE1, 0x00}, kStrictFill, {}, End::endOfHeader},
        WalkCase{"length past the end",
                 {0xFF, 0xD8, 0xFF, 0xE1, 0x00, 0x09, 0x01, 0x02},
                 kSkipFill,
                 {},
                 End::malformed},
        WalkCase{"length past the end under strict rules",
                 {0xFF, 0xD8, 0xFF, 0xE1, 0x00, 0x09, 0x01, 0x02},
                 kStrictFill,
                 {},
                 End::malformed},
        WalkCase{"length below two", {0xFF, 0xD8, 0xFF, 0xE1, 0x00, 0x01, 0xFF, 0xDA}, kStandalone, {}, End::malformed},
        WalkCase{"length of zero", {0xFF, 0xD8, 0xFF, 0xE1, 0x00, 0x00, 0xFF, 0xDA}, kStrictFill, {}, End::malformed},
        WalkCase{"start of scan stops before the scan",
                 {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x02, 0xFF, 0xDA, 0x00, 0x04, 0xFF, 0xE1, 0x00, 0x02},
                 kSkipFill,
                 {{0xE0, 2, 6, 0, 6}},
                 End::startOfScan},
        WalkCase{"nothing read after the end of image",
                 {0xFF, 0xD8, 0xFF, 0xD9, 0xFF, 0xE1, 0x00, 0x02},
                 kStandalone,
                 {},
                 End::endOfImage},
        WalkCase{"stray byte is malformed",
                 {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x02, 0x00, 0xFF, 0xD9},
                 kSkipFill,
                 {{0xE0, 2, 6, 0, 6}},
                 End::malformed},
        WalkCase{"stray byte ends the header",
                 {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x02, 0x00, 0xFF, 0xD9},
                 kStrictFill,
                 {{0xE0, 2, 6, 0, 6}},
                 End::endOfHeader},
        WalkCase{"stuffed zero read as a segment",
                 {0xFF, 0xD8, 0xFF, 0x00, 0x00, 0x02, 0xFF, 0xD9},
                 kSkipFill,
                 {{0x00, 2, 6, 0, 6}},
                 End::endOfImage},
        WalkCase{"stuffed zero refused",
                 {0xFF, 0xD8, 0xFF, 0x00, 0x00, 0x02, 0xFF, 0xD9},
                 kStrictFill,
                 {},
                 End::malformed},
        WalkCase{"lone marker byte at the end", {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x02, 0xFF}, kSkipFill,
                 {{0xE0, 2, 6, 0, 6}}, End::malformed},
        WalkCase{"segment ending with the bytes",
                 {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x03, 0xAA, 0xFF, 0xE1, 0x00, 0x04, 0x01, 0x02},
                 kSkipFill,
                 {{0xE0, 2, 6, 1, 7}, {0xE1, 7, 11, 2, 13}},
                 End::endOfData},
        WalkCase{"largest length", [] {
                     std::vector<uint8_t> bytes{0xFF, 0xD8, 0xFF, 0xE1, 0xFF, 0xFF};
                     // Two bytes for the start of image, two for the marker and 65535 for length
                     // field and payload make 65539 in all. The payload is 65533 bytes and the
                     // segment ends exactly where the data does.
                     bytes.resize(2 + 2 + 0xFFFF, 0x00);
                     return bytes;
                 }(),
                 kStrictFill, {{0xE1, 2, 6, 0xFFFD, 2 + 2 + 0xFFFF}}, End::endOfData}),
    [](const auto &info) { return test::nameFromLabel(info.param.label); });

TEST(JpegSegmentWalkerPayloadTest, MatchesAPrefixOnlyInsideTheSegment)
{
    // The first APP1 holds three bytes, though "Exif\0\0" follows it in the file; the second holds
    // the whole identifier.
    const std::vector<uint8_t> bytes{0xFF, 0xD8, 0xFF, 0xE1, 0x00, 0x05, 'E', 'x', 'i',  'f',  0x00, 0x00,
                                     0xFF, 0xE1, 0x00, 0x09, 'E',  'x',  'i', 'f', 0x00, 0x00, 'I'};
    // The first segment's end sits inside the identifier, so the walk breaks after it: read the
    // two segments with walkers of their own.
    JpegSegmentWalker first(bytes, kSkipFill);
    // The length of 5 leaves three payload bytes, 'E', 'x' and 'i' at offsets 6 to 8, so the
    // segment ends at 9, just before the 'f'.
    const auto shortSegment = first.next();
    ASSERT_TRUE(shortSegment.has_value());
    // The bytes from offset 6 on do spell the identifier, so this fails if the comparison is
    // bounded by the data and not by the segment.
    EXPECT_FALSE(first.payloadStartsWith(*shortSegment, kExifIdentifier));
    EXPECT_EQ(first.payloadOf(*shortSegment).size(), 3u);

    // The second APP1 begins at offset 12 and gets a start of image of its own in front, because a
    // walk begins after those two bytes. Its length of 9 leaves seven payload bytes: the six of
    // the identifier and an 'I'.
    std::vector<uint8_t> second{0xFF, 0xD8};
    second.insert(second.end(), bytes.begin() + 12, bytes.end());
    JpegSegmentWalker walker(second, kSkipFill);
    const auto exif = walker.next();
    ASSERT_TRUE(exif.has_value());
    EXPECT_TRUE(walker.payloadStartsWith(*exif, kExifIdentifier));
    const std::span<const uint8_t> payload = walker.payloadOf(*exif);
    EXPECT_EQ(std::vector<uint8_t>(payload.begin(), payload.end()),
              (std::vector<uint8_t>{'E', 'x', 'i', 'f', 0x00, 0x00, 'I'}));
}

struct ShortfallCase {
    const char *label;
    std::vector<uint8_t> bytes;
    Rules rules;
    // A total counted from the first byte of the data, not the number of bytes missing. In the
    // "segment cut off" row the length of 9 at offset 4 gives 13, although 8 bytes are already
    // there.
    std::optional<int64_t> bytesNeeded; // nothing: the walk ended on the bytes it had
    // Where a new walk has to start: the last 0xFF of an unfinished marker, or the end of the last
    // whole segment. It is compared only when there is a shortfall, so the zeros in the other rows
    // have no meaning.
    int64_t resumeAt;
};

class JpegSegmentWalkerShortfallTest : public testing::TestWithParam<ShortfallCase>
{
};

TEST_P(JpegSegmentWalkerShortfallTest, SaysWhatTheWalkLacked)
{
    const ShortfallCase &c = GetParam();
    JpegSegmentWalker walker(c.bytes, c.rules);
    EXPECT_FALSE(walker.shortfall().has_value()); // nothing before the walk has ended
    // The segments do not matter here; the walk only has to reach its end, since the shortfall is
    // known no earlier.
    while (walker.next()) {
    }
    const std::optional<JpegSegmentWalker::Shortfall> shortfall = walker.shortfall();
    // ASSERT, because the lines below read c.bytesNeeded, which must then hold a value.
    ASSERT_EQ(shortfall.has_value(), c.bytesNeeded.has_value());
    if (shortfall) {
        EXPECT_EQ(shortfall->bytesNeeded, *c.bytesNeeded);
        EXPECT_EQ(shortfall->resumeAt, c.resumeAt);
    }
}

// A shortfall names only the next step, not the whole header: FF D8 alone asks for 3 bytes, a
// marker without its code for that one byte, and a marker without its full length for the two
// length bytes. In FF D8 FF FF E1 00 the marker starts at 3 and its length ends after offset 6,
// which gives 7 bytes and a resume at 3. Stray bytes, a length below two and refused fill bytes
// give no shortfall, because more data would not change the outcome.
INSTANTIATE_TEST_SUITE_P(
    Cases, JpegSegmentWalkerShortfallTest,
    testing::Values(
        ShortfallCase{"nothing after the start of image", {0xFF, 0xD8}, kSkipFill, 3, 2},
        ShortfallCase{
            "bytes end after a segment", {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x03, 0xAA}, kSkipFill, 8, 7},
        ShortfallCase{
            "marker code cut off after fill bytes", {0xFF, 0xD8, 0xFF, 0xFF, 0xFF}, kSkipFill, 6, 4},
        ShortfallCase{"marker code cut off", {0xFF, 0xD8, 0xFF}, kStandalone, 4, 2},
        ShortfallCase{"length field cut off", {0xFF, 0xD8, 0xFF, 0xFF, 0xE1, 0x00}, kSkipFill, 7, 3},
        ShortfallCase{
            "segment cut off", {0xFF, 0xD8, 0xFF, 0xE1, 0x00, 0x09, 0x01, 0x02}, kStandalone, 13, 2},
        ShortfallCase{"short tail ends the header", {0xFF, 0xD8, 0xFF, 0xE1, 0x00}, kStrictFill, 6, 2},
        ShortfallCase{"start of scan", {0xFF, 0xD8, 0xFF, 0xDA}, kSkipFill, std::nullopt, 0},
        ShortfallCase{"stray byte", {0xFF, 0xD8, 0x00, 0xFF, 0xDA, 0x00}, kSkipFill, std::nullopt, 0},
        ShortfallCase{
            "stray byte ends the header", {0xFF, 0xD8, 0x00, 0xFF, 0xDA, 0x00}, kStrictFill, std::nullopt, 0},
        ShortfallCase{"length below two", {0xFF, 0xD8, 0xFF, 0xE1, 0x00, 0x01}, kSkipFill, std::nullopt, 0},
        ShortfallCase{"fill bytes the rules refuse",
                      {0xFF, 0xD8, 0xFF, 0xFF, 0xE1, 0x00, 0x02},
                      kStrictFill,
                      std::nullopt,
                      0}),
    [](const auto &info) { return test::nameFromLabel(info.param.label); });

// A walk over the first bytes of a header, taken up from its shortfall over the whole header, sees
// what one walk over the whole header sees; one that ended without a shortfall sees it already.
TEST(JpegSegmentWalkerResumeTest, AWalkTakenUpOverMoreBytesSeesWhatOneWalkSees)
{
    // The headers mix fill bytes, markers without a length and bytes after the end, so that cuts
    // fall into each of them. In the second, the payload of the E1 segment is FF FF FF, which
    // looks like fill but belongs to the segment.
    const std::vector<std::vector<uint8_t>> headers{
        {0xFF, 0xD8, 0xFF, 0xFF, 0xE0, 0x00, 0x04, 0xAA, 0xBB, 0xFF, 0xD0, 0xFF, 0xFF,
         0xFF, 0xE1, 0x00, 0x03, 0x01, 0xFF, 0xE2, 0x00, 0x02, 0xFF, 0xDA, 0x00, 0x02},
        {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x02, 0xFF, 0x01, 0xFF, 0xE1,
         0x00, 0x05, 0xFF, 0xFF, 0xFF, 0x80, 0xFF, 0xE2, 0x00, 0x02},
        {0xFF, 0xD8, 0xFF, 0xE1, 0x00, 0x06, 'E', 'x', 'i', 'f', 0xFF, 0xFF, 0xFF, 0xD9, 0xFF},
    };
    const auto walk = [](JpegSegmentWalker &walker, std::vector<Seen> &seen) {
        while (const auto segment = walker.next())
            seen.push_back(
                {segment->marker, segment->start, segment->payload, segment->payloadLength, segment->end});
    };
    int resumed = 0;
    for (const Rules rules : {kSkipFill, kStrictFill, kStandalone}) {
        for (size_t header = 0; header < headers.size(); ++header) {
            const std::vector<uint8_t> &bytes = headers[header];
            // The reference result: one walk over all the bytes under the same rules.
            std::vector<Seen> whole;
            JpegSegmentWalker once(bytes, rules);
            walk(once, whole);
            // Starts at 2, because a walk begins after the two bytes of the start of image, and
            // includes the full size, where nothing has been cut off.
            for (size_t cut = 2; cut <= bytes.size(); ++cut) {
                SCOPED_TRACE(testing::Message() << "header " << header << " cut at " << cut);
                const std::span<const uint8_t> first(bytes.data(), cut);
                std::vector<Seen> seen;
                JpegSegmentWalker start(first, rules);
                walk(start, seen);
                // Kept when there is no shortfall; otherwise the resumed walk's end replaces it.
                JpegSegmentWalker::End end = start.end();
                if (const auto shortfall = start.shortfall()) {
                    // Asking for no more than the walk already had would leave a caller reading
                    // the same bytes again without getting further.
                    EXPECT_GT(shortfall->bytesNeeded, int64_t(cut));
                    // Resuming before the end of the last segment seen would list that segment
                    // twice. With none seen yet, the earliest place is 2, after the start of
                    // image.
                    EXPECT_GE(shortfall->resumeAt, seen.empty() ? 2 : seen.back().end);
                    // Resuming beyond the cut would pass over bytes that no walk has looked at.
                    EXPECT_LE(shortfall->resumeAt, int64_t(cut));
                    // Even the walk over all the bytes can have a shortfall, when a length it
                    // reads points past the end.
                    if (cut == bytes.size())
                        continue; // nothing more to take up
                    // The new walker gets all the bytes and an offset to start from, not just the
                    // remainder, so its offsets still count from the first byte and its segments
                    // can be added to the same list.
                    JpegSegmentWalker rest(bytes, rules, shortfall->resumeAt);
                    walk(rest, seen);
                    end = rest.end();
                    ++resumed;
                }
                // Must hold on both paths: after a resumed walk, and when the shorter bytes were
                // enough to end the walk for good.
                EXPECT_EQ(seen, whole);
                EXPECT_EQ(end, once.end());
            }
        }
    }
    // Without this the test could pass even if shortfall() never reported anything at the cuts
    // that need it.
    EXPECT_GT(resumed, 20); // the cuts fell inside markers, lengths and segments
}

TEST(JpegSegmentWalkerPayloadTest, RecognisesTheStartOfImage)
{
    EXPECT_TRUE(JpegSegmentWalker::startsWithImageMarker(std::vector<uint8_t>{0xFF, 0xD8}));
    // Half a marker is not enough, and below, neither is the right first byte followed by another
    // code.
    EXPECT_FALSE(JpegSegmentWalker::startsWithImageMarker(std::vector<uint8_t>{0xFF}));
    EXPECT_FALSE(JpegSegmentWalker::startsWithImageMarker(std::vector<uint8_t>{0xFF, 0xD9, 0xFF}));
    EXPECT_FALSE(JpegSegmentWalker::startsWithImageMarker(std::vector<uint8_t>{}));
}

} // namespace
} // namespace mirvak
