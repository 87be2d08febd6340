/*
 * Builds JPEGs with chosen Exif tags, writes them to a temporary folder and checks what
 * PhotoEquipment::fromFile and PhotoFolioDate::fromFile read back. Each test gets a fresh builder
 * holding a small real picture; it fills IFD0 or the Exif IFD, calls build(), stores the bytes
 * with write() and hands the returned path to the reader. The parameterised suites do the same for
 * each row of their tables. The date suite also pins the time zone and the file's modification
 * time, because that time is the fallback when no recorded date is usable.
 */
#include "metadata/ExifPropertyReader.h"
#include "metadata/PhotoEquipment.h"
#include "metadata/PhotoFolioDate.h"

#include "support/JpegFixtureBuilder.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <ctime>
#include <optional>
#include <vector>

namespace mirvak {
namespace {

using test::JpegFixtureBuilder;
using test::TiffIfd;

// The tests put kModel and kDateTime in IFD0 and the other tags in the Exif IFD, where the Exif
// standard places them.
constexpr uint16_t kModel = 0x0110;
constexpr uint16_t kDateTime = 0x0132;
constexpr uint16_t kExposureTime = 0x829A;
constexpr uint16_t kFNumber = 0x829D;
constexpr uint16_t kIso = 0x8827;
constexpr uint16_t kDateTimeOriginal = 0x9003;
constexpr uint16_t kDateTimeDigitized = 0x9004;
constexpr uint16_t kExposureBias = 0x9204;
constexpr uint16_t kFocalLength = 0x920A;
constexpr uint16_t kLensModel = 0xA434;

// Encodes a real picture, so the width and height that the tests expect (64 and 48) come from the
// image itself; no test sets a size tag.
QByteArray realJpeg(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::gray);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG");
    return bytes;
}

// Sets TZ (and the C library's idea of the local zone) for a scope, then restores it.
class ScopedTimeZone
{
public:
    // Both members are filled before the body overwrites TZ. m_had is kept apart because qgetenv
    // gives an empty array both for an unset variable and for one set to nothing.
    explicit ScopedTimeZone(const char *zone) : m_had(qEnvironmentVariableIsSet("TZ")), m_old(qgetenv("TZ"))
    {
        qputenv("TZ", zone);
        // Makes the C library read TZ again; changing the variable alone need not affect local
        // time conversions.
        tzset();
    }
    ~ScopedTimeZone()
    {
        if (m_had)
            qputenv("TZ", m_old);
        else
            qunsetenv("TZ");
        // Needed here too, or later tests in this process could keep the temporary zone.
        tzset();
    }
    // A copy would restore the zone a second time, at the end of its own scope.
    ScopedTimeZone(const ScopedTimeZone &) = delete;
    ScopedTimeZone &operator=(const ScopedTimeZone &) = delete;

private:
    bool m_had;
    QByteArray m_old;
};

// GoogleTest makes a new fixture object for each test, so neither files nor tags carry over from
// one test to the next.
struct PhotoMetadataTest : ::testing::Test {
    // Runs once for each suite that uses or inherits this fixture, so initialize() has to accept
    // repeated calls within one process.
    static void SetUpTestSuite() { ExifPropertyReader::initialize(); }
    QTemporaryDir directory;
    JpegFixtureBuilder jpeg;

    PhotoMetadataTest() { jpeg.setImage(realJpeg({64, 48})); }
    // Returns the full path. The QFile closes on return, so the bytes are flushed before the
    // caller reads them. A second call with the same name replaces the file. EXPECT is used
    // because ASSERT cannot be used in a function that returns a value.
    QString write(const QByteArray &bytes, const QString &name = QStringLiteral("photo.jpg"))
    {
        const QString path = directory.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }
};

TEST_F(PhotoMetadataTest, ReadsEveryMemberInItsType)
{
    // The trailing spaces and the newline must be gone from the camera name.
    jpeg.ifd0().set(TiffIfd::Entry::ascii(kModel, "E-M10 Mark III  \n"));
    jpeg.exifIfd().set(TiffIfd::Entry::ascii(kLensModel, "OLYMPUS M.17mm F1.2"));
    jpeg.exifIfd().set(TiffIfd::Entry::rational(kFNumber, 28, 10));
    jpeg.exifIfd().set(TiffIfd::Entry::rational(kExposureTime, 1, 250));
    // Two ratings are stored and only the first, 200, is expected.
    jpeg.exifIfd().set(TiffIfd::Entry::shorts(kIso, {200, 0}));
    jpeg.exifIfd().set(TiffIfd::Entry::rational(kFocalLength, 17, 1));
    // The bias can be negative, so it needs the signed rational type: -7 / 10 gives -0.7.
    jpeg.exifIfd().set(TiffIfd::Entry::numeric(kExposureBias, test::tiffSRational, {-7, 10}));
    jpeg.exifIfd().set(TiffIfd::Entry::ascii(kDateTimeOriginal, "2024:03:05 14:22:10"));

    const auto record = PhotoEquipment::fromFile(write(jpeg.build()));
    ASSERT_TRUE(record);
    EXPECT_EQ(record->camera, QStringLiteral("E-M10 Mark III"));
    EXPECT_EQ(record->lens, QStringLiteral("OLYMPUS M.17mm F1.2"));
    EXPECT_EQ(record->aperture, 2.8); // exactly, not single precision
    EXPECT_EQ(record->exposure, 0.004);
    EXPECT_EQ(record->iso, 200);
    EXPECT_EQ(record->focalLength, 17.0);
    EXPECT_EQ(record->exposureBias, -0.7);
    EXPECT_EQ(record->captureDate, QStringLiteral("2024:03:05 14:22:10"));
    EXPECT_EQ(record->width, 64);
    EXPECT_EQ(record->height, 48);
}

// One unusable tag must cost only its own member: the record still exists and still has its width.
TEST_F(PhotoMetadataTest, MistypedBlankAndZeroDenominatorValuesAreAbsent)
{
    jpeg.ifd0().set(TiffIfd::Entry::shorts(kModel, {42}));             // a number as the model
    jpeg.exifIfd().set(TiffIfd::Entry::ascii(kLensModel, "   "));      // blank
    jpeg.exifIfd().set(TiffIfd::Entry::ascii(kFNumber, "2.8"));        // a number as text
    jpeg.exifIfd().set(TiffIfd::Entry::rational(kExposureTime, 1, 0)); // zero denominator
    jpeg.exifIfd().set(TiffIfd::Entry::ascii(kIso, "200"));            // not a list of numbers
    const auto record = PhotoEquipment::fromFile(write(jpeg.build()));
    ASSERT_TRUE(record);
    EXPECT_FALSE(record->camera);
    EXPECT_FALSE(record->lens);
    EXPECT_FALSE(record->aperture);
    EXPECT_FALSE(record->exposure);
    EXPECT_FALSE(record->iso);
    EXPECT_TRUE(record->width);
}

// The camera model and the ISO list, each as a photo may carry it.
struct ModelAndIsoCase {
    // Becomes part of the test's name, so it must be unique and hold only letters, digits and
    // underscores.
    const char *name;
    std::optional<QByteArray> model; // the TIFF model text, or no tag
    std::vector<int64_t> isoRatings; // the ISO list; no tag when empty and `emptyIso` is false
    bool emptyIso;                   // an ISO tag that holds no values
    std::optional<QString> camera;   // expected
    std::optional<qint64> iso;       // expected
};

class ModelAndIsoTest : public PhotoMetadataTest, public ::testing::WithParamInterface<ModelAndIsoCase>
{
};

TEST_P(ModelAndIsoTest, ReadsTheTrimmedModelAndTheFirstRating)
{
    const ModelAndIsoCase &c = GetParam();
    if (c.model)
        jpeg.ifd0().set(TiffIfd::Entry::ascii(kModel, *c.model));
    // Separates a tag with zero values (emptyIso) from no tag at all; both are expected to give no
    // ISO.
    if (!c.isoRatings.empty() || c.emptyIso)
        jpeg.exifIfd().set(TiffIfd::Entry::shorts(kIso, c.isoRatings));
    // A lens model that is always there: the record is read, whatever the two members hold.
    jpeg.exifIfd().set(TiffIfd::Entry::ascii(kLensModel, "OLYMPUS M.17mm F1.2"));
    const auto record = PhotoEquipment::fromFile(write(jpeg.build()));
    ASSERT_TRUE(record);
    EXPECT_EQ(record->lens, QStringLiteral("OLYMPUS M.17mm F1.2"));
    // Compares two optionals, so a nullopt in the row demands an absent camera rather than an
    // empty string.
    EXPECT_EQ(record->camera, c.camera);
    EXPECT_EQ(record->iso, c.iso);
}

// Trimming works at both ends: " \tOM-1\r\n " becomes "OM-1", while a model made only of blanks,
// tabs or line breaks becomes absent.
INSTANTIATE_TEST_SUITE_P(
    Cases, ModelAndIsoTest,
    ::testing::Values(
        ModelAndIsoCase{"model_and_two_ratings", "E-M1MarkIII", {200, 0}, false, "E-M1MarkIII", 200},
        ModelAndIsoCase{"model_with_spaces_and_line_breaks", " \tOM-1\r\n ", {6400}, false, "OM-1", 6400},
        ModelAndIsoCase{"blank_model", "    ", {200}, false, std::nullopt, 200},
        ModelAndIsoCase{"model_of_line_breaks_and_tabs", "\n\t\r\n", {200}, false, std::nullopt, 200},
        ModelAndIsoCase{"empty_model", "", {200}, false, std::nullopt, 200},
        ModelAndIsoCase{"empty_iso_list", "OM-1", {}, true, "OM-1", std::nullopt},
        ModelAndIsoCase{"no_iso_tag", "OM-1", {}, false, "OM-1", std::nullopt},
        ModelAndIsoCase{"blank_model_and_empty_iso_list", "  ", {}, true, std::nullopt, std::nullopt}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(PhotoMetadataTest, PngWithoutExifHasOnlyItsSizeAndTextIsNoImage)
{
    QImage image(30, 20, QImage::Format_RGB32);
    image.fill(Qt::red);
    const QString png = directory.filePath(QStringLiteral("plain.png"));
    ASSERT_TRUE(image.save(png));
    const auto record = PhotoEquipment::fromFile(png);
    ASSERT_TRUE(record);
    // Only the size is set, so comparing whole records also checks that the other members stayed
    // at their defaults.
    PhotoEquipment expected;
    expected.width = 30;
    expected.height = 20;
    EXPECT_EQ(*record, expected);

    // The .jpg name does not help: the content is not an image, so there is no record.
    EXPECT_FALSE(PhotoEquipment::fromFile(write("just some text", QStringLiteral("text.jpg"))));
    EXPECT_FALSE(PhotoEquipment::fromFile(directory.filePath(QStringLiteral("missing.jpg"))));
    EXPECT_FALSE(PhotoEquipment::fromFile(directory.path())); // a folder never reaches exiv2
}

struct DateCase {
    const char *name;
    const char *original;  // nullptr: no tag
    const char *digitized; // nullptr: no tag
    const char *imageDate; // nullptr: no tag
    const char *text;      // nullptr: the modification date
    const char *label;
};

class FolioDateTest : public PhotoMetadataTest, public ::testing::WithParamInterface<DateCase>
{
};

// The order is original, digitized, image date, then modification date; a candidate that is not a
// valid day is passed over.
TEST_P(FolioDateTest, PrefersRecordedDaysInOrder)
{
    const DateCase &c = GetParam();
    if (c.original)
        jpeg.exifIfd().set(TiffIfd::Entry::ascii(kDateTimeOriginal, c.original));
    if (c.digitized)
        jpeg.exifIfd().set(TiffIfd::Entry::ascii(kDateTimeDigitized, c.digitized));
    if (c.imageDate)
        jpeg.ifd0().set(TiffIfd::Entry::ascii(kDateTime, c.imageDate));
    // Written before the modification time is set below, since writing would change that time
    // again.
    const QString path = write(jpeg.build());
    // A zone eight hours behind UTC, where 23:30 local time on 5 March 2024 is already 6 March in
    // UTC: the day shown must be the local one.
    const ScopedTimeZone zone("XST8");
    const QDateTime modified(QDate(2024, 3, 5), QTime(23, 30), Qt::LocalTime);
    // Proves that the zone took effect: 23:30 plus eight hours is 07:30 on 6 March. In UTC both
    // days would be 5 March and the test could not tell local from UTC.
    ASSERT_EQ(modified.toUTC().date(), QDate(2024, 3, 6));
    // ReadWrite keeps the content, where WriteOnly alone would empty the photo; setFileTime needs
    // an open file.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(modified, QFileDevice::FileModificationTime));
    file.close();

    const auto date = PhotoFolioDate::fromFile(path);
    ASSERT_TRUE(date);
    EXPECT_EQ(date->text, QString::fromUtf8(c.text ? c.text : "2024-03-05"));
    EXPECT_EQ(date->label, QString::fromUtf8(c.label));
}

// The "original" and "hyphens" rows both expect 2024-03-05, which is also the modification day, so
// there only the label shows which source was used. "2024:02:29" passes without a time of day, but
// "2024:03:5" is one character short and 30 February does not exist, so both fall back.
INSTANTIATE_TEST_SUITE_P(
    Candidates, FolioDateTest,
    ::testing::Values(DateCase{"original", "2024:03:05 14:22:10", "2023:01:01 00:00:00", nullptr,
                               "2024-03-05", "拍攝日期"},
                      DateCase{"blank_original_then_digitized", "                   ", "2023:12:31 10:00:00",
                               nullptr, "2023-12-31", "數位化日期"},
                      DateCase{"image_date_last", nullptr, "0000:00:00 00:00:00", "2022:07:08 09:10:11",
                               "2022-07-08", "影像日期"},
                      DateCase{"no_such_day", "2024:02:30 10:00:00", nullptr, nullptr, nullptr, "修改日期"},
                      DateCase{"hyphens", "2024-03-05 14:22:10", nullptr, nullptr, nullptr, "修改日期"},
                      DateCase{"too_short", "2024:03:5", nullptr, nullptr, nullptr, "修改日期"},
                      DateCase{"leap_day", "2024:02:29", nullptr, nullptr, "2024-02-29", "拍攝日期"}),
    [](const auto &info) { return std::string(info.param.name); });

// With no file there is no modification date to fall back on either, so the result is empty.
TEST(PhotoFolioDateTest, AMissingFileHasNoLine)
{
    QTemporaryDir directory;
    EXPECT_FALSE(PhotoFolioDate::fromFile(directory.filePath(QStringLiteral("gone.jpg"))));
}

} // namespace
} // namespace mirvak
