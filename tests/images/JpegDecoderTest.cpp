#include "images/JpegDecoder.h"

#include "support/ImageFixtures.h"

#include <QBuffer>
#include <QColorSpace>
#include <QImageReader>
#include <QImageWriter>

#include <gtest/gtest.h>

#include <functional>

namespace mirvak {
namespace {

using namespace mirvak::test;

constexpr qint64 maxPixels = qint64(1) << 28;

// Fine noise over gradients: every pixel differs from its neighbours, so a pixel in the wrong place
// shows.
QImage noisyImage(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    quint32 state = 2463534242u;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            state ^= state << 13;
            state ^= state >> 17;
            state ^= state << 5;
            image.setPixel(x, y,
                           qRgb((x * 7 + int(state & 63)) & 255, (y * 5 + int((state >> 8) & 63)) & 255,
                                int((state >> 16) & 255)));
        }
    }
    return image;
}

// What Qt's own reader makes of the file: the stored image, rotated by Qt after decoding.
QImage decodedByQt(const QByteArray &jpeg)
{
    QByteArray copy = jpeg;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "jpeg");
    reader.setAutoTransform(true);
    return reader.read().convertToFormat(QImage::Format_RGB32);
}

TEST(JpegDecoderTest, EveryOrientationMatchesQtsDecodeThenRotatePixelForPixel)
{
    // Sizes that hit every path: whole 16-row bands and a short last band, widths that are and are
    // not multiples of four, rows that are and are not 16-byte aligned once turned.
    const QSize sizes[] = {{96, 64}, {70, 48}, {61, 37}, {5, 3}};
    // The full decode in packed RGB, and the thumbnail decode (here unscaled) in 32-bit words.
    struct Decode {
        const char *name;
        std::function<JpegDecoder::Decoded(const QByteArray &)> run;
        QImage::Format format;
    };
    const Decode decodes[] = {
        {"decode", [](const QByteArray &jpeg) { return JpegDecoder::decode(jpeg, maxPixels); },
         QImage::Format_RGB888},
        {"decodeScaled", [](const QByteArray &jpeg) { return JpegDecoder::decodeScaled(jpeg, maxPixels, 0); },
         QImage::Format_RGB32},
    };
    for (const Decode &decode : decodes) {
        for (const QSize &size : sizes) {
            const QByteArray plain = encodeJpeg(noisyImage(size.width(), size.height()), 90);
            for (uint16_t orientation = 1; orientation <= 8; ++orientation) {
                SCOPED_TRACE(testing::Message() << decode.name << " " << size.width() << "x" << size.height()
                                                << " orientation " << orientation);
                const QByteArray jpeg = withExifOrientation(plain, orientation);
                const JpegDecoder::Decoded decoded = decode.run(jpeg);
                ASSERT_EQ(decoded.outcome, JpegDecoder::Outcome::decoded);
                EXPECT_EQ(decoded.image.format(), decode.format);
                const QImage expected = decodedByQt(jpeg);
                ASSERT_EQ(decoded.image.size(), expected.size());
                EXPECT_TRUE(decoded.image.convertToFormat(QImage::Format_RGB32) == expected);
            }
        }
    }
}

// A large photo is decoded in bands on several threads, each skipping the rows above its own: the
// pixels are those of the decode on one thread, in every orientation, for heights that do and do
// not end on a whole band, and for a file cut short or damaged in its middle (libjpeg fills in and
// goes on the same way in every band).
TEST(JpegDecoderTest, ABandedDecodeGivesThePixelsOfTheOneThreadDecode)
{
    const QImage picture = noisyImage(2400, 1800);
    static_assert(2400 * 1800 >= JpegDecoder::parallelDecodePixels);
    const QByteArray plain = encodeJpeg(picture, 90);
    const QByteArray odd = encodeJpeg(picture.copy(0, 0, 2400, 1777), 90);
    QByteArray damaged = plain;
    for (qsizetype at = damaged.size() / 2; at < damaged.size() / 2 + 64; ++at)
        damaged[at] = char(0x5A);
    struct Case {
        const char *name;
        QByteArray jpeg;
        uint16_t orientation;
    };
    const Case cases[] = {
        {"as stored", plain, 1},
        {"turned 180", plain, 3},
        {"turned 90", plain, 6},
        {"flipped", plain, 4},
        {"odd height", odd, 1},
        {"odd height turned", odd, 8},
        {"cut short", plain.left(plain.size() * 3 / 5), 1},
        {"damaged", damaged, 6},
    };
    for (const Case &each : cases) {
        SCOPED_TRACE(each.name);
        const QByteArray jpeg = withExifOrientation(each.jpeg, each.orientation);
        const JpegDecoder::Decoded alone = JpegDecoder::decode(jpeg, maxPixels, JpegDecoder::Threads::one);
        const JpegDecoder::Decoded banded =
            JpegDecoder::decode(jpeg, maxPixels, JpegDecoder::Threads::idleDecodingThreads);
        ASSERT_EQ(alone.outcome, JpegDecoder::Outcome::decoded);
        ASSERT_EQ(banded.outcome, alone.outcome);
        ASSERT_EQ(banded.image.size(), alone.image.size());
        EXPECT_EQ(banded.image.format(), QImage::Format_RGB888);
        EXPECT_TRUE(banded.image == alone.image);
    }
    // The decode on one thread is the decode Qt's reader gives.
    EXPECT_TRUE(JpegDecoder::decode(withExifOrientation(plain, 6), maxPixels, JpegDecoder::Threads::one)
                    .image.convertToFormat(QImage::Format_RGB32) ==
                decodedByQt(withExifOrientation(plain, 6)));
}

TEST(JpegDecoderTest, DecodesGreyAndProgressiveFiles)
{
    QImage grey = noisyImage(33, 20).convertToFormat(QImage::Format_Grayscale8);
    const QByteArray greyJpeg = withExifOrientation(encodeJpeg(grey), 8);
    const JpegDecoder::Decoded greyDecoded = JpegDecoder::decode(greyJpeg, maxPixels);
    ASSERT_EQ(greyDecoded.outcome, JpegDecoder::Outcome::decoded);
    EXPECT_EQ(greyDecoded.image.size(), QSize(20, 33));
    EXPECT_TRUE(greyDecoded.image.convertToFormat(QImage::Format_RGB32) == decodedByQt(greyJpeg));

    QByteArray progressive;
    {
        QBuffer buffer(&progressive);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, "jpeg");
        writer.setProgressiveScanWrite(true);
        ASSERT_TRUE(writer.write(noisyImage(50, 40)));
    }
    progressive = withExifOrientation(progressive, 6);
    const JpegDecoder::Decoded decoded = JpegDecoder::decode(progressive, maxPixels);
    ASSERT_EQ(decoded.outcome, JpegDecoder::Outcome::decoded);
    EXPECT_TRUE(decoded.image.convertToFormat(QImage::Format_RGB32) == decodedByQt(progressive));
}

TEST(JpegDecoderTest, KeepsTheEmbeddedColourProfile)
{
    QImage image = noisyImage(24, 16);
    image.setColorSpace(QColorSpace(QColorSpace::DisplayP3));
    const QByteArray plain = encodeJpeg(image);
    for (uint16_t orientation : {1, 6}) {
        SCOPED_TRACE(orientation);
        const JpegDecoder::Decoded decoded =
            JpegDecoder::decode(withExifOrientation(plain, orientation), maxPixels);
        ASSERT_EQ(decoded.outcome, JpegDecoder::Outcome::decoded);
        EXPECT_EQ(decoded.image.colorSpace(), QColorSpace(QColorSpace::DisplayP3));
    }
    const JpegDecoder::Decoded untagged = JpegDecoder::decode(encodeJpeg(noisyImage(24, 16)), maxPixels);
    EXPECT_FALSE(untagged.image.colorSpace().isValid());
}

TEST(JpegDecoderTest, RefusesAbsurdSizesAndLeavesWhatItCannotDecodeToOthers)
{
    const QByteArray jpeg = encodeJpeg(noisyImage(40, 30));
    EXPECT_EQ(JpegDecoder::decode(jpeg, 40 * 30 - 1).outcome, JpegDecoder::Outcome::refused);
    EXPECT_EQ(JpegDecoder::decode(jpeg, 40 * 30).outcome, JpegDecoder::Outcome::decoded);

    const QByteArray cases[] = {
        QByteArray(),
        QByteArray("\xFF\xD8\xFF", 3),
        jpeg.left(100), // cut inside the tables
        QByteArray("\xFF\xD8\xFF\xE0") + QByteArray(200, '\x00'),
        QByteArray("GIF89a not a jpeg"),
    };
    for (const QByteArray &bytes : cases)
        EXPECT_EQ(JpegDecoder::decode(bytes, maxPixels).outcome, JpegDecoder::Outcome::unsupported);
}

TEST(JpegDecoderTest, ReadsTheOrientationOfAnExifSegmentAndNothingElse)
{
    const auto payload = [](const QByteArray &jpeg) {
        // The APP1 segment starts right after SOI: marker, 2-byte length, payload.
        const int length = (uchar(jpeg[4]) << 8) | uchar(jpeg[5]);
        return jpeg.mid(6, length - 2);
    };
    const QByteArray base = encodeJpeg(noisyImage(8, 8));
    for (uint16_t orientation = 1; orientation <= 8; ++orientation)
        EXPECT_EQ(JpegDecoder::exifOrientation(payload(withExifOrientation(base, orientation))), orientation);

    QByteArray valid = payload(withExifOrientation(base, 6));
    EXPECT_EQ(JpegDecoder::exifOrientation(payload(withExifOrientation(base, 0))), 1);
    EXPECT_EQ(JpegDecoder::exifOrientation(payload(withExifOrientation(base, 9))), 1);
    EXPECT_EQ(JpegDecoder::exifOrientation(valid.left(20)), 1); // the entry is cut off
    EXPECT_EQ(JpegDecoder::exifOrientation(QByteArray("Exif\0\0", 6)), 1);
    QByteArray wrongType = valid;
    wrongType[6 + 10 + 2] = 4; // LONG instead of SHORT
    EXPECT_EQ(JpegDecoder::exifOrientation(wrongType), 1);
    QByteArray farOffset = valid;
    farOffset[6 + 4] = char(0xF0); // IFD0 far past the end
    EXPECT_EQ(JpegDecoder::exifOrientation(farOffset), 1);
}

TEST(JpegDecoderTest, ScaledDecodeTakesTheSmallestEighthThatIsNotSmallerThanAsked)
{
    struct Case {
        QSize stored;
        int minimumLongSide;
        QSize expected;
    };
    for (const Case &sample : {Case{{2400, 1600}, 500, {600, 400}}, Case{{6000, 4000}, 500, {750, 500}},
                               Case{{1000, 800}, 500, {500, 400}}, Case{{400, 300}, 500, {400, 300}},
                               Case{{4000, 6000}, 500, {500, 750}}}) {
        SCOPED_TRACE(sample.stored.width());
        const JpegDecoder::Decoded decoded = JpegDecoder::decodeScaled(
            encodeJpeg(quadrantImage(sample.stored.width(), sample.stored.height())), maxPixels,
            sample.minimumLongSide);
        ASSERT_EQ(decoded.outcome, JpegDecoder::Outcome::decoded);
        EXPECT_EQ(decoded.image.size(), sample.expected);
        EXPECT_TRUE(colorsClose(averageColor(decoded.image, {10, 10}), quadrantTopLeft));
    }
    // The orientation applies to the reduced image, and the limit to the stored size.
    const QByteArray turned = withExifOrientation(encodeJpeg(quadrantImage(2400, 1600)), 6);
    const JpegDecoder::Decoded upright = JpegDecoder::decodeScaled(turned, maxPixels, 500);
    ASSERT_EQ(upright.outcome, JpegDecoder::Outcome::decoded);
    EXPECT_EQ(upright.image.size(), QSize(400, 600));
    EXPECT_TRUE(colorsClose(averageColor(upright.image, {390, 10}), quadrantTopLeft));
    EXPECT_EQ(JpegDecoder::decodeScaled(turned, 2400 * 1600 - 1, 500).outcome, JpegDecoder::Outcome::refused);
}

// The reduced decode a stand-in is made from: an eighth of the image (three halvings, within a
// pixel of rounding), with the upright size of the full image beside it; nothing when an eighth
// would be smaller than asked.
TEST(JpegDecoderTest, EighthDecodeTellsTheFullSizeAndRefusesToBeSmallerThanAsked)
{
    struct Case {
        QSize stored;
        int minimumLongSide;
        uint16_t orientation;
        QSize expected; // empty: nothing decoded
        QSize fullSize;
    };
    const Case cases[] = {
        {{2400, 1600}, 300, 1, {300, 200}, {2400, 1600}},
        {{2400, 1600}, 200, 1, {300, 200}, {2400, 1600}},
        // A quarter would do, and is not offered.
        {{2400, 1600}, 301, 1, {}, {}},
        {{400, 300}, 100, 1, {}, {}},
        // Sides that do not divide: rounded up, within a pixel of halving's rounding down.
        {{2401, 1603}, 300, 1, {301, 201}, {2401, 1603}},
        // Turned: both the picture and the full size are upright.
        {{2400, 1600}, 300, 6, {200, 300}, {1600, 2400}},
    };
    for (const Case &sample : cases) {
        SCOPED_TRACE(testing::Message()
                     << sample.stored.width() << "x" << sample.stored.height() << " at least "
                     << sample.minimumLongSide << " orientation " << sample.orientation);
        const QByteArray jpeg = withExifOrientation(
            encodeJpeg(quadrantImage(sample.stored.width(), sample.stored.height())), sample.orientation);
        const JpegDecoder::Decoded decoded =
            JpegDecoder::decodeEighth(jpeg, maxPixels, sample.minimumLongSide);
        if (sample.expected.isEmpty()) {
            EXPECT_EQ(decoded.outcome, JpegDecoder::Outcome::unsupported);
            EXPECT_TRUE(decoded.image.isNull());
            continue;
        }
        ASSERT_EQ(decoded.outcome, JpegDecoder::Outcome::decoded);
        EXPECT_EQ(decoded.image.size(), sample.expected);
        EXPECT_EQ(decoded.fullSize, sample.fullSize);
    }
    // The full decode tells its size too.
    const JpegDecoder::Decoded full =
        JpegDecoder::decode(withExifOrientation(encodeJpeg(quadrantImage(240, 160)), 8), maxPixels);
    ASSERT_EQ(full.outcome, JpegDecoder::Outcome::decoded);
    EXPECT_EQ(full.fullSize, QSize(160, 240));
    EXPECT_EQ(full.image.size(), full.fullSize);
}

} // namespace
} // namespace mirvak
