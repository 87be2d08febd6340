/*
 * Compares two ways of drawing a card's rounded outline: paint, which may copy a cached picture,
 * and stroke, which serves as the reference. Each parameter set draws both on equal backdrops
 * under the same painter state and measures the largest channel difference, then paints once more
 * on a fresh backdrop and expects the identical picture. A separate test checks that the outline
 * reaches the card's outermost pixels and leaves the inside untouched.
 */
#include "viewer/CardOutline.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace mirvak {
namespace {

// One way of placing a card: the card is in the painter's logical coordinates, and the translation
// and ratio decide where it lands on device pixels.
struct OutlineCase {
    const char *name;
    QRect card;
    qreal radius;
    QColor colour;
    qreal width;
    QPointF translation; // of the painter
    qreal ratio;         // of the image painted on
};

// A backdrop that every blending mistake shows on: a colour ramp.
QImage backdrop(qreal ratio)
{
    // Sized in device pixels: ratio 1.5 gives 180 by 135. The ratio is set only after the ramp is
    // filled.
    QImage image(QSize(120, 90) * ratio, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgb(x % 256, (2 * y) % 256, 90));
    image.setDevicePixelRatio(ratio);
    return image;
}

// Returns the greatest difference in any one channel of any pixel, so a single wrong pixel is not
// averaged away. The loops follow the size of the first image; the second must be at least as
// large.
int largestDifference(const QImage &a, const QImage &b)
{
    int largest = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            largest = std::max({largest, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                std::abs(qBlue(p) - qBlue(q)), std::abs(qAlpha(p) - qAlpha(q))});
        }
    }
    return largest;
}

class CardOutlinePixels : public ::testing::TestWithParam<OutlineCase>
{
};

TEST_P(CardOutlinePixels, CopiesThePixelsOfTheStrokeItself)
{
    const OutlineCase &c = GetParam();
    QImage copied = backdrop(c.ratio);
    QImage stroked = backdrop(c.ratio);
    // Both images go through the same setup, so only the drawing call differs. The painter ends
    // with each pass, before the images are read.
    for (QImage *image : {&copied, &stroked}) {
        QPainter painter(image);
        // The list views' painters smooth pixmaps: the copy must not go through scaling for it.
        painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
        painter.translate(c.translation);
        if (image == &copied) {
            // Twice: the second copy comes from the cached picture.
            CardOutline::paint(painter, c.card, c.radius, c.colour, c.width);
            EXPECT_TRUE(painter.testRenderHint(QPainter::SmoothPixmapTransform)) << "hint not restored";
        } else {
            CardOutline::stroke(painter, c.card, c.radius, c.colour, c.width);
        }
    }
    // Blending a premultiplied copy rounds once more than blending the stroke's coverage.
    EXPECT_LE(largestDifference(copied, stroked), 1);

    // Smoothing is left off this time and the tolerance is zero: neither the hint nor the reuse of
    // a picture may change a pixel.
    QImage again = backdrop(c.ratio);
    {
        QPainter painter(&again);
        painter.translate(c.translation);
        CardOutline::paint(painter, c.card, c.radius, c.colour, c.width);
    }
    EXPECT_EQ(again, copied) << "the cached picture differs from the first one";
}

// The cases vary one condition at a time where they can: translucent and opaque colours, a card of
// 12 by 9 that cannot hold corners of radius 10, whole and fractional offsets, and ratios 1, 2 and
// 1.5.
INSTANTIATE_TEST_SUITE_P(
    Cards, CardOutlinePixels,
    ::testing::Values(
        OutlineCase{"plain", QRect(10, 8, 70, 60), 10, QColor(255, 255, 255, 22), 1.0, {0, 0}, 1.0},
        OutlineCase{"selected", QRect(10, 8, 70, 60), 10, QColor(120, 200, 230), 2.0, {0, 0}, 1.0},
        OutlineCase{"odd size, moved", QRect(3, 5, 41, 33), 10, QColor(255, 255, 255, 200), 1.0, {7, 11}, 1.0},
        OutlineCase{"smaller than its corners", QRect(20, 20, 12, 9), 10, QColor(0, 0, 0, 128), 2.0, {0, 0}, 1.0},
        OutlineCase{"twice the pixels", QRect(10, 8, 70, 60), 10, QColor(255, 255, 255, 22), 1.0, {1, 2}, 2.0},
        OutlineCase{"between pixels: stroked", QRect(10, 8, 70, 60), 10, QColor(255, 0, 0), 1.0, {0.5, 0.25}, 1.0},
        OutlineCase{"fractional ratio: stroked", QRect(10, 8, 70, 60), 10, QColor(0, 255, 0), 1.0, {0, 0}, 1.5}),
    [](const ::testing::TestParamInfo<OutlineCase> &info) {
        // GoogleTest accepts only letters, digits and underscores in these names, and they must be
        // unique: "odd size, moved" becomes "odd_size__moved". Two case names that differ only in
        // punctuation would collide.
        std::string name = info.param.name;
        for (char &ch : name)
            if (!std::isalnum(static_cast<unsigned char>(ch)))
                ch = '_';
        return name;
    });

TEST(CardOutline, LeavesTheCardsInsideAlone)
{
    QImage image(100, 80, QImage::Format_ARGB32_Premultiplied);
    image.fill(qRgb(30, 40, 50));
    {
        QPainter painter(&image);
        CardOutline::paint(painter, QRect(0, 0, 100, 80), 10, QColor(255, 255, 255), 2.0);
    }
    // The margin of 12 is the radius 10 plus the width 2, which keeps the corners out as well:
    // columns 12 to 87 and rows 12 to 67 must keep the fill.
    for (int y = 12; y < 68; ++y)
        for (int x = 12; x < 88; ++x)
            ASSERT_EQ(image.pixel(x, y), qRgb(30, 40, 50)) << x << "," << y;
    // The middle of each side, away from the corners. The last column and row, 99 and 79, must be
    // fully covered just as the first are, which shows an outline that is one pixel off.
    EXPECT_EQ(image.pixel(50, 0), qRgb(255, 255, 255));
    EXPECT_EQ(image.pixel(0, 40), qRgb(255, 255, 255));
    EXPECT_EQ(image.pixel(99, 40), qRgb(255, 255, 255));
    EXPECT_EQ(image.pixel(50, 79), qRgb(255, 255, 255));
}

} // namespace
} // namespace mirvak
