#include "images/JpegDcImage.h"
#include "images/JpegDecoder.h"

#include "support/ImageFixtures.h"
#include "support/LibjpegEncoding.h"
#include "support/PoolGate.h"

#include "platform/TaskPools.h"

#include <QTransform>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace mirvak {
namespace {

using namespace mirvak::test;

constexpr qint64 maxPixels = qint64(1) << 28;

// Gradients under fine noise and a luma pattern: the blocks' AC coefficients are many and varied,
// so that the Huffman data is rich, and the DC of neighbouring blocks differs. The colour changes
// slowly, as in a photo.
QImage texturedImage(int width, int height, quint32 seed = 2463534242u)
{
    QImage image(width, height, QImage::Format_RGB32);
    quint32 state = seed;
    for (int y = 0; y < height; ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            state ^= state << 13;
            state ^= state >> 17;
            state ^= state << 5;
            const int noise = int(state % 41) - 20;
            const int wave = ((x / 13 + y / 11) % 9) * 6;
            line[x] = qRgb(std::clamp(30 + x * 190 / 1280 + noise + wave, 0, 255),
                           std::clamp(60 + y * 150 / 1280 + noise + wave, 0, 255),
                           std::clamp(200 - x * 120 / 1280 + y * 40 / 1280 + noise + wave, 0, 255));
        }
    }
    return image;
}

struct EncodingCase {
    const char *name;
    int width;
    int height;
    LibjpegEncoding encoding;
};

LibjpegEncoding sampled(int h, int v, int restartInterval = 0, bool optimise = false)
{
    LibjpegEncoding encoding;
    encoding.lumaH = h;
    encoding.lumaV = v;
    encoding.restartInterval = restartInterval;
    encoding.optimiseTables = optimise;
    return encoding;
}

LibjpegEncoding greyscale(int restartInterval = 0)
{
    LibjpegEncoding encoding;
    encoding.grey = true;
    encoding.restartInterval = restartInterval;
    return encoding;
}

// Sides that are not multiples of 16, so that every plane has partial MCUs at its edges.
const EncodingCase encodingCases[] = {
    {"4:2:0", 1003, 707, sampled(2, 2)},
    {"4:2:2", 997, 651, sampled(2, 1)},
    {"4:4:4", 641, 459, sampled(1, 1)},
    {"4:4:0", 517, 613, sampled(1, 2)},
    {"grey", 1001, 703, greyscale()},
    {"4:2:0 optimised tables", 803, 597, sampled(2, 2, 0, true)},
    {"4:2:0 restart every 7 MCUs", 1003, 707, sampled(2, 2, 7)},
    {"4:4:4 restart every MCU", 333, 251, sampled(1, 1, 1)},
    {"grey restart every 100 blocks", 1001, 703, greyscale(100)},
    {"4:2:0 one restart interval longer than the image", 411, 305, sampled(2, 2, 5000)},
    {"one MCU", 9, 7, sampled(2, 2)},
};

// How a scan is cut: in one piece; a few chunks; many chunks of a few hundred bits, and of 64 bits
// (as short as a chunk gets), far shorter than the distance a wrong guess needs to fall in step;
// and chunks whose walks look only one bit past their end for a join, so that the chain reads on
// by itself until it meets a later walk.
struct Chunking {
    int chunks;
    uint64_t joinSearchBits;
};
const Chunking chunkings[] = {{1, 0}, {2, 0}, {7, 0}, {64, 0}, {1500, 0}, {1000000, 0}, {7, 1}, {300, 1}};

TEST(JpegDcImageTest, ReadsTheDcCoefficientsLibjpegReadsWhateverTheChunks)
{
    for (const EncodingCase &sample : encodingCases) {
        SCOPED_TRACE(sample.name);
        const QByteArray jpeg =
            encodeWithLibjpeg(texturedImage(sample.width, sample.height), sample.encoding);
        ASSERT_FALSE(jpeg.isEmpty());
        const std::optional<std::vector<LibjpegDcPlane>> expected = libjpegDcCoefficients(jpeg);
        ASSERT_TRUE(expected.has_value());
        for (const Chunking &chunking : chunkings) {
            SCOPED_TRACE(testing::Message() << chunking.chunks << " chunks, joins searched for "
                                            << chunking.joinSearchBits << " bits");
            JpegDcScan::Diagnostics diagnostics;
            const std::optional<JpegDcImage::Coefficients> read =
                JpegDcImage::coefficients(jpeg, {3, chunking.chunks, &diagnostics, chunking.joinSearchBits});
            ASSERT_TRUE(read.has_value());
            if (chunking.joinSearchBits == 1 && diagnostics.speculation.chunks > 1) {
                EXPECT_GT(diagnostics.speculation.unboundedRuns, 0);
            }
            ASSERT_EQ(read->planes.size(), expected->size());
            for (size_t c = 0; c < expected->size(); ++c) {
                const LibjpegDcPlane &want = (*expected)[c];
                const JpegDcScan::Plane &got = read->planes[c];
                ASSERT_EQ(got.width, want.width) << "component " << c;
                ASSERT_EQ(got.height, want.height) << "component " << c;
                const std::vector<int> dc(got.dc.begin(), got.dc.end());
                const auto mismatch = std::mismatch(dc.begin(), dc.end(), want.dc.begin());
                EXPECT_TRUE(mismatch.first == dc.end())
                    << "component " << c << ": block " << (mismatch.first - dc.begin()) << " is "
                    << *mismatch.first << ", libjpeg reads " << *mismatch.second;
            }
        }
    }
}

// The largest difference of any channel and the mean difference over all channels.
struct Difference {
    int largest = 0;
    double mean = 0;
};

Difference differenceOf(const QImage &a, const QImage &b)
{
    Difference difference;
    qint64 sum = 0;
    for (int y = 0; y < a.height(); ++y) {
        const auto *lineA = reinterpret_cast<const QRgb *>(a.constScanLine(y));
        const auto *lineB = reinterpret_cast<const QRgb *>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x) {
            for (const int shift : {0, 8, 16}) {
                const int d = std::abs(int((lineA[x] >> shift) & 0xFF) - int((lineB[x] >> shift) & 0xFF));
                difference.largest = std::max(difference.largest, d);
                sum += d;
            }
        }
    }
    difference.mean = double(sum) / (3.0 * a.width() * a.height());
    return difference;
}

// Against libjpeg's own eighth (scaled inverse DCT and upsampling): the same pixels where no
// component is subsampled; where chroma is, libjpeg's upsampling (or its 2 × 2 inverse DCT of
// chroma) keeps a little chroma detail the DC alone does not have. A block in the wrong place or a
// DC prediction gone wrong is off by tens of levels (the luma pattern changes that much from block
// to block) or shifts whole regions.
TEST(JpegDcImageTest, LooksLikeLibjpegsEighth)
{
    for (const EncodingCase &sample : encodingCases) {
        SCOPED_TRACE(sample.name);
        const QByteArray jpeg =
            encodeWithLibjpeg(texturedImage(sample.width, sample.height), sample.encoding);
        const JpegDecoder::Decoded libjpeg = JpegDecoder::decodeEighth(jpeg, maxPixels, 1);
        ASSERT_EQ(libjpeg.outcome, JpegDecoder::Outcome::decoded);
        const QImage image = JpegDcImage::decode(jpeg, {2, 5});
        ASSERT_EQ(image.format(), QImage::Format_RGB32);
        ASSERT_EQ(image.size(), libjpeg.image.size());
        const Difference difference = differenceOf(image, libjpeg.image);
        const bool subsampled =
            !sample.encoding.grey && (sample.encoding.lumaH > 1 || sample.encoding.lumaV > 1);
        if (subsampled) {
            EXPECT_LE(difference.largest, 8);
            EXPECT_LE(difference.mean, 1.0);
        } else {
            EXPECT_LE(difference.largest, 1);
        }
    }
}

TEST(JpegDcImageTest, GivesTheSameImageOnOneThreadAndOnMany)
{
    const QByteArray jpeg = encodeWithLibjpeg(texturedImage(1211, 803, 77), sampled(2, 2));
    const QImage one = JpegDcImage::decode(jpeg, {0, 1});
    ASSERT_FALSE(one.isNull());
    for (const int helpers : {1, 3, 7}) {
        for (const int chunks : {0, 2, 9, 333}) {
            SCOPED_TRACE(testing::Message() << helpers << " helpers, " << chunks << " chunks");
            JpegDcScan::Diagnostics diagnostics;
            EXPECT_EQ(JpegDcImage::decode(jpeg, {helpers, chunks, &diagnostics}), one);
            if (chunks > 1) {
                EXPECT_FALSE(diagnostics.speculation.joinBits.empty() &&
                             diagnostics.speculation.unboundedRuns == 0)
                    << "the chunks were never joined";
            }
        }
    }
}

// With every decoding thread busy elsewhere, the calling thread reads all chunks itself: nothing
// waits for a thread that is not free.
TEST(JpegDcImageTest, ReadsAloneWhenNoDecodingThreadIsFree)
{
    const QByteArray jpeg = encodeWithLibjpeg(texturedImage(611, 419, 5), sampled(2, 2));
    const QImage one = JpegDcImage::decode(jpeg, {0, 1});
    ASSERT_FALSE(one.isNull());
    PoolGate gate(TaskPools::decoding());
    JpegDcScan::Diagnostics diagnostics;
    EXPECT_EQ(JpegDcImage::decode(jpeg, {7, 0, &diagnostics}), one);
    EXPECT_EQ(diagnostics.speculation.joinBits.size(), 3u) << "one thread: four chunks";
}

// Files it does not read are left to libjpeg: nothing is made of them.
TEST(JpegDcImageTest, LeavesOtherCodingsToLibjpeg)
{
    const QImage picture = texturedImage(203, 157);
    LibjpegEncoding progressive = sampled(2, 2);
    progressive.progressive = true;
    const QByteArray cases[] = {
        encodeWithLibjpeg(picture, progressive),
        QByteArray(),
        QByteArray("\xFF\xD8\xFF\xD9", 4),
    };
    for (const QByteArray &jpeg : cases)
        EXPECT_TRUE(JpegDcImage::decode(jpeg, {2, 3}).isNull());
}

// Where the scan's data starts: right after the SOS segment.
qsizetype scanDataStart(const QByteArray &jpeg)
{
    const qsizetype sos = jpeg.indexOf(QByteArray("\xFF\xDA", 2));
    if (sos < 0)
        return -1;
    const int length = (uchar(jpeg[sos + 2]) << 8) | uchar(jpeg[sos + 3]);
    return sos + 2 + length;
}

TEST(JpegDcImageTest, RefusesTruncatedAndMisnumberedData)
{
    const QImage picture = texturedImage(301, 207);
    const QByteArray plain = encodeWithLibjpeg(picture, sampled(2, 2));
    const qsizetype start = scanDataStart(plain);
    ASSERT_GT(start, 0);
    // Cut anywhere in the scan's data: no marker ends it.
    for (const qsizetype cut : {start, start + 1, start + 100, plain.size() - 2}) {
        SCOPED_TRACE(cut);
        EXPECT_TRUE(JpegDcImage::decode(plain.left(cut), {1, 4}).isNull());
    }
    // An end of image in the middle of the data: too few blocks.
    QByteArray early = plain.left((start + plain.size()) / 2);
    if (early.endsWith('\xFF'))
        early.chop(1);
    early.append("\xFF\xD9", 2);
    for (const int chunks : {1, 5})
        EXPECT_TRUE(JpegDcImage::decode(early, {1, chunks}).isNull());

    // Restart markers out of turn, or where none are declared.
    const QByteArray restarts = encodeWithLibjpeg(picture, sampled(2, 2, 3));
    const qsizetype marker = restarts.indexOf(QByteArray("\xFF\xD1", 2), scanDataStart(restarts));
    ASSERT_GT(marker, 0);
    QByteArray misnumbered = restarts;
    misnumbered[marker + 1] = char(0xD3);
    EXPECT_TRUE(JpegDcImage::decode(misnumbered, {1, 0}).isNull());
    QByteArray undeclared = plain;
    undeclared.insert(start + 200, QByteArray("\xFF\xD0", 2));
    EXPECT_TRUE(JpegDcImage::decode(undeclared, {1, 0}).isNull());
    EXPECT_FALSE(JpegDcImage::decode(restarts, {1, 0}).isNull());

    // A frame header that promises far more blocks than the data can hold.
    const qsizetype sof = plain.indexOf(QByteArray("\xFF\xC0", 2));
    ASSERT_GT(sof, 0);
    QByteArray huge = plain;
    huge[sof + 5] = char(0xEA); // height 60000
    huge[sof + 6] = char(0x60);
    huge[sof + 7] = char(0xEA); // width 60000
    huge[sof + 8] = char(0x60);
    EXPECT_TRUE(JpegDcImage::decode(huge, {1, 3}).isNull());
}

TEST(JpegDcImageTest, RefusesHuffmanTablesWhoseCodesDoNotFit)
{
    const QByteArray jpeg = encodeWithLibjpeg(texturedImage(120, 90), sampled(2, 2));
    const qsizetype dht = jpeg.indexOf(QByteArray("\xFF\xC4", 2));
    ASSERT_GT(dht, 0);
    // The first table's counts: three codes of one bit cannot exist.
    QByteArray tooMany = jpeg;
    tooMany[dht + 5] = char(3);
    EXPECT_TRUE(JpegDcImage::decode(tooMany, {1, 2}).isNull());
}

// Damaged data never reads outside the file or crashes: each result is either nothing or an image
// of the right size.
TEST(JpegDcImageTest, SurvivesDamagedData)
{
    for (const LibjpegEncoding &encoding : {sampled(2, 2), sampled(1, 1, 4), greyscale()}) {
        const QByteArray jpeg = encodeWithLibjpeg(texturedImage(257, 191), encoding);
        const qsizetype start = scanDataStart(jpeg);
        quint32 state = 12345;
        const auto next = [&state] {
            state ^= state << 13;
            state ^= state >> 17;
            state ^= state << 5;
            return state;
        };
        for (int round = 0; round < 150; ++round) {
            QByteArray damaged = jpeg;
            for (int k = 0; k < 1 + round % 5; ++k)
                damaged[start + qsizetype(next() % quint32(jpeg.size() - start))] = char(next());
            const QImage image = JpegDcImage::decode(damaged, {2, int(1 + next() % 9)});
            if (!image.isNull()) {
                EXPECT_EQ(image.size(), QSize(33, 24));
            }
        }
    }
}

// A large photo's eighth comes from the DC coefficients, turned upright as libjpeg's would be.
TEST(JpegDcImageTest, EighthDecodeOfALargePhotoIsTheDcImageUpright)
{
    const QByteArray stored = encodeWithLibjpeg(texturedImage(2401, 1803, 99), sampled(2, 2));
    ASSERT_GE(qint64(2401) * 1803, JpegDecoder::parallelDecodePixels);
    const QImage dc = JpegDcImage::decode(stored, {0, 1});
    ASSERT_EQ(dc.size(), QSize(301, 226));
    const JpegDecoder::Decoded decoded =
        JpegDecoder::decodeEighth(withExifOrientation(stored, 6), maxPixels, 300);
    ASSERT_EQ(decoded.outcome, JpegDecoder::Outcome::decoded);
    EXPECT_EQ(decoded.fullSize, QSize(1803, 2401));
    EXPECT_EQ(decoded.image, dc.transformed(QTransform().rotate(90)));
}

} // namespace
} // namespace mirvak
