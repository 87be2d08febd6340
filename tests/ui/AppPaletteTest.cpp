/*
 * Checks the palette's named colours and its colour builder against fixed numbers. A table holds
 * each constant's accessor, its components as fractions and the same components as bytes, and one
 * loop reads the colour once and compares both forms, so a change to a constant fails here until
 * the table is changed with it. The second test builds colours from fractions and ties the builder
 * to one of the constants.
 */
#include "ui/AppPalette.h"

#include <gtest/gtest.h>

#include <vector>

namespace mirvak {
namespace {

struct PaletteCase {
    const char *name;
    // A pointer to a function returning a reference, not a colour: the loop can call it twice and
    // compare the addresses of the two results.
    const QColor &(*constant)();
    double red;
    double green;
    double blue;
    // The byte is the fraction times 255, rounded: for mist, 0.47794549 * 255 is about 121.88,
    // hence 122.
    int redByte;
    int greenByte;
    int blueByte;
};

TEST(AppPaletteTest, ConstantsHaveTheirComponentsAndAreOpaqueSrgb)
{
    const std::vector<PaletteCase> cases{
        {"slate", &AppPalette::slate, 0.21176470588235294, 0.28627450980392155, 0.3411764705882353, 54, 73,
         87},
        {"mist", &AppPalette::mist, 0.4779454901960784, 0.5413627450980393, 0.5927399999999999, 122, 138,
         151},
        {"ink", &AppPalette::ink, 0.13333333333333333, 0.18823529411764706, 0.23921568627450981, 34, 48, 61},
        {"night", &AppPalette::night, 0.11372549019607843, 0.16470588235294117, 0.20784313725490197, 29, 42,
         53},
        {"panel", &AppPalette::panel, 0.15294117647058825, 0.21176470588235294, 0.25882352941176473, 39, 54,
         66},
        {"paper", &AppPalette::paper, 0.8823529411764706, 0.9098039215686274, 0.9294117647058824, 225, 232,
         237},
    };
    // QColor keeps 16 bits per component.
    constexpr double tolerance = 0.5 / 65535 + 1e-7;
    for (const PaletteCase &c : cases) {
        const QColor &color = c.constant();
        EXPECT_EQ(color.spec(), QColor::Rgb) << c.name;
        // Rounding to the nearest 16-bit step moves a component by at most half a step, about
        // 7.6e-6; the extra 1e-7 leaves room for floating-point error.
        EXPECT_NEAR(color.redF(), c.red, tolerance) << c.name;
        EXPECT_NEAR(color.greenF(), c.green, tolerance) << c.name;
        EXPECT_NEAR(color.blueF(), c.blue, tolerance) << c.name;
        EXPECT_EQ(color.alphaF(), 1.0) << c.name;
        EXPECT_EQ(color.red(), c.redByte) << c.name;
        EXPECT_EQ(color.green(), c.greenByte) << c.name;
        EXPECT_EQ(color.blue(), c.blueByte) << c.name;
        // Made once: the same object on every read.
        EXPECT_EQ(&c.constant(), &color) << c.name;
    }
}

TEST(AppPaletteTest, ColorBuildsAnOpaqueSrgbColour)
{
    const QColor color = AppPalette::color(1.0, 0.5, 0.0);
    EXPECT_EQ(color.spec(), QColor::Rgb);
    EXPECT_EQ(color.alpha(), 255);
    EXPECT_EQ(color.red(), 255);
    // 0.5 * 255 is 127.5, halfway between two bytes; the upper one is expected.
    EXPECT_EQ(color.green(), 128);
    EXPECT_EQ(color.blue(), 0);
    EXPECT_EQ(AppPalette::color(0.21176470588235294, 0.28627450980392155, 0.3411764705882353),
              AppPalette::slate());
}

} // namespace
} // namespace mirvak
