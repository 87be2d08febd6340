/*
 * Checks how a thumbnail is found inside a JPEG's EXIF block and how one is made from whole
 * images, raw files and files on disk. Inputs are built in memory with a different colour in each
 * quadrant, so that a result's size tells which source it came from and its colours tell which way
 * up it is. Two groups of tests occupy something the whole process shares, Qt's global thread pool
 * or the gate for whole-file reads, while the generator runs on another thread. They give it back
 * before they end, since later tests rely on finding it free.
 */
#include "thumbnails/ThumbnailGenerator.h"

#include "platform/OpenedFile.h"

#include "images/ImageDecoder.h"
#include "support/ExifThumbnailFixture.h"
#include "support/FileOpenCounter.h"
#include "support/ImageFixtures.h"
#include "thumbnails/ExifThumbnail.h"

#include <QBuffer>
#include <QImageWriter>
#include <QTemporaryDir>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

namespace mirvak {
namespace {

const QColor kThumbnailColour(200, 40, 200); // unlike every quadrant colour

QByteArray solidJpeg(int width, int height, const QColor &colour)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    return test::encodeJpeg(image);
}

QByteArray encode(const QImage &image, const char *format)
{
    QByteArray bytes;
    // The buffer writes straight into `bytes`, so the array is complete as soon as the temporary
    // writer has finished.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter(&buffer, format).write(image);
    return bytes;
}

// --- The embedded thumbnail's lookup ----------------------------------------------------------

struct LookupCase {
    // Becomes the last part of the test's name, so it must be unique among the cases and hold only
    // letters, digits and underscores.
    const char *name;
    test::ExifThumbnailLayout layout;
    bool found;
};

class ExifThumbnailLookup : public ::testing::TestWithParam<LookupCase>
{
};

TEST_P(ExifThumbnailLookup, FindsOnlyAThumbnailWhollyInsideTheExifBlock)
{
    const QByteArray thumbnail = solidJpeg(40, 30, kThumbnailColour);
    const QByteArray file =
        test::withExifThumbnail(test::encodeJpeg(test::quadrantImage(64, 48)), thumbnail, GetParam().layout);
    const std::optional<ExifThumbnail::Found> found = ExifThumbnail::find(file);
    ASSERT_EQ(found.has_value(), GetParam().found);
    if (found) {
        // Comparing every byte shows that both the offset and the length were applied exactly, not
        // merely that some JPEG was found.
        EXPECT_EQ(found->jpeg, thumbnail);
        EXPECT_EQ(found->orientation, GetParam().layout.orientation);
    }
}

// Builds a layout from only what a case wants to break: an offset or length left unset keeps the
// value that fits the embedded thumbnail.
test::ExifThumbnailLayout layout(uint16_t orientation, std::optional<uint32_t> offset = std::nullopt,
                                 std::optional<uint32_t> length = std::nullopt, bool withIfd1 = true)
{
    return {orientation, offset, length, withIfd1};
}

// Offsets count from the first byte of the TIFF header. That header is 8 bytes long, so an offset
// of 2 points into it. For the wrapping case, an offset of 100 plus 0xFFFFFFF0 would come to 84 in
// 32 bits and look as if it were in range.
INSTANTIATE_TEST_SUITE_P(
    Cases, ExifThumbnailLookup,
    ::testing::Values(LookupCase{"plain", layout(1), true}, LookupCase{"turned", layout(6), true},
                      LookupCase{"noIfd1", layout(1, std::nullopt, std::nullopt, false), false},
                      LookupCase{"offsetPastEnd", layout(1, 0x7FFFFFF0u), false},
                      // offset + length wraps in 32 bits: only 64-bit arithmetic refuses it
                      LookupCase{"lengthWrapsAround", layout(1, std::nullopt, 0xFFFFFFF0u), false},
                      LookupCase{"hugeBoth", layout(1, 0xFFFFFFFFu, 0xFFFFFFFFu), false},
                      LookupCase{"lengthZero", layout(1, std::nullopt, 0u), false},
                      LookupCase{"offsetIntoHeader", layout(1, 2u), false}),
    [](const auto &info) { return std::string(info.param.name); });

// A plain test may share the fixture's name, because the parameterised ones run under
// "Cases/ExifThumbnailLookup". The main image's bytes follow the EXIF block, so the extra byte
// does exist in the file: only a check against the end of the block refuses it.
TEST(ExifThumbnailLookup, LengthOneByteTooLongIsRefused)
{
    const QByteArray thumbnail = solidJpeg(40, 30, kThumbnailColour);
    test::ExifThumbnailLayout broken;
    broken.lengthField = uint32_t(thumbnail.size() + 1);
    const QByteArray file =
        test::withExifThumbnail(test::encodeJpeg(test::quadrantImage(64, 48)), thumbnail, broken);
    EXPECT_FALSE(ExifThumbnail::find(file));
}

TEST(ExifThumbnailLookup, AHeadCutInsideTheSegmentFindsNothingAndAWholeHeadFindsIt)
{
    const QByteArray thumbnail = solidJpeg(40, 30, kThumbnailColour);
    const QByteArray file = test::withExifThumbnail(test::encodeJpeg(test::quadrantImage(64, 48)), thumbnail);
    // The first 60 bytes stop before the thumbnail is complete. The thumbnail's size plus 100
    // leaves room for the markers and directories in front of it, so the segment is whole although
    // the main image is cut off.
    EXPECT_FALSE(ExifThumbnail::find(file.left(60)));
    EXPECT_TRUE(ExifThumbnail::find(file.left(thumbnail.size() + 100)));
    EXPECT_FALSE(ExifThumbnail::find(QByteArray("not a jpeg at all")));
}

// --- The generator ----------------------------------------------------------------------------

TEST(ThumbnailGenerator, ALargePhotoIsBoundedTo500OnItsLongerSide)
{
    const std::optional<QImage> made = ThumbnailGenerator::fromBytes(
        test::encodeJpeg(test::quadrantImage(2400, 1600)), QStringLiteral("a.jpg"));
    ASSERT_TRUE(made);
    // 1600 × 500 / 2400 is 333.3, hence 333. The sampled points below lie well inside their
    // quadrants, away from the edges where scaling mixes two colours.
    EXPECT_EQ(made->size(), QSize(500, 333));
    EXPECT_TRUE(test::colorsClose(test::averageColor(*made, {60, 40}), test::quadrantTopLeft));
    EXPECT_TRUE(test::colorsClose(test::averageColor(*made, {440, 290}), test::quadrantBottomRight));
}

// Makes a thumbnail while Qt's global thread pool has one thread and that thread is busy: whatever
// the generator handed to that pool would wait until the end. Empty when it did not finish.
std::optional<std::optional<QImage>> makeWithQtsGlobalPoolHeld(const QByteArray &bytes,
                                                               const QString &fileName)
{
    QThreadPool *global = QThreadPool::globalInstance();
    const int threads = global->maxThreadCount();
    // With one thread allowed, a single blocked task is enough to stop the pool. The old limit is
    // kept for restoring, as the pool belongs to the whole process.
    global->setMaxThreadCount(1);
    std::promise<void> holding;
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    // `holding` is captured by reference, which holds up because the function waits for the pool
    // to finish before it returns.
    global->start([&holding, released] {
        holding.set_value();
        released.wait();
    });
    // Once this returns, the pool's only thread is known to be occupied. Without the wait the
    // thumbnail could be made before the pool was blocked, and the test would prove nothing.
    holding.get_future().wait();

    std::future<std::optional<QImage>> made = std::async(
        std::launch::async, [&bytes, &fileName] { return ThumbnailGenerator::fromBytes(bytes, fileName); });
    const bool finished = made.wait_for(std::chrono::seconds(60)) == std::future_status::ready;
    // Releases the pool even after a timeout. The thumbnail's thread may be waiting for the pool,
    // and the destructor of a future from std::async waits for its thread, so returning without
    // this would hang.
    release.set_value();
    global->waitForDone();
    global->setMaxThreadCount(threads);
    // An empty outer optional means that the time ran out, an empty inner one that the generator
    // gave no image. Callers therefore assert both levels in turn.
    if (!finished)
        return std::nullopt;
    return made.get();
}

// Qt's smooth scaling and format conversion hand a larger image to its global thread pool and wait
// for it; that pool also draws the GUI thread's larger fills, so thumbnails made on every core must
// not queue work there.
TEST(ThumbnailGenerator, TheLastReductionNeverWaitsForQtsGlobalPool)
{
    // 2400 × 1600 decodes at 2/8 (600 × 400): the reduction to 500 × 333 starts from 240,000 pixels,
    // which Qt would split.
    const std::optional<std::optional<QImage>> made =
        makeWithQtsGlobalPoolHeld(test::encodeJpeg(test::quadrantImage(2400, 1600)), QStringLiteral("a.jpg"));
    ASSERT_TRUE(made) << "the reduction waited for Qt's global thread pool";
    ASSERT_TRUE(*made);
    EXPECT_EQ((*made)->size(), QSize(500, 333));
}

TEST(ThumbnailGenerator, AWholeDecodeIsConvertedWithoutQtsGlobalPool)
{
    // A PNG with transparency decodes whole into ARGB32 and is converted to premultiplied ARGB
    // before its reduction: 1200 × 800 pixels, which Qt would split.
    QImage picture(1200, 800, QImage::Format_ARGB32);
    picture.fill(QColor(20, 120, 220, 128));
    const std::optional<std::optional<QImage>> made =
        makeWithQtsGlobalPoolHeld(encode(picture, "png"), QStringLiteral("a.png"));
    ASSERT_TRUE(made) << "the conversion or reduction waited for Qt's global thread pool";
    ASSERT_TRUE(*made);
    EXPECT_EQ((*made)->size(), QSize(500, 333));
    EXPECT_EQ((*made)->format(), QImage::Format_ARGB32_Premultiplied);
    // Storing premultiplied colour loses a little: 220 × 128 / 255 is kept as 110, which comes
    // back as about 219. The alpha must match exactly, while the colour is rebuilt without alpha
    // and compared with a small tolerance.
    const QColor middle = (*made)->pixelColor(250, 160);
    EXPECT_EQ(middle.alpha(), 128);
    EXPECT_TRUE(
        test::colorsClose(QColor(middle.red(), middle.green(), middle.blue()), QColor(20, 120, 220), 2));
}

TEST(ThumbnailGenerator, ASmallPhotoIsNeverEnlarged)
{
    const std::optional<QImage> made = ThumbnailGenerator::fromBytes(
        test::encodeJpeg(test::quadrantImage(300, 200)), QStringLiteral("a.jpg"));
    ASSERT_TRUE(made);
    EXPECT_EQ(made->size(), QSize(300, 200));
}

TEST(ThumbnailGenerator, APortraitPhotoWithAnOrientationTagIsUpright)
{
    // Stored landscape, tagged "turned 90° clockwise": shown portrait, the stored top-left quadrant
    // at the top right.
    const QByteArray jpeg = test::withExifOrientation(test::encodeJpeg(test::quadrantImage(1200, 800)), 6);
    const std::optional<QImage> made = ThumbnailGenerator::fromBytes(jpeg, QStringLiteral("a.jpg"));
    ASSERT_TRUE(made);
    // Upright, the picture is 800 × 1200, and 800 × 500 / 1200 gives 333. A forgotten turn would
    // give 500 × 333; a turn the wrong way would pass this line but put other quadrants at the two
    // points below.
    EXPECT_EQ(made->size(), QSize(333, 500));
    EXPECT_TRUE(test::colorsClose(test::averageColor(*made, {290, 60}), test::quadrantTopLeft));
    EXPECT_TRUE(test::colorsClose(test::averageColor(*made, {40, 60}), test::quadrantBottomLeft));
}

TEST(ThumbnailGenerator, TheEmbeddedThumbnailComesFirstAndTakesTheImagesOrientation)
{
    const QByteArray file = test::withExifThumbnail(test::encodeJpeg(test::quadrantImage(1200, 800)),
                                                    solidJpeg(160, 120, kThumbnailColour), layout(6));
    const std::optional<QImage> made = ThumbnailGenerator::fromBytes(file, QStringLiteral("a.jpg"));
    ASSERT_TRUE(made);
    // The size proves two things at once: a decode of the main image would be 333 × 500, and an
    // embedded thumbnail left unturned would be 160 × 120. It also shows that the thumbnail isn't
    // enlarged towards 500.
    EXPECT_EQ(made->size(), QSize(120, 160));
    EXPECT_TRUE(test::colorsClose(test::averageColor(*made, {60, 80}), kThumbnailColour));
}

TEST(ThumbnailGenerator, ABrokenEmbeddedThumbnailFallsBackToTheScaledDecode)
{
    // The length is the one that wraps in 32 bits, which the lookup refuses. The main image is
    // intact, so the refusal must lead to a decode and not to an empty result.
    const QByteArray file =
        test::withExifThumbnail(test::encodeJpeg(test::quadrantImage(1200, 800)),
                                solidJpeg(160, 120, kThumbnailColour), layout(1, std::nullopt, 0xFFFFFFF0u));
    const std::optional<QImage> made = ThumbnailGenerator::fromBytes(file, QStringLiteral("a.jpg"));
    ASSERT_TRUE(made);
    EXPECT_EQ(made->size(), QSize(500, 333));
    EXPECT_TRUE(test::colorsClose(test::averageColor(*made, {60, 40}), test::quadrantTopLeft));
}

TEST(ThumbnailGenerator, OtherFormatsAreScaledThroughQtsReaders)
{
    // TIFF and WebP depend on Qt's image format plugins for both writing and reading; where one is
    // absent, the test fails with the format named by the trace.
    for (const char *format : {"png", "tiff", "webp"}) {
        SCOPED_TRACE(format);
        const QByteArray bytes = encode(test::quadrantImage(1000, 1500), format);
        const std::optional<QImage> made =
            ThumbnailGenerator::fromBytes(bytes, QStringLiteral("picture.") + QString::fromLatin1(format));
        ASSERT_TRUE(made);
        EXPECT_EQ(made->size(), QSize(333, 500));
        EXPECT_TRUE(test::colorsClose(test::averageColor(*made, {40, 40}), test::quadrantTopLeft));
    }
}

// The CRC-32 of PNG chunks (ISO 3309, as the PNG specification's annex D computes it).
uint32_t pngCrc(const QByteArray &bytes)
{
    uint32_t crc = 0xFFFFFFFFu;
    for (const char byte : bytes) {
        // The cast matters where char is signed: a byte such as 0x89 would otherwise extend to
        // 0xFFFFFF89 and disturb the upper bits. In the loop below, 0u - (crc & 1u) is all ones
        // when the lowest bit is set and zero when it is not, so the polynomial is applied only to
        // a set bit.
        crc ^= uchar(byte);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return crc ^ 0xFFFFFFFFu;
}

// A PNG whose header claims 100000 × 100000 pixels (10^10, far above maxDecodedPixels) and has no
// pixel data.
QByteArray pngClaiming(uint32_t width, uint32_t height)
{
    QByteArray small = encode(test::quadrantImage(4, 4), "png");
    // IHDR's width and height follow the 8-byte signature, the chunk length and "IHDR".
    for (int i = 0; i < 4; ++i) {
        // PNG numbers are big-endian, so the highest byte goes first: 100000 is 0x000186A0 and
        // becomes 00 01 86 A0. The width starts at 8 + 4 + 4 = 16, the height four bytes later.
        small[16 + i] = char((width >> (24 - 8 * i)) & 0xFF);
        small[20 + i] = char((height >> (24 - 8 * i)) & 0xFF);
    }
    // The header chunk's CRC covers its type and data (bytes 12 to 28).
    const uint32_t crc = pngCrc(small.mid(12, 17));
    // The CRC follows the 4 type bytes and 13 data bytes, at 12 + 17 = 29. With the old CRC left
    // in place a reader could refuse the file as damaged, and the size limit would go untested.
    for (int i = 0; i < 4; ++i)
        small[29 + i] = char((crc >> (24 - 8 * i)) & 0xFF);
    return small;
}

TEST(ThumbnailGenerator, ASizeAboveThePixelLimitIsRefusedBeforeDecoding)
{
    EXPECT_FALSE(ThumbnailGenerator::fromBytes(pngClaiming(100000, 100000), QStringLiteral("huge.png")));
    // A JPEG claiming 60000 × 60000 (3.6 × 10^9 pixels).
    QByteArray jpeg = test::encodeJpeg(test::quadrantImage(16, 16));
    const qsizetype sof = jpeg.indexOf(QByteArray("\xFF\xC0", 2));
    // A missing marker gives -1, and the writes below would then land on unrelated bytes.
    ASSERT_GT(sof, 0);
    // After the 2-byte marker come a 2-byte length and one byte of precision, so the height is at
    // 5 and 6 and the width at 7 and 8. 0xEA60 is 60000.
    jpeg[sof + 5] = char(0xEA);
    jpeg[sof + 6] = char(0x60);
    jpeg[sof + 7] = char(0xEA);
    jpeg[sof + 8] = char(0x60);
    EXPECT_FALSE(ThumbnailGenerator::fromBytes(jpeg, QStringLiteral("huge.jpg")));
}

TEST(ThumbnailGenerator, UnreadableInputGivesNothing)
{
    // Each failure must come back as an empty optional; an exception escaping from a decoder would
    // fail the test as well.
    EXPECT_FALSE(ThumbnailGenerator::fromBytes(QByteArray(), QStringLiteral("a.jpg")));
    EXPECT_FALSE(
        ThumbnailGenerator::fromBytes(QByteArray("\xFF\xD8\xFF garbage", 12), QStringLiteral("a.jpg")));
    EXPECT_FALSE(ThumbnailGenerator::fromBytes(QByteArray(5000, 'x'), QStringLiteral("a.png")));
    // The same bytes under a raw file's name, since the name can decide which decoder is tried.
    EXPECT_FALSE(ThumbnailGenerator::fromBytes(QByteArray(5000, 'x'), QStringLiteral("a.orf")));
    EXPECT_FALSE(ThumbnailGenerator::fromFile(QStringLiteral("/nonexistent/folder/a.jpg")));
    QTemporaryDir folder;
    EXPECT_FALSE(ThumbnailGenerator::fromFile(folder.path())); // a folder, not a file
}

TEST(ThumbnailGenerator, ACancelledCallMakesNothing)
{
    const QByteArray jpeg = test::encodeJpeg(test::quadrantImage(1200, 800));
    // The photo itself is valid, so only the callback, which answers true from its first call, can
    // be the reason for an empty result.
    EXPECT_FALSE(ThumbnailGenerator::fromBytes(jpeg, QStringLiteral("a.jpg"), [] { return true; }));
}

TEST(ThumbnailGenerator, ARawFileWithoutPreviewIsDevelopedAndBounded)
{
    const QByteArray dng = test::buildDng(1200, 800, 1, QRect(0, 0, 600, 800));
    const std::optional<QImage> made = ThumbnailGenerator::fromBytes(dng, QStringLiteral("a.dng"));
    ASSERT_TRUE(made);
    // The exact size is left open: the developed image has to keep within the limit and stay
    // landscape.
    EXPECT_LE(qMax(made->width(), made->height()), ThumbnailGenerator::maxPixelSize);
    EXPECT_GT(made->width(), made->height());
    // Bright on the left half only.
    EXPECT_GT(qGray(made->pixel(made->width() / 4, made->height() / 2)),
              qGray(made->pixel(made->width() * 3 / 4, made->height() / 2)) + 40);
}

TEST(ThumbnailGenerator, FromFileReadsTheHeadForTheEmbeddedThumbnailAndTheWholeFileOtherwise)
{
    QTemporaryDir folder;
    const QString withThumbnail = folder.filePath(QStringLiteral("with.jpg"));
    const QString without = folder.filePath(QStringLiteral("without.jpg"));
    // Big enough that the head alone cannot hold the image.
    QImage noisy = test::quadrantImage(3000, 2000);
    // Scattered pixels compress badly and so swell the file, while the steps of 3 and 7 leave most
    // of each quadrant as it was.
    for (int y = 0; y < noisy.height(); y += 3)
        for (int x = 0; x < noisy.width(); x += 7)
            noisy.setPixel(x, y, qRgb((x * 13) & 255, (y * 7) & 255, (x ^ y) & 255));
    const QByteArray main = test::encodeJpeg(noisy, 95);
    // Guards the premise of the second half: an image that fitted into the head would give a
    // thumbnail without the rest of the file being read.
    ASSERT_GT(main.size(), ThumbnailGenerator::headBytes);
    ASSERT_TRUE(
        test::writeFile(withThumbnail, test::withExifThumbnail(main, solidJpeg(160, 120, kThumbnailColour))));
    ASSERT_TRUE(test::writeFile(without, main));

    const std::optional<QImage> embedded = ThumbnailGenerator::fromFile(withThumbnail);
    ASSERT_TRUE(embedded);
    EXPECT_EQ(embedded->size(), QSize(160, 120));
    const std::optional<QImage> scaled = ThumbnailGenerator::fromFile(without);
    ASSERT_TRUE(scaled);
    EXPECT_EQ(scaled->size(), QSize(500, 333));
}

TEST(ThumbnailGenerator, AWholeFileIsReadOnlyOnceTheReadBudgetHasRoomForIt)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("plain.jpg"));
    QImage noisy = test::quadrantImage(2400, 1600);
    for (int y = 0; y < noisy.height(); y += 2)
        for (int x = 0; x < noisy.width(); x += 5)
            noisy.setPixel(x, y, qRgb((x * 11) & 255, (y * 5) & 255, (x ^ y) & 255));
    const QByteArray jpeg = test::encodeJpeg(noisy, 95);
    ASSERT_GT(jpeg.size(), ThumbnailGenerator::headBytes); // the head alone cannot give it
    ASSERT_TRUE(test::writeFile(path, jpeg));

    ByteBudgetGate &gate = ThumbnailGenerator::wholeFileReadGate();
    EXPECT_EQ(gate.budget(), ThumbnailGenerator::wholeFileReadBytes);
    // The gate is shared by the process. A pass still held elsewhere would upset the sum below,
    // and entering could then block this thread for good.
    ASSERT_EQ(gate.bytesInside(), 0);
    // The test holds all of the budget but one byte less than the file: the read must wait.
    std::optional<ByteBudgetGate::Pass> held = gate.enter(gate.budget() - jpeg.size() + 1);
    test::FileOpenCounter opens(path);
    ASSERT_TRUE(opens.isValid());
    // This total counts for the whole process, so only differences from it are compared, and
    // nothing else may read through OpenedFile meanwhile.
    const qint64 readBefore = OpenedFile::processBytesRead();
    auto making = std::async(std::launch::async, [&] { return ThumbnailGenerator::fromFile(path); });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // Polls until the other thread has reached the gate. The deadline turns a read that never
    // waits into a failed assertion instead of an endless loop.
    while (gate.waiting() == 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();
    ASSERT_EQ(gate.waiting(), 1);
    EXPECT_EQ(opens.takeOpens(), 1); // opened once; only the head is read while the rest waits its turn
    EXPECT_EQ(OpenedFile::processBytesRead() - readBefore, ThumbnailGenerator::headBytes);
    // A waiting read isn't counted as inside: the only bytes there are those of the test's own
    // pass.
    EXPECT_EQ(gate.bytesInside(), held->bytes());

    held.reset();
    const std::optional<QImage> made = making.get();
    ASSERT_TRUE(made);
    EXPECT_EQ(made->size(), QSize(500, 333));
    EXPECT_EQ(opens.takeOpens(), 0); // the rest read through the same open, each byte once
    EXPECT_EQ(OpenedFile::processBytesRead() - readBefore, jpeg.size());
    EXPECT_EQ(gate.bytesInside(), 0); // and its place given back with its bytes

    // A wait that is cancelled reads nothing and makes nothing.
    held = gate.enter(gate.budget());
    // Atomic because this thread sets it while the generator's thread reads it.
    std::atomic<bool> cancelled = false;
    auto withdrawn = std::async(std::launch::async, [&] {
        return ThumbnailGenerator::fromFile(path, [&] { return cancelled.load(); });
    });
    // Part of the first ten seconds may be used up by now, so the old deadline is extended by ten
    // more.
    while (gate.waiting() == 0 && std::chrono::steady_clock::now() < deadline + std::chrono::seconds(10))
        std::this_thread::yield();
    ASSERT_EQ(gate.waiting(), 1);
    // Set only once the call is known to be waiting; set earlier, it could stop the call before
    // the gate, and the cancelled wait would go untested. The budget is still full here, so the
    // flag alone can let get() return.
    cancelled = true;
    EXPECT_FALSE(withdrawn.get());
    EXPECT_EQ(opens.takeOpens(), 1); // its head
    held.reset();
}

TEST(ThumbnailGenerator, ARawFileWithoutPreviewIsReadWholeThroughTheBudget)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("a.dng"));
    const QByteArray dng = test::buildDng(1200, 800, 1, QRect(0, 0, 600, 800));
    ASSERT_TRUE(test::writeFile(path, dng));
    ByteBudgetGate &gate = ThumbnailGenerator::wholeFileReadGate();
    // With the whole budget taken, a file of any size above zero has to wait, so this test needs
    // no sum based on the file's length.
    std::optional<ByteBudgetGate::Pass> held = gate.enter(gate.budget());
    auto making = std::async(std::launch::async, [&] { return ThumbnailGenerator::fromFile(path); });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (gate.waiting() == 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();
    ASSERT_EQ(gate.waiting(), 1); // LibRaw found no preview in the file: the whole file waits
    held.reset();
    const std::optional<QImage> made = making.get();
    ASSERT_TRUE(made);
    EXPECT_LE(qMax(made->width(), made->height()), ThumbnailGenerator::maxPixelSize);
    // The pass must be given back on the raw path too, or later whole-file reads would find less
    // room.
    EXPECT_EQ(gate.bytesInside(), 0);
}

TEST(ThumbnailGenerator, BoundedSizeKeepsTheAspectAndNeverEnlarges)
{
    // The longer side becomes 500 and the other follows: 4000 × 500 / 6000 is 333.3, hence 333. A
    // longer side of exactly 500 is left alone.
    EXPECT_EQ(ThumbnailGenerator::boundedSize(QSize(6000, 4000)), QSize(500, 333));
    EXPECT_EQ(ThumbnailGenerator::boundedSize(QSize(4000, 6000)), QSize(333, 500));
    EXPECT_EQ(ThumbnailGenerator::boundedSize(QSize(500, 20)), QSize(500, 20));
    // 10 × 500 / 100000 is 0.05, which would round to 0 and give an empty image; the shorter side
    // is therefore kept at 1 or more.
    EXPECT_EQ(ThumbnailGenerator::boundedSize(QSize(100000, 10)), QSize(500, 1));
}

} // namespace
} // namespace mirvak
