/*
 * Tests the zoom level dialog in two parts: the static parser over a table of texts, then the
 * dialog built with that parser. The parser's result decides both the value the dialog returns and
 * whether OK is enabled.
 */
#include "viewer/ZoomLevelDialog.h"
#include "support/TestNames.h"

#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

#include <limits>

namespace mirvak {
namespace {

struct ParseCase {
    const char *text;
    // The percentage as typed, or empty when the text is refused.
    std::optional<double> expected;
};

class ZoomLevelParseTest : public ::testing::TestWithParam<ParseCase>
{
};

TEST_P(ZoomLevelParseTest, ReadsOnlyPositiveFiniteCNumbers)
{
    const ParseCase &c = GetParam();
    EXPECT_EQ(ZoomLevelDialog::parseZoomLevel(QString::fromUtf8(c.text)), c.expected) << c.text;
}

// Surrounding white space is ignored, but inner spaces, commas, a percent sign and hexadecimal are
// refused. 1e400 is well formed but overflows a double, so it is refused like infinity. Test names
// may not contain such characters, hence the name function at the end.
INSTANTIATE_TEST_SUITE_P(
    Texts, ZoomLevelParseTest,
    ::testing::Values(
        ParseCase{"250", 250.0}, ParseCase{"12.5", 12.5}, ParseCase{"  250 \n", 250.0},
        ParseCase{"\t0.5\t", 0.5}, ParseCase{"1e2", 100.0}, ParseCase{"6400", 6400.0},
        ParseCase{"", std::nullopt}, ParseCase{"   ", std::nullopt}, ParseCase{"0", std::nullopt},
        ParseCase{"-5", std::nullopt}, ParseCase{"-0", std::nullopt}, ParseCase{"inf", std::nullopt},
        ParseCase{"-inf", std::nullopt}, ParseCase{"Infinity", std::nullopt}, ParseCase{"nan", std::nullopt},
        ParseCase{"NaN", std::nullopt}, ParseCase{"1e400", std::nullopt}, ParseCase{"abc", std::nullopt},
        ParseCase{"250%", std::nullopt}, ParseCase{"12,5", std::nullopt}, ParseCase{"1,000", std::nullopt},
        ParseCase{"2 50", std::nullopt}, ParseCase{"0x10", std::nullopt}),
    [](const ::testing::TestParamInfo<ParseCase> &info) { return test::spelledOut(info.param.text); });

TEST(ZoomLevelDialogTest, OffersTheCurrentLevelAndEnablesOkOnlyForAZoomLevel)
{
    ZoomLevelDialog dialog(100.0, &ZoomLevelDialog::parseZoomLevel);
    EXPECT_EQ(dialog.field()->text(), QStringLiteral("100.0"));
    // The initial text is selected, so typing replaces it.
    EXPECT_EQ(dialog.field()->selectedText(), QStringLiteral("100.0"));
    EXPECT_TRUE(dialog.okButton()->isEnabled());

    dialog.field()->setText("letters");
    EXPECT_FALSE(dialog.okButton()->isEnabled());
    EXPECT_FALSE(dialog.value().has_value());
    dialog.field()->setText("inf");
    EXPECT_FALSE(dialog.okButton()->isEnabled());
    // Padding does not disable OK, and the value comes back as a plain number.
    dialog.field()->setText(" 250 ");
    EXPECT_TRUE(dialog.okButton()->isEnabled());
    EXPECT_EQ(dialog.value(), 250.0);
}

TEST(ZoomLevelDialogTest, FormatsTheCurrentLevelWithOneDecimal)
{
    // One decimal is shown, so 195.3125 becomes 195.3.
    ZoomLevelDialog dialog(195.3125, &ZoomLevelDialog::parseZoomLevel);
    EXPECT_EQ(dialog.field()->text(), QStringLiteral("195.3"));
}

} // namespace
} // namespace mirvak
