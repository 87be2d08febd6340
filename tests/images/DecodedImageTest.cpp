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

TEST(DecodedImageTest, PreparingConvertsToThePaintFormatAndBuildsTheLevels)
{
    struct Case {
        const char *name;
        QImage::Format given;
        QImage::Format painted;
    };
    const Case cases[] = {
        {"rgb32 stays", QImage::Format_RGB32, QImage::Format_RGB32},
        {"raw rgb888", QImage::Format_RGB888, QImage::Format_RGB32},
        {"grayscale", QImage::Format_Grayscale8, QImage::Format_RGB32},
        {"straight alpha", QImage::Format_ARGB32, QImage::Format_ARGB32_Premultiplied},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QImage pixels = filled(640, 480, c.given, QColor(200, 100, 50));
        pixels.setDevicePixelRatio(2.0); // as a reader may guess from an "@2x" file name
        const DecodedImage image = DecodedImage::prepare(pixels);
        ASSERT_FALSE(image.isNull());
        EXPECT_EQ(image.size(), QSize(640, 480));
        EXPECT_EQ(image.image().format(), c.painted);
        EXPECT_EQ(image.image().deviceIndependentSize(), QSizeF(640, 480));
        // 640 down to 10 wide: 1/64 is the last power of two not below the smallest scale.
        ASSERT_EQ(image.pyramid().levelCount(), 7);
        EXPECT_EQ(image.pyramid().level(6).size(), QSize(10, 7));
        EXPECT_EQ(&image.pyramid().level(0), &image.image());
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
    EXPECT_EQ(DecodedImage::prepare(std::optional<QImage>(QImage())), std::nullopt);
    const std::optional<DecodedImage> some =
        DecodedImage::prepare(std::optional<QImage>(filled(8, 8, QImage::Format_RGB32, Qt::red)));
    ASSERT_TRUE(some);
    EXPECT_EQ(some->size(), QSize(8, 8));
}

TEST(DecodedImageTest, CopiesShareOneSetOfLevelsThatGoesWithTheLastCopy)
{
    const QImage pixels = filled(64, 64, QImage::Format_RGB32, Qt::blue);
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

TEST(DecodedImageTest, AnImageKeptAheadHasLevelZeroAloneUntilCompletedOverTheSamePixels)
{
    const DecodedImage ahead = DecodedImage::prepare(filled(640, 480, QImage::Format_RGB888, Qt::darkCyan),
                                                     ImagePyramid::Levels::baseOnly);
    ASSERT_FALSE(ahead.isNull());
    EXPECT_FALSE(ahead.isComplete());
    EXPECT_EQ(ahead.pyramid().levelCount(), 1);
    EXPECT_EQ(ahead.image().format(), QImage::Format_RGB32); // painted as it is, when it must be

    const DecodedImage shown = ahead.completed();
    EXPECT_TRUE(shown.isComplete());
    EXPECT_FALSE(shown.isSameAs(ahead));
    const DecodedImage whole = DecodedImage::prepare(filled(640, 480, QImage::Format_RGB888, Qt::darkCyan));
    ASSERT_EQ(shown.pyramid().levelCount(), whole.pyramid().levelCount());
    for (int index = 0; index < whole.pyramid().levelCount(); ++index)
        EXPECT_EQ(shown.pyramid().level(index), whole.pyramid().level(index)) << "level " << index;
    // Level 0 is the kept image's own pixels, not a copy of them.
    EXPECT_EQ(shown.image().constBits(), ahead.image().constBits());
    // A complete image is its own completion; nothing stays nothing.
    EXPECT_TRUE(shown.completed().isSameAs(shown));
    EXPECT_TRUE(DecodedImage().completed().isNull());
}

} // namespace
} // namespace mirvak
