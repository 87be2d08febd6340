/*
 * Checks how pixels become an image ready to paint. The tests hand a QImage to prepare(), which
 * settles the paint format and device pixel ratio and lays out a chain of reduced levels, then
 * read the result back through the image and its pyramid. Copies share one pyramid, so a level
 * made or released through one copy shows in the others. Equal cache keys serve as the sign that
 * two QImages share the same pixel data.
 */
#include "images/DecodedImage.h"

#include <QImage>

#include <gtest/gtest.h>

#include <memory>

namespace mirvak {
namespace {

QImage filled(int width, int height, QImage::Format format, QColor colour)
{
    QImage image(width, height, format);
    image.fill(colour);
    return image;
}

TEST(DecodedImageTest, PreparingConvertsToThePaintFormatAndBuildsTheLevelsAskedFor)
{
    struct Case {
        const char *name;
        QImage::Format given;
        QImage::Format painted;
    };
    const Case cases[] = {
        {"rgb32 stays", QImage::Format_RGB32, QImage::Format_RGB32},
        {"packed rgb888 stays", QImage::Format_RGB888, QImage::Format_RGB888},
        {"grayscale", QImage::Format_Grayscale8, QImage::Format_RGB32},
        {"straight alpha", QImage::Format_ARGB32, QImage::Format_ARGB32_Premultiplied},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QImage pixels = filled(640, 480, c.given, QColor(200, 100, 50));
        pixels.setDevicePixelRatio(2.0); // as a reader may guess from an "@2x" file name
        const DecodedImage image = DecodedImage::prepare(pixels, ImagePyramid::Levels::all);
        ASSERT_FALSE(image.isNull());
        EXPECT_EQ(image.size(), QSize(640, 480));
        EXPECT_EQ(image.image().format(), c.painted);
        // With the ratio of 2 kept, this would be 320 × 240, so prepare() has to bring it back to
        // 1.
        EXPECT_EQ(image.image().deviceIndependentSize(), QSizeF(640, 480));
        // 640 down to 10 wide: 1/64 is the last power of two not below the smallest scale.
        ASSERT_EQ(image.pyramid().levelCount(), 7);
        EXPECT_TRUE(image.isComplete());
        // 480 / 64 is 7.5, and the fraction is dropped to give a height of 7.
        EXPECT_EQ(image.pyramid().level(6).size(), QSize(10, 7));
        // Level 0 shares its pixels with the painted image, so the full size is not held twice.
        EXPECT_EQ(image.pyramid().level(0).cacheKey(), image.image().cacheKey());

        // By default level 0 alone is made; the chain is the same.
        const DecodedImage bare = DecodedImage::prepare(pixels);
        EXPECT_EQ(bare.image().format(), c.painted);
        ASSERT_EQ(bare.pyramid().levelCount(), 7);
        // A level's size is known from the chain before its pixels exist, so levelSize() answers
        // where hasLevel() is still false.
        EXPECT_EQ(bare.pyramid().levelSize(6), QSize(10, 7));
        EXPECT_FALSE(bare.isComplete());
        for (int index = 1; index < 7; ++index)
            EXPECT_FALSE(bare.pyramid().hasLevel(index)) << index;
        EXPECT_EQ(bare.pyramid().reducedLevelBytes(), 0);
    }
}

TEST(DecodedImageTest, NothingToPrepareGivesNoImage)
{
    const DecodedImage none = DecodedImage::prepare(QImage());
    EXPECT_TRUE(none.isNull());
    EXPECT_TRUE(none.image().isNull());
    EXPECT_TRUE(none.pyramid().isEmpty());
    EXPECT_TRUE(none.size().isEmpty());
    EXPECT_TRUE(none.isSameAs(DecodedImage()));

    // A decoder's answer: nothing, or an image that turns out to be empty, is nothing.
    EXPECT_EQ(DecodedImage::prepare(std::optional<QImage>()), std::nullopt);
    // This optional does hold a value, so prepare() has to look at the image inside it too.
    EXPECT_EQ(DecodedImage::prepare(std::optional<QImage>(QImage())), std::nullopt);
    const std::optional<DecodedImage> some =
        DecodedImage::prepare(std::optional<QImage>(filled(8, 8, QImage::Format_RGB32, Qt::red)));
    ASSERT_TRUE(some);
    EXPECT_EQ(some->size(), QSize(8, 8));
}

TEST(DecodedImageTest, CopiesShareOneSetOfLevelsThatGoesWithTheLastCopy)
{
    const QImage pixels = filled(64, 64, QImage::Format_RGB32, Qt::blue);
    // A weak pointer watches the levels without keeping them alive; a shared one would make the
    // last check fail.
    std::weak_ptr<const ImagePyramid> levels;
    {
        const DecodedImage image = DecodedImage::prepare(pixels);
        const DecodedImage copy = image;
        levels = image.sharedPyramid();
        EXPECT_TRUE(copy.isSameAs(image));
        EXPECT_EQ(copy.image().cacheKey(), image.image().cacheKey());
        // The same pixels prepared again are another image.
        EXPECT_FALSE(DecodedImage::prepare(pixels).isSameAs(image));
        EXPECT_FALSE(levels.expired());
    }
    EXPECT_TRUE(levels.expired());
}

TEST(DecodedImageTest, ALevelMadeOrReleasedThroughOneCopyIsSeenByEveryCopy)
{
    const DecodedImage shown = DecodedImage::prepare(filled(640, 480, QImage::Format_RGB888, Qt::darkCyan));
    const DecodedImage kept = shown; // as the preload cache keeps it
    ASSERT_FALSE(kept.pyramid().hasLevel(2));

    const QImage made = shown.pyramid().makeLevel(2);
    EXPECT_EQ(made.size(), QSize(160, 120));
    // Level 0 is packed RGB888 here, yet the reduced level comes out as RGB32.
    EXPECT_EQ(made.format(), QImage::Format_RGB32);
    EXPECT_EQ(made.pixel(80, 60), QColor(Qt::darkCyan).rgb());
    EXPECT_EQ(kept.pyramid().level(2).cacheKey(), made.cacheKey());
    EXPECT_FALSE(kept.pyramid().hasLevel(1)); // only the level asked for
    // 160 × 120 pixels of 4 bytes make 76,800 bytes; level 0 is not part of the sum.
    EXPECT_EQ(kept.pyramid().reducedLevelBytes(), made.sizeInBytes());

    shown.pyramid().releaseReducedLevels();
    EXPECT_FALSE(kept.pyramid().hasLevel(2));
    EXPECT_EQ(kept.pyramid().reducedLevelBytes(), 0);
    EXPECT_FALSE(kept.image().isNull()); // level 0 stays with the image
    // With level 2 released, the nearest level that still has pixels is level 0.
    EXPECT_EQ(kept.pyramid().nearestMadeLevel(2), 0);
}

} // namespace
} // namespace mirvak
