/*
 * Compares ImageDownscaler's results with references obtained another way: a floating-point area
 * mean, pixels worked out by hand, and Qt's own conversion and smooth scaling. For the
 * parameterised test, noise() makes a repeatable random source, the downscaler reduces it, and
 * referenceMean() recomputes each target pixel from the same source. Both helpers read and write
 * scan lines as QRgb, so they work only on 32-bit formats. The other tests build their images in
 * place, and no state passes from one test to another.
 */
#include "images/ImageDownscaler.h"

#include <QColor>
#include <QImage>
#include <QRandomGenerator>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>

namespace mirvak {
namespace {

// The exact area mean of each target pixel, computed the plain way in floating point: every source
// pixel weighted by the area it shares with the target pixel. Channels as stored (premultiplied
// for ARGB32_Premultiplied).
std::array<double, 4> referenceMean(const QImage &source, QSize size, int x, int y)
{
    // Source pixels per target pixel. For 3 pixels into 2 the scale is 1.5, so target 0 covers 0
    // to 1.5 and target 1 covers 1.5 to 3 in source coordinates.
    const double scaleX = double(source.width()) / size.width();
    const double scaleY = double(source.height()) / size.height();
    const double left = x * scaleX, right = (x + 1) * scaleX;
    const double top = y * scaleY, bottom = (y + 1) * scaleY;
    std::array<double, 4> sum{};
    double area = 0;
    for (int sy = int(std::floor(top)); sy < int(std::ceil(bottom)); ++sy) {
        // Height of the strip shared by source row sy and the target pixel: 1 for a row wholly
        // inside, a fraction at the borders. With top = 1.5 and bottom = 3, row 1 gives min(3, 2)
        // - max(1.5, 1) = 0.5. The width below works the same way.
        const double h = std::min(bottom, sy + 1.0) - std::max(top, double(sy));
        for (int sx = int(std::floor(left)); sx < int(std::ceil(right)); ++sx) {
            const double w = std::min(right, sx + 1.0) - std::max(left, double(sx));
            const QRgb pixel = reinterpret_cast<const QRgb *>(source.constScanLine(sy))[sx];
            sum[0] += qAlpha(pixel) * w * h;
            sum[1] += qRed(pixel) * w * h;
            sum[2] += qGreen(pixel) * w * h;
            sum[3] += qBlue(pixel) * w * h;
            area += w * h;
        }
    }
    // Dividing by the summed weights, not by scaleX * scaleY, keeps the mean consistent with the
    // overlaps actually added up.
    for (double &channel : sum)
        channel /= area;
    return sum;
}

// The same seed, size and format give the same picture, so a failing comparison can be repeated.
// The format has to be a 32-bit one, because each pixel is written as a whole QRgb.
QImage noise(QSize size, QImage::Format format, quint32 seed)
{
    QRandomGenerator random(seed);
    QImage image(size, format);
    for (int y = 0; y < size.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < size.width(); ++x) {
            // The upper bound of bounded() is exclusive: 256 gives 0 to 255, and alpha + 1 below
            // gives 0 to alpha. With alpha 0 that is bounded(1), hence colour 0.
            const int alpha = format == QImage::Format_RGB32 ? 255 : int(random.bounded(256));
            // Premultiplied: no channel above its alpha.
            line[x] = qRgba(int(random.bounded(alpha + 1)), int(random.bounded(alpha + 1)),
                            int(random.bounded(alpha + 1)), alpha);
        }
    }
    return image;
}

// One reduction, from the source size to the target size. In the cases below neither side grows,
// since growing takes a different path, tested at the end.
struct SizeCase {
    QSize from;
    QSize to;
};

class ImageDownscalerSizes : public ::testing::TestWithParam<SizeCase>
{
};

TEST_P(ImageDownscalerSizes, EveryPixelIsTheAreaMeanOfWhatItCovers)
{
    for (const QImage::Format format : {QImage::Format_RGB32, QImage::Format_ARGB32_Premultiplied}) {
        const QImage source = noise(GetParam().from, format, 7);
        const QImage reduced = ImageDownscaler::downscaled(source, GetParam().to);
        ASSERT_EQ(reduced.size(), GetParam().to);
        ASSERT_EQ(reduced.format(), format);
        // Largest channel difference so far, in hundredths of a step: 30 against a mean of 30.37
        // counts as 37, and the limit of 100 is one full step.
        int worst = 0;
        for (int y = 0; y < reduced.height(); ++y) {
            for (int x = 0; x < reduced.width(); ++x) {
                // For ARGB32_Premultiplied, pixel() returns the stored value without dividing by
                // alpha, so it can be set directly against the premultiplied means.
                const QRgb pixel = reduced.pixel(x, y);
                const std::array<double, 4> mean = referenceMean(source, GetParam().to, x, y);
                const std::array<int, 4> got = {qAlpha(pixel), qRed(pixel), qGreen(pixel), qBlue(pixel)};
                for (int c = 0; c < 4; ++c)
                    worst = std::max(worst, int(std::lround(std::abs(got[c] - mean[c]) * 100)));
                // Each channel is rounded on its own, which could lift a colour one step above its
                // alpha. Such a pixel is not valid premultiplied data, even if it lies within the
                // tolerance checked below.
                if (format == QImage::Format_ARGB32_Premultiplied) {
                    EXPECT_LE(qRed(pixel), qAlpha(pixel));
                    EXPECT_LE(qGreen(pixel), qAlpha(pixel));
                    EXPECT_LE(qBlue(pixel), qAlpha(pixel));
                }
            }
        }
        // Within one step of the exact mean (fixed-point weights and two roundings).
        EXPECT_LE(worst, 100) << "format " << format << ": worst difference " << worst / 100.0;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, ImageDownscalerSizes,
    ::testing::Values(SizeCase{{500, 333}, {170, 113}}, // a thumbnail into a grid cell
                      SizeCase{{750, 500}, {500, 333}}, // a reduced decode to the thumbnail bound
                      SizeCase{{97, 61}, {13, 7}},      // prime sizes, nothing lines up
                      SizeCase{{6, 6}, {5, 5}},         // barely smaller
                      SizeCase{{64, 1}, {3, 1}},        // a single row
                      SizeCase{{1, 50}, {1, 9}},        // a single column
                      SizeCase{{9, 9}, {1, 1}}));       // everything into one pixel

// Unlike the noise test this allows no deviation: weights that add up to slightly less than one
// would turn 255 into 254. The target 499 x 332 is one pixel smaller each way, so the borders of
// its pixels drift slowly across the source.
TEST(ImageDownscaler, AFlatColourStaysExactlyThatColour)
{
    for (const QSize to : {QSize(170, 113), QSize(1, 1), QSize(499, 332), QSize(7, 3)}) {
        QImage opaque(500, 333, QImage::Format_RGB32);
        opaque.fill(qRgb(13, 200, 255));
        QImage seeThrough(500, 333, QImage::Format_ARGB32_Premultiplied);
        // fill() with a QRgb stores the number as it is, so the colour is given premultiplied
        // already. Blue equals alpha here, the highest value it may have.
        seeThrough.fill(qRgba(10, 60, 90, 90));
        for (const QImage &image : {opaque, seeThrough}) {
            const QImage reduced = ImageDownscaler::downscaled(image, to);
            for (int y = 0; y < reduced.height(); ++y)
                for (int x = 0; x < reduced.width(); ++x)
                    ASSERT_EQ(reduced.pixel(x, y), image.pixel(0, 0)) << x << "," << y << " of " << to.width();
        }
    }
}

TEST(ImageDownscaler, ThreePixelsIntoTwoWeighTheSharedPixelHalf)
{
    QImage image(3, 1, QImage::Format_RGB32);
    image.setPixel(0, 0, qRgb(0, 0, 0));
    image.setPixel(1, 0, qRgb(90, 0, 0));
    image.setPixel(2, 0, qRgb(180, 0, 0));
    const QImage reduced = ImageDownscaler::downscaled(image, QSize(2, 1));
    // (0 + 90 / 2) / 1.5 = 30 and (90 / 2 + 180) / 1.5 = 150.
    EXPECT_EQ(qRed(reduced.pixel(0, 0)), 30);
    EXPECT_EQ(qRed(reduced.pixel(1, 0)), 150);
    EXPECT_EQ(qAlpha(reduced.pixel(0, 0)), 255);
}

TEST(ImageDownscaler, TransparencyAveragesWithoutDarkFringes)
{
    // Opaque red beside fully transparent: half-covered red, never a darker red.
    QImage image(2, 1, QImage::Format_ARGB32);
    image.setPixel(0, 0, qRgba(255, 0, 0, 255));
    image.setPixel(1, 0, qRgba(0, 0, 0, 0));
    const QImage reduced = ImageDownscaler::downscaled(image, QSize(1, 1));
    EXPECT_EQ(reduced.format(), QImage::Format_ARGB32_Premultiplied);
    // The mean of 255 and 0 is 127.5, which rounds up to 128 in both red and alpha.
    EXPECT_EQ(reduced.pixel(0, 0), qRgba(128, 0, 0, 128)); // premultiplied, as stored
    // Dividing by alpha gives 128 * 255 / 128 = 255, full red. Had the straight colours been
    // averaged, red would be about 128 at half alpha, the dark fringe.
    EXPECT_EQ(reduced.pixelColor(0, 0), QColor(255, 0, 0, 128));
}

TEST(ImageDownscaler, OtherFormatsComeBackInOneOfTheTwo)
{
    QImage grey(40, 20, QImage::Format_Grayscale8);
    grey.fill(100);
    const QImage reducedGrey = ImageDownscaler::downscaled(grey, QSize(10, 5));
    EXPECT_EQ(reducedGrey.format(), QImage::Format_RGB32);
    EXPECT_EQ(reducedGrey.pixel(3, 3), qRgb(100, 100, 100));

    QImage withAlpha(40, 20, QImage::Format_RGBA8888);
    withAlpha.fill(QColor(0, 0, 255, 51));
    const QImage reducedAlpha = ImageDownscaler::downscaled(withAlpha, QSize(10, 5));
    EXPECT_EQ(reducedAlpha.format(), QImage::Format_ARGB32_Premultiplied);
    // Blue 255 at alpha 51 is stored premultiplied as 51, and dividing by alpha gives 255 again,
    // so the exact comparison holds.
    EXPECT_EQ(reducedAlpha.pixelColor(3, 3), QColor(0, 0, 255, 51));
}

TEST(ImageDownscaler, ConvertingRowByRowGivesQtsWholeImageConversion)
{
    // The odd widths make rows end in padding: 301 RGB888 pixels take 903 bytes in a 904-byte scan
    // line, and 45 mono pixels end within a byte. A row conversion that confused width with line
    // length would show up here.
    const QImage colours = noise(QSize(301, 97), QImage::Format_ARGB32_Premultiplied, 11)
                               .convertToFormat(QImage::Format_ARGB32);
    QImage indexed(37, 21, QImage::Format_Indexed8);
    // Entry 1 is the only one with an alpha below 255, so the indexed source too has pixels whose
    // colours change when premultiplied.
    indexed.setColorTable({qRgb(0, 0, 0), qRgba(255, 0, 0, 128), qRgb(0, 255, 0), qRgb(10, 20, 30)});
    for (int y = 0; y < indexed.height(); ++y)
        for (int x = 0; x < indexed.width(); ++x)
            indexed.setPixel(x, y, uint((x + 3 * y) % 4));
    QImage mono(45, 13, QImage::Format_Mono);
    for (int y = 0; y < mono.height(); ++y)
        for (int x = 0; x < mono.width(); ++x)
            mono.setPixel(x, y, uint((x * y) % 3 == 0));
    const QImage sources[] = {colours, colours.convertToFormat(QImage::Format_RGB888),
                              colours.convertToFormat(QImage::Format_Grayscale8), indexed, mono};
    for (const QImage &source : sources) {
        for (const QImage::Format format : {QImage::Format_RGB32, QImage::Format_ARGB32_Premultiplied}) {
            const QImage mine = ImageDownscaler::converted(source, format);
            EXPECT_EQ(mine, source.convertToFormat(format)) << "from " << source.format() << " to " << format;
        }
    }
    EXPECT_TRUE(ImageDownscaler::converted(QImage(), QImage::Format_RGB32).isNull());
}

// An empty source and a zero or negative target side give a null image, while the source's own
// size gives an equal image. The target 60 x 10 is wider but lower than 30 x 20: growth along one
// side is enough for Qt's scaling.
TEST(ImageDownscaler, NothingToReduceOrGrowingIsHandledAsDocumented)
{
    QImage image(30, 20, QImage::Format_RGB32);
    image.fill(Qt::green);
    EXPECT_TRUE(ImageDownscaler::downscaled(QImage(), QSize(10, 10)).isNull());
    EXPECT_TRUE(ImageDownscaler::downscaled(image, QSize(0, 10)).isNull());
    EXPECT_TRUE(ImageDownscaler::downscaled(image, QSize(10, -1)).isNull());
    EXPECT_EQ(ImageDownscaler::downscaled(image, QSize(30, 20)), image);
    // Wider than the image: Qt's smooth scaling, as asked.
    EXPECT_EQ(ImageDownscaler::downscaled(image, QSize(60, 10)),
              image.scaled(QSize(60, 10), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
}

} // namespace
} // namespace mirvak
