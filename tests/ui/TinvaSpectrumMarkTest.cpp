/*
 * Checks the geometry and the painting of a mark made of five vertical bars. The expected
 * rectangles are worked out from a step of 7 and a width of 4, and the painting test then samples
 * single pixels inside the bars, between them and above the first one.
 */
#include "ui/TinvaSpectrumMark.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace mirvak {
namespace {

TEST(TinvaSpectrumMarkTest, FiveBarsFourWideThreeApartCentredVertically)
{
    const double heights[5] = {16, 24, 30, 24, 16};
    for (int i = 0; i < 5; ++i) {
        const QRectF bar = TinvaSpectrumMark::barRect(i);
        EXPECT_DOUBLE_EQ(bar.width(), 4) << i;
        EXPECT_DOUBLE_EQ(bar.left(), 7.0 * i) << i;
        EXPECT_DOUBLE_EQ(bar.height(), heights[i]) << i;
        // With the centre at 15, the first bar, 16 high, runs from 7 to 23, and the third, 30
        // high, fills the whole height.
        EXPECT_DOUBLE_EQ(bar.center().y(), 15) << i;
    }
    EXPECT_DOUBLE_EQ(TinvaSpectrumMark::barRect(4).right(), 32);
    // Indexes outside 0 to 4 give a null rectangle.
    EXPECT_TRUE(TinvaSpectrumMark::barRect(5).isNull());
    EXPECT_TRUE(TinvaSpectrumMark::barRect(-1).isNull());
    EXPECT_EQ(TinvaSpectrumMark().sizeHint(), QSize(32, 30));
    // 32 * 0.65 is 20.8 and 30 * 0.65 is 19.5; both are expected as the next whole pixel.
    EXPECT_EQ(TinvaSpectrumMark(TinvaSpectrumMark::defaultPalette(), 0.65).sizeHint(), QSize(21, 20));
}

TEST(TinvaSpectrumMarkTest, TheFiveColoursInOrder)
{
    const QList<QColor> expected = {QColor(255, 0, 127), QColor(255, 223, 0), QColor(0, 229, 255),
                                    QColor(0, 112, 255), QColor(255, 77, 0)};
    EXPECT_EQ(TinvaSpectrumMark::defaultPalette(), expected);

    // Each bar is painted in its colour; the gaps stay clear.
    QImage image(32, 30, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    TinvaSpectrumMark::paintMark(painter, expected);
    painter.end();
    for (int i = 0; i < 5; ++i) {
        // Bar 1 covers x from 7 to 11 and is sampled at 9; the gap after it, from 11 to 14, is
        // sampled at 12.
        EXPECT_EQ(image.pixelColor(7 * i + 2, 15), expected[i]) << i;
        if (i < 4) {
            EXPECT_EQ(qAlpha(image.pixel(7 * i + 5, 15)), 0) << i;
        }
    }
    EXPECT_EQ(qAlpha(image.pixel(2, 3)), 0); // above the first, shorter bar
    // A short palette paints the bars it has colours for.
    image.fill(Qt::transparent);
    painter.begin(&image);
    TinvaSpectrumMark::paintMark(painter, {Qt::red});
    painter.end();
    // x 9 lies in the second bar, for which the one-colour palette has no entry.
    EXPECT_EQ(qAlpha(image.pixel(9, 15)), 0);
}

} // namespace
} // namespace mirvak
