// The on-demand exiv2 read of a JPEG: the same properties as the whole file in memory, far fewer
// bytes read, only regular files, and no crash when the file is cut short after its open.
#include "metadata/ExifFileIo.h"
#include "metadata/ExifPropertyReader.h"

#include <exiv2/error.hpp>

#include "support/FifoFixture.h"
#include "support/ImageFixtures.h"
#include "support/JpegFixtureBuilder.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace mirvak {
namespace {

using test::JpegFixtureBuilder;
using test::TiffIfd;

// The numbers are numerator and denominator in turn, so {28, 10} is the single value 2.8 and six
// numbers make three rationals.
TiffIfd::Entry rationals(uint16_t tag, std::vector<int64_t> numbers)
{
    return TiffIfd::Entry::numeric(tag, test::tiffRational, std::move(numbers));
}

// Every value with its kind, text and numbers, sorted by name.
std::string describe(const QHash<QString, ExifValue> &directory)
{
    QStringList lines;
    for (auto it = directory.cbegin(); it != directory.cend(); ++it) {
        QStringList numbers;
        // Seventeen significant digits tell any two different doubles apart, so a last-bit
        // difference between the two read paths shows up in the text.
        for (double number : it->numbers)
            numbers << QString::number(number, 'g', 17);
        // Text and numbers go in through one arg call, which fills both places in a single pass; a
        // percent sign inside the text is then not taken for a placeholder.
        lines << QStringLiteral("%1=%2|%3|%4")
                     .arg(it.key())
                     .arg(int(it->kind))
                     .arg(it->text, numbers.join(u','));
    }
    // QHash iterates in no defined order, so two equal directories could otherwise give different
    // strings.
    lines.sort();
    return lines.join(u'\n').toStdString();
}

// Two missing results count as equal, since some inputs have no properties on either path. The
// ASSERT leaves only this helper, not the calling test, and works here because the function
// returns void.
void expectSameProperties(const std::optional<ExifProperties> &actual,
                          const std::optional<ExifProperties> &expected)
{
    ASSERT_EQ(actual.has_value(), expected.has_value());
    if (!actual)
        return;
    EXPECT_EQ(actual->pixelWidth, expected->pixelWidth);
    EXPECT_EQ(actual->pixelHeight, expected->pixelHeight);
    EXPECT_EQ(describe(actual->tiff), describe(expected->tiff));
    EXPECT_EQ(describe(actual->exif), describe(expected->exif));
    EXPECT_EQ(describe(actual->gps), describe(expected->gps));
}

class ExifFileIoTest : public ::testing::Test
{
protected:
    // Runs once, before the first test of this suite, so the tests themselves can call the reader
    // directly.
    static void SetUpTestSuite() { ExifPropertyReader::initialize(); }

    // Calls that keep the default name all go to the same path, so a loop that calls this works on
    // one file name from round to round.
    QString write(const QByteArray &bytes, const QString &name = QStringLiteral("photo.jpg"))
    {
        const QString path = m_dir.filePath(name);
        EXPECT_TRUE(test::writeFile(path, bytes));
        return path;
    }

    // Each test gets its own fixture object and so its own folder, which is deleted together with
    // its content when the fixture goes.
    QTemporaryDir m_dir;
};

TEST_F(ExifFileIoTest, GivesTheSamePropertiesAsTheFileInMemory)
{
    struct Case {
        const char *name;
        std::function<QByteArray()> bytes;
    };
    // Turns an edit into a function that makes a new builder, gives it a real encoded image,
    // applies the edit and builds. Nothing carries over from one case to the next.
    const auto photo = [](std::function<void(JpegFixtureBuilder &)> edit) {
        return [edit] {
            JpegFixtureBuilder jpeg;
            jpeg.setImage(test::encodeJpeg(test::quadrantImage(64, 48)));
            edit(jpeg);
            return jpeg.build();
        };
    };
    const Case cases[] = {
        {"recipe photo", photo([](auto &) {})},
        {"equipment and position", photo([](auto &j) {
             // Coordinates are stored unsigned as degrees, minutes and seconds, with the
             // hemisphere in its own entry: 33 + 52/60 + 7.68/3600 = 33.8688 south, and 151 +
             // 12/60 + 33.48/3600 = 151.2093 east.
             j.ifd0().set(TiffIfd::Entry::ascii(0x0110, "E-M1MarkIII"));
             j.exifIfd().set(TiffIfd::Entry::ascii(0xA434, "OLYMPUS M.12-40mm F2.8"));
             j.exifIfd().set(rationals(0x829D, {28, 10}));
             j.exifIfd().set(TiffIfd::Entry::ascii(0x9003, "2024:03:05 14:22:10"));
             j.gpsIfd().set(TiffIfd::Entry::ascii(1, "S"));
             j.gpsIfd().set(rationals(2, {33, 1, 52, 1, 768, 100}));
             j.gpsIfd().set(TiffIfd::Entry::ascii(3, "E"));
             j.gpsIfd().set(rationals(4, {151, 1, 12, 1, 3348, 100}));
         })},
        {"big-endian Exif", photo([](auto &j) { j.exif.order = test::ByteOrder::big; })},
        {"Exif block cut short", photo([](auto &j) {
             // Only the Exif payload is shortened here, to its first 40 bytes, and the image
             // behind it stays. The scan case further down cuts the file itself instead.
             j.segments[j.exifSegmentIndex()] =
                 JpegFixtureBuilder::Segment::withPayload(0xE1, j.exifPayload().left(40));
         })},
        {"no frame header",
         [] {
             JpegFixtureBuilder jpeg; // the fixture's own minimal scan, no SOF
             return jpeg.build();
         }},
        {"plain JPEG", [] { return test::encodeJpeg(test::quadrantImage(32, 24)); }},
        {"cut inside the scan", [] { return test::encodeJpeg(test::quadrantImage(320, 240)).left(700); }},
        {"PNG",
         [] {
             QByteArray bytes;
             QBuffer buffer(&bytes);
             buffer.open(QIODevice::WriteOnly);
             test::quadrantImage(20, 10).save(&buffer, "PNG");
             return bytes;
         }},
        {"three JPEG bytes", [] { return QByteArray("\xFF\xD8\xFF", 3); }},
        {"text", [] { return QByteArray("just some text"); }},
    };
    for (const Case &test : cases) {
        SCOPED_TRACE(test.name);
        const QByteArray bytes = test.bytes();
        const QString path = write(bytes);
        // The in-memory read is the reference. A case demands no particular properties, only that
        // reading by path finds the same ones, or likewise finds none.
        expectSameProperties(ExifPropertyReader::readFile(path), ExifPropertyReader::readBytes(bytes));
    }
}

TEST_F(ExifFileIoTest, ALargeJpegIsReadOnlyAsFarAsItsHeaders)
{
    JpegFixtureBuilder jpeg;
    jpeg.setImage(test::encodeJpeg(test::quadrantImage(640, 480)));
    jpeg.ifd0().set(TiffIfd::Entry::ascii(0x0110, "E-M5MarkIII"));
    // The size is what gives the limit below its meaning: a reader that loaded the whole file
    // would count about 24,000,000 bytes.
    jpeg.padToSize(24'000'000);
    const QByteArray bytes = jpeg.build();
    const QString path = write(bytes);

    Result<OpenedFile, OpenedFile::Error> file = OpenedFile::open(path);
    ASSERT_TRUE(file);
    const std::optional<ExifProperties> properties = ExifPropertyReader::readOpenFile(file.value(), path);
    ASSERT_TRUE(properties);
    EXPECT_EQ(properties->pixelWidth, 640);
    EXPECT_EQ(ExifProperties::find(properties->tiff, QStringLiteral("Model"))->textValue(),
              QStringLiteral("E-M5MarkIII"));
    // More than zero proves that the read really went through this OpenedFile and was counted.
    // Without it, a counter stuck at zero would pass the upper limit.
    EXPECT_GT(file.value().bytesRead(), 0);
    // 256 * 1024 is 262,144 bytes, roughly one percent of the padded file.
    EXPECT_LT(file.value().bytesRead(), 256 * 1024) << "of " << bytes.size();
}

TEST_F(ExifFileIoTest, ReadsOnlyRegularFiles)
{
    ASSERT_TRUE(QDir(m_dir.path()).mkdir(QStringLiteral("folder.jpg")));
    EXPECT_FALSE(ExifPropertyReader::readFile(m_dir.filePath(QStringLiteral("folder.jpg"))));
    // The two rounds can block at different points: a plain open of a pipe for reading waits for a
    // writer, and with a silent writer attached the open succeeds but a read waits for data.
    for (const bool withWriter : {false, true}) {
        SCOPED_TRACE(withWriter ? "a writer attached" : "no writer");
        test::FifoFixture fifo(m_dir.filePath(QStringLiteral("pipe.jpg")));
        ASSERT_TRUE(fifo.isValid());
        if (withWriter) {
            ASSERT_TRUE(fifo.holdWriterOpen());
        }
        // Starts out holding a value, so the later EXPECT_FALSE passes only if the call came back
        // and assigned an empty result.
        std::optional<ExifProperties> properties = ExifProperties{};
        EXPECT_TRUE(fifo.returnsPromptly([&] { properties = ExifPropertyReader::readFile(fifo.path()); }));
        EXPECT_FALSE(properties);
        fifo.release();
        // Frees the name, because the next round makes its pipe at the same path.
        ASSERT_TRUE(QFile::remove(fifo.path()));
    }
}

TEST_F(ExifFileIoTest, SurvivesAFileCutShortAfterItsOpen)
{
    JpegFixtureBuilder jpeg;
    jpeg.setImage(test::encodeJpeg(test::quadrantImage(320, 240)));
    const QByteArray bytes = jpeg.build();
    // The kept lengths cover nothing at all, a few bytes of the start, and a larger part. The
    // casts give the list one element type.
    for (const qint64 keep : {qint64(0), qint64(30), qint64(bytes.size() / 3)}) {
        SCOPED_TRACE(keep);
        const QString path = write(bytes);
        Result<OpenedFile, OpenedFile::Error> file = OpenedFile::open(path);
        ASSERT_TRUE(file);
        // The file shrinks by its path while the OpenedFile stays open, so the size taken at the
        // open is now larger than what can be read.
        ASSERT_TRUE(QFile::resize(path, keep));

        // Through the reader: no crash; the signature, the on-demand read and the whole-file read
        // of what is left, at most.
        const std::optional<ExifProperties> properties = ExifPropertyReader::readOpenFile(file.value(), path);
        // Three bytes for the signature plus at most two passes over the rest: with 30 bytes kept
        // the limit is 63, with none it is 3.
        EXPECT_LE(file.value().bytesRead(), 2 * keep + 3);
        // Only the empty file has a fixed outcome. For the other lengths the test leaves open
        // whether properties are found.
        if (keep == 0) {
            EXPECT_FALSE(properties);
        }

        // The Io itself: reads stop short at the new end, and a "mapping" is a copy of what is left.
        ExifFileIo io(file.value(), path.toStdString(), 1 << 20);
        ASSERT_EQ(io.open(), 0);
        EXPECT_EQ(io.size(), size_t(bytes.size())); // the size at the open
        Exiv2::byte buffer[64];
        // The seek succeeds because the position still lies within the size at the open; the read
        // that follows is what meets the new end.
        EXPECT_EQ(io.seek(long(keep), Exiv2::BasicIo::beg), 0);
        EXPECT_EQ(io.read(buffer, 64), 0);
        EXPECT_TRUE(io.eof());
        const Exiv2::byte *copy = io.mmap();
        ASSERT_NE(copy, nullptr);
        // Only the first keep bytes are compared; what the rest of the copy holds is not checked.
        EXPECT_EQ(QByteArray(reinterpret_cast<const char *>(copy), qsizetype(keep)), bytes.left(keep));
        EXPECT_EQ(io.munmap(), 0);
        // The argument asks for a writable mapping, which this read-only Io refuses by throwing.
        EXPECT_THROW(io.mmap(true), Exiv2::Error);
        io.close();
    }
}

TEST_F(ExifFileIoTest, ReadsMatchTheFileWhereverTheyStart)
{
    QByteArray bytes(3 * ExifFileIo::kBlockBytes + 77, '\0');
    // i * 7 alone repeats every 256 bytes, so a read from the wrong place could match by chance.
    // The i / 251 term shifts the pattern: offset 0 holds 0, while offset 256 holds 1792 + 1,
    // which is 1 in the low byte.
    for (qsizetype i = 0; i < bytes.size(); ++i)
        bytes[i] = char((i * 7 + i / 251) & 0xFF);
    const QString path = write(bytes);
    Result<OpenedFile, OpenedFile::Error> file = OpenedFile::open(path);
    ASSERT_TRUE(file);
    ExifFileIo io(file.value(), path.toStdString(), 1 << 20);
    ASSERT_EQ(io.open(), 0);
    // Byte by byte across a block edge, then a read larger than a block, then a read past the end.
    ASSERT_EQ(io.seek(ExifFileIo::kBlockBytes - 2, Exiv2::BasicIo::beg), 0);
    // Four bytes, two on each side of the edge. The cast to uchar matters because getb returns 0
    // to 255, while a plain char of 0xFF may be -1 and look like EOF.
    for (long i = ExifFileIo::kBlockBytes - 2; i < ExifFileIo::kBlockBytes + 2; ++i)
        EXPECT_EQ(io.getb(), int(uchar(bytes[qsizetype(i)])));
    EXPECT_EQ(io.tell(), ExifFileIo::kBlockBytes + 2);
    // Starts two bytes into the second block and ends twelve bytes into the third, so the result
    // has to be joined from more than one block.
    const Exiv2::DataBuf large = io.read(ExifFileIo::kBlockBytes + 10);
    EXPECT_EQ(QByteArray(reinterpret_cast<const char *>(large.pData_), large.size_),
              bytes.mid(ExifFileIo::kBlockBytes + 2, ExifFileIo::kBlockBytes + 10));
    ASSERT_EQ(io.seek(-5, Exiv2::BasicIo::end), 0);
    const Exiv2::DataBuf tail = io.read(1'000'000'000); // a corrupt length: no huge allocation
    // The result is cut to the five bytes that remain, so size_ tells the caller how much was
    // really read.
    EXPECT_EQ(QByteArray(reinterpret_cast<const char *>(tail.pData_), tail.size_), bytes.right(5));
    EXPECT_TRUE(io.eof());
    EXPECT_EQ(io.getb(), EOF);
    // A position beyond the end is refused with a non-zero result rather than clamped to the end.
    EXPECT_NE(io.seek(1, Exiv2::BasicIo::end), 0);
}

} // namespace
} // namespace mirvak
