/*
 * Checks the camera recipe type: the setting names it produces for a numbered set, the values it
 * allows at each position, its validation, display texts and JSON form. A recipe holds an id, a
 * name, a revision and 18 colour values, plus 10 monochrome values when it is monochrome. Values
 * are matched to keys by position, so the order of both lists is part of the contract. The create
 * functions validate everything, while setters and fromJson let invalid contents through;
 * settingsFile then refuses a value out of range. The sample lists at the top are valid as they
 * stand, and most tests alter one part of them.
 */
#include "recipe/CameraRecipe.h"
#include "support/TestNames.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <gtest/gtest.h>

#include <limits>
#include <optional>

using namespace mirvak;
using RecipeError = CameraRecipe::RecipeError;

namespace {

// A colour recipe touching every end of every range.
QStringList sampleColorValues()
{
    // Positions carry the meaning: 0 to 11 are the numbered colours, 12 to 14 highlight, shadow
    // and midtone, 15 shading, 16 sharpness and 17 contrast. Each value must be allowed at its own
    // position, or tests that expect success will fail for the wrong reason.
    return {"MODE_STEP_M5", "MODE_STEP_M4",  "MODE_STEP_M1",    "MODE_STEP_0",  "MODE_STEP_P1",
            "MODE_STEP_P2", "MODE_STEP_P3",  "MODE_STEP_P4",    "MODE_STEP_P5", "MODE_STEP_M2",
            "MODE_STEP_M3", "MODE_STEP_0",   "MODE_STEP_M7",    "MODE_STEP_P7", "MODE_STEP_P6",
            "MODE_STEP_M5", "MODE_SHARP_M2", "MODE_CONTRAST_P2"};
}

QStringList sampleMonochromeValues()
{
    // The order is filter, filter strength, grain, toning, highlight, shadow, midtone, shading,
    // sharpness and contrast. Ten entries are required.
    return {"MODE_MONOTONEFILTER_YELLOW_GREEN",
            "MODE_STEP_P3",
            "MODE_STEP_0",
            "MODE_MONOTONECOLOR_PURPLE",
            "MODE_STEP_M7",
            "MODE_STEP_P7",
            "MODE_STEP_M1",
            "MODE_STEP_P5",
            "MODE_SHARP_P2",
            "MODE_CONTRAST_M2"};
}

// A fixed id, so that two recipes built separately can be equal and the JSON text can be compared
// letter for letter.
const QUuid kId = QUuid::fromString(QStringLiteral("6f1b5f1e-4a0e-4c1f-9a55-0d2c1c7b8e01"));

// Uses EXPECT and not ASSERT because a fatal assertion needs a function that returns void. The
// defaults give equal recipes on each call, which the equality test relies on.
CameraRecipe colorRecipe(const QString &name = QStringLiteral("Film"))
{
    auto made = CameraRecipe::create(kId, name, 3, sampleColorValues());
    EXPECT_TRUE(made.ok());
    return made.value();
}

// Repeats a whole piece of text. QString's own fill constructor takes a single code unit and could
// not repeat the characters below, which are made of several.
QString repeated(const QString &piece, int count)
{
    QString out;
    for (int i = 0; i < count; ++i)
        out += piece;
    return out;
}

const QString kCombiningE = QStringLiteral("e\u0301");                // one character, two code units
const QString kFamily = QStringLiteral("\U0001F468\u200D\U0001F469"); // one character, five code units

} // namespace

TEST(CameraRecipeTest, ColorKeysOfSetOneInTableOrder)
{
    const QStringList expected{"MODE_COLOR_CREATOR_2_VIVID_SET1_1",
                               "MODE_COLOR_CREATOR_2_VIVID_SET1_2",
                               "MODE_COLOR_CREATOR_2_VIVID_SET1_3",
                               "MODE_COLOR_CREATOR_2_VIVID_SET1_4",
                               "MODE_COLOR_CREATOR_2_VIVID_SET1_5",
                               "MODE_COLOR_CREATOR_2_VIVID_SET1_6",
                               "MODE_COLOR_CREATOR_2_VIVID_SET1_7",
                               "MODE_COLOR_CREATOR_2_VIVID_SET1_8",
                               "MODE_COLOR_CREATOR_2_VIVID_SET1_9",
                               "MODE_COLOR_CREATOR_2_VIVID_SET1_10",
                               "MODE_COLOR_CREATOR_2_VIVID_SET1_11",
                               "MODE_COLOR_CREATOR_2_VIVID_SET1_12",
                               "MODE_COLOR_CREATOR_2_TONE_CONTROL_HIGH_SET1",
                               "MODE_COLOR_CREATOR_2_TONE_CONTROL_LOW_SET1",
                               "MODE_COLOR_CREATOR_2_TONE_CONTROL_MIDDLE_SET1",
                               "MODE_COLOR_CREATOR_2_SHADING_SET1",
                               "MODE_COLOR_CREATOR_2_SHARP_SET1",
                               "MODE_COLOR_CREATOR_2_CONTRAST_SET1"};
    EXPECT_EQ(CameraRecipe::colorKeys(1), expected);
    const QStringList set4 = CameraRecipe::colorKeys(4);
    // Fatal, since at(17) below requires the list to be that long.
    ASSERT_EQ(set4.size(), 18);
    EXPECT_EQ(set4.at(11), "MODE_COLOR_CREATOR_2_VIVID_SET4_12");
    EXPECT_EQ(set4.at(17), "MODE_COLOR_CREATOR_2_CONTRAST_SET4");
    // The number is written unchecked.
    EXPECT_EQ(CameraRecipe::colorKeys(12).at(0), "MODE_COLOR_CREATOR_2_VIVID_SET12_1");
}

TEST(CameraRecipeTest, MonochromeKeysOfSetTwoInTableOrder)
{
    // These keys line up one to one with the monochrome values: the filter key is at 0, the toning
    // key at 3, the contrast key at 9. Changing the order here would write values to the wrong
    // settings.
    const QStringList expected{"MODE_MONOCHROME_CREATOR_MONOTONEFILTER_SET2",
                               "MODE_MONOCHROME_CREATOR_LEVEL_SET2",
                               "MODE_MONOCHROME_CREATOR_GRANULAR_SET2",
                               "MODE_MONOCHROME_CREATOR_MONOTONECOLOR_SET2",
                               "MODE_MONOCHROME_CREATOR_TONE_CONTROL_HIGH_SET2",
                               "MODE_MONOCHROME_CREATOR_TONE_CONTROL_LOW_SET2",
                               "MODE_MONOCHROME_CREATOR_TONE_CONTROL_MIDDLE_SET2",
                               "MODE_MONOCHROME_CREATOR_SHADING_SET2",
                               "MODE_MONOCHROME_CREATOR_SHARP_SET2",
                               "MODE_MONOCHROME_CREATOR_CONTRAST_SET2"};
    EXPECT_EQ(CameraRecipe::monochromeKeys(2), expected);
}

TEST(CameraRecipeTest, AllowedValuesPerPosition)
{
    // Values run from the most negative to the most positive, with zero in the middle.
    EXPECT_EQ(CameraRecipe::allowedValues(0),
              QStringList({"MODE_STEP_M5", "MODE_STEP_M4", "MODE_STEP_M3", "MODE_STEP_M2", "MODE_STEP_M1",
                           "MODE_STEP_0", "MODE_STEP_P1", "MODE_STEP_P2", "MODE_STEP_P3", "MODE_STEP_P4",
                           "MODE_STEP_P5"}));
    EXPECT_EQ(CameraRecipe::allowedValues(16), QStringList({"MODE_SHARP_M2", "MODE_SHARP_M1", "MODE_SHARP_0",
                                                            "MODE_SHARP_P1", "MODE_SHARP_P2"}));
    EXPECT_EQ(CameraRecipe::allowedValues(17),
              QStringList({"MODE_CONTRAST_M2", "MODE_CONTRAST_M1", "MODE_CONTRAST_0", "MODE_CONTRAST_P1",
                           "MODE_CONTRAST_P2"}));

    struct Case {
        int position;
        qsizetype count;
        const char *first;
        const char *last;
    };
    // Counts follow from the ends: M5 to P5 is 5 + 1 + 5 = 11 values and M7 to P7 is 7 + 1 + 7 =
    // 15. Positions 11 and 12 sit on either side of the change from the colours to the tone
    // controls, and 15 returns to the narrower range.
    const Case cases[] = {{11, 11, "MODE_STEP_M5", "MODE_STEP_P5"},
                          {12, 15, "MODE_STEP_M7", "MODE_STEP_P7"},
                          {13, 15, "MODE_STEP_M7", "MODE_STEP_P7"},
                          {14, 15, "MODE_STEP_M7", "MODE_STEP_P7"},
                          {15, 11, "MODE_STEP_M5", "MODE_STEP_P5"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.position);
        const QStringList allowed = CameraRecipe::allowedValues(c.position);
        // Fatal, because first() and last() must not be called on an empty list.
        ASSERT_EQ(allowed.size(), c.count);
        EXPECT_EQ(allowed.first(), c.first);
        EXPECT_EQ(allowed.last(), c.last);
    }
    // A position outside 0 to 17 gives an empty list, so callers need no range check of their own
    // before asking.
    EXPECT_TRUE(CameraRecipe::allowedValues(18).isEmpty());
    EXPECT_TRUE(CameraRecipe::allowedValues(-1).isEmpty());
}

TEST(CameraRecipeTest, StepValuesHaveNoSignCharacterOrLeadingZero)
{
    // The sign turns into a letter, M for minus and P for plus, and zero has neither.
    EXPECT_EQ(CameraRecipe::stepValue("MODE_STEP_", 0), "MODE_STEP_0");
    EXPECT_EQ(CameraRecipe::stepValue("MODE_STEP_", -3), "MODE_STEP_M3");
    EXPECT_EQ(CameraRecipe::stepValue("MODE_SHARP_", 2), "MODE_SHARP_P2");
    EXPECT_EQ(CameraRecipe::stepValue("MODE_CONTRAST_", -12), "MODE_CONTRAST_M12");
    // The smallest int64_t has no positive counterpart in the same type: its magnitude is one more
    // than the maximum. Negating it directly would overflow, so the digits have to be formed in
    // another way.
    EXPECT_EQ(CameraRecipe::stepValue("MODE_STEP_", std::numeric_limits<int64_t>::min()),
              "MODE_STEP_M9223372036854775808");
    EXPECT_EQ(CameraRecipe::stepValue("MODE_STEP_", std::numeric_limits<int64_t>::max()),
              "MODE_STEP_P9223372036854775807");
}

TEST(CameraRecipeTest, CreatesColorRecipeWithEverythingAsGiven)
{
    // The name is valid because it contains visible text; the spaces and the line break around it
    // count towards its length but are not removed.
    const auto made = CameraRecipe::create(kId, QStringLiteral("  Film \n"), 7, sampleColorValues());
    ASSERT_TRUE(made.ok());
    EXPECT_EQ(made->id(), kId);
    EXPECT_EQ(made->name(), "  Film \n"); // stored untrimmed
    EXPECT_EQ(made->revision(), 7);
    EXPECT_EQ(made->values(), sampleColorValues());
    EXPECT_FALSE(made->isMonochrome());
    EXPECT_FALSE(made->monochromeValues().has_value());
}

TEST(CameraRecipeTest, NameRule)
{
    struct Case {
        const char *label;
        QString name;
        bool valid;
    };
    // Length is counted in characters as a reader sees them, before any trimming. So 78 letters
    // between two spaces make 80 and pass, while 79 make 81 and fail. CR LF counts as one
    // character, which lets 79 letters and a line break pass as 80. A name made up of white space
    // is refused whatever its length.
    const Case cases[] = {
        {"80 letters", QString(80, u'a'), true},
        {"81 letters", QString(81, u'a'), false},
        {"80 combined characters", repeated(kCombiningE, 80), true},
        {"81 combined characters", repeated(kCombiningE, 81), false},
        {"80 joined emoji", repeated(kFamily, 80), true},
        {"81 joined emoji", repeated(kFamily, 81), false},
        {"79 letters and CR LF", QString(79, u'a') + QStringLiteral("\r\n"), true},
        {"78 letters and surrounding spaces", u' ' + QString(78, u'a') + u' ', true},
        {"79 letters and surrounding spaces", u' ' + QString(79, u'a') + u' ', false},
        {"empty", QString(), false},
        {"spaces", QStringLiteral("   "), false},
        {"line breaks and tabs", QStringLiteral("\r\n\t\n"), false},
        {"ideographic and no-break spaces", QStringLiteral("\u3000\u00A0"), false},
        {"one letter", QStringLiteral("x"), true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(CameraRecipe::isValidName(c.name), c.valid);
        // Both ways of creating a recipe must agree with isValidName, so that a form may use it to
        // predict whether creation will accept the name.
        const auto made = CameraRecipe::create(kId, c.name, 1, sampleColorValues());
        EXPECT_EQ(made.ok(), c.valid);
        if (!made.ok()) {
            EXPECT_EQ(made.error(), RecipeError::invalidRecipe);
        }
        const auto mono = CameraRecipe::createMonochrome(kId, c.name, sampleMonochromeValues());
        EXPECT_EQ(mono.ok(), c.valid);
        if (!mono.ok()) {
            EXPECT_EQ(mono.error(), RecipeError::invalidRecipe);
        }
    }
}

TEST(CameraRecipeTest, CharacterCountAndPrefixFollowUserPerceivedCharacters)
{
    // The text has 2 + 5 + 2 + 2 = 11 code units but five characters: the accented e, the joined
    // emoji, a, b and the line break. Two characters of prefix therefore take seven code units,
    // and a cut must never fall inside one of them.
    const QString text = kCombiningE + kFamily + QStringLiteral("ab\r\n");
    EXPECT_EQ(CameraRecipe::characterCount(text), 5);
    EXPECT_EQ(CameraRecipe::characterPrefix(text, 2), kCombiningE + kFamily);
    EXPECT_EQ(CameraRecipe::characterPrefix(text, 1), kCombiningE);
    EXPECT_EQ(CameraRecipe::characterPrefix(text, 0), QString());
    // Asking for more characters than there are returns the whole text.
    EXPECT_EQ(CameraRecipe::characterPrefix(text, 99), text);
    EXPECT_EQ(CameraRecipe::characterCount(QString()), 0);
}

// One change to a valid recipe and the outcome expected from it. An empty error means that
// creation must succeed.
struct ColorValidationCase {
    const char *label;
    int64_t revision;
    int position; // -1: no value replaced
    const char *value;
    int count; // values passed
    std::optional<RecipeError> error;
};

// googletest finds this by the type of its argument, so it has to stay in the same namespace as
// the struct. Without it a failing case would be printed as raw bytes.
void PrintTo(const ColorValidationCase &c, std::ostream *os)
{
    *os << c.label;
}

class ColorValidationTest : public testing::TestWithParam<ColorValidationCase>
{
};

TEST_P(ColorValidationTest, AcceptsOrRejectsWithTheRightError)
{
    const ColorValidationCase &c = GetParam();
    QStringList values = sampleColorValues();
    // Replacement comes before the resizing below, while the list still has its 18 entries, so the
    // position is valid whatever count the case asks for.
    if (c.position >= 0)
        values[c.position] = QString::fromUtf8(c.value);
    while (values.size() > c.count)
        values.removeLast();
    // The filler is a well-formed value, so a list that is too long is refused for its length and
    // not for what was added.
    while (values.size() < c.count)
        values.append(QStringLiteral("MODE_STEP_0"));
    const auto made = CameraRecipe::create(kId, QStringLiteral("n"), c.revision, values);
    // Fatal, so that error() is read only from a result that really failed.
    ASSERT_EQ(made.ok(), !c.error.has_value());
    if (c.error) {
        EXPECT_EQ(made.error(), *c.error);
    }
}

// The rows fix the order of the checks: revision and count come before the values. A bad value
// among 19 is therefore reported as invalidRecipe, and so is one beside revision 0, while
// unsupportedValue needs an otherwise sound recipe. Ranges belong to positions: P7 passes at 12,
// but P6 fails at 0 and 15. Spelling must be exact, so "M0", "01", lower case and a trailing space
// are all refused.
INSTANTIATE_TEST_SUITE_P(
    Cases, ColorValidationTest,
    testing::Values(
        ColorValidationCase{"valid", 1, -1, "", 18, std::nullopt},
        ColorValidationCase{"revision 0", 0, -1, "", 18, RecipeError::invalidRecipe},
        ColorValidationCase{"negative revision", -4, -1, "", 18, RecipeError::invalidRecipe},
        ColorValidationCase{"17 values", 1, -1, "", 17, RecipeError::invalidRecipe},
        ColorValidationCase{"19 values", 1, -1, "", 19, RecipeError::invalidRecipe},
        ColorValidationCase{"0 values", 1, -1, "", 0, RecipeError::invalidRecipe},
        ColorValidationCase{"19 values, one unsupported", 1, 3, "bogus", 19, RecipeError::invalidRecipe},
        ColorValidationCase{"revision 0 before a bad value", 0, 0, "bogus", 18, RecipeError::invalidRecipe},
        ColorValidationCase{"P5 allowed for shading", 1, 15, "MODE_STEP_P5", 18, std::nullopt},
        ColorValidationCase{"P5 not a sharpness", 1, 16, "MODE_STEP_P5", 18, RecipeError::unsupportedValue},
        ColorValidationCase{"sharp prefix on contrast", 1, 17, "MODE_SHARP_0", 18,
                            RecipeError::unsupportedValue},
        ColorValidationCase{"P6 for a hue", 1, 0, "MODE_STEP_P6", 18, RecipeError::unsupportedValue},
        ColorValidationCase{"P6 for shading", 1, 15, "MODE_STEP_P6", 18, RecipeError::unsupportedValue},
        ColorValidationCase{"P7 for highlight", 1, 12, "MODE_STEP_P7", 18, std::nullopt},
        ColorValidationCase{"M8 for midtone", 1, 14, "MODE_STEP_M8", 18, RecipeError::unsupportedValue},
        ColorValidationCase{"P3 for sharpness", 1, 16, "MODE_SHARP_P3", 18, RecipeError::unsupportedValue},
        ColorValidationCase{"plus sign", 1, 5, "MODE_STEP_+1", 18, RecipeError::unsupportedValue},
        ColorValidationCase{"leading zero", 1, 5, "MODE_STEP_01", 18, RecipeError::unsupportedValue},
        ColorValidationCase{"signed zero", 1, 5, "MODE_STEP_M0", 18, RecipeError::unsupportedValue},
        ColorValidationCase{"lower case", 1, 5, "mode_step_p1", 18, RecipeError::unsupportedValue},
        ColorValidationCase{"trailing space", 1, 5, "MODE_STEP_P1 ", 18, RecipeError::unsupportedValue},
        ColorValidationCase{"empty", 1, 9, "", 18, RecipeError::unsupportedValue}),
    [](const testing::TestParamInfo<ColorValidationCase> &info) {
        // googletest needs unique names without spaces or punctuation, so the readable labels are
        // converted first.
        return mirvak::test::nameFromLabel(info.param.label);
    });

TEST(CameraRecipeTest, CreatesMonochromeRecipeWithNeutralColourValues)
{
    // There is no revision parameter here; a monochrome recipe starts at revision 1.
    const auto made = CameraRecipe::createMonochrome(kId, QStringLiteral("Mono"), sampleMonochromeValues());
    ASSERT_TRUE(made.ok());
    EXPECT_TRUE(made->isMonochrome());
    // Comparing an optional with a plain list is true only when the optional holds a value and
    // that value is equal.
    EXPECT_EQ(made->monochromeValues(), sampleMonochromeValues());
    EXPECT_EQ(made->revision(), 1);
    // A monochrome recipe still carries a full colour list: 16 neutral steps plus sharpness and
    // contrast under their own prefixes make the required 18.
    QStringList neutral(16, QStringLiteral("MODE_STEP_0"));
    neutral << "MODE_SHARP_0"
            << "MODE_CONTRAST_0";
    EXPECT_EQ(made->values(), neutral);
    EXPECT_EQ(CameraRecipe::neutralValues(), neutral);
}

// The same scheme as for colour, but without a revision, since createMonochrome does not take one.
struct MonochromeValidationCase {
    const char *label;
    int position; // -1: no value replaced
    const char *value;
    int count; // values passed
    std::optional<RecipeError> error;
};

void PrintTo(const MonochromeValidationCase &c, std::ostream *os)
{
    *os << c.label;
}

class MonochromeValidationTest : public testing::TestWithParam<MonochromeValidationCase>
{
};

TEST_P(MonochromeValidationTest, AcceptsOrRejectsWithTheRightError)
{
    const MonochromeValidationCase &c = GetParam();
    QStringList values = sampleMonochromeValues();
    // Done before the list is cut or extended, while the positions 0 to 9 all exist.
    if (c.position >= 0)
        values[c.position] = QString::fromUtf8(c.value);
    while (values.size() > c.count)
        values.removeLast();
    while (values.size() < c.count)
        values.append(QStringLiteral("MODE_STEP_0"));
    const auto made = CameraRecipe::createMonochrome(kId, QStringLiteral("n"), values);
    ASSERT_EQ(made.ok(), !c.error.has_value());
    if (c.error) {
        EXPECT_EQ(made.error(), *c.error);
    }
}

// Filter and toning have separate sets of names: purple is a toning but not a filter, and
// yellow-green is a filter but not a toning. Strength and grain end at P3, narrower than shading.
// Sharpness and contrast accept nothing but their own prefixes, so a plain step at position 8 is
// refused.
INSTANTIATE_TEST_SUITE_P(
    Cases, MonochromeValidationTest,
    testing::Values(
        MonochromeValidationCase{"valid", -1, "", 10, std::nullopt},
        MonochromeValidationCase{"9 values", -1, "", 9, RecipeError::invalidRecipe},
        MonochromeValidationCase{"11 values", -1, "", 11, RecipeError::invalidRecipe},
        MonochromeValidationCase{"purple filter", 0, "MODE_MONOTONEFILTER_PURPLE", 10,
                                 RecipeError::unsupportedValue},
        MonochromeValidationCase{"each filter name", 0, "MODE_MONOTONEFILTER_MAGENTA", 10, std::nullopt},
        MonochromeValidationCase{"yellow-green toning", 3, "MODE_MONOTONECOLOR_YELLOW_GREEN", 10,
                                 RecipeError::unsupportedValue},
        MonochromeValidationCase{"sepia toning", 3, "MODE_MONOTONECOLOR_SEPIA", 10, std::nullopt},
        MonochromeValidationCase{"bare toning prefix", 3, "MODE_MONOTONECOLOR_", 10,
                                 RecipeError::unsupportedValue},
        MonochromeValidationCase{"strength P4", 1, "MODE_STEP_P4", 10, RecipeError::unsupportedValue},
        MonochromeValidationCase{"strength M3", 1, "MODE_STEP_M3", 10, std::nullopt},
        MonochromeValidationCase{"grain P3", 2, "MODE_STEP_P3", 10, std::nullopt},
        MonochromeValidationCase{"grain P4", 2, "MODE_STEP_P4", 10, RecipeError::unsupportedValue},
        MonochromeValidationCase{"highlight M8", 4, "MODE_STEP_M8", 10, RecipeError::unsupportedValue},
        MonochromeValidationCase{"shading P6", 7, "MODE_STEP_P6", 10, RecipeError::unsupportedValue},
        MonochromeValidationCase{"sharp as step", 8, "MODE_STEP_P1", 10, RecipeError::unsupportedValue},
        MonochromeValidationCase{"contrast P2", 9, "MODE_CONTRAST_P2", 10, std::nullopt},
        MonochromeValidationCase{"contrast P3", 9, "MODE_CONTRAST_P3", 10, RecipeError::unsupportedValue}),
    [](const testing::TestParamInfo<MonochromeValidationCase> &info) {
        return mirvak::test::nameFromLabel(info.param.label);
    });

TEST(CameraRecipeTest, DisplayValues)
{
    // The sign comes from the first letter of the last non-empty part between underscores, so
    // "X__P1__" gives "+1" and even "PLAIN" becomes "+LAIN". Filter and toning names must be
    // recognised before that rule applies, or "MAGENTA" would lose its M to a minus sign. Text
    // made up of underscores is returned as it is. The minus shown is the typographic one, U+2212,
    // not a hyphen.
    const std::pair<const char *, QString> cases[] = {
        {"MODE_STEP_M3", QStringLiteral("\u22123")},
        {"MODE_SHARP_P2", QStringLiteral("+2")},
        {"MODE_STEP_0", QStringLiteral("0")},
        {"MODE_CONTRAST_M2", QStringLiteral("\u22122")},
        {"MODE_STEP_P7", QStringLiteral("+7")},
        {"MODE_MONOTONEFILTER_YELLOW_GREEN", QStringLiteral("YELLOW_GREEN")},
        {"MODE_MONOTONEFILTER_MAGENTA", QStringLiteral("MAGENTA")},
        {"MODE_MONOTONECOLOR_PURPLE", QStringLiteral("PURPLE")},
        {"MODE_MONOTONECOLOR_NORMAL", QStringLiteral("NORMAL")},
        {"X__P1__", QStringLiteral("+1")},
        {"M", QStringLiteral("\u2212")},
        {"PLAIN", QStringLiteral("+LAIN")},
        {"NAME", QStringLiteral("NAME")},
        {"___", QStringLiteral("___")},
        {"", QString()},
    };
    for (const auto &[value, shown] : cases) {
        SCOPED_TRACE(value);
        EXPECT_EQ(CameraRecipe::displayValue(QString::fromUtf8(value)), shown);
    }
}

TEST(CameraRecipeTest, ValueLabelsInPositionOrder)
{
    // Bound as a reference and not copied, because the last check compares addresses.
    const QStringList &labels = CameraRecipe::valueLabels();
    ASSERT_EQ(labels.size(), 18);
    // The labels count from 1 while positions count from 0, so position 11 shows 12.
    EXPECT_EQ(labels.at(0), QStringLiteral("色彩 1"));
    EXPECT_EQ(labels.at(11), QStringLiteral("色彩 12"));
    EXPECT_EQ(labels.mid(12), QStringList({"高光", "陰影", "中間調", "暗角", "銳利度", "對比度"}));
    EXPECT_EQ(&CameraRecipe::valueLabels(), &labels); // kept, not looked up again
}

TEST(CameraRecipeTest, SettersDoNotValidateAndEqualityCoversEveryField)
{
    // Each copy below differs from the base in one field, so a field left out of the comparison
    // makes exactly one of the checks fail.
    const CameraRecipe base = colorRecipe();
    EXPECT_EQ(base, colorRecipe());

    CameraRecipe renamed = base;
    // An empty name would be refused by create, yet the setter takes it; code that uses the
    // setters has to validate for itself.
    renamed.setName(QString());
    EXPECT_EQ(renamed.name(), QString());
    EXPECT_NE(renamed, base);

    CameraRecipe revised = base;
    revised.setRevision(0);
    EXPECT_EQ(revised.revision(), 0);
    EXPECT_NE(revised, base);

    CameraRecipe moved = base;
    moved.setId(QUuid::createUuid());
    EXPECT_NE(moved, base);

    CameraRecipe toned = base;
    // Neither the value nor the count is valid. Being monochrome depends on whether a list is
    // present, not on what it contains.
    toned.setMonochromeValues(QStringList{"anything"});
    EXPECT_TRUE(toned.isMonochrome());
    EXPECT_NE(toned, base);

    // Same id, name and revision as the base, so only the values can make the two unequal.
    auto other = CameraRecipe::create(kId, QStringLiteral("Film"), 3, CameraRecipe::neutralValues());
    ASSERT_TRUE(other.ok());
    EXPECT_NE(other.value(), base); // values differ only
}

TEST(CameraRecipeTest, JsonRoundTripsColourAndMonochrome)
{
    // The leading space and the character outside ASCII show that the name is written without
    // trimming and survives the encoding.
    const CameraRecipe colour = colorRecipe(QStringLiteral(" Film ·"));
    const QJsonObject json = colour.toJson();
    // The id is written in lower case and without braces, the form that the decoder also insists
    // on apart from the case.
    EXPECT_EQ(json.value("id").toString(), "6f1b5f1e-4a0e-4c1f-9a55-0d2c1c7b8e01");
    EXPECT_EQ(json.value("name").toString(), " Film ·");
    EXPECT_EQ(json.value("revision").toInteger(), 3);
    EXPECT_EQ(json.value("values").toArray().size(), 18);
    // For a colour recipe the key is left out altogether and not written as null, which leaves
    // exactly four keys.
    EXPECT_FALSE(json.contains("monochromeValues"));
    EXPECT_EQ(json.size(), 4);

    // Through the text form, as a file would carry it.
    const QJsonObject reparsed = QJsonDocument::fromJson(QJsonDocument(json).toJson()).object();
    const auto decoded = CameraRecipe::fromJson(reparsed);
    ASSERT_TRUE(decoded.ok());
    // One comparison is enough, as equality covers each field.
    EXPECT_EQ(decoded.value(), colour);

    const auto mono = CameraRecipe::createMonochrome(kId, QStringLiteral("Mono"), sampleMonochromeValues());
    ASSERT_TRUE(mono.ok());
    const QJsonObject monoJson = mono->toJson();
    EXPECT_EQ(monoJson.value("monochromeValues").toArray().size(), 10);
    const auto monoDecoded = CameraRecipe::fromJson(monoJson);
    ASSERT_TRUE(monoDecoded.ok());
    EXPECT_EQ(monoDecoded.value(), mono.value());
}

TEST(CameraRecipeTest, JsonDecodingIsStrictAboutKeysAndTypes)
{
    // Each case starts from this valid object and changes one key, so a refusal can only come from
    // that change.
    const QJsonObject good = colorRecipe().toJson();
    struct Case {
        const char *label;
        const char *key;
        QJsonValue value; // undefined: remove the key
        bool decodes;
    };
    // Decoding checks presence and types but not ranges: revision 0 and a list of three values
    // pass, while 1.5 or a number among the texts does not. Null counts as a wrong type for the
    // name but as absent for the optional monochrome values. An id may be in upper case, but not
    // in braces or cut short, and unknown keys are ignored.
    const Case cases[] = {
        {"no id", "id", QJsonValue(QJsonValue::Undefined), false},
        {"no name", "name", QJsonValue(QJsonValue::Undefined), false},
        {"no revision", "revision", QJsonValue(QJsonValue::Undefined), false},
        {"no values", "values", QJsonValue(QJsonValue::Undefined), false},
        {"numeric id", "id", QJsonValue(12), false},
        {"braced id", "id", QJsonValue("{6f1b5f1e-4a0e-4c1f-9a55-0d2c1c7b8e01}"), false},
        {"short id", "id", QJsonValue("6f1b5f1e-4a0e-4c1f-9a55-0d2c1c7b8e0"), false},
        {"malformed id", "id", QJsonValue("6f1b5f1e-4a0e-4c1f-9a55-0d2c1c7b8eZZ"), false},
        {"upper-case id", "id", QJsonValue("6F1B5F1E-4A0E-4C1F-9A55-0D2C1C7B8E01"), true},
        {"nil id", "id", QJsonValue("00000000-0000-0000-0000-000000000000"), true},
        {"null name", "name", QJsonValue(QJsonValue::Null), false},
        {"fractional revision", "revision", QJsonValue(1.5), false},
        {"text revision", "revision", QJsonValue("1"), false},
        {"revision 0 is not validated", "revision", QJsonValue(0), true},
        {"values not an array", "values", QJsonValue("MODE_STEP_0"), false},
        {"a number among values", "values", QJsonArray{"MODE_STEP_0", 1}, false},
        {"three values are not validated", "values", QJsonArray{"a", "b", "c"}, true},
        {"monochrome values not an array", "monochromeValues", QJsonValue("x"), false},
        {"monochrome values with a number", "monochromeValues", QJsonArray{2}, false},
        {"null monochrome values", "monochromeValues", QJsonValue(QJsonValue::Null), true},
        {"unknown key", "comment", QJsonValue("ignored"), true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        QJsonObject object = good;
        // Undefined stands for a missing key, which differs from a key that is present with the
        // value null.
        if (c.value.isUndefined())
            object.remove(c.key);
        else
            object.insert(c.key, c.value);
        const auto decoded = CameraRecipe::fromJson(object);
        ASSERT_EQ(decoded.ok(), c.decodes);
        if (!decoded.ok()) {
            EXPECT_EQ(decoded.error(), RecipeError::invalidRecipe);
        }
    }

    // The table above only shows that these inputs decode. Here the results are checked too: the
    // upper-case id must equal the same QUuid, and null must leave a colour recipe.
    QJsonObject upper = good;
    upper.insert("id", "6F1B5F1E-4A0E-4C1F-9A55-0D2C1C7B8E01");
    EXPECT_EQ(CameraRecipe::fromJson(upper)->id(), kId);
    QJsonObject nullMono = good;
    nullMono.insert("monochromeValues", QJsonValue::Null);
    EXPECT_FALSE(CameraRecipe::fromJson(nullMono)->isMonochrome());
}

TEST(CameraRecipeTest, JsonOutOfRangeValueDecodesButIsNotExported)
{
    QJsonObject json = colorRecipe().toJson();
    // toArray returns a copy, so the changed array has to be put back into the object for the
    // change to count.
    QJsonArray values = json.value("values").toArray();
    // Position 16 goes no further than P2, so this is well-formed text outside the range.
    values[16] = "MODE_SHARP_P5";
    json.insert("values", values);
    const auto decoded = CameraRecipe::fromJson(json);
    ASSERT_TRUE(decoded.ok());
    EXPECT_EQ(decoded->values().at(16), "MODE_SHARP_P5");
    // The range is checked at this point and not on decoding. A recipe read from JSON must
    // therefore not be taken as ready to export until settingsFile has succeeded.
    const auto file = decoded->settingsFile();
    ASSERT_FALSE(file.ok());
    EXPECT_EQ(file.error(), RecipeError::unsupportedValue);
}
