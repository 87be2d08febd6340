#include "images/ImagePyramid.h"

#include "platform/TaskPools.h"

#include <QImage>
#include <QSemaphore>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <latch>
#include <thread>
#include <vector>

namespace mirvak {
namespace {

TEST(ImagePyramidTest, HalvingAveragesEachTwoByTwoBlockWithRounding)
{
    QImage image(4, 2, QImage::Format_RGB32);
    // Left block: reds 0, 1, 2, 4 → (7 + 2) / 4 = 2; greens 10, 20, 30, 40 → 25; blues 255 × 4.
    image.setPixel(0, 0, qRgb(0, 10, 255));
    image.setPixel(1, 0, qRgb(1, 20, 255));
    image.setPixel(0, 1, qRgb(2, 30, 255));
    image.setPixel(1, 1, qRgb(4, 40, 255));
    // Right block: one white pixel among black ones → 64 (255 / 4 rounded).
    image.setPixel(2, 0, qRgb(255, 255, 255));
    image.setPixel(3, 0, qRgb(0, 0, 0));
    image.setPixel(2, 1, qRgb(0, 0, 0));
    image.setPixel(3, 1, qRgb(0, 0, 0));

    const QImage half = ImagePyramid::halved(image);
    ASSERT_EQ(half.size(), QSize(2, 1));
    EXPECT_EQ(half.pixel(0, 0), qRgb(2, 25, 255));
    EXPECT_EQ(half.pixel(1, 0), qRgb(64, 64, 64));
    EXPECT_EQ(qAlpha(half.pixel(1, 0)), 255);
}

struct HalfSizeCase {
    QSize source;
    QSize half;
};

TEST(ImagePyramidTest, HalvingSizes)
{
    const std::vector<HalfSizeCase> cases{
        {{5, 3}, {2, 1}}, {{1, 1}, {1, 1}}, {{1, 4}, {1, 2}}, {{7, 1}, {3, 1}}, {{6000, 4000}, {3000, 2000}},
    };
    for (const HalfSizeCase &c : cases) {
        QImage image(c.source, QImage::Format_RGB32);
        image.fill(qRgb(10, 20, 30));
        const QImage half = ImagePyramid::halved(image);
        EXPECT_EQ(half.size(), c.half) << c.source.width() << "x" << c.source.height();
        EXPECT_EQ(half.pixel(half.width() - 1, half.height() - 1), qRgb(10, 20, 30));
    }
}

// A half large enough to be made in bands on several threads, with odd sides and a last band
// shorter than the others: every pixel is still the rounded mean of its own block.
TEST(ImagePyramidTest, BandedHalvingOfALargeImageMatchesTheBlockMeans)
{
    const QSize source(2903, 1451);
    const QSize expectedHalf(1451, 725);
    ASSERT_GE(qint64(expectedHalf.width()) * expectedHalf.height(), ImagePyramid::parallelHalvingPixels);
    ASSERT_NE(expectedHalf.height() % ImagePyramid::halvingBandRows, 0);
    QImage image(source, QImage::Format_RGB32);
    for (int y = 0; y < source.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < source.width(); ++x)
            line[x] = qRgb((x * 7 + y * 3) & 255, (x * y) & 255, (x ^ y) & 255);
    }

    const QImage half = ImagePyramid::halved(image);
    ASSERT_EQ(half.size(), expectedHalf);
    int wrong = 0;
    for (int y = 0; y < half.height(); ++y) {
        const auto *top = reinterpret_cast<const QRgb *>(image.constScanLine(2 * y));
        const auto *bottom = reinterpret_cast<const QRgb *>(image.constScanLine(2 * y + 1));
        const auto *out = reinterpret_cast<const QRgb *>(half.constScanLine(y));
        for (int x = 0; x < half.width(); ++x) {
            const QRgb block[] = {top[2 * x], top[2 * x + 1], bottom[2 * x], bottom[2 * x + 1]};
            int red = 2, green = 2, blue = 2;
            for (const QRgb pixel : block) {
                red += qRed(pixel);
                green += qGreen(pixel);
                blue += qBlue(pixel);
            }
            if (out[x] != qRgb(red / 4, green / 4, blue / 4) && ++wrong <= 5)
                ADD_FAILURE() << "pixel " << x << "," << y;
        }
    }
    EXPECT_EQ(wrong, 0);
}

// Every decode thread halving a large photo at the same moment (a burst of prepared images): no
// thread is free to help, and each must still finish on its own.
TEST(ImagePyramidTest, EveryDecodeThreadHalvingAtOnceFinishes)
{
    QThreadPool *pool = TaskPools::decoding();
    const int threads = pool->maxThreadCount();
    QImage image(2400, 1800, QImage::Format_RGB32);
    image.fill(qRgb(40, 80, 120));
    std::latch allInside(threads);
    QSemaphore halvedRight;
    QSemaphore done;
    for (int i = 0; i < threads; ++i)
        pool->start([&] {
            allInside.arrive_and_wait(); // every pool thread is taken before any halving starts
            const QImage half = ImagePyramid::halved(image);
            if (half.size() == QSize(1200, 900) && half.pixel(600, 450) == qRgb(40, 80, 120))
                halvedRight.release();
            done.release();
        });
    // A stuck pool never gets here: fail instead of hanging the suite (the threads stay blocked).
    ASSERT_TRUE(done.tryAcquire(threads, 60'000)) << "halving on a full decode pool never finished";
    EXPECT_EQ(halvedRight.available(), threads);
}

TEST(ImagePyramidTest, TranslucentPixelsStayPremultiplied)
{
    QImage image(2, 2, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    image.setPixel(0, 0, qRgba(255, 0, 0, 255));
    const QImage half = ImagePyramid::halved(image);
    ASSERT_EQ(half.format(), QImage::Format_ARGB32_Premultiplied);
    const QRgb pixel = half.pixel(0, 0);
    EXPECT_EQ(qAlpha(pixel), 64);
    EXPECT_EQ(qRed(pixel), 64); // premultiplied: red equals alpha for opaque red
    EXPECT_EQ(qGreen(pixel), 0);
}

TEST(ImagePyramidTest, LevelsReachTheSmallestMagnificationAndNoFurther)
{
    QImage image(1024, 512, QImage::Format_Grayscale8);
    image.fill(128);
    const ImagePyramid pyramid(image);
    // 1024, 512, 256, 128, 64, 32, 16 wide: the last one is 1/64, the first power of two not
    // below 0.01 is 1/64.
    ASSERT_EQ(pyramid.levelCount(), 7);
    EXPECT_EQ(pyramid.level(0).format(), QImage::Format_RGB32);
    EXPECT_EQ(pyramid.level(6).size(), QSize(16, 8));
    EXPECT_EQ(qRed(pyramid.level(6).pixel(3, 3)), 128);
    EXPECT_EQ(pyramid.baseSize(), QSizeF(1024, 512));

    struct Choice {
        double scale;
        int level;
    };
    for (const Choice c : {Choice{4.0, 0}, Choice{1.0, 0}, Choice{0.6, 0}, Choice{0.5, 1}, Choice{0.3, 1},
                           Choice{0.25, 2}, Choice{0.1, 3}, Choice{0.01, 6}, Choice{0.0, 0}})
        EXPECT_EQ(pyramid.levelIndexFor(c.scale), c.level) << c.scale;
}

TEST(ImagePyramidTest, OddSizesNeverPickALevelSmallerThanTheTarget)
{
    QImage image(1001, 999, QImage::Format_RGB32);
    image.fill(Qt::gray);
    const ImagePyramid pyramid(image);
    // Level 1 is 500 × 499, just under half: a target of exactly half needs level 0.
    EXPECT_EQ(pyramid.level(1).size(), QSize(500, 499));
    EXPECT_EQ(pyramid.levelIndexFor(0.5), 0);
    EXPECT_EQ(pyramid.levelIndexFor(0.49), 1);
}

// Noise in every channel (alpha too, for the translucent case), so that any pixel out of place or
// rounded differently shows.
QImage noiseImage(QSize size, QImage::Format format)
{
    QImage image(size, QImage::Format_ARGB32);
    quint32 state = 2463534242u;
    for (int y = 0; y < size.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < size.width(); ++x) {
            state ^= state << 13;
            state ^= state >> 17;
            state ^= state << 5;
            line[x] =
                qRgba(state & 255, (state >> 8) & 255, (state >> 16) & 255, 128 + ((state >> 24) & 127));
        }
    }
    return image.convertToFormat(format);
}

TEST(ImagePyramidTest, ALevelMadeStraightFromLevelZeroEqualsHalvingLevelByLevel)
{
    struct Case {
        QSize size;
        QImage::Format format;
    };
    const Case cases[] = {
        {{997, 613}, QImage::Format_RGB32},
        {{997, 613}, QImage::Format_RGB888}, // a photo's packed level 0; its levels are RGB32
        {{997, 613}, QImage::Format_ARGB32_Premultiplied},
        {{1, 300}, QImage::Format_RGB888},     // a side of 1 stays 1 all the way down
        {{301, 2}, QImage::Format_RGB32},      // height 1 from level 1 on
        {{2400, 1800}, QImage::Format_RGB888}, // levels made in bands on several threads
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.size.width() << "x" << c.size.height() << " format " << int(c.format));
        const QImage image = noiseImage(c.size, c.format);
        const ImagePyramid stepwise(image, ImagePyramid::Levels::all);
        ASSERT_TRUE(stepwise.isComplete());
        EXPECT_EQ(stepwise.level(0).format(), c.format);
        // What halving one level at a time gives, as halved() makes it.
        QImage previous = image;
        for (int index = 1; index < stepwise.levelCount(); ++index) {
            const QImage half = ImagePyramid::halved(previous);
            ASSERT_TRUE(stepwise.level(index) == half) << "level " << index;
            previous = half;
        }
        for (int index = 1; index < stepwise.levelCount(); ++index) {
            const ImagePyramid direct(image, ImagePyramid::Levels::baseOnly);
            const QImage made = direct.makeLevel(index);
            EXPECT_EQ(made.size(), direct.levelSize(index)) << "level " << index;
            EXPECT_EQ(made.format(), stepwise.level(index).format()) << "level " << index;
            EXPECT_TRUE(made == stepwise.level(index)) << "level " << index;
            for (int other = 1; other < direct.levelCount(); ++other)
                EXPECT_EQ(direct.hasLevel(other), other == index) << "level " << index << ", " << other;
        }
    }
}

TEST(ImagePyramidTest, ALevelIsMadeFromTheNearestLargerOneAndReleasedOnRequest)
{
    const QImage image = noiseImage({640, 480}, QImage::Format_RGB888);
    const ImagePyramid reference(image, ImagePyramid::Levels::all);
    const ImagePyramid pyramid(image, ImagePyramid::Levels::baseOnly);
    EXPECT_FALSE(pyramid.isComplete());
    EXPECT_EQ(pyramid.nearestMadeLevel(4), 0);
    const QImage second = pyramid.makeLevel(2);
    EXPECT_EQ(pyramid.nearestMadeLevel(4), 2);
    EXPECT_EQ(pyramid.nearestMadeLevel(2), 2);
    EXPECT_EQ(pyramid.nearestMadeLevel(1), 0);
    // Level 4 comes from level 2 now, with the same pixels; asking again makes nothing new.
    const QImage fourth = pyramid.makeLevel(4);
    EXPECT_TRUE(fourth == reference.level(4));
    EXPECT_EQ(pyramid.makeLevel(4).cacheKey(), fourth.cacheKey());
    EXPECT_EQ(pyramid.reducedLevelBytes(), second.sizeInBytes() + fourth.sizeInBytes());
    // Levels outside the chain are nothing; level 0 is the image.
    EXPECT_TRUE(pyramid.makeLevel(pyramid.levelCount()).isNull());
    EXPECT_TRUE(pyramid.makeLevel(-1).isNull());
    EXPECT_EQ(pyramid.makeLevel(0).cacheKey(), pyramid.base().cacheKey());

    pyramid.releaseReducedLevels();
    EXPECT_EQ(pyramid.reducedLevelBytes(), 0);
    EXPECT_FALSE(pyramid.hasLevel(2));
    EXPECT_TRUE(pyramid.hasLevel(0));
    EXPECT_EQ(pyramid.levelCount(), reference.levelCount());
    EXPECT_TRUE(pyramid.makeLevel(4) == reference.level(4)); // made again, from level 0 this time
}

TEST(ImagePyramidTest, ThreadsAskingForTheSameLevelAtOnceGetOneLevel)
{
    const ImagePyramid pyramid(noiseImage({1600, 1200}, QImage::Format_RGB888),
                               ImagePyramid::Levels::baseOnly);
    constexpr int threads = 4;
    std::latch start(threads);
    std::vector<qint64> keys(threads);
    std::vector<std::thread> askers;
    for (int i = 0; i < threads; ++i)
        askers.emplace_back([&, i] {
            start.arrive_and_wait();
            keys[size_t(i)] = pyramid.makeLevel(2).cacheKey();
        });
    for (std::thread &asker : askers)
        asker.join();
    for (const qint64 key : keys)
        EXPECT_EQ(key, pyramid.level(2).cacheKey());
    EXPECT_EQ(pyramid.reducedLevelBytes(), pyramid.level(2).sizeInBytes());
}

TEST(ImagePyramidTest, NullImageGivesAnEmptyPyramid)
{
    const ImagePyramid pyramid{QImage()};
    EXPECT_TRUE(pyramid.isEmpty());
    EXPECT_EQ(pyramid.levelIndexFor(0.5), 0);
    EXPECT_TRUE(ImagePyramid::halved(QImage()).isNull());
}

// A stand-in's picture is the level of the full image's chain that has its size: larger levels are
// never there (a paint scales the picture up), smaller ones are halved from it as from any level,
// and every size and scale is the full image's.
TEST(ImagePyramidTest, AStandInIsTheLevelOfItsSizeInTheFullImagesChain)
{
    struct Case {
        const char *name;
        QSize full;
        QSize picture;
        int firstLevel; // -1: no level of the chain has the picture's size
    };
    const Case cases[] = {
        {"an eighth", {2400, 1600}, {300, 200}, 3},
        {"a quarter, rounded up by the decoder", {2401, 1603}, {601, 401}, 2},
        {"a half", {2400, 1600}, {1200, 800}, 1},
        {"three eighths: no level", {2400, 1600}, {900, 600}, -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QImage picture = noiseImage(c.picture, QImage::Format_RGB32);
        const ImagePyramid standIn(picture, c.full);
        ASSERT_FALSE(standIn.isEmpty());
        EXPECT_TRUE(standIn.isStandIn());
        EXPECT_EQ(standIn.baseSize(), QSizeF(c.full));
        EXPECT_EQ(standIn.base().cacheKey(), picture.cacheKey());
        const int first = c.firstLevel < 0 ? 0 : c.firstLevel;
        EXPECT_EQ(standIn.firstLevel(), first);
        if (c.firstLevel < 0) {
            // The picture is the one level, scaled at every zoom.
            EXPECT_EQ(standIn.levelCount(), 1);
            EXPECT_EQ(standIn.levelSize(0), c.full);
            EXPECT_EQ(standIn.level(0).cacheKey(), picture.cacheKey());
            EXPECT_EQ(standIn.levelIndexFor(0.05), 0);
            continue;
        }
        EXPECT_EQ(standIn.levelSize(first), c.picture);
        const ImagePyramid full(noiseImage(c.full, QImage::Format_RGB32), ImagePyramid::Levels::baseOnly);
        EXPECT_EQ(standIn.levelCount(), full.levelCount());
        // The same levels are wanted at every scale as for the full image...
        for (double scale : {1.0, 0.3, 0.12, 0.05, 0.011})
            EXPECT_EQ(standIn.levelIndexFor(scale), full.levelIndexFor(scale)) << scale;
        // ...but a larger one is never there: the picture paints instead, and is not enlarged into one.
        for (int index = 0; index < first; ++index) {
            EXPECT_FALSE(standIn.hasLevel(index)) << index;
            EXPECT_EQ(standIn.nearestMadeLevel(index), first) << index;
            EXPECT_TRUE(standIn.makeLevel(index).isNull()) << index;
        }
        EXPECT_EQ(standIn.level(first).cacheKey(), picture.cacheKey());
        EXPECT_EQ(standIn.nearestMadeLevel(first + 2), first);
        const QImage smaller = standIn.makeLevel(first + 1);
        EXPECT_TRUE(smaller == ImagePyramid::halved(picture));
        EXPECT_EQ(standIn.nearestMadeLevel(first + 2), first + 1);
        standIn.releaseReducedLevels();
        EXPECT_TRUE(standIn.hasLevel(first));
        EXPECT_FALSE(standIn.hasLevel(first + 1));
    }
    EXPECT_TRUE(ImagePyramid(QImage(), QSize(10, 10)).isEmpty());
    EXPECT_TRUE(ImagePyramid(noiseImage({10, 10}, QImage::Format_RGB32), QSize()).isEmpty());
    EXPECT_FALSE(ImagePyramid(noiseImage({10, 10}, QImage::Format_RGB32)).isStandIn());
}

} // namespace
} // namespace mirvak
