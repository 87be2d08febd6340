/*
 * Checks the texts built from photo and camera data, and which sections appear, by comparing
 * EquipmentTexts results with literal expectations. Tables of cases feed one row at a time through
 * GetParam, and plain tests cover the single calls. The tests share no changing state, so they can
 * run in any order. Number texts take the locale as an argument, which lets the tests pin one
 * rather than depend on the machine they run on.
 */
#include "metadata/EquipmentTexts.h"

#include "support/TestNames.h"

#include <gtest/gtest.h>

#include <cmath>

namespace mirvak {
namespace {

const QLocale kEnglish(QLocale::English, QLocale::UnitedStates);

// One number goes through all four formatters, so a row shows where they differ: 0.004 rounds to 0
// as an aperture but reads 1/250 s as a shutter time, since 1 / 0.004 = 250.
struct FigureCase {
    const char *label;
    double value;
    const char *aperture;
    const char *shutter; // "" for no shutter cell
    const char *focal;
    const char *bias;
};

class EquipmentFigureTest : public testing::TestWithParam<FigureCase>
{
};

TEST_P(EquipmentFigureTest, AtMostOneDecimalWithoutGrouping)
{
    const FigureCase &c = GetParam();
    EXPECT_EQ(EquipmentTexts::apertureText(c.value, kEnglish), QString::fromUtf8(c.aperture));
    const std::optional<QString> shutter = EquipmentTexts::shutterText(c.value, kEnglish);
    // A missing text becomes a null QString, which Qt compares equal to the empty string made from
    // "".
    EXPECT_EQ(shutter.value_or(QString()), QString::fromUtf8(c.shutter));
    EXPECT_EQ(EquipmentTexts::focalLengthText(c.value, kEnglish), QString::fromUtf8(c.focal));
    EXPECT_EQ(EquipmentTexts::exposureBiasText(c.value, kEnglish), QString::fromUtf8(c.bias));
}

// A tiny positive bias keeps its plus after rounding to zero (0.004 gives +0), but a tiny negative
// one loses its minus (-0.04 gives 0). Below one second the shutter shows a rounded reciprocal: 1
// / 0.67 = 1.49 becomes 1/1.5. A value of zero or less has no shutter text. A trailing .0 is
// dropped, so 7.96 rounds to 8.0 and reads 8.
INSTANTIATE_TEST_SUITE_P(
    Cases, EquipmentFigureTest,
    testing::Values(FigureCase{"a 250th", 0.004, "ƒ/0", "1/250 s", "0 mm", "+0 EV"},
                    FigureCase{"f 2.8", 2.8, "ƒ/2.8", "2.8 s", "2.8 mm", "+2.8 EV"},
                    FigureCase{"a third", 0.3, "ƒ/0.3", "1/3.3 s", "0.3 mm", "+0.3 EV"},
                    FigureCase{"four", 4, "ƒ/4", "4 s", "4 mm", "+4 EV"},
                    FigureCase{"twenty five", 25, "ƒ/25", "25 s", "25 mm", "+25 EV"},
                    FigureCase{"two thirds", 0.67, "ƒ/0.7", "1/1.5 s", "0.7 mm", "+0.7 EV"},
                    FigureCase{"zero", 0, "ƒ/0", "", "0 mm", "0 EV"},
                    FigureCase{"minus one", -1, "ƒ/-1", "", "-1 mm", "-1 EV"},
                    FigureCase{"minus a hair", -0.04, "ƒ/0", "", "0 mm", "0 EV"},
                    FigureCase{"thousands", 1234.56, "ƒ/1234.6", "1234.6 s", "1234.6 mm", "+1234.6 EV"},
                    FigureCase{"rounds up to whole", 7.96, "ƒ/8", "8 s", "8 mm", "+8 EV"}),
    [](const auto &info) { return test::nameFromLabel(info.param.label); });

TEST(EquipmentTextsTest, FiguresFollowTheLocale)
{
    const QLocale german(QLocale::German, QLocale::Germany);
    EXPECT_EQ(EquipmentTexts::formatted(2.8, german), QStringLiteral("2,8"));
    // German normally groups thousands with a point, so this value shows that the decimal comma
    // follows the locale while grouping stays off.
    EXPECT_EQ(EquipmentTexts::formatted(12345.6, german), QStringLiteral("12345,6"));
}

TEST(EquipmentTextsTest, InformationRows)
{
    // Only the two colons of the date part become hyphens; those of the time and of a zone offset
    // stay.
    EXPECT_EQ(EquipmentTexts::captureDateText(QStringLiteral("2024:05:01 12:34:56")),
              QStringLiteral("2024-05-01 12:34:56"));
    // Nine characters are short of a full date, so the text comes back untouched. Ten are enough,
    // as the next case shows.
    EXPECT_EQ(EquipmentTexts::captureDateText(QStringLiteral("2024:05:0")), QStringLiteral("2024:05:0"));
    EXPECT_EQ(EquipmentTexts::captureDateText(QStringLiteral("2024:05:01")), QStringLiteral("2024-05-01"));
    EXPECT_EQ(EquipmentTexts::captureDateText(QStringLiteral("2024:05:01 12:34:56+08:00")),
              QStringLiteral("2024-05-01 12:34:56+08:00"));
    EXPECT_EQ(EquipmentTexts::pixelSizeText(5184, 3888), QStringLiteral("5184 × 3888 px"));
    EXPECT_EQ(EquipmentTexts::isoText(12800), QStringLiteral("12800"));
}

TEST(EquipmentTextsTest, WhichSectionsShow)
{
    PhotoEquipment none;
    EXPECT_FALSE(EquipmentTexts::hasExposureCard(none));
    EXPECT_FALSE(EquipmentTexts::hasInformationRows(none));
    PhotoEquipment onlyExposure;
    // Zero counts as present: the card depends on whether a value is set, not on its size.
    onlyExposure.exposure = 0;
    EXPECT_TRUE(EquipmentTexts::hasExposureCard(onlyExposure));
    PhotoEquipment onlyHeight;
    onlyHeight.height = 3000;
    EXPECT_FALSE(EquipmentTexts::hasInformationRows(onlyHeight)); // the note shows
    PhotoEquipment onlyWidth;
    onlyWidth.width = 4000;
    EXPECT_TRUE(EquipmentTexts::hasInformationRows(onlyWidth)); // neither the note nor a size row
}

struct ShortestCase {
    const char *label;
    double value;
    const char *text;
};

class ShortestTextTest : public testing::TestWithParam<ShortestCase>
{
};

TEST_P(ShortestTextTest, ReadsBackAsTheSameDouble)
{
    const QString text = EquipmentTexts::shortestText(GetParam().value);
    EXPECT_EQ(text, QString::fromLatin1(GetParam().text));
    // Compared without tolerance: the text must carry enough digits to give the identical double,
    // sixteen of them for 1.0 / 3.
    EXPECT_EQ(text.toDouble(), GetParam().value);
}

INSTANTIATE_TEST_SUITE_P(Cases, ShortestTextTest,
                         testing::Values(ShortestCase{"latitude", 22.1987, "22.1987"},
                                         ShortestCase{"longitude", 113.5439, "113.5439"},
                                         ShortestCase{"south", -33.8688, "-33.8688"},
                                         ShortestCase{"tiny", 0.0001, "0.0001"},
                                         ShortestCase{"whole", 180, "180"},
                                         ShortestCase{"a third", 1.0 / 3, "0.3333333333333333"}),
                         [](const auto &info) { return test::nameFromLabel(info.param.label); });

TEST(EquipmentTextsTest, PositionTextAndMapPage)
{
    const GeoCoordinate point{22.1987, 113.5439};
    // The displayed position is padded to six decimals, while the map address uses the short form
    // 22.1987 for both the marker and the map centre.
    EXPECT_EQ(EquipmentTexts::coordinateText(point), QStringLiteral("22.198700, 113.543900"));
    EXPECT_EQ(
        EquipmentTexts::mapPageUrl(point).toString(),
        QStringLiteral("https://www.openstreetmap.org/?mlat=22.1987&mlon=113.5439#map=16/22.1987/113.5439"));
    // A small negative coordinate must stay in plain decimals in the address, not turn into an
    // exponent.
    EXPECT_EQ(
        EquipmentTexts::mapPageUrl({-0.0001, -179.99}).toString(),
        QStringLiteral("https://www.openstreetmap.org/?mlat=-0.0001&mlon=-179.99#map=16/-0.0001/-179.99"));
}

struct LinkCase {
    const char *label;
    const char *text;
    bool opens;
};

class SourceLinkTest : public testing::TestWithParam<LinkCase>
{
};

TEST_P(SourceLinkTest, OnlyWebAddressesBecomeLinks)
{
    // Only the presence of a link is compared, not its content. A relative path has no scheme and
    // gets no link, just like the file, javascript and mailto cases.
    EXPECT_EQ(EquipmentTexts::sourceLink(QString::fromLatin1(GetParam().text)).has_value(), GetParam().opens);
}

INSTANTIATE_TEST_SUITE_P(Cases, SourceLinkTest,
                         testing::Values(LinkCase{"https", "https://example.org/cameras/om-1", true},
                                         LinkCase{"http", "http://example.org/x", true},
                                         LinkCase{"file", "file:///etc/passwd", false},
                                         LinkCase{"javascript", "javascript:alert(1)", false},
                                         LinkCase{"mail", "mailto:someone@example.org", false},
                                         LinkCase{"relative", "/cameras/om-1", false},
                                         LinkCase{"empty", "", false}),
                         [](const auto &info) { return test::nameFromLabel(info.param.label); });

TEST(EquipmentTextsTest, NoSourceNoLink)
{
    EXPECT_FALSE(EquipmentTexts::sourceLink(std::nullopt));
}

} // namespace
} // namespace mirvak
