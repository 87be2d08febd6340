// The facts of a shown photo read together: one open of the file, and for every kind of file the
// same facts as each reader of its own gives.
#include "metadata/PhotoFacts.h"
#include "metadata/ExifPropertyReader.h"
#include "metadata/PhotoLocation.h"

#include "support/FifoFixture.h"
#include "support/FileOpenCounter.h"
#include "support/ImageFixtures.h"
#include "support/JpegFixtureBuilder.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace mirvak {
namespace {

using test::JpegFixtureBuilder;
using test::TiffIfd;

// Builds small photos in memory, writes them into a temporary folder and compares what
// PhotoFacts::read returns with fixed values or with the single-purpose readers run on the same
// path. One test sends the fully equipped photo and five lesser paths through both routes and
// demands agreement. The others pin the values themselves, count the opens and point the read at a
// FIFO. The Exif reader is initialised once for the suite, before any test reads.
TiffIfd::Entry rationals(uint16_t tag, std::vector<int64_t> numbers)
{
    // The numbers are a flat list of numerator and denominator pairs, so {35, 1, 40, 1, 0, 1} is
    // the three values 35, 40 and 0.
    return TiffIfd::Entry::numeric(tag, test::tiffRational, std::move(numbers));
}

QByteArray equippedPhoto()
{
    // No recipe is set here, yet AFullPhotoGivesEveryFact expects recipe settings: they come with
    // the default-constructed builder.
    JpegFixtureBuilder jpeg;
    jpeg.setImage(test::encodeJpeg(test::quadrantImage(64, 48)));
    jpeg.ifd0().set(TiffIfd::Entry::ascii(0x0110, "OM-1"));
    jpeg.exifIfd().set(TiffIfd::Entry::ascii(0x9003, "2024:03:05 14:22:10"));
    jpeg.gpsIfd().set(TiffIfd::Entry::ascii(1, "N"));
    // Degrees, minutes and seconds: 35 + 40/60 is about 35.6667, and the longitude below is 139 +
    // 45/60 = 139.75. With N and E both stay positive.
    jpeg.gpsIfd().set(rationals(2, {35, 1, 40, 1, 0, 1}));
    jpeg.gpsIfd().set(TiffIfd::Entry::ascii(3, "E"));
    jpeg.gpsIfd().set(rationals(4, {139, 1, 45, 1, 0, 1}));
    return jpeg.build();
}

class PhotoFactsTest : public ::testing::Test
{
public:
    static void SetUpTestSuite() { ExifPropertyReader::initialize(); }

    // Returns the path even when the write failed. The check is an EXPECT because ASSERT can only
    // be used in functions that return void.
    QString write(const QByteArray &bytes, const QString &name)
    {
        const QString path = m_dir.filePath(name);
        EXPECT_TRUE(test::writeFile(path, bytes));
        return path;
    }

    // Public because the case lambdas reach it through a PhotoFactsTest reference, which protected
    // access would refuse. Each test gets its own fixture object and so an empty folder.
    QTemporaryDir m_dir;
};

TEST_F(PhotoFactsTest, EachFactIsWhatItsOwnReaderGives)
{
    struct Case {
        const char *name;
        // Called inside the loop, so a case's file or folder comes into being just before it is
        // read.
        std::function<QString(PhotoFactsTest &)> make;
    };
    const Case cases[] = {
        {"recipe, equipment, date and position",
         [](PhotoFactsTest &t) { return t.write(equippedPhoto(), QStringLiteral("full.jpg")); }},
        {"plain JPEG",
         [](PhotoFactsTest &t) {
             return t.write(test::encodeJpeg(test::quadrantImage(40, 30)), QStringLiteral("plain.jpg"));
         }},
        {"PNG",
         [](PhotoFactsTest &t) {
             QByteArray bytes;
             QBuffer buffer(&bytes);
             buffer.open(QIODevice::WriteOnly);
             test::quadrantImage(20, 10).save(&buffer, "PNG");
             return t.write(bytes, QStringLiteral("picture.png"));
         }},
        {"text named like a photo",
         [](PhotoFactsTest &t) { return t.write("not a photo", QStringLiteral("text.jpg")); }},
        {"missing", [](PhotoFactsTest &t) { return t.m_dir.filePath(QStringLiteral("gone.jpg")); }},
        {"folder",
         [](PhotoFactsTest &t) {
             // The path exists and has a photo's suffix, but it is a directory, which differs from
             // the missing path above.
             QDir(t.m_dir.path()).mkdir(QStringLiteral("folder.jpg"));
             return t.m_dir.filePath(QStringLiteral("folder.jpg"));
         }},
    };
    for (const Case &test : cases) {
        SCOPED_TRACE(test.name);
        const QString path = test.make(*this);
        const QUrl url = QUrl::fromLocalFile(path);
        const PhotoFacts facts = PhotoFacts::read(url);
        EXPECT_EQ(facts.url, url);
        const RecipeReadResult recipe = RecipeReadResult::fromFile(url);
        EXPECT_EQ(facts.recipe.url, recipe.url);
        // Must be an ASSERT: if only one side had settings, the comparison below would dereference
        // an empty optional.
        ASSERT_EQ(facts.recipe.settings.has_value(), recipe.settings.has_value());
        if (recipe.settings) {
            EXPECT_EQ(facts.recipe.settings->toJson(), recipe.settings->toJson());
        }
        EXPECT_EQ(facts.recipe.message, recipe.message);
        // Two empty optionals compare equal, so a path without this fact passes as long as both
        // routes find nothing.
        EXPECT_EQ(facts.equipment, PhotoEquipment::fromFile(path));
        EXPECT_EQ(facts.date, PhotoFolioDate::fromFile(path));
        EXPECT_EQ(facts.isLocalJPEG, PhotoLocation::isLocalJPEG(path));
        EXPECT_EQ(facts.location.has_value(), PhotoLocation::coordinate(path).has_value());
        if (facts.location) {
            EXPECT_EQ(facts.location->latitude, PhotoLocation::coordinate(path)->latitude);
            EXPECT_EQ(facts.location->longitude, PhotoLocation::coordinate(path)->longitude);
        }
    }
}

// Agreement between two readers would also hold if both found nothing, so here the values are
// fixed by what equippedPhoto wrote.
TEST_F(PhotoFactsTest, AFullPhotoGivesEveryFact)
{
    const QString path = write(equippedPhoto(), QStringLiteral("full.jpg"));
    const PhotoFacts facts = PhotoFacts::read(QUrl::fromLocalFile(path));
    EXPECT_TRUE(facts.recipe.settings.has_value());
    ASSERT_TRUE(facts.equipment);
    EXPECT_EQ(facts.equipment->camera, QStringLiteral("OM-1"));
    EXPECT_EQ(facts.equipment->width, 64);
    ASSERT_TRUE(facts.date);
    EXPECT_EQ(facts.date->text, QStringLiteral("2024-03-05"));
    EXPECT_TRUE(facts.isLocalJPEG);
    ASSERT_TRUE(facts.location);
    EXPECT_NEAR(facts.location->latitude, 35 + 40 / 60.0, 1e-9);
    EXPECT_NEAR(facts.location->longitude, 139 + 45 / 60.0, 1e-9);
}

TEST_F(PhotoFactsTest, OpensTheFileOnce)
{
    const QString path = write(equippedPhoto(), QStringLiteral("once.jpg"));
    // Created after the photo is written and before it is read, so that the count covers the read
    // alone.
    test::FileOpenCounter opens(path);
    ASSERT_TRUE(opens.isValid());
    const PhotoFacts facts = PhotoFacts::read(QUrl::fromLocalFile(path));
    // A read that opened the file once and gave up would also count one open; this shows that the
    // open yielded facts.
    EXPECT_TRUE(facts.equipment.has_value());
    EXPECT_EQ(opens.takeOpens(), 1);
}

TEST_F(PhotoFactsTest, AFifoNamedLikeAPhotoAnswersAtOnce)
{
    // Opening a FIFO for reading normally blocks until a writer appears, so a read that opened it
    // like a regular file could hang.
    test::FifoFixture fifo(m_dir.filePath(QStringLiteral("pipe.jpg")));
    ASSERT_TRUE(fifo.isValid());
    // Stays empty until the lambda has stored its result, which lets the ASSERT below guard the
    // dereferences.
    std::optional<PhotoFacts> facts;
    EXPECT_TRUE(fifo.returnsPromptly([&] { facts = PhotoFacts::read(QUrl::fromLocalFile(fifo.path())); }));
    ASSERT_TRUE(facts);
    EXPECT_FALSE(facts->recipe.settings);
    EXPECT_FALSE(facts->recipe.message.isEmpty());
    EXPECT_FALSE(facts->equipment);
    EXPECT_FALSE(facts->isLocalJPEG);
    fifo.release();
}

} // namespace
} // namespace mirvak
