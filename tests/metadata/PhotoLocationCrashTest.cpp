// Crash safety of the location write: for every step, a helper program runs the write in a fresh
// process and ends it with _exit right after that step. Whatever the step, the photo then holds
// exactly its old bytes or exactly the new, verified bytes; beside it is nothing, except where the
// copy already had its name: then the next write in the folder removes it once it is a minute old.
// Both kinds of copy are run: the unnamed one, and the named one of file systems without unnamed
// files (the helper refuses the unnamed copy as those do).
#include "metadata/ExifPropertyReader.h"
#include "metadata/JpegGpsWriter.h"
#include "metadata/PhotoLocation.h"
#include "metadata/PhotoLocationLeftovers.h"
#include "metadata/PhotoLocationWrite.h"

#include "support/ImageFixtures.h"
#include "support/JpegFixtureBuilder.h"
#include "support/TestNames.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <fcntl.h>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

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

enum class Copy { unnamed, named };

// Whether `folder`'s file system makes unnamed files: where it does not, the write names its copy
// at once even when the helper leaves it the choice.
bool makesUnnamedFiles(const QString &folder)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

// Sets the modification time of `path` to `seconds` ago.
void age(const QString &path, int seconds)
{
    struct timespec times[2];
    ::clock_gettime(CLOCK_REALTIME, &times[0]);
    times[0].tv_sec -= seconds;
    times[1] = times[0];
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, AT_SYMLINK_NOFOLLOW), 0);
}

class PhotoLocationCrashTest : public ::testing::TestWithParam<std::tuple<CrashCase, Copy>>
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
    const QByteArray old = std::get<0>(GetParam()).photo();
    const bool named = std::get<1>(GetParam()) == Copy::named;
    const auto built = JpegGpsWriter::insertingGPS(old, kLatitude, kLongitude);
    ASSERT_TRUE(built.ok());
    const QByteArray fresh = *built;
    ASSERT_NE(fresh, old);

    for (int step = 1; step <= PhotoLocationWrite::kStepCount; ++step) {
        for (int run = 0; run < kRunsPerStep; ++run) {
            QTemporaryDir directory;
            const QString photo = directory.filePath("photo.jpg");
            ASSERT_TRUE(test::writeFile(photo, old));
            const bool namedCopy = named || !makesUnnamedFiles(directory.path());

            QStringList arguments = {QString::number(step), QString::number(kLatitude, 'g', 17),
                                     QString::number(kLongitude, 'g', 17), photo};
            if (named)
                arguments << QStringLiteral("named");
            QProcess helper;
            helper.start(QStringLiteral(MIRVAK_PHOTO_LOCATION_CRASH_HELPER), arguments);
            ASSERT_TRUE(helper.waitForFinished(60'000)) << "step " << step;
            ++s_runs;
            ASSERT_EQ(helper.exitStatus(), QProcess::NormalExit);
            ASSERT_EQ(helper.exitCode(), 3)
                << "step " << step << ": " << helper.readAllStandardError().constData();

            const QByteArray now = readAll(photo);
            // Before the rename the photo is untouched; from the rename on it is the verified copy.
            const bool renamed = step >= int(Step::rename);
            EXPECT_EQ(now, renamed ? fresh : old) << "step " << step;
            // An unnamed copy is named only just before the rename: a run ended between the two
            // leaves it, as does one ended at any point where a named copy existed.
            const QStringList left = QDir(directory.path()).entryList(QDir::Files | QDir::Hidden);
            const bool copyExists = namedCopy ? step >= int(Step::createTemporary) && step < int(Step::rename)
                                              : step == int(Step::nameTemporary);
            EXPECT_EQ(left.size(), copyExists ? 2 : 1)
                << "step " << step << ": " << qPrintable(left.join(' '));
            for (const QString &name : left) {
                if (name != QLatin1String("photo.jpg")) {
                    EXPECT_TRUE(PhotoLocationLeftovers::isCopyName(QFile::encodeName(name)))
                        << qPrintable(name);
                }
            }

            // The next write in the folder, once the copy is over a minute old, leaves only the photo.
            for (const QString &name : left) {
                if (name != QLatin1String("photo.jpg"))
                    age(directory.filePath(name), 61);
            }
            const auto again = PhotoLocation::write(kLatitude, kLongitude, photo);
            ASSERT_TRUE(again.ok()) << "step " << step << ": " << qPrintable(again.error().description());
            EXPECT_EQ(QDir(directory.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"photo.jpg"})
                << "step " << step;
            const auto position = PhotoLocation::coordinate(photo);
            ASSERT_TRUE(position) << "step " << step;
            EXPECT_LT(std::fabs(position->latitude - kLatitude), PhotoLocationWrite::kPositionTolerance);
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
    ::testing::Combine(::testing::Values(CrashCase{"without Exif", plainPhoto},
                                         CrashCase{"recipe little endian",
                                                   [] { return recipePhoto(test::ByteOrder::little); }},
                                         CrashCase{"recipe big endian",
                                                   [] { return recipePhoto(test::ByteOrder::big); }}),
                       ::testing::Values(Copy::unnamed, Copy::named)),
    [](const auto &info) {
        return test::nameFromLabel(std::get<0>(info.param).name) +
               (std::get<1>(info.param) == Copy::named ? "NamedCopy" : "UnnamedCopy");
    });

} // namespace
} // namespace mirvak
