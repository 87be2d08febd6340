// The settings form: strict JSON decoding (types, required keys, whole 64-bit integers), encoding
// without absent members, and the copy from a record read from a photo.
#include "recipe/ColorRecipeSettings.h"
#include "platform/StrictJson.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace mirvak {
namespace {

// Exercises the decoding and encoding of ColorRecipeSettings and its copy from an OMRecipeJPEG
// record. Many cases start from one complete JSON text, swap a single fragment with
// fullSettingsWith and pass the result to decode, where an empty optional means refusal. The
// fragments are matched by exact text, so spacing, number values and how often a piece occurs in
// kFullSettings all matter to the edits: changing this text means checking the rows that cut it
// up. Encoding is checked the other way round, against the same text parsed again.
const char *const kFullSettings = R"({
    "colors": [{"index": 0, "value": -5}, {"index": 1, "value": 5}],
    "tone": {"highlight": -7, "shadow": 0, "midtone": 7},
    "contrast": -2, "sharpness": 2, "shading": -1,
    "monochrome": {"filter": 3, "strength": 2, "grain": 1, "color": -4},
    "whiteBalance": {"mode": 2, "kelvin": 5300, "bracket": [-4, 3]}})";

// Unreadable text becomes a null value, which fromJson refuses because it is no object, so a
// caller of decode sees the same empty optional for a parse failure and for refused settings.
QJsonValue parse(const std::string &json)
{
    // Parsed as every file and download of ours is: text that cannot be read strictly gives null.
    const auto document = parseStrictJson(QByteArray::fromStdString(json));
    if (!document)
        return QJsonValue();
    // The array case is kept apart because object() on a QJsonDocument holding an array gives an
    // empty object, which would hide the real top-level type.
    return document->isArray() ? QJsonValue(document->array()) : QJsonValue(document->object());
}

std::optional<ColorRecipeSettings> decode(const std::string &json)
{
    return ColorRecipeSettings::fromJson(parse(json));
}

// kFullSettings with the text `from` replaced by `to` (which must occur once).
std::string fullSettingsWith(const std::string &from, const std::string &to)
{
    std::string json = kFullSettings;
    // EXPECT is used because ASSERT returns without a value and so needs a void function. If the
    // fragment is absent, the failure is recorded first and replace then throws std::out_of_range
    // for the position npos.
    const size_t at = json.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    // A second match would make it unclear which member was edited. For example, `"value": 5` is
    // unique only because the other hue has `"value": -5`.
    EXPECT_EQ(json.find(from, at + 1), std::string::npos) << from;
    return json.replace(at, from.size(), to);
}

TEST(ColorRecipeSettingsTest, DecodesEveryField)
{
    const auto s = decode(kFullSettings);
    ASSERT_TRUE(s.has_value());
    // The size must be asserted, not just expected: the lines below index the vector and would
    // read past its end if the test went on. The optionals further down are asserted before they
    // are dereferenced for the same reason.
    ASSERT_EQ(s->colors.size(), 2u);
    EXPECT_EQ(s->colors[0].index, 0);
    EXPECT_EQ(s->colors[0].value, -5);
    EXPECT_EQ(s->colors[1].index, 1);
    EXPECT_EQ(s->colors[1].value, 5);
    EXPECT_EQ(s->tone.highlight, -7);
    EXPECT_EQ(s->tone.shadow, 0);
    EXPECT_EQ(s->tone.midtone, 7);
    EXPECT_EQ(s->contrast, -2);
    EXPECT_EQ(s->sharpness, 2);
    EXPECT_EQ(s->shading, -1);
    ASSERT_TRUE(s->monochrome.has_value());
    EXPECT_EQ(s->monochrome->filter, 3);
    EXPECT_EQ(s->monochrome->strength, 2);
    EXPECT_EQ(s->monochrome->grain, 1);
    // Comparing with an optional checks presence and value in one step; an absent colour fails
    // here instead of being dereferenced.
    EXPECT_EQ(s->monochrome->color, std::optional<int64_t>(-4));
    ASSERT_TRUE(s->whiteBalance.has_value());
    EXPECT_EQ(s->whiteBalance->mode, 2);
    EXPECT_EQ(s->whiteBalance->kelvin, 5300);
    EXPECT_EQ(s->whiteBalance->bracket, (std::vector<int64_t>{-4, 3}));
}

// A missing key and an explicit null mean the same for monochrome, whiteBalance and the colour
// inside monochrome. Required members differ: a null contrast is refused, as the contrastNull row
// shows.
TEST(ColorRecipeSettingsTest, OptionalMembersMissingOrNullAreAbsent)
{
    // This is the smallest form the tests accept. The colors key has to be there, but its array
    // may be empty.
    const auto bare = decode(R"({"colors": [], "tone": {"highlight": 0, "shadow": 0, "midtone": 0},
                                 "contrast": 0, "sharpness": 0, "shading": 0})");
    ASSERT_TRUE(bare.has_value());
    EXPECT_FALSE(bare->monochrome.has_value());
    EXPECT_FALSE(bare->whiteBalance.has_value());

    const auto nulls = decode(fullSettingsWith(
        R"("monochrome": {"filter": 3, "strength": 2, "grain": 1, "color": -4})", R"("monochrome": null)"));
    ASSERT_TRUE(nulls.has_value());
    EXPECT_FALSE(nulls->monochrome.has_value());

    const auto nullWhiteBalance = decode(fullSettingsWith(
        R"("whiteBalance": {"mode": 2, "kelvin": 5300, "bracket": [-4, 3]})", R"("whiteBalance": null)"));
    ASSERT_TRUE(nullWhiteBalance.has_value());
    EXPECT_FALSE(nullWhiteBalance->whiteBalance.has_value());

    // The leading comma is removed with the member, leaving `"grain": 1}`. Without that the text
    // would end in a trailing comma and fail as JSON, not show an absent colour.
    for (const char *color : {R"(, "color": -4)"}) {
        const auto withoutColour = decode(fullSettingsWith(color, ""));
        ASSERT_TRUE(withoutColour.has_value());
        ASSERT_TRUE(withoutColour->monochrome.has_value());
        EXPECT_FALSE(withoutColour->monochrome->color.has_value());
    }
    const auto nullColour = decode(fullSettingsWith(R"("color": -4)", R"("color": null)"));
    ASSERT_TRUE(nullColour.has_value());
    EXPECT_FALSE(nullColour->monochrome->color.has_value());
}

// Decoding checks shape and type only, so a hue index of 40 or a contrast of 9 passes and a caller
// can't take a decoded value to be in range. Unknown keys are skipped whatever type they hold.
TEST(ColorRecipeSettingsTest, RangesAndHueCountAreNotValidated)
{
    const auto s = decode(R"({"colors": [{"index": 40, "value": -99}],
                              "tone": {"highlight": 100, "shadow": -100, "midtone": 8},
                              "contrast": 9, "sharpness": -9, "shading": 65535,
                              "whiteBalance": {"mode": -1, "kelvin": 99999, "bracket": []},
                              "unknown": "ignored", "pictureMode": [9]})");
    ASSERT_TRUE(s.has_value());
    EXPECT_EQ(s->colors[0].index, 40);
    EXPECT_EQ(s->tone.highlight, 100);
    EXPECT_EQ(s->shading, 65535);
    // An empty bracket is a valid value, unlike a missing one, which the bracketMissing row
    // expects to be refused.
    EXPECT_TRUE(s->whiteBalance->bracket.empty());
}

// Each row breaks one member of otherwise valid settings.
struct BadJson {
    // Becomes the last part of the test's name through the generator below, so it must be unique
    // among the rows and hold only characters googletest accepts in a name.
    const char *name;
    // Has to occur exactly once in kFullSettings, since fullSettingsWith checks this.
    std::string from;
    // An empty string deletes the fragment.
    std::string to;
};

// googletest finds this by argument-dependent lookup, so it must stay in the namespace of BadJson.
// Without it a failing row would be printed as raw bytes of the struct.
void PrintTo(const BadJson &c, std::ostream *out)
{
    *out << c.name;
}

class ColorRecipeSettingsRejectTest : public testing::TestWithParam<BadJson>
{
};

// Each row is applied to a fresh copy of the full text, so one broken member must be enough to
// refuse the whole object, with no default filled in. DecodesEveryField shows that the unedited
// text decodes, which ties the refusal to the edit.
TEST_P(ColorRecipeSettingsRejectTest, DoesNotDecode)
{
    EXPECT_FALSE(decode(fullSettingsWith(GetParam().from, GetParam().to)).has_value());
}

// Rows that delete a member take one neighbouring comma along, so the rest stays well-formed and
// the missing key is the only cause. The integer rows sit just outside the range:
// 9223372036854775808 is one above the 64-bit maximum. The bracket value -9223372036854775900 is
// 92 below the minimum, yet as a double it rounds to exactly -2^63, so a range check made after
// rounding would let it through.
INSTANTIATE_TEST_SUITE_P(
    OneBrokenMember, ColorRecipeSettingsRejectTest,
    testing::Values(
        BadJson{"shadingMissing", R"(, "shading": -1)", ""},
        BadJson{"contrastMissing", R"("contrast": -2,)", ""},
        BadJson{"sharpnessMissing", R"("sharpness": 2,)", ""},
        BadJson{"colorsMissing", R"("colors": [{"index": 0, "value": -5}, {"index": 1, "value": 5}],)", ""},
        BadJson{"toneMissing", R"("tone": {"highlight": -7, "shadow": 0, "midtone": 7},)", ""},
        BadJson{"highlightMissing", R"("highlight": -7, )", ""},
        BadJson{"midtoneMissing", R"(, "midtone": 7)", ""}, BadJson{"hueIndexMissing", R"("index": 1, )", ""},
        BadJson{"hueValueMissing", R"(, "value": 5)", ""}, BadJson{"filterMissing", R"("filter": 3, )", ""},
        BadJson{"strengthMissing", R"("strength": 2, )", ""}, BadJson{"grainMissing", R"(, "grain": 1)", ""},
        BadJson{"modeMissing", R"("mode": 2, )", ""}, BadJson{"kelvinMissing", R"("kelvin": 5300, )", ""},
        BadJson{"bracketMissing", R"(, "bracket": [-4, 3])", ""},
        BadJson{"shadingFraction", R"("shading": -1)", R"("shading": 1.5)"},
        BadJson{"contrastFraction", R"("contrast": -2)", R"("contrast": -0.5)"},
        BadJson{"hueValueFraction", R"("value": 5)", R"("value": 4.25)"},
        BadJson{"bracketFraction", R"([-4, 3])", R"([-4, 3.5])"},
        BadJson{"colorFraction", R"("color": -4)", R"("color": 0.1)"},
        BadJson{"shadingAbove64Bits", R"("shading": -1)", R"("shading": 9223372036854775808)"},
        BadJson{"shadingBelow64Bits", R"("shading": -1)", R"("shading": -9223372036854775809)"},
        BadJson{"bracketBelow64Bits", R"([-4, 3])", R"([-9223372036854775900])"},
        BadJson{"shadingHuge", R"("shading": -1)", R"("shading": 1e300)"},
        BadJson{"contrastAsText", R"("contrast": -2)", R"("contrast": "-2")"},
        BadJson{"contrastAsBoolean", R"("contrast": -2)", R"("contrast": true)"},
        BadJson{"contrastNull", R"("contrast": -2)", R"("contrast": null)"},
        BadJson{"toneAsArray", R"({"highlight": -7, "shadow": 0, "midtone": 7})", R"([-7, 0, 7])"},
        BadJson{"toneNull", R"({"highlight": -7, "shadow": 0, "midtone": 7})", "null"},
        BadJson{"colorsAsObject", R"([{"index": 0, "value": -5}, {"index": 1, "value": 5}])",
                R"({"index": 0})"},
        BadJson{"colorsNull", R"([{"index": 0, "value": -5}, {"index": 1, "value": 5}])", "null"},
        BadJson{"hueAsNumber", R"({"index": 0, "value": -5})", "7"},
        BadJson{"monochromeAsArray", R"({"filter": 3, "strength": 2, "grain": 1, "color": -4})", "[3, 2, 1]"},
        BadJson{"monochromeAsNumber", R"({"filter": 3, "strength": 2, "grain": 1, "color": -4})", "0"},
        BadJson{"colorAsText", R"("color": -4)", R"("color": "red")"},
        BadJson{"whiteBalanceAsText", R"({"mode": 2, "kelvin": 5300, "bracket": [-4, 3]})", R"("auto")"},
        BadJson{"bracketAsNumber", R"([-4, 3])", "-4"},
        BadJson{"bracketWithText", R"([-4, 3])", R"([-4, "3"])"},
        BadJson{"bracketWithNull", R"([-4, 3])", R"([-4, null])"}),
    [](const testing::TestParamInfo<BadJson> &info) { return std::string(info.param.name); });

// These values go to fromJson directly, without parse, so its own type check is what refuses them.
// The last one is a string containing `{}`, which must not be parsed as nested JSON.
TEST(ColorRecipeSettingsTest, NotAnObjectDoesNotDecode)
{
    EXPECT_FALSE(ColorRecipeSettings::fromJson(QJsonValue(3)).has_value());
    EXPECT_FALSE(ColorRecipeSettings::fromJson(QJsonValue(QJsonArray{})).has_value());
    EXPECT_FALSE(ColorRecipeSettings::fromJson(QJsonValue()).has_value());
    EXPECT_FALSE(ColorRecipeSettings::fromJson(QJsonValue(QStringLiteral("{}"))).has_value());
}

TEST(ColorRecipeSettingsTest, KeepsTheFull64BitRange)
{
    // The numbers are kept as text so that their digits reach the parser unrounded. As doubles,
    // 9007199254740993 would become 9007199254740992 and -9007199254740995 would become
    // -9007199254740996, so both odd values reveal any detour through floating point.
    const std::vector<std::pair<std::string, int64_t>> cases = {
        {"9223372036854775807", std::numeric_limits<int64_t>::max()},
        {"-9223372036854775808", std::numeric_limits<int64_t>::min()},
        {"9007199254740993", 9007199254740993}, // 2^53 + 1: a double would round it
        {"-9007199254740995", -9007199254740995},
        {"0", 0},
    };
    for (const auto &[text, value] : cases) {
        const auto s = decode(fullSettingsWith(R"("shading": -1)", R"("shading": )" + text));
        ASSERT_TRUE(s.has_value()) << text;
        EXPECT_EQ(s->shading, value) << text;
        // The same number is tried as an array element, because a single member and the elements
        // of bracket must both keep full precision.
        const auto b = decode(fullSettingsWith(R"("bracket": [-4, 3])", R"("bracket": [)" + text + "]"));
        ASSERT_TRUE(b.has_value()) << text;
        EXPECT_EQ(b->whiteBalance->bracket, std::vector<int64_t>{value}) << text;

        // Written back exactly as decoded.
        const QJsonObject json = s->toJson();
        // The search is made in the written text, as a number read back could hide a rounding on
        // output. Compact form puts no space after the colon, which the searched string depends
        // on.
        const QByteArray compact = QJsonDocument(json).toJson(QJsonDocument::Compact);
        EXPECT_NE(compact.indexOf(QByteArray("\"shading\":") + QByteArray::fromStdString(text)), -1)
            << compact.toStdString();
    }
}

TEST(ColorRecipeSettingsTest, EncodingLeavesAbsentMembersOut)
{
    ColorRecipeSettings s;
    s.colors = {{0, 1}};
    s.tone = {1, 2, 3};
    s.contrast = -1;
    s.sharpness = 2;
    s.shading = 5;
    const QJsonObject bare = s.toJson();
    EXPECT_FALSE(bare.contains(QStringLiteral("whiteBalance")));
    EXPECT_FALSE(bare.contains(QStringLiteral("monochrome")));
    // Looks through the whole text, so a null written at a deeper level would be found too.
    EXPECT_EQ(QJsonDocument(bare).toJson(QJsonDocument::Compact).indexOf("null"), -1);

    s.monochrome = ColorRecipeSettings::Mono{1, 2, 3, std::nullopt};
    const QJsonObject mono = s.toJson().value(QStringLiteral("monochrome")).toObject();
    // Whole-object equality also proves that no color key was written for the empty optional.
    EXPECT_EQ(mono, (QJsonObject{{"filter", 1}, {"strength", 2}, {"grain", 3}}));
}

TEST(ColorRecipeSettingsTest, EncodesWithTheFieldNames)
{
    const auto s = decode(kFullSettings);
    ASSERT_TRUE(s.has_value());
    // Compares objects rather than text, so key order and spacing don't matter, while a renamed,
    // extra or lost key at any depth does.
    EXPECT_EQ(s->toJson(), parse(kFullSettings).toObject());
}

TEST(ColorRecipeSettingsTest, RoundTripKeepsEveryValue)
{
    const auto first = decode(kFullSettings);
    ASSERT_TRUE(first.has_value());
    const auto second = ColorRecipeSettings::fromJson(first->toJson());
    ASSERT_TRUE(second.has_value());
    // The comparison goes through the encoded form, which covers nested and optional members in
    // one step.
    EXPECT_EQ(second->toJson(), first->toJson());
}

TEST(ColorRecipeSettingsTest, CopiesARecordFieldByField)
{
    OMRecipeJPEG record;
    record.pictureMode = {12, 1};
    record.tone = {1, -2, 3};
    record.contrast = 2;
    record.sharpness = -1;
    record.shading = 7;
    record.monochrome = OMRecipeJPEG::Mono{4, 5, 6, std::nullopt};
    record.whiteBalance = OMRecipeJPEG::WB{1, 6000, {2, -2, 0}};

    const ColorRecipeSettings s = ColorRecipeSettings::fromRecipe(record);
    // The record has been given no hues up to this point, and that must come through as an empty
    // list.
    EXPECT_TRUE(s.colors.empty());
    EXPECT_EQ(s.tone.highlight, 1);
    EXPECT_EQ(s.tone.shadow, -2);
    EXPECT_EQ(s.tone.midtone, 3);
    EXPECT_EQ(s.contrast, 2);
    EXPECT_EQ(s.sharpness, -1);
    EXPECT_EQ(s.shading, 7);
    ASSERT_TRUE(s.monochrome.has_value());
    EXPECT_EQ(s.monochrome->filter, 4);
    EXPECT_EQ(s.monochrome->strength, 5);
    EXPECT_EQ(s.monochrome->grain, 6);
    EXPECT_FALSE(s.monochrome->color.has_value());
    ASSERT_TRUE(s.whiteBalance.has_value());
    EXPECT_EQ(s.whiteBalance->kelvin, 6000);
    EXPECT_EQ(s.whiteBalance->bracket, (std::vector<int64_t>{2, -2, 0}));

    // The same record is reused with its optional parts cleared and hues added, which covers the
    // opposite combination: colours present, monochrome and white balance absent.
    record.monochrome.reset();
    record.whiteBalance.reset();
    // The values run from -5 at index 0 to 5 at index 10, then wrap to -5 at index 11. Index and
    // value differ in every entry, so swapping the two fields would be noticed.
    for (int64_t j = 0; j < 12; ++j)
        record.colors.push_back({j, j % 11 - 5});
    const ColorRecipeSettings colour = ColorRecipeSettings::fromRecipe(record);
    ASSERT_EQ(colour.colors.size(), 12u);
    for (size_t j = 0; j < 12; ++j) {
        EXPECT_EQ(colour.colors[j].index, int64_t(j));
        EXPECT_EQ(colour.colors[j].value, int64_t(j) % 11 - 5);
    }
    EXPECT_FALSE(colour.monochrome.has_value());
    EXPECT_FALSE(colour.whiteBalance.has_value());
}

} // namespace
} // namespace mirvak
