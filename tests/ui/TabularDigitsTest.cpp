/*
 * Checks the choice of a font whose digits all have one width, so that changing numbers do not
 * shift. One test starts from a face with uneven digits and expects another face in front of it;
 * the other starts from a font that already qualifies and expects it back unchanged. Widths are
 * measured through a shared helper as well as asked of the class itself.
 */
#include "ui/TabularDigits.h"

#include "resources/BundledResources.h"
#include "support/DigitWidths.h"

#include <QApplication>

#include <gtest/gtest.h>

namespace mirvak {
namespace {

// The bundled handwriting face: its digits differ in width.
QFont proportionalFace(int pixels, QFont::Weight weight = QFont::Normal)
{
    QFont font(BundledResources::displayFontFamily());
    font.setPixelSize(pixels);
    font.setWeight(weight);
    return font;
}

TEST(TabularDigits, AFaceWithProportionalDigitsGivesWayToOneWithTabularDigits)
{
    ASSERT_FALSE(BundledResources::displayFontFamily().isEmpty());
    for (const QFont::Weight weight : {QFont::Thin, QFont::Normal, QFont::DemiBold}) {
        SCOPED_TRACE(int(weight));
        const QFont base = proportionalFace(12, weight);
        // More than one distinct advance is the precondition: with even digits there would be
        // nothing to replace.
        ASSERT_GT(test::digitAdvances(base).size(), 1);
        EXPECT_FALSE(TabularDigits::hasTabularDigits(base));

        const QFont tabular = TabularDigits::font(base);
        EXPECT_EQ(test::digitAdvances(tabular).size(), 1);
        const QFontMetricsF metrics(tabular);
        // Measured directly as well, so the result does not rest on the helper alone.
        EXPECT_EQ(metrics.horizontalAdvance(QStringLiteral("1")),
                  metrics.horizontalAdvance(QStringLiteral("8")));
        EXPECT_TRUE(TabularDigits::hasTabularDigits(tabular));
        // Size and weight stay; the given face stays behind the chosen one.
        EXPECT_EQ(tabular.pixelSize(), 12);
        EXPECT_EQ(tabular.weight(), weight);
        // ASSERT, because first() below needs a non-empty list.
        ASSERT_GE(tabular.families().size(), 2);
        EXPECT_NE(tabular.families().first(), base.family());
        EXPECT_TRUE(tabular.families().contains(base.family()));
    }
}

TEST(TabularDigits, AFaceWhoseDigitsAreTabularIsKept)
{
    QFont base = QApplication::font();
    base.setPixelSize(12);
    // The application font depends on the machine, so the test applies only where its digits are
    // already even.
    if (!TabularDigits::hasTabularDigits(base))
        GTEST_SKIP() << "the desktop's font has proportional digits here";
    EXPECT_EQ(TabularDigits::font(base), base);
}

} // namespace
} // namespace mirvak
