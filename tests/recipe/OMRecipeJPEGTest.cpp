// The recipe reader on files that carry a recipe: every layout it accepts, the sign rules of SHORT
// and SSHORT values, equality and the JSON form. Failures are in OMRecipeJPEGFailureTest.cpp.
#include "recipe/RecipeFixtureExpectation.h"
#include "support/JpegFixtureBuilder.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <tuple>

namespace mirvak::test {
namespace {

using Failure = OMRecipeJPEG::Failure;
using Entry = TiffIfd::Entry;

// A recipe with the name it gets in the test names, so the name may hold just letters, digits and
// underscores.
struct NamedRecipe {
    const char *name;
    RecipeFixture recipe;
};

// GoogleTest prints a Layout tuple element by element and uses this overload for its first
// element, which keeps the fixture's raw bytes out of the failure output.
void PrintTo(const NamedRecipe &r, std::ostream *out)
{
    *out << r.name;
}

// Clears the optional in the recipe itself. The fixture and the expected record are both made from
// the recipe, so they agree that there is no white balance.
RecipeFixture colourWithoutWhiteBalance()
{
    RecipeFixture r = RecipeFixture::colourRecipe();
    r.whiteBalance.reset();
    return r;
}

// The standard monochrome recipe has a toning colour and no white balance; this one turns both
// round, so that each optional part is seen present and absent.
RecipeFixture monochromeWithoutToningColourWithWhiteBalance()
{
    RecipeFixture r = RecipeFixture::monochromeRecipe();
    r.monochrome->color.reset();
    // Zeros on purpose: a white balance whose values are all 0 is still there and must not be
    // taken for an absent one.
    r.whiteBalance = RecipeFixture::WhiteBalance{0, 0, {0}};
    return r;
}

// Two colour and two monochrome recipes. Each kind appears with and without white balance, and
// monochrome also with and without a toning colour.
std::vector<NamedRecipe> namedRecipes()
{
    return {
        {"colourWithWhiteBalance", RecipeFixture::colourRecipe()},
        {"colourWithoutWhiteBalance", colourWithoutWhiteBalance()},
        {"monochromeWithToningColour", RecipeFixture::monochromeRecipe()},
        {"monochromeWithoutToningColourWithWhiteBalance", monochromeWithoutToningColourWithWhiteBalance()},
    };
}

// --- Every accepted layout: recipe kind x maker-note header x Exif byte order x maker-note byte order.

using Layout = std::tuple<NamedRecipe, MakerNoteHeader, ByteOrder, ByteOrder>;

// Runs once for each combination: 4 recipes, 2 headers and 2 x 2 byte orders, 32 layouts in all.
class ReaderLayoutTest : public testing::TestWithParam<Layout>
{
};

TEST_P(ReaderLayoutTest, ReadsTheWholeRecipe)
{
    const auto &[named, header, exifOrder, makerNoteOrder] = GetParam();
    JpegFixtureBuilder jpeg(named.recipe, header);
    // The two byte orders are set separately, because the maker note has its own byte-order mark
    // and may differ from the Exif block around it. Half of the layouts mix them.
    jpeg.exif.order = exifOrder;
    jpeg.makerNote().order = makerNoteOrder;

    const auto result = readRecipe(jpeg.build());

    ASSERT_TRUE(result.ok()) << failureName(result.error());
    // The same record is expected for all layouts of one recipe: header and byte order must leave
    // no trace in the result.
    EXPECT_EQ(result.value(), expectedRecord(named.recipe));
    // Written out as well, so that a change of the version string has to be made here on purpose
    // and cannot slip through along with the expected record.
    EXPECT_EQ(result.value().parserVersion, QStringLiteral("om-system-1"));
}

// Builds names such as colourWithWhiteBalance_omSystem_exifII_makerNoteMM, where II stands for
// little-endian and MM for big-endian. All four parts have to be in the name, or two layouts would
// share one.
std::string layoutName(const testing::TestParamInfo<Layout> &info)
{
    const auto &[named, header, exifOrder, makerNoteOrder] = info.param;
    return std::string(named.name) + (header == MakerNoteHeader::omSystem ? "_omSystem" : "_olympus") +
           (exifOrder == ByteOrder::little ? "_exifII" : "_exifMM") +
           (makerNoteOrder == ByteOrder::little ? "_makerNoteII" : "_makerNoteMM");
}

INSTANTIATE_TEST_SUITE_P(AllLayouts, ReaderLayoutTest,
                         testing::Combine(testing::ValuesIn(namedRecipes()),
                                          testing::Values(MakerNoteHeader::omSystem,
                                                          MakerNoteHeader::olympus),
                                          testing::Values(ByteOrder::little, ByteOrder::big),
                                          testing::Values(ByteOrder::little, ByteOrder::big)),
                         layoutName);

// A hand-checked record, so that the expectation helper cannot hide a shared mistake.
TEST(OMRecipeJPEGTest, ColourRecipeFieldsByHand)
{
    const auto result = readRecipe(JpegFixtureBuilder(RecipeFixture::colourRecipe()).build());
    ASSERT_TRUE(result.ok());
    const OMRecipeJPEG &r = result.value();
    EXPECT_EQ(r.pictureMode, (std::vector<int64_t>{9, 2}));
    // Ends the test on a wrong size, because the lines below index into the list.
    ASSERT_EQ(r.colors.size(), 12u);
    // A hue's index counts from 0 and leaves out the two bounds that stand before the hues in the
    // file, so this is the file's third value.
    EXPECT_EQ(r.colors[0], (OMRecipeJPEG::Hue{0, -5}));
    EXPECT_EQ(r.colors[10], (OMRecipeJPEG::Hue{10, 5}));
    // The first eleven hues climb from -5 to 5; the last one breaks the pattern, so a list shifted
    // by one would be noticed.
    EXPECT_EQ(r.colors[11], (OMRecipeJPEG::Hue{11, -1}));
    // Highlight, shadow and midtone. The first and last are at the limits of -7 and 7, which are
    // still valid.
    EXPECT_EQ(r.tone, (OMRecipeJPEG::Tone{-7, 3, 7}));
    EXPECT_EQ(r.contrast, -2);
    EXPECT_EQ(r.sharpness, 1);
    // Outside the range of -2 to 2 that holds for contrast and sharpness. Shading has no such
    // limit.
    EXPECT_EQ(r.shading, -3);
    EXPECT_FALSE(r.monochrome.has_value());
    ASSERT_TRUE(r.whiteBalance.has_value());
    EXPECT_EQ(*r.whiteBalance, (OMRecipeJPEG::WB{2, 5300, {-4, 3}}));
}

// The file does contain a hue list, and it must be valid, but the reader leaves it out of a
// monochrome record.
TEST(OMRecipeJPEGTest, MonochromeRecipeHasNoHuesButAMonochromeRecord)
{
    const auto result = readRecipe(JpegFixtureBuilder(RecipeFixture::monochromeRecipe()).build());
    ASSERT_TRUE(result.ok());
    EXPECT_TRUE(result.value().colors.empty());
    // Has to be checked before the optional is dereferenced in the next line.
    ASSERT_TRUE(result.value().monochrome.has_value());
    // Filter, strength, grain and toning colour.
    EXPECT_EQ(*result.value().monochrome, (OMRecipeJPEG::Mono{3, 2, 1, -4}));
    EXPECT_FALSE(result.value().whiteBalance.has_value());
}

// --- Picture modes: the first value decides colour or monochrome.

class PictureModeTest : public testing::TestWithParam<int64_t>
{
};

TEST_P(PictureModeTest, ColourAndMonochromeModes)
{
    // The colour fixture serves for monochrome modes too, because it also writes the monochrome
    // tags; ColourRecipeIgnoresMonochromeTags takes them out of it. Changing the mode is enough to
    // change the kind.
    RecipeFixture recipe = RecipeFixture::colourRecipe();
    // 7 is not a recipe mode, so a reader that looked at the second value would fail here.
    recipe.pictureMode = {GetParam(), 7};
    const auto result = readRecipe(JpegFixtureBuilder(recipe).build());
    ASSERT_TRUE(result.ok()) << failureName(result.error());
    EXPECT_EQ(result.value(), expectedRecord(recipe));
    // The two kinds exclude each other: twelve hues and no monochrome record, or no hues and a
    // monochrome record.
    EXPECT_EQ(result.value().colors.size(), isMonochromeMode(GetParam()) ? 0u : 12u);
    EXPECT_EQ(result.value().monochrome.has_value(), isMonochromeMode(GetParam()));
}

// The eight accepted modes. Their neighbours 8, 15, 16 and 19 are failure rows in
// OMRecipeJPEGFailureTest.cpp.
INSTANTIATE_TEST_SUITE_P(RecipeModes, PictureModeTest, testing::Values(9, 10, 11, 17, 12, 13, 14, 18),
                         [](const testing::TestParamInfo<int64_t> &info) {
                             return "mode" + std::to_string(info.param);
                         });

// The record keeps the whole list although just its first value decides the kind. 1 and 64 are the
// shortest and longest lists allowed; 0 and 65 values are failure rows.
TEST(OMRecipeJPEGTest, KeepsEveryPictureModeValue)
{
    for (size_t count : {size_t(1), size_t(2), size_t(64)}) {
        RecipeFixture recipe = RecipeFixture::colourRecipe();
        recipe.pictureMode.assign(count, 0);
        recipe.pictureMode[0] = 10;
        // Different numbers, so that a lost or moved value shows. The largest, 63 x 1000 = 63,000,
        // still fits into an unsigned 16-bit value.
        for (size_t i = 1; i < count; ++i)
            recipe.pictureMode[i] = int64_t(i * 1000);
        const auto result = readRecipe(JpegFixtureBuilder(recipe).build());
        ASSERT_TRUE(result.ok()) << count;
        EXPECT_EQ(result.value().pictureMode, recipe.pictureMode);
    }
}

// --- Optional parts.

TEST(OMRecipeJPEGTest, MonochromeWithoutToningColourTagHasNoColour)
{
    JpegFixtureBuilder jpeg(RecipeFixture::monochromeRecipe());
    // Takes the entry out of the finished directory, whereas the layout tests leave the colour out
    // of the recipe. Both ways must give a record without a colour.
    jpeg.cameraSettings().remove(RecipeFixture::toningColorTag);
    const auto result = readRecipe(jpeg.build());
    ASSERT_TRUE(result.ok());
    ASSERT_TRUE(result.value().monochrome.has_value());
    // The rest of the monochrome record is still read when the colour is absent.
    EXPECT_EQ(result.value().monochrome->filter, 3);
    EXPECT_FALSE(result.value().monochrome->color.has_value());
}

// Takes away one of the three tags at a time. The file remains valid, and the record has no white
// balance at all rather than one with a gap.
TEST(OMRecipeJPEGTest, WhiteBalanceNeedsAllThreeTags)
{
    for (uint16_t missing : {RecipeFixture::whiteBalanceModeTag, RecipeFixture::whiteBalanceKelvinTag,
                             RecipeFixture::whiteBalanceBracketTag}) {
        JpegFixtureBuilder jpeg(RecipeFixture::colourRecipe());
        jpeg.cameraSettings().remove(missing);
        const auto result = readRecipe(jpeg.build());
        ASSERT_TRUE(result.ok()) << missing;
        EXPECT_FALSE(result.value().whiteBalance.has_value()) << missing;
    }
}

TEST(OMRecipeJPEGTest, WhiteBalanceTagsAnywhereInTheDirectory)
{
    JpegFixtureBuilder jpeg(RecipeFixture::colourRecipe());
    auto &entries = jpeg.cameraSettings().entries;
    // Move the white-balance tags behind every other entry: order does not matter to the reader.
    std::stable_partition(entries.begin(), entries.end(), [](const Entry &e) { return e.tag > 0x0502; });
    const auto result = readRecipe(jpeg.build());
    ASSERT_TRUE(result.ok());
    // An empty optional is not equal to a value, so this one comparison also checks that the white
    // balance is present.
    EXPECT_EQ(result.value().whiteBalance, (OMRecipeJPEG::WB{2, 5300, {-4, 3}}));
}

// The bracket may have any length from 1 to 64, and here it has the maximum. The last value
// differs from the others, so a list cut short or filled up would not match.
TEST(OMRecipeJPEGTest, WhiteBalanceBracketKeepsAllValues)
{
    RecipeFixture recipe = RecipeFixture::colourRecipe();
    recipe.whiteBalance->bracket.assign(64, -1);
    recipe.whiteBalance->bracket[63] = 9;
    const auto result = readRecipe(JpegFixtureBuilder(recipe).build());
    ASSERT_TRUE(result.ok());
    // The dereference relies on all three tags being in the fixture, which the colour recipe
    // provides.
    EXPECT_EQ(result.value().whiteBalance->bracket, recipe.whiteBalance->bracket);
}

// Two required monochrome tags are removed and the third gets a wrong type. Each of these would be
// invalidMetadata in a monochrome recipe, so the reader must not look at them when the mode says
// colour.
TEST(OMRecipeJPEGTest, ColourRecipeIgnoresMonochromeTags)
{
    JpegFixtureBuilder jpeg(RecipeFixture::colourRecipe());
    jpeg.cameraSettings().remove(RecipeFixture::monochromeTag);
    jpeg.cameraSettings().remove(RecipeFixture::grainTag);
    jpeg.cameraSettings().entry(RecipeFixture::toningColorTag).type = tiffLong;
    const auto result = readRecipe(jpeg.build());
    ASSERT_TRUE(result.ok());
    EXPECT_FALSE(result.value().monochrome.has_value());
}

// --- Structures the reader accepts.

TEST(OMRecipeJPEGTest, AcceptedStructures)
{
    // A harmless change to the file. The edit must leave the recipe as it is, because all cases
    // are compared with one record.
    struct Case {
        const char *name;
        std::function<void(JpegFixtureBuilder &)> edit;
    };
    const std::vector<Case> cases = {
        {"fill bytes before the Exif marker",
         [](auto &j) { j.segments[j.exifSegmentIndex()].fillBytes = 2; }},
        {"fill bytes before a later marker", [](auto &j) { j.segments.back().payload.prepend("\xFF\xFF"); }},
        {"no end-of-image marker after the last segment", [](auto &j) { j.segments.pop_back(); }},
        {"restart marker with a length",
         [](auto &j) {
             // A marker that the JPEG standard defines without a length. The reader treats it like
             // any other segment and skips it by its length, here 4: two bytes of field and two of
             // payload. Without the length it is a failure row.
             j.segments.insert(j.segments.begin(), JpegFixtureBuilder::Segment::withPayload(0xD0, "ab"));
         }},
        {"marker 0x01 with a length",
         [](auto &j) {
             // Another marker that stands alone in the standard. The empty payload makes the
             // length 2, the smallest one allowed, since the field counts itself.
             j.segments.insert(j.segments.begin(), JpegFixtureBuilder::Segment::withPayload(0x01, ""));
         }},
        {"a non-Exif APP1 before the Exif one",
         [](auto &j) {
             // The reader must pass over an APP1 with a different identifier and go on to the next
             // one, not give up at the first APP1.
             j.segments.insert(j.segments.begin(),
                               JpegFixtureBuilder::Segment::withPayload(
                                   0xE1, QByteArray("http://ns.adobe.com/xap/1.0/\0<x/>", 33)));
         }},
        {"second Exif segment after the scan is never reached",
         [](auto &j) { j.segments.push_back(JpegFixtureBuilder::Segment::exifSegment()); }},
        {"garbage after the end-of-image marker",
         [](auto &j) { j.segments.push_back(JpegFixtureBuilder::Segment::raw("\x01\x02")); }},
        {"next-IFD positions past the end are never followed",
         [](auto &j) {
             // The field for the next IFD has to be there, but its value is not examined. The
             // reader needs just the first directory at each level, so even positions far outside
             // the file do no harm.
             j.ifd0().nextIfd = 0xFFFFFFFF;
             j.exifIfd().nextIfd = 0xFFFFFFF0;
             j.makerNoteIfd().nextIfd = 0xFFFFFFFF;
             j.cameraSettings().nextIfd = 0x7FFFFFFF;
         }},
        {"Exif IFD pointer of type SHORT",
         [](auto &j) { j.ifd0().entry(JpegFixtureBuilder::exifIfdTag).type = tiffShort; }},
        {"Exif IFD pointer of type IFD",
         [](auto &j) { j.ifd0().entry(JpegFixtureBuilder::exifIfdTag).type = tiffIfd; }},
        {"camera settings pointer of type IFD",
         [](auto &j) { j.makerNoteIfd().entry(JpegFixtureBuilder::cameraSettingsTag).type = tiffIfd; }},
        {"maker note of type LONG",
         [](auto &j) { j.exifIfd().entry(JpegFixtureBuilder::makerNoteTag).type = tiffLong; }},
        {"maker note of type BYTE",
         [](auto &j) { j.exifIfd().entry(JpegFixtureBuilder::makerNoteTag).type = tiffByte; }},
        {"maker note with a version the reader does not examine",
         [](auto &j) { j.makerNote().version = 0xBEEF; }},
        {"a GPS IFD beside the Exif IFD", [](auto &j) { j.gpsIfd().set(Entry::ascii(0x0001, "N")); }},
        {"values before their tables",
         [](auto &j) {
             // TIFF lets a directory's values stand before its table, so the reader has to go by
             // the positions and may not assume an order.
             j.ifd0().valuesFirst = true;
             j.exifIfd().valuesFirst = true;
             j.cameraSettings().valuesFirst = true;
         }},
        {"an unused entry whose values end exactly at the end of the block",
         [](auto &j) {
             // Measured before the position is overridden, while the block is still intact.
             const auto size = uint32_t(j.exif.serialise().size());
             // The values may reach the end but not pass it: in a block of 1000 bytes a text of 20
             // starts at 980 and ends at 1000. One byte later is a failure row in
             // OMRecipeJPEGFailureTest.cpp.
             j.ifd0().entry(0x010F).valueField = size - uint32_t(j.ifd0().entry(0x010F).bytes.size());
         }},
        {"duplicate tags: the first is used",
         [](auto &j) {
             auto &entries = j.cameraSettings().entries;
             auto at = std::find_if(entries.begin(), entries.end(),
                                    [](const Entry &e) { return e.tag == RecipeFixture::contrastTag; });
             // The duplicate goes directly behind the valid entry and has a type and value that
             // would fail if they were read. The failure rows have the malformed entry in front,
             // which is refused.
             entries.insert(at + 1, Entry::numeric(RecipeFixture::contrastTag, tiffLong, {99}));
         }},
        {"tone list with the keys in another order and other values around them",
         [](auto &j) {
             // The keys are searched for, not expected at fixed places. The 5 at the start and the
             // 0 in the middle belong to no group; the keys are at index 1, 6 and 10, each
             // followed by value, -7 and 7. That gives midtone 7, shadow 3 and highlight -7, the
             // tone of the colour recipe.
             j.cameraSettings().entry(RecipeFixture::toneTag).numbers = {
                 5, RecipeFixture::midtoneKey,   7,  -7, 7, 0, RecipeFixture::shadowKey, 3, -7,
                 7, RecipeFixture::highlightKey, -7, -7, 7};
         }},
        {"maker note ending with the camera settings' table",
         [](auto &j) { j.cameraSettings().valuesFirst = true; }},
        {"512 entries in IFD0",
         [](auto &j) {
             // 512 entries are the most a directory may have; 513 is a failure row. Tags from
             // 0xC000 on keep clear of the ones already there.
             for (uint16_t tag = 0xC000; j.ifd0().entries.size() < 512; ++tag)
                 j.ifd0().set(Entry::shorts(tag, {1}));
         }},
    };
    // One record for all cases: each file carries the same recipe in a different form.
    const OMRecipeJPEG expected = expectedRecord(RecipeFixture::colourRecipe());
    for (const Case &c : cases) {
        JpegFixtureBuilder jpeg(RecipeFixture::colourRecipe());
        c.edit(jpeg);
        const auto result = readRecipe(jpeg.build());
        // Ends the test at the first case that cannot be read, because value() below needs a
        // result.
        ASSERT_TRUE(result.ok()) << c.name << ": " << failureName(result.error());
        EXPECT_EQ(result.value(), expected) << c.name;
    }
}

// --- Sign rules: SHORT values are unsigned, SSHORT values sign-extended.

struct SignCase {
    const char *name;
    // readBack needs a branch for each tag used here.
    uint16_t tag;
    uint16_t type;
    int64_t written;             // as a 16-bit pattern
    std::optional<int64_t> read; // nothing: the read fails with invalidMetadata
    // Must be of the kind that reads the tag: the filter, grain and toning-colour cases need the
    // monochrome recipe, because a colour file's monochrome tags are ignored.
    RecipeFixture recipe;
};

// Shows the case by name in the failure output instead of as raw bytes.
void PrintTo(const SignCase &c, std::ostream *out)
{
    *out << c.name;
}

class SignRuleTest : public testing::TestWithParam<SignCase>
{
};

// Finds the record's field for a tag, so that one test body can serve all tags. The optionals are
// dereferenced directly, which relies on the case's recipe containing the part in question.
int64_t readBack(const OMRecipeJPEG &r, uint16_t tag)
{
    switch (tag) {
    case RecipeFixture::shadingTag:
        return r.shading;
    case RecipeFixture::contrastTag:
        return r.contrast;
    case RecipeFixture::monochromeTag:
        return r.monochrome->filter;
    case RecipeFixture::grainTag:
        return r.monochrome->grain;
    case RecipeFixture::toningColorTag:
        return *r.monochrome->color;
    case RecipeFixture::whiteBalanceKelvinTag:
        return r.whiteBalance->kelvin;
    case RecipeFixture::whiteBalanceBracketTag:
        return r.whiteBalance->bracket[0];
    case RecipeFixture::pictureModeTag:
        // The second value, matching the place where the test writes the picture mode.
        return r.pictureMode[1];
    }
    // Outside what 16 bits can hold, signed or unsigned (-32,768 to 65,535), so a tag without a
    // branch cannot match an expected value by chance.
    return -999999;
}

// Puts one 16-bit pattern into a valid fixture under the given type and checks which number comes
// back, or that the read fails.
TEST_P(SignRuleTest, ReadsValueWithItsTypesSign)
{
    const SignCase &c = GetParam();
    JpegFixtureBuilder jpeg(c.recipe);
    Entry &entry = jpeg.cameraSettings().entry(c.tag);
    entry.type = c.type;
    // The value under test is the first one (the second for the picture mode, whose first decides
    // the recipe kind).
    entry.numbers[c.tag == RecipeFixture::pictureModeTag ? 1 : 0] = c.written;
    // Contrast is compared with its check tag, so that has to follow. The cast gives the signed
    // meaning of the pattern: 0xFFFF becomes -1. This matches when contrast is an SSHORT; as a
    // SHORT it is read as 65535 and fails, as that case expects.
    if (c.tag == RecipeFixture::contrastTag)
        jpeg.cameraSettings().entry(RecipeFixture::contrastCheckTag).numbers[0] = int64_t(int16_t(c.written));

    const auto result = readRecipe(jpeg.build());
    // No expected value means that the read must fail. The return keeps the test from asking a
    // failed result for its value.
    if (!c.read) {
        ASSERT_FALSE(result.ok());
        EXPECT_EQ(result.error(), Failure::invalidMetadata);
        return;
    }
    ASSERT_TRUE(result.ok()) << failureName(result.error());
    EXPECT_EQ(readBack(result.value(), c.tag), *c.read);
}

const RecipeFixture kColour = RecipeFixture::colourRecipe();
const RecipeFixture kMono = RecipeFixture::monochromeRecipe();

// The pairs write one pattern under both types. 0xFFFF is 65535 as SHORT and 65535 - 65536 = -1 as
// SSHORT; 0x8000 is 32768 or -32768. 0x7FFF is the highest SSHORT and stays 32767. Contrast also
// has a range: 2 fits as a SHORT, 65535 does not.
INSTANTIATE_TEST_SUITE_P(
    ShortAndSShort, SignRuleTest,
    testing::Values(
        SignCase{"shadingShortIsUnsigned", RecipeFixture::shadingTag, tiffShort, 0xFFFF, 65535, kColour},
        SignCase{"shadingSShortIsSigned", RecipeFixture::shadingTag, tiffSShort, 0xFFFF, -1, kColour},
        SignCase{"shadingSShortLowest", RecipeFixture::shadingTag, tiffSShort, 0x8000, -32768, kColour},
        SignCase{"shadingSShortHighest", RecipeFixture::shadingTag, tiffSShort, 0x7FFF, 32767, kColour},
        SignCase{"shadingShort0x8000", RecipeFixture::shadingTag, tiffShort, 0x8000, 32768, kColour},
        SignCase{"contrastShortInRange", RecipeFixture::contrastTag, tiffShort, 2, 2, kColour},
        SignCase{"contrastShortMinusOneIsOutOfRange", RecipeFixture::contrastTag, tiffShort, 0xFFFF,
                 std::nullopt, kColour},
        SignCase{"contrastSShortMinusOne", RecipeFixture::contrastTag, tiffSShort, 0xFFFF, -1, kColour},
        SignCase{"filterShort", RecipeFixture::monochromeTag, tiffShort, 0xFFFE, 65534, kMono},
        SignCase{"filterSShort", RecipeFixture::monochromeTag, tiffSShort, 0xFFFE, -2, kMono},
        SignCase{"grainShort", RecipeFixture::grainTag, tiffShort, 0xFFFF, 65535, kMono},
        SignCase{"grainSShort", RecipeFixture::grainTag, tiffSShort, 0xFFFF, -1, kMono},
        SignCase{"toningColourShort", RecipeFixture::toningColorTag, tiffShort, 0xFFFC, 65532, kMono},
        SignCase{"toningColourSShort", RecipeFixture::toningColorTag, tiffSShort, 0xFFFC, -4, kMono},
        SignCase{"kelvinShort", RecipeFixture::whiteBalanceKelvinTag, tiffShort, 0xFFFF, 65535, kColour},
        SignCase{"kelvinSShort", RecipeFixture::whiteBalanceKelvinTag, tiffSShort, 0xFFFF, -1, kColour},
        SignCase{"bracketShort", RecipeFixture::whiteBalanceBracketTag, tiffShort, 0xFFFC, 65532, kColour},
        SignCase{"pictureModeShort", RecipeFixture::pictureModeTag, tiffShort, 0xFFFF, 65535, kColour},
        SignCase{"pictureModeSShort", RecipeFixture::pictureModeTag, tiffSShort, 0xFFFF, -1, kColour}),
    [](const testing::TestParamInfo<SignCase> &info) { return std::string(info.param.name); });

// Only an SSHORT tone list can match the signed keys and bounds.
TEST(OMRecipeJPEGTest, ShortToneListFails)
{
    JpegFixtureBuilder jpeg;
    // The numbers in the list stay the same; just the type changes, and -7 is then read as 65529.
    jpeg.cameraSettings().entry(RecipeFixture::toneTag).type = tiffShort;
    const auto result = readRecipe(jpeg.build());
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error(), Failure::invalidMetadata);
}

TEST(OMRecipeJPEGTest, ShortHueListFails)
{
    JpegFixtureBuilder jpeg;
    // The lower bound of -5 is read as 65531, so the list no longer begins with the required -5.
    jpeg.cameraSettings().entry(RecipeFixture::hueTag).type = tiffShort;
    const auto result = readRecipe(jpeg.build());
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error(), Failure::invalidMetadata);
}

TEST(OMRecipeJPEGTest, CrossCheckComparesSignedValues)
{
    // 0x0523 holds -1 as SSHORT; 0x0505 holds the same bits as SHORT (65535): a mismatch.
    JpegFixtureBuilder jpeg;
    // -1 has the bit pattern 0xFFFF, which means something else in each type; with a positive
    // value the two types would agree and the test would show nothing.
    jpeg.cameraSettings().entry(RecipeFixture::contrastTag).numbers[0] = -1;
    // Kept as a reference because the same entry is changed again after the first read.
    Entry &check = jpeg.cameraSettings().entry(RecipeFixture::contrastCheckTag);
    check.numbers[0] = -1;
    // Both tags hold -1 with the same type, and the file is accepted. The type changed next is
    // then the only cause of the failure.
    ASSERT_TRUE(readRecipe(jpeg.build()).ok());
    // The stored bits remain the same, but the check value is now 65535 and the contrast still -1.
    // The reader compares the numbers, not the bits.
    check.type = tiffShort;
    const auto result = readRecipe(jpeg.build());
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error(), Failure::invalidMetadata);
}

TEST(OMRecipeJPEGTest, PictureModeAsSShortStillDecides)
{
    JpegFixtureBuilder jpeg(RecipeFixture::monochromeRecipe());
    // The monochrome mode 12 is positive, so it is the same number in both types, and the record
    // must be the same too.
    jpeg.cameraSettings().entry(RecipeFixture::pictureModeTag).type = tiffSShort;
    const auto result = readRecipe(jpeg.build());
    ASSERT_TRUE(result.ok());
    EXPECT_EQ(result.value(), expectedRecord(RecipeFixture::monochromeRecipe()));
}

// --- Size bound.

TEST(OMRecipeJPEGTest, ExactlyThirtyMillionBytesAreRead)
{
    JpegFixtureBuilder jpeg;
    // The limit itself is still allowed; the next test goes one byte beyond it.
    jpeg.padToSize(30'000'000);
    const QByteArray bytes = jpeg.build();
    // Makes sure that the padding hit the size exactly. A file that came out smaller would be read
    // as well and would not test the limit.
    ASSERT_EQ(bytes.size(), 30'000'000);
    const auto result = readRecipe(bytes);
    ASSERT_TRUE(result.ok());
    // The padding does not show in the record.
    EXPECT_EQ(result.value(), expectedRecord(RecipeFixture::colourRecipe()));
}

TEST(OMRecipeJPEGTest, OneByteMoreFailsEvenAsAValidJpeg)
{
    JpegFixtureBuilder jpeg;
    // Made in the same way as the accepted file and one byte longer, so the size is the only
    // possible reason for the failure.
    jpeg.padToSize(30'000'001);
    const QByteArray bytes = jpeg.build();
    ASSERT_EQ(bytes.size(), 30'000'001);
    const auto result = readRecipe(bytes);
    ASSERT_FALSE(result.ok());
    // The failure is invalidMetadata, although the start of the file is that of a proper JPEG and
    // its metadata would be readable.
    EXPECT_EQ(result.error(), Failure::invalidMetadata);
}

// --- Equality.

TEST(OMRecipeJPEGTest, SameBytesGiveEqualRecords)
{
    const QByteArray bytes = JpegFixtureBuilder(RecipeFixture::monochromeRecipe()).build();
    const auto first = readRecipe(bytes);
    const auto second = readRecipe(bytes);
    ASSERT_TRUE(first.ok() && second.ok());
    // Two separate reads give two separate objects, so equality has to compare what they contain.
    EXPECT_TRUE(first.value() == second.value());
}

// A record must not contain anything about where its values were found. The second file holds the
// same recipe with positions, byte order and segments changed.
TEST(OMRecipeJPEGTest, MovedMetadataGivesEqualRecords)
{
    JpegFixtureBuilder original;
    JpegFixtureBuilder moved;
    // A rewritten IFD0 (a longer text, a new entry) moves the Exif IFD and the maker note; inside the
    // maker note the camera settings' values move in front of their table.
    moved.ifd0().set(Entry::ascii(0x010E, QByteArray(300, 'x')));
    moved.ifd0().set(Entry::ascii(0x0131, "Editor 2.0"));
    // Changes the order of the Exif block alone; the maker note inside it keeps its own.
    moved.exif.order = ByteOrder::big;
    moved.cameraSettings().valuesFirst = true;
    // A foreign segment in front, which moves the whole Exif segment further back in the file.
    moved.segments.insert(moved.segments.begin(),
                          JpegFixtureBuilder::Segment::withPayload(0xED, QByteArray(90, 'p')));
    // The bytes must really differ, or the comparison below would repeat the test with identical
    // files.
    ASSERT_NE(original.build(), moved.build());

    const auto a = readRecipe(original.build());
    const auto b = readRecipe(moved.build());
    ASSERT_TRUE(a.ok() && b.ok());
    EXPECT_TRUE(a.value() == b.value());
}

// Guards against a field that is left out of the comparison. Each edit must give its field a new
// value: contrast, for example, goes from -2 to 0. An edit that wrote the old value would make its
// check fail.
TEST(OMRecipeJPEGTest, RecordsDifferingInOneFieldAreNotEqual)
{
    const OMRecipeJPEG base = expectedRecord(RecipeFixture::colourRecipe());
    const OMRecipeJPEG mono = expectedRecord(RecipeFixture::monochromeRecipe());
    // The optional parts are changed in two ways, by taking them away or adding them and by
    // altering a value inside. The parser version counts too, so records from different parser
    // versions are not equal.
    const std::vector<std::pair<const char *, std::function<void(OMRecipeJPEG &)>>> edits = {
        {"second picture-mode value", [](auto &r) { r.pictureMode[1] = 3; }},
        {"extra picture-mode value", [](auto &r) { r.pictureMode.push_back(0); }},
        {"hue value", [](auto &r) { r.colors[4].value = 5; }},
        {"hue index", [](auto &r) { r.colors[4].index = 5; }},
        {"highlight", [](auto &r) { r.tone.highlight = 0; }},
        {"shadow", [](auto &r) { r.tone.shadow = 0; }},
        {"midtone", [](auto &r) { r.tone.midtone = 0; }},
        {"contrast", [](auto &r) { r.contrast = 0; }},
        {"sharpness", [](auto &r) { r.sharpness = 0; }},
        {"shading", [](auto &r) { r.shading = 0; }},
        {"white balance absent", [](auto &r) { r.whiteBalance.reset(); }},
        {"white balance mode", [](auto &r) { r.whiteBalance->mode = 0; }},
        {"white balance kelvin", [](auto &r) { r.whiteBalance->kelvin = 0; }},
        {"bracket", [](auto &r) { r.whiteBalance->bracket.pop_back(); }},
        {"monochrome present", [](auto &r) { r.monochrome = OMRecipeJPEG::Mono{}; }},
        {"parser version", [](auto &r) { r.parserVersion = QStringLiteral("om-system-2"); }},
    };
    for (const auto &[name, edit] : edits) {
        // A copy for each edit, so that the changes do not add up and hide a field that is not
        // compared.
        OMRecipeJPEG changed = base;
        edit(changed);
        EXPECT_FALSE(changed == base) << name;
    }
    // Kept apart because these edits reach into the monochrome record, which the colour recipe
    // does not have. An absent colour and a colour of 0 are both tested against the recipe's -4.
    const std::vector<std::pair<const char *, std::function<void(OMRecipeJPEG &)>>> monoEdits = {
        {"filter", [](auto &r) { r.monochrome->filter = 0; }},
        {"strength", [](auto &r) { r.monochrome->strength = 0; }},
        {"grain", [](auto &r) { r.monochrome->grain = 0; }},
        {"colour absent", [](auto &r) { r.monochrome->color.reset(); }},
        {"colour", [](auto &r) { r.monochrome->color = 0; }},
    };
    for (const auto &[name, edit] : monoEdits) {
        OMRecipeJPEG changed = mono;
        edit(changed);
        EXPECT_FALSE(changed == mono) << name;
    }
}

// --- JSON form.

QJsonObject parsed(const char *json)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray(json), &error);
    // Without this check a typing error in the text would give an empty object and a confusing
    // mismatch later. EXPECT is used because the ASSERT macros return without a value and cannot
    // be used in a function that returns one.
    EXPECT_EQ(error.error, QJsonParseError::NoError) << json;
    return document.object();
}

TEST(OMRecipeJPEGTest, JsonFormOfAColourRecipe)
{
    const auto result = readRecipe(JpegFixtureBuilder(RecipeFixture::colourRecipe()).build());
    ASSERT_TRUE(result.ok());
    // The whole object is compared, so an extra member fails as well as a missing one; this recipe
    // must have no monochrome member. The order of the members does not matter.
    const QJsonObject expected = parsed(R"({
        "pictureMode": [9, 2],
        "colors": [{"index": 0, "value": -5}, {"index": 1, "value": -4}, {"index": 2, "value": -3},
                   {"index": 3, "value": -2}, {"index": 4, "value": -1}, {"index": 5, "value": 0},
                   {"index": 6, "value": 1}, {"index": 7, "value": 2}, {"index": 8, "value": 3},
                   {"index": 9, "value": 4}, {"index": 10, "value": 5}, {"index": 11, "value": -1}],
        "tone": {"highlight": -7, "shadow": 3, "midtone": 7},
        "contrast": -2, "sharpness": 1, "shading": -3,
        "whiteBalance": {"mode": 2, "kelvin": 5300, "bracket": [-4, 3]},
        "parserVersion": "om-system-1"})");
    EXPECT_EQ(result.value().toJson(), expected)
        << QJsonDocument(result.value().toJson()).toJson(QJsonDocument::Compact).toStdString();
}

TEST(OMRecipeJPEGTest, JsonFormOfAMonochromeRecipeLeavesAbsentMembersOut)
{
    JpegFixtureBuilder jpeg(RecipeFixture::monochromeRecipe());
    // Leaves this file with neither a toning colour nor a white balance, the two members checked
    // for absence below.
    jpeg.cameraSettings().remove(RecipeFixture::toningColorTag);
    const auto result = readRecipe(jpeg.build());
    ASSERT_TRUE(result.ok());
    // An empty list and an absent part are written differently: colors stays as an empty array,
    // while whiteBalance and the color inside monochrome are left out.
    const QJsonObject expected = parsed(R"({
        "pictureMode": [12, 2], "colors": [],
        "tone": {"highlight": 2, "shadow": -5, "midtone": 0},
        "contrast": 2, "sharpness": -2, "shading": 1,
        "monochrome": {"filter": 3, "strength": 2, "grain": 1},
        "parserVersion": "om-system-1"})");
    const QJsonObject json = result.value().toJson();
    EXPECT_EQ(json, expected) << QJsonDocument(json).toJson(QJsonDocument::Compact).toStdString();
    // Spells out the rule that the comparison above already covers: an absent part has no member
    // at all, not one that is null.
    EXPECT_FALSE(json.contains(QStringLiteral("whiteBalance")));
    EXPECT_FALSE(json.value(QStringLiteral("monochrome")).toObject().contains(QStringLiteral("color")));
}

TEST(OMRecipeJPEGTest, JsonFormWithToningColour)
{
    const auto result = readRecipe(JpegFixtureBuilder(RecipeFixture::monochromeRecipe()).build());
    ASSERT_TRUE(result.ok());
    // Just the monochrome object is compared here; the members around it are covered by the test
    // above. The color member appears as soon as the file has the tag.
    EXPECT_EQ(result.value().toJson().value(QStringLiteral("monochrome")).toObject(),
              parsed(R"({"filter": 3, "strength": 2, "grain": 1, "color": -4})"));
}

// The names are fixed text that the failure tests also compare. unsupportedTransfer has a name
// like the others, although no read in this file expects it.
TEST(OMRecipeJPEGTest, FailureNames)
{
    EXPECT_STREQ(failureName(Failure::notJPEG), "notJPEG");
    EXPECT_STREQ(failureName(Failure::missingRecipe), "missingRecipe");
    EXPECT_STREQ(failureName(Failure::invalidMetadata), "invalidMetadata");
    EXPECT_STREQ(failureName(Failure::unsupportedTransfer), "unsupportedTransfer");
}

} // namespace
} // namespace mirvak::test
