// Crash safety of the location write: for every step, a helper program runs the write in a fresh
// process and ends it with _exit right after that step. Whatever the step, the photo then holds
// exactly its old bytes or exactly the new, verified bytes.
#include "metadata/ExifPropertyReader.h"
#include "metadata/JpegGpsWriter.h"
#include "metadata/PhotoLocationWrite.h"

#include "support/ImageFixtures.h"
#include "support/JpegFixtureBuilder.h"
#include "support/TestNames.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace mirvak {
namespace {

using test::JpegFixtureBuilder;
using Step = PhotoLocationWrite::Step;

constexpr int kRunsPerStep = 3;
constexpr double kLatitude = -41.2865;
constexpr double kLongitude = 174.7762;

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

struct CrashCase {
    const char *name;
    std::function<QByteArray()> photo;
};

class PhotoLocationCrashTest : public ::testing::TestWithParam<CrashCase>
{
public:
    static void SetUpTestSuite() { ExifPropertyReader::initialize(); }
    static void TearDownTestSuite()
    {
        std::printf("crash-safety runs: %d (each ended right after one of the %d steps)\n", s_runs,
                    PhotoLocationWrite::kStepCount);
    }

protected:
    static int s_runs;
};

int PhotoLocationCrashTest::s_runs = 0;

TEST_P(PhotoLocationCrashTest, ThePhotoIsAlwaysItsOldOrItsNewVerifiedBytes)
{
    const QByteArray old = GetParam().photo();
    const auto built = JpegGpsWriter::insertingGPS(old, kLatitude, kLongitude);
    ASSERT_TRUE(built.ok());
    const QByteArray fresh = *built;
    ASSERT_NE(fresh, old);

    for (int step = 1; step <= PhotoLocationWrite::kStepCount; ++step) {
        for (int run = 0; run < kRunsPerStep; ++run) {
            QTemporaryDir directory;
            const QString photo = directory.filePath("photo.jpg");
            ASSERT_TRUE(test::writeFile(photo, old));

            QProcess helper;
            helper.start(QStringLiteral(MIRVAK_PHOTO_LOCATION_CRASH_HELPER),
                         {QString::number(step), QString::number(kLatitude, 'g', 17),
                          QString::number(kLongitude, 'g', 17), photo});
            ASSERT_TRUE(helper.waitForFinished(60'000)) << "step " << step;
            ++s_runs;
            ASSERT_EQ(helper.exitStatus(), QProcess::NormalExit);
            ASSERT_EQ(helper.exitCode(), 3)
                << "step " << step << ": " << helper.readAllStandardError().constData();

            const QByteArray now = readAll(photo);
            // Before the rename the photo is untouched; from the rename on it is the verified copy.
            const bool renamed = step >= int(Step::rename);
            EXPECT_EQ(now, renamed ? fresh : old) << "step " << step;
            // Only a run ended between creating and renaming the copy leaves it behind.
            const QStringList left = QDir(directory.path()).entryList(QDir::Files | QDir::Hidden);
            const bool copyExists = step >= int(Step::createTemporary) && step < int(Step::rename);
            EXPECT_EQ(left.size(), copyExists ? 2 : 1)
                << "step " << step << ": " << qPrintable(left.join(' '));
        }
    }
}

QByteArray plainPhoto()
{
    return test::encodeJpeg(test::quadrantImage(64, 48));
}

QByteArray recipePhoto(test::ByteOrder order)
{
    JpegFixtureBuilder jpeg(test::RecipeFixture::colourRecipe());
    jpeg.exif.order = order;
    jpeg.setImage(plainPhoto());
    return jpeg.build();
}

INSTANTIATE_TEST_SUITE_P(
    Photos, PhotoLocationCrashTest,
    ::testing::Values(CrashCase{"without Exif", plainPhoto},
                      CrashCase{"recipe little endian", [] { return recipePhoto(test::ByteOrder::little); }},
                      CrashCase{"recipe big endian", [] { return recipePhoto(test::ByteOrder::big); }}),
    [](const auto &info) { return test::nameFromLabel(info.param.name); });

} // namespace
} // namespace mirvak
