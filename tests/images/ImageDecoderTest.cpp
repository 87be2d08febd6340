/*
 * Builds small encoded pictures in memory, hands them to decodeImage() or decodeReducedJpeg(), and
 * compares the size and colours that come back with what the fixture drew. Many tests run the same
 * bytes twice, once as a file in a temporary directory and once as data with a name, because the
 * name takes part in choosing the decoder. Colours are mostly compared as averages or with a
 * tolerance, since JPEG is lossy. The other tests cover input that must give nothing, such as
 * damaged data, an oversized header or a FIFO, and count how often a file is opened.
 */
#include "images/ImageDecoder.h"

#include "support/FifoFixture.h"
#include "support/FileOpenCounter.h"
#include "support/ImageFixtures.h"

#include <QBuffer>
#include <QFile>
#include <QImageWriter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace mirvak {
namespace {

using namespace mirvak::test;

// The sides differ so that a missing swap shows in the size: 60 × 30 must become 30 × 60 for
// orientations 5 to 8. Equal sides would hide it.
constexpr int storedWidth = 60;
constexpr int storedHeight = 30;

// Where each stored quadrant shows after the EXIF orientation is applied (Exif 2.3, Orientation):
// the colours seen at the displayed top-left, top-right, bottom-left and bottom-right.
struct OrientationCase {
    uint16_t orientation;
    // True where stored rows become displayed columns, so that width and height change places.
    bool swapsSides;
    QColor topLeft, topRight, bottomLeft, bottomRight;
};

// Orientation 6 as an example: turning the stored picture clockwise brings its bottom-left
// quadrant to the displayed top-left and its top-left quadrant to the displayed top-right. The
// eight rows are eight different arrangements, so applying the wrong one fails at two corners or
// more.
const OrientationCase orientationCases[] = {
    {1, false, quadrantTopLeft, quadrantTopRight, quadrantBottomLeft, quadrantBottomRight},
    {2, false, quadrantTopRight, quadrantTopLeft, quadrantBottomRight, quadrantBottomLeft}, // mirrored
    {3, false, quadrantBottomRight, quadrantBottomLeft, quadrantTopRight, quadrantTopLeft}, // 180°
    {4, false, quadrantBottomLeft, quadrantBottomRight, quadrantTopLeft, quadrantTopRight}, // flipped
    {5, true, quadrantTopLeft, quadrantBottomLeft, quadrantTopRight, quadrantBottomRight},  // transposed
    {6, true, quadrantBottomLeft, quadrantTopLeft, quadrantBottomRight, quadrantTopRight},  // 90° clockwise
    {7, true, quadrantBottomRight, quadrantTopRight, quadrantBottomLeft, quadrantTopLeft},  // transverse
    {8, true, quadrantTopRight, quadrantBottomRight, quadrantTopLeft,
     quadrantBottomLeft}, // 90° anticlockwise
};

// Samples the centre of each displayed quadrant, well away from the borders where JPEG compression
// mixes neighbouring colours. The checks use EXPECT, so one run reports each wrong corner, and the
// pattern of wrong corners shows which transform was applied instead.
void expectQuadrants(const QImage &image, const QColor &topLeft, const QColor &topRight,
                     const QColor &bottomLeft, const QColor &bottomRight)
{
    // Taken from the decoded image rather than from the stored size, so the same points work after
    // a swap. For 60 × 30 they are (15, 7), (45, 7), (15, 22) and (45, 22).
    const int w = image.width();
    const int h = image.height();
    EXPECT_TRUE(colorsClose(averageColor(image, {w / 4, h / 4}), topLeft)) << "top left";
    EXPECT_TRUE(colorsClose(averageColor(image, {3 * w / 4, h / 4}), topRight)) << "top right";
    EXPECT_TRUE(colorsClose(averageColor(image, {w / 4, 3 * h / 4}), bottomLeft)) << "bottom left";
    EXPECT_TRUE(colorsClose(averageColor(image, {3 * w / 4, 3 * h / 4}), bottomRight)) << "bottom right";
}

class ImageDecoderTest : public ::testing::Test
{
protected:
    // Returns the path even when writing failed. The failure is recorded with EXPECT_TRUE because
    // ASSERT_TRUE can only be used in a function returning void.
    QString write(const QString &name, const QByteArray &bytes)
    {
        const QString path = directory.filePath(name);
        EXPECT_TRUE(writeFile(path, bytes));
        return path;
    }

    // GoogleTest makes a new fixture for each test, so names are shared only within one test, and
    // the directory is removed with its contents when the fixture goes.
    QTemporaryDir directory;
};

TEST_F(ImageDecoderTest, AppliesEveryExifOrientationAtFullSize)
{
    // Encoded once; the loop below adds a different orientation to the same bytes, so the cases
    // differ in nothing but that tag.
    const QByteArray plain = encodeJpeg(quadrantImage(storedWidth, storedHeight), 95);
    for (const OrientationCase &test : orientationCases) {
        SCOPED_TRACE(testing::Message() << "orientation " << test.orientation);
        const QByteArray jpeg = withExifOrientation(plain, test.orientation);
        for (const EncodedImage &source : {EncodedImage::fromFile(write(QStringLiteral("o.jpg"), jpeg)),
                                           EncodedImage::fromData(jpeg, QStringLiteral("o.jpg"))}) {
            const std::optional<QImage> image = decodeImage(source, ImageDecodeMode::standard);
            // An empty optional must not be dereferenced below, so this ends the whole test,
            // including the orientations still to come.
            ASSERT_TRUE(image.has_value());
            const QSize expected =
                test.swapsSides ? QSize(storedHeight, storedWidth) : QSize(storedWidth, storedHeight);
            EXPECT_EQ(image->size(), expected);
            expectQuadrants(*image, test.topLeft, test.topRight, test.bottomLeft, test.bottomRight);
        }
    }
}

TEST_F(ImageDecoderTest, BothModesDecodeTheSamePixels)
{
    // Orientation 6 turns the stored 40 × 20 into 20 × 40, so the comparison also covers the step
    // that applies the orientation.
    const QByteArray jpeg = withExifOrientation(encodeJpeg(quadrantImage(40, 20)), 6);
    const auto standard =
        decodeImage(EncodedImage::fromData(jpeg, QStringLiteral("a.jpg")), ImageDecodeMode::standard);
    const auto hdr = decodeImage(EncodedImage::fromData(jpeg, QStringLiteral("a.jpg")), ImageDecodeMode::hdr);
    ASSERT_TRUE(standard && hdr);
    // QImage compares pixel content here, not identity, and no tolerance is given: for this JPEG
    // the mode may not change a single pixel.
    EXPECT_EQ(*standard, *hdr);
    EXPECT_EQ(hdr->size(), QSize(20, 40));
}

TEST_F(ImageDecoderTest, DecodesOnlyTheFirstPageOfAMultiPageFile)
{
    // The pages differ in both size and colour, so either check tells which one was decoded. The
    // second page is the larger, so choosing the biggest page would fail too.
    const QByteArray tiff =
        buildTiff({rgbTiffPage(8, 4, QColor(200, 0, 0)), rgbTiffPage(16, 16, QColor(0, 0, 200))});
    const std::optional<QImage> image = decodeImage(
        EncodedImage::fromFile(write(QStringLiteral("pages.tif"), tiff)), ImageDecodeMode::standard);
    ASSERT_TRUE(image.has_value());
    EXPECT_EQ(image->size(), QSize(8, 4));
    EXPECT_TRUE(colorsClose(image->pixelColor(3, 2), QColor(200, 0, 0), 2));
}

TEST_F(ImageDecoderTest, ContentDecidesWhenTheNameLies)
{
    // A PNG named .jpg is still an image.
    QByteArray png;
    {
        // The buffer writes straight into png; the block ends its use of the array before the
        // bytes are read.
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        quadrantImage(10, 6).save(&buffer, "PNG");
    }
    const std::optional<QImage> image =
        decodeImage(EncodedImage::fromFile(write(QStringLiteral("png.jpg"), png)), ImageDecodeMode::standard);
    ASSERT_TRUE(image.has_value());
    EXPECT_EQ(image->size(), QSize(10, 6));
}

// The reduced first look is made only where decodeImage() decodes the file as a JPEG, and only
// when it is smaller than the full image.
TEST_F(ImageDecoderTest, AReducedDecodeIsMadeOnlyOfALargerJpegThatIsNoRawFile)
{
    // Stored as 640 × 480 and shown as 480 × 640 because of orientation 6. The sizes expected
    // below are the displayed ones.
    const QByteArray jpeg = withExifOrientation(encodeJpeg(quadrantImage(640, 480)), 6);
    QByteArray png;
    {
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        quadrantImage(640, 480).save(&buffer, "PNG");
    }
    struct Case {
        const char *name;
        QString path;
        // The least length the longer side of the reduced picture may have. With 80, an eighth of
        // 480 × 640 is 60 × 80, which just reaches it.
        int minimumLongSide;
        QSize picture; // empty: nothing
    };
    // The last four rows expect nothing. For 600, even seven eighths of the long side is only 560,
    // so no reduction is large enough. The ORF row holds the same JPEG bytes as the rows that
    // succeed, so its name alone rules it out.
    const Case cases[] = {
        {"a JPEG", write(QStringLiteral("photo.jpg"), jpeg), 80, {60, 80}},
        {"a JPEG under another name", write(QStringLiteral("photo.png"), jpeg), 80, {60, 80}},
        {"as large as the full image", write(QStringLiteral("large.jpg"), jpeg), 600, {}},
        {"a RAW file by name", write(QStringLiteral("P1010001.ORF"), jpeg), 100, {}},
        {"no JPEG", write(QStringLiteral("png.jpg"), png), 100, {}},
        {"no file", directory.filePath(QStringLiteral("missing.jpg")), 100, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<ReducedDecode> reduced = decodeReducedJpeg(c.path, c.minimumLongSide);
        // Checks both directions at once: a missing picture where one is expected, and a picture
        // where none is. A default QSize counts as empty, which is what the {} entries rely on.
        ASSERT_EQ(reduced.has_value(), !c.picture.isEmpty());
        if (!reduced)
            continue;
        EXPECT_EQ(reduced->picture.size(), c.picture);
        // The full size is reported after orientation as well, not as the 640 × 480 stored in the
        // file.
        EXPECT_EQ(reduced->fullSize, QSize(480, 640));
        // Upright, as the full decode: the top-left quadrant of the displayed picture.
        const std::optional<QImage> full =
            decodeImage(EncodedImage::fromFile(c.path), ImageDecodeMode::standard);
        // The JPEG named .png gets here too, so the full decode must also recognise it by its
        // content.
        ASSERT_TRUE(full.has_value());
        EXPECT_EQ(full->size(), reduced->fullSize);
        EXPECT_TRUE(colorsClose(averageColor(reduced->picture, {10, 10}), averageColor(*full, {80, 80})));
    }
}

TEST_F(ImageDecoderTest, UndecodableDataGivesNothing)
{
    // Used twice below: cut to its first 40 bytes, and whole under a RAW name.
    const QByteArray jpeg = encodeJpeg(quadrantImage(64, 64));
    const struct {
        const char *name;
        QByteArray bytes;
    } cases[] = {
        {"empty.jpg", QByteArray()},
        {"text.jpg", QByteArray("This is not a photo.\nJust some text.\n")},
        {"header-cut.jpg", jpeg.left(40)},
        {"noise.png", QByteArray(4096, '\x5a')},
        {"text.dng", QByteArray("not a raw file at all, only text")},
        {"empty.orf", QByteArray()},
        {"jpeg.nef", jpeg}, // RAW by name: LibRaw alone decides, and it cannot develop a JPEG
    };
    for (const auto &test : cases) {
        SCOPED_TRACE(test.name);
        const QString name = QString::fromLatin1(test.name);
        // The file goes through the standard mode and the data through hdr, so each source kind
        // and each mode is seen to refuse every case.
        EXPECT_FALSE(decodeImage(EncodedImage::fromFile(write(name, test.bytes)), ImageDecodeMode::standard));
        EXPECT_FALSE(decodeImage(EncodedImage::fromData(test.bytes, name), ImageDecodeMode::hdr));
    }
    // The source itself is optional; having none is handled like data that cannot be decoded.
    EXPECT_FALSE(decodeImage(std::nullopt, ImageDecodeMode::standard));
    EXPECT_FALSE(decodeImage(EncodedImage::fromFile(directory.filePath(QStringLiteral("missing.jpg"))),
                             ImageDecodeMode::standard));
}

TEST_F(ImageDecoderTest, AJpegCutInHalfDecodesAtFullSizeWithTheMissingPartFilled)
{
    // libjpeg ends a truncated scan with the rows it has and fills the rest, as other viewers show it.
    const QByteArray jpeg = encodeJpeg(quadrantImage(256, 256), 95);
    const std::optional<QImage> image =
        decodeImage(EncodedImage::fromFile(write(QStringLiteral("half.jpg"), jpeg.left(jpeg.size() / 2))),
                    ImageDecodeMode::standard);
    ASSERT_TRUE(image.has_value());
    EXPECT_EQ(image->size(), QSize(256, 256));
    // Row 32 of 256 lies in the part that survives the cut. The colour of the filled rows is left
    // unchecked; only the size shows that they are there.
    EXPECT_TRUE(colorsClose(averageColor(*image, {64, 32}), quadrantTopLeft));
}

TEST_F(ImageDecoderTest, AFiftyMegapixelPhotoDecodes)
{
    // 8700 × 5800: past Qt's default allocation limit, both as a JPEG (our own decoder) and as a
    // PNG (Qt's reader, whose process-wide limit the decoder raises).
    QImage big(8700, 5800, QImage::Format_Grayscale8);
    // One grey value throughout, so any point can be checked against the same colour once the
    // image is decoded.
    big.fill(77);
    QByteArray png;
    {
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        ASSERT_TRUE(QImageWriter(&buffer, "png").write(big));
    }
    for (const EncodedImage &source : {EncodedImage::fromData(encodeJpeg(big, 50), QStringLiteral("big.jpg")),
                                       EncodedImage::fromData(png, QStringLiteral("big.png"))}) {
        SCOPED_TRACE(source.fileName().toStdString());
        const std::optional<QImage> image = decodeImage(source, ImageDecodeMode::standard);
        ASSERT_TRUE(image.has_value());
        EXPECT_EQ(image->size(), QSize(8700, 5800));
        // Row 3000 of 5800 is far into the picture, so a decode that stopped after the first rows
        // would be noticed here.
        EXPECT_TRUE(colorsClose(image->pixelColor(4000, 3000), QColor(77, 77, 77), 3));
    }
}

TEST_F(ImageDecoderTest, AnAbsurdClaimedSizeIsRefusedWithoutAllocating)
{
    // A JPEG header claiming 65500 × 65500 pixels (4.3 billion): the SOF0 size fields are patched.
    QByteArray jpeg = encodeJpeg(quadrantImage(16, 16));
    // After the two marker bytes come a two-byte segment length and one byte of sample precision,
    // so the height starts at offset 5 and the width at offset 7, each with its high byte first.
    const qsizetype sof = jpeg.indexOf(QByteArray("\xFF\xC0", 2));
    // indexOf() gives -1 when the marker is absent, and the writes below would then change
    // unrelated bytes.
    ASSERT_GT(sof, 0);
    // 0xFFDC is 255 × 256 + 220 = 65500. That is also the longest side libjpeg accepts, so the
    // header by itself does not exceed its limit.
    jpeg[sof + 5] = char(0xFF);
    jpeg[sof + 6] = char(0xDC);
    jpeg[sof + 7] = char(0xFF);
    jpeg[sof + 8] = char(0xDC);
    EXPECT_FALSE(
        decodeImage(EncodedImage::fromData(jpeg, QStringLiteral("huge.jpg")), ImageDecodeMode::standard));
}

TEST_F(ImageDecoderTest, DevelopsADngFromItsRawDataWithItsOrientation)
{
    constexpr int width = 64;
    constexpr int height = 48;
    // Covers the stored top-left quadrant, 32 × 24 pixels. Bright against dark marks the
    // orientation here, as the colours do in the JPEG tests.
    const QRect brightTopLeft(0, 0, width / 2, height / 2);
    const struct {
        uint16_t orientation;
        QSize size;
        // For orientation 6 the displayed size is 48 × 64 and the bright quadrant moves to the top
        // right, so its centre is (3 × 48 / 4, 64 / 4) = (36, 16).
        QPoint brightCentre; // where the stored top-left quadrant shows
        // The centre of the diagonally opposite quadrant, (12, 48) for orientation 6.
        QPoint darkCentre;
    } cases[] = {
        {1, {width, height}, {width / 4, height / 4}, {3 * width / 4, 3 * height / 4}},
        {6, {height, width}, {3 * height / 4, width / 4}, {height / 4, 3 * width / 4}},
        {3, {width, height}, {3 * width / 4, 3 * height / 4}, {width / 4, height / 4}},
    };
    for (const auto &test : cases) {
        SCOPED_TRACE(testing::Message() << "orientation " << test.orientation);
        const QByteArray dng = buildDng(width, height, test.orientation, brightTopLeft);
        // The two names differ in case, so the extension has to be recognised in capitals as well.
        for (const EncodedImage &source : {EncodedImage::fromFile(write(QStringLiteral("raw.dng"), dng)),
                                           EncodedImage::fromData(dng, QStringLiteral("RAW.DNG"))}) {
            const std::optional<QImage> image = decodeImage(source, ImageDecodeMode::standard);
            ASSERT_TRUE(image.has_value());
            EXPECT_EQ(image->size(), test.size);
            const QColor bright = averageColor(*image, test.brightCentre, 3);
            const QColor dark = averageColor(*image, test.darkCentre, 3);
            // Developing changes the absolute values, so only a clear gap is required: more than
            // 80 on the 0 to 255 scale of lightness.
            EXPECT_GT(bright.lightness(), dark.lightness() + 80)
                << bright.name().toStdString() << " vs " << dark.name().toStdString();
            // The camera white balance of a neutral scene keeps it grey.
            EXPECT_LT(qAbs(bright.red() - bright.green()), 40);
            EXPECT_LT(qAbs(bright.blue() - bright.green()), 40);
        }
    }
}

TEST_F(ImageDecoderTest, ADngIsNeverReadAsItsTiffPreview)
{
    // The same DNG bytes under a TIFF name are a TIFF to Qt, whose reader cannot show a mosaic; as
    // a DNG they are developed.
    const QByteArray dng = buildDng(64, 48, 1, QRect(0, 0, 32, 24));
    // Asks only for success; size, orientation and brightness of a developed DNG are checked in
    // the test above.
    EXPECT_TRUE(decodeImage(EncodedImage::fromData(dng, QStringLiteral("a.dng")), ImageDecodeMode::standard));
}

// Needs no inner block for the buffer: QBuffer writes into the array directly, so the bytes are
// complete once save() returns.
QByteArray pngOf(const QImage &image)
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

// However many decoders a file goes through (libjpeg, then Qt's reader twice for a damaged JPEG),
// the file is opened once per decode.
TEST_F(ImageDecoderTest, EveryDecodeOpensItsFileOnce)
{
    const QByteArray jpeg = encodeJpeg(quadrantImage(64, 64));
    const QByteArray half = encodeJpeg(quadrantImage(256, 256), 95);
    const struct {
        const char *name;
        QByteArray bytes;
        // Whether an image is expected. The expected number of opens is one either way, for
        // failing files too.
        bool decodes;
    } cases[] = {
        {"damaged.jpg", jpeg.left(40), false}, // libjpeg fails, then both of Qt's reads fail
        {"oriented.jpg", withExifOrientation(jpeg, 6), true},
        {"half.jpg", half.left(half.size() / 2), true},
        {"picture.png", pngOf(quadrantImage(10, 6)), true},
        {"png.jpg", pngOf(quadrantImage(10, 6)), true}, // the name's format is tried first, then content
        {"pages.tif", buildTiff({rgbTiffPage(8, 4, QColor(200, 0, 0))}), true},
        {"raw.dng", buildDng(64, 48, 1, QRect(0, 0, 32, 24)), true},
        {"text.dng", QByteArray("not a raw file at all, only text"), false},
        {"empty.jpg", QByteArray(), false},
    };
    for (const auto &test : cases) {
        SCOPED_TRACE(test.name);
        const QString path = write(QString::fromLatin1(test.name), test.bytes);
        // Created after write(), so that the open made for writing is not counted, and before the
        // decode it has to observe.
        FileOpenCounter opens(path);
        ASSERT_TRUE(opens.isValid());
        EXPECT_EQ(decodeImage(EncodedImage::fromFile(path), ImageDecodeMode::standard).has_value(),
                  test.decodes);
        // Exactly one: zero would mean that the result did not come from this file.
        EXPECT_EQ(opens.takeOpens(), 1);
    }
}

// A FIFO named like a photo is not a file to decode: the decode gives nothing at once instead of
// waiting for a writer (or, with a writer attached, for data) for ever.
TEST_F(ImageDecoderTest, AFifoNamedLikeAPhotoGivesNothingAtOnce)
{
    // The names lead to different decoders, libjpeg, Qt's reader and LibRaw, and none of them may
    // be left waiting on the FIFO.
    for (const char *name : {"photo.jpg", "photo.png", "P1010001.ORF"}) {
        // The two cases block in different places: without a writer, an ordinary open for reading
        // waits; with one attached, the open succeeds and the first read waits.
        for (const bool withWriter : {false, true}) {
            SCOPED_TRACE(testing::Message() << name << (withWriter ? ", a writer attached" : ", no writer"));
            FifoFixture fifo(directory.filePath(QString::fromLatin1(name)));
            ASSERT_TRUE(fifo.isValid());
            if (withWriter) {
                ASSERT_TRUE(fifo.holdWriterOpen());
            }
            // Starts with an image in it, so the check for no value below passes only if the
            // decode really ran and assigned its result.
            std::optional<QImage> image = QImage(1, 1, QImage::Format_RGB32);
            EXPECT_TRUE(fifo.returnsPromptly([&] {
                image = decodeImage(EncodedImage::fromFile(fifo.path()), ImageDecodeMode::standard);
            }));
            EXPECT_FALSE(image.has_value());
            // The FIFO has to be gone before the next round, which creates another one at the same
            // path.
            fifo.release();
            ASSERT_TRUE(QFile::remove(fifo.path()));
        }
    }
}

} // namespace
} // namespace mirvak
