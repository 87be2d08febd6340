/*
 * Runs the photo location code against real files in a fresh folder for each test and compares its
 * results, the files' bytes and the folder's contents. The fixture makes photos and lists the
 * folder, hidden entries included, while an observer handed to the write logs its steps, can act
 * between two of them and can make a system operation fail. Most write tests take the same path:
 * make a photo, set up the observer, run the write, then compare the error, the last step passed,
 * the photo and what is left in the folder. Whatever is to interfere must be set on the observer
 * before the write starts, since the write calls it back while running.
 */
#include "metadata/PhotoLocation.h"
#include "metadata/ExifPropertyReader.h"
#include "metadata/JpegGpsWriter.h"
#include "metadata/PhotoLocationLeftovers.h"
#include "metadata/PhotoLocationNotifier.h"
#include "metadata/PhotoLocationWrite.h"
#include "recipe/OMRecipeJPEG.h"

#include "support/AwaitTask.h"
#include "support/FifoFixture.h"
#include "support/GpsFixtures.h"
#include "support/ImageFixtures.h"
#include "support/JpegFixtureBuilder.h"
#include "support/TestNames.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <functional>
#include <map>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace mirvak {
namespace {

using test::GpsFixtures;
using test::JpegFixtureBuilder;
using test::TiffIfd;
using Step = PhotoLocationWrite::Step;
using Operation = PhotoLocationWrite::Operation;
using WriteError = PhotoLocation::WriteError;

// The one text expected for all cases of the refusal test, whether the path, the content or the
// coordinate was at fault.
constexpr const char *kInvalidSource = "請選擇可寫入的本機 JPEG 檔案。";

// A file that cannot be opened gives a marker text, not empty bytes, so a lost photo cannot pass
// for an empty one. A folder also gives the marker, so the refusal test can compare before and
// after for it too.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// Only a view: the byte array must outlive the span and stay unchanged. Callers therefore keep the
// bytes in a named variable rather than passing the result of readAll directly.
std::span<const uint8_t> span(const QByteArray &bytes)
{
    return {reinterpret_cast<const uint8_t *>(bytes.constData()), size_t(bytes.size())};
}

// Tells whether a path still names the same file. It uses lstat, so a symbolic link gives its own
// number and not its target's; 0 stands for a failed call.
ino_t inode(const QString &path)
{
    struct stat status {
    };
    // The path goes through encodeName because the system call takes the file system's bytes, not
    // UTF-16.
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_ino : 0;
}

// A small real JPEG with the colour recipe fixture in its maker note.
QByteArray recipePhoto()
{
    JpegFixtureBuilder jpeg;
    jpeg.setImage(test::encodeJpeg(test::quadrantImage(32, 24)));
    return jpeg.build();
}

// A real JPEG straight from the encoder: a JFIF segment, no Exif.
QByteArray plainPhoto()
{
    return test::encodeJpeg(test::quadrantImage(32, 24));
}

// Hears the write's steps and acts at chosen ones.
struct RecordingObserver : PhotoLocationWrite::Observer {
    // Steps in the order they were reported; a step that failed is missing, so the last entry
    // tells how far the write came.
    std::vector<Step> steps;
    // Overwritten at each step, so after the run it holds the path given with the last one.
    QString temporaryPath;
    // Run inside afterStep, so the write waits and the action falls exactly between that step and
    // the next.
    std::map<Step, std::function<void(const QString &temporaryPath)>> actions;
    // When set, each request for this operation fails with the code, a repeated attempt included.
    // Tests that need only the first attempt to fail override failure instead.
    std::optional<std::pair<Operation, int>> fault;

    void afterStep(Step step, const QString &temporary) override
    {
        steps.push_back(step);
        temporaryPath = temporary;
        // The step is logged before its action runs, so it counts as passed even when the action
        // spoils what comes after.
        if (const auto action = actions.find(step); action != actions.end())
            action->second(temporary);
    }
    int failure(Operation operation) override
    {
        // Zero lets the real operation go ahead; another value is the errno it is to fail with.
        return fault && fault->first == operation ? fault->second : 0;
    }
    // Empty when no step passed. Comparing an empty optional with a Step gives false, so a write
    // that stopped at once fails such a comparison instead of reading past the vector.
    std::optional<Step> lastStep() const
    {
        return steps.empty() ? std::nullopt : std::optional<Step>(steps.back());
    }
};

struct PhotoLocationTest : ::testing::Test {
    // Runs once before the first test of a suite. The parameterised suites below inherit it, so
    // the Exif reader is initialised whichever suite is run alone.
    static void SetUpTestSuite() { ExifPropertyReader::initialize(); }

    // Made anew for each test and deleted with it, which is why tests can compare the whole folder
    // with an exact list.
    QTemporaryDir directory;

    QString path(const QString &name = QStringLiteral("photo.jpg")) const { return directory.filePath(name); }
    QString write(const QByteArray &bytes, const QString &name = QStringLiteral("photo.jpg")) const
    {
        // EXPECT and not ASSERT, because an ASSERT returns without a value and so cannot stand in
        // a function that returns a path.
        EXPECT_TRUE(test::writeFile(path(name), bytes));
        return path(name);
    }
    // Lists hidden entries because the temporary copy's name starts with a dot; without that flag
    // a copy left behind would go unseen. Sorting by name puts such a copy before photo.jpg, which
    // some tests rely on.
    QStringList contents() const
    {
        return QDir(directory.path())
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    }
    QStringList leftovers() const
    {
        // Narrower than contents(): it looks only for the write's own copies and ignores other
        // files a test may have put in the folder.
        return contents().filter(QLatin1String(PhotoLocation::kTemporaryPrefix));
    }
};

// isLocalJPEG -------------------------------------------------------------------------------

struct LocalJpegCase {
    const char *name;
    // Builds the file inside the running test, since the folder it goes into does not exist yet
    // when the cases are listed. It returns the path to ask about, which need not exist.
    std::function<QString(PhotoLocationTest &)> make;
    bool expected;
};

class PhotoLocalJpegTest : public PhotoLocationTest, public ::testing::WithParamInterface<LocalJpegCase>
{
};

TEST_P(PhotoLocalJpegTest, ByContentNotByName)
{
    const QString target = GetParam().make(*this);
    EXPECT_EQ(PhotoLocation::isLocalJPEG(target), GetParam().expected);
}

// The first three cases keep the content and change the name, and the PNG does the opposite, so an
// answer based on the extension fails either way. Two bytes FF D8 are too few and FF D8 00 has the
// wrong third byte, so three bytes must match. Lengths are passed explicitly because a zero byte
// would otherwise end the string early.
INSTANTIATE_TEST_SUITE_P(
    Files, PhotoLocalJpegTest,
    ::testing::Values(
        LocalJpegCase{"JPEG named jpg", [](auto &t) { return t.write(plainPhoto()); }, true},
        LocalJpegCase{"JPEG named png", [](auto &t) { return t.write(plainPhoto(), "photo.png"); }, true},
        LocalJpegCase{"JPEG without a name extension", [](auto &t) { return t.write(plainPhoto(), "photo"); },
                      true},
        LocalJpegCase{"PNG named jpg",
                      [](auto &t) {
                          return t.write(QByteArray::fromHex("89504E470D0A1A0A0000000D49484452"),
                                         "photo.jpg");
                      },
                      false},
        LocalJpegCase{"only FF D8", [](auto &t) { return t.write(QByteArray("\xFF\xD8", 2)); }, false},
        LocalJpegCase{"FF D8 then another byte",
                      [](auto &t) { return t.write(QByteArray("\xFF\xD8\x00\xFF", 4)); }, false},
        LocalJpegCase{"empty file", [](auto &t) { return t.write(QByteArray()); }, false},
        LocalJpegCase{"missing file", [](auto &t) { return t.path("missing.jpg"); }, false},
        LocalJpegCase{"folder named jpg",
                      [](auto &t) {
                          QDir(t.directory.path()).mkdir("folder.jpg");
                          return t.path("folder.jpg");
                      },
                      false}),
    [](const auto &info) { return test::nameFromLabel(info.param.name); });

// Opening a FIFO for reading normally waits until somebody opens it for writing, and nobody does
// here. The check therefore has to turn the path down without such a wait.
TEST_F(PhotoLocationTest, AFifoNamedLikeAPhotoIsNoJpegAndNeverBlocks)
{
    test::FifoFixture fifo(path("pipe.jpg"));
    ASSERT_TRUE(fifo.isValid());
    // Starts as the wrong answer, so the last line passes only if the call ran and really returned
    // false.
    bool answer = true;
    EXPECT_TRUE(fifo.returnsPromptly([&] { answer = PhotoLocation::isLocalJPEG(fifo.path()); }));
    EXPECT_FALSE(answer);
}

// Reading a position --------------------------------------------------------------------------

struct ReadCase {
    const char *name;
    // The GPS entries to store; none at all is a case of its own.
    std::vector<TiffIfd::Entry> gps;
    std::optional<GeoCoordinate> expected;
};

// Takes numerators and denominators in turn, so three fractions need six numbers: {33, 1, 52, 1,
// 768, 100} is 33, 52 and 7.68.
TiffIfd::Entry rationals(uint16_t tag, std::vector<int64_t> numbers)
{
    return TiffIfd::Entry::numeric(tag, test::tiffRational, std::move(numbers));
}

TiffIfd::Entry ascii(uint16_t tag, const char *text)
{
    return TiffIfd::Entry::ascii(tag, text);
}

class PhotoLocationReadTest : public PhotoLocationTest, public ::testing::WithParamInterface<ReadCase>
{
};

// Stores the case's entries in a real JPEG and asks for the position twice, from the file and from
// its bytes, since both ways must agree on when there is none.
TEST_P(PhotoLocationReadTest, ReadsTheFourValuesOrNothing)
{
    JpegFixtureBuilder jpeg;
    jpeg.setImage(plainPhoto());
    for (const TiffIfd::Entry &entry : GetParam().gps)
        jpeg.gpsIfd().set(entry);
    const QByteArray bytes = jpeg.build();
    const std::optional<GeoCoordinate> fromFile = PhotoLocation::coordinate(write(bytes));
    const std::optional<GeoCoordinate> fromBytes = PhotoLocation::coordinateFromBytes(bytes);
    EXPECT_EQ(fromFile.has_value(), GetParam().expected.has_value());
    EXPECT_EQ(fromBytes.has_value(), GetParam().expected.has_value());
    // Values are compared only when both sides have one; a mismatch in presence was already
    // reported above, and reading an empty optional would be undefined.
    if (fromFile && GetParam().expected) {
        EXPECT_DOUBLE_EQ(fromFile->latitude, GetParam().expected->latitude);
        EXPECT_DOUBLE_EQ(fromFile->longitude, GetParam().expected->longitude);
        // Exact equality here, without the small tolerance of the lines above: both results come
        // from the same stored fractions.
        EXPECT_EQ(*fromFile, *fromBytes);
    }
}

const std::vector<int64_t> k33 = {33, 1, 52, 1, 768, 100};    // 33° 52' 7.68"
const std::vector<int64_t> k151 = {151, 1, 12, 1, 3348, 100}; // 151° 12' 33.48"
// 52 / 60 is 0.866667 and 7.68 / 3600 is 0.002133, so this is 33.8688; the next one is 151 + 0.2 +
// 0.0093 = 151.2093. The write test below uses the same position in decimal form.
constexpr double k33Degrees = 33.0 + 52.0 / 60.0 + 7.68 / 3600.0;
constexpr double k151Degrees = 151.0 + 12.0 / 60.0 + 33.48 / 3600.0;

// Only the exact texts "S" and "W" turn a value negative; "s" and "South" do not. A missing or
// wrongly typed value among the four drops the whole position, so half a position is never
// returned. The range cases exceed the limit by little: 90° 0' 1" is 90.000278, and 180° 0' 0.01"
// is about 180.0000028, which W makes negative. A zero denominator in the minutes alone is enough
// to refuse.
INSTANTIATE_TEST_SUITE_P(
    Values, PhotoLocationReadTest,
    ::testing::Values(
        ReadCase{"north east",
                 {ascii(1, "N"), rationals(2, k33), ascii(3, "E"), rationals(4, k151)},
                 GeoCoordinate{k33Degrees, k151Degrees}},
        ReadCase{"south west",
                 {ascii(1, "S"), rationals(2, k33), ascii(3, "W"), rationals(4, k151)},
                 GeoCoordinate{-k33Degrees, -k151Degrees}},
        ReadCase{"lower-case references leave the values positive",
                 {ascii(1, "s"), rationals(2, k33), ascii(3, "w"), rationals(4, k151)},
                 GeoCoordinate{k33Degrees, k151Degrees}},
        ReadCase{"other reference texts leave the values positive",
                 {ascii(1, "South"), rationals(2, k33), ascii(3, ""), rationals(4, k151)},
                 GeoCoordinate{k33Degrees, k151Degrees}},
        ReadCase{"latitude without its reference",
                 {rationals(2, k33), ascii(3, "E"), rationals(4, k151)},
                 std::nullopt},
        ReadCase{"no longitude", {ascii(1, "N"), rationals(2, k33), ascii(3, "E")}, std::nullopt},
        ReadCase{"latitude stored as text",
                 {ascii(1, "N"), ascii(2, "33.8"), ascii(3, "E"), rationals(4, k151)},
                 std::nullopt},
        ReadCase{"reference stored as a number",
                 {TiffIfd::Entry::shorts(1, {78}), rationals(2, k33), ascii(3, "E"), rationals(4, k151)},
                 std::nullopt},
        ReadCase{"a zero denominator",
                 {ascii(1, "N"), rationals(2, {33, 1, 52, 0, 0, 1}), ascii(3, "E"), rationals(4, k151)},
                 std::nullopt},
        ReadCase{"latitude past the pole",
                 {ascii(1, "N"), rationals(2, {90, 1, 0, 1, 1, 1}), ascii(3, "E"), rationals(4, k151)},
                 std::nullopt},
        ReadCase{"longitude past the antimeridian",
                 {ascii(1, "N"), rationals(2, k33), ascii(3, "W"), rationals(4, {180, 1, 0, 1, 1, 100})},
                 std::nullopt},
        ReadCase{"no GPS values", {}, std::nullopt}),
    [](const auto &info) { return test::nameFromLabel(info.param.name); });

// Four different reasons for having nothing to read, and each gives an empty result rather than an
// error the caller must handle.
TEST_F(PhotoLocationTest, AFileWithoutExifOrNotAnImageHasNoPosition)
{
    EXPECT_FALSE(PhotoLocation::coordinate(write(plainPhoto())));
    EXPECT_FALSE(PhotoLocation::coordinate(write("plain text", "notes.jpg")));
    EXPECT_FALSE(PhotoLocation::coordinate(path("missing.jpg")));
    EXPECT_FALSE(PhotoLocation::coordinateFromBytes(QByteArray()));
}

// The verified write ---------------------------------------------------------------------------

TEST_F(PhotoLocationTest, AWrittenPositionReadsBackWithItsReferences)
{
    // The photo starts without Exif, so the position found afterwards can only come from the
    // write.
    const QString photo = write(plainPhoto());
    ASSERT_TRUE(PhotoLocation::write(-33.8688, 151.2093, photo).ok());
    const auto position = PhotoLocation::coordinate(photo);
    ASSERT_TRUE(position);
    // Degrees are stored as fractions and come back rounded, hence a tolerance of a millionth of a
    // degree, about 11 cm of latitude.
    EXPECT_LT(std::fabs(position->latitude - -33.8688), 0.000001);
    EXPECT_LT(std::fabs(position->longitude - 151.2093), 0.000001);
    // Looks at the stored texts as well, because the sign lives there: -33.8688 is kept as a
    // positive value with "S", and 151.2093 goes with "E".
    const auto properties = ExifPropertyReader::readFile(photo);
    ASSERT_TRUE(properties);
    EXPECT_EQ(ExifProperties::find(properties->gps, "GPSLatitudeRef")->textValue(), QStringLiteral("S"));
    EXPECT_EQ(ExifProperties::find(properties->gps, "GPSLongitudeRef")->textValue(), QStringLiteral("E"));
}

struct SuccessCase {
    const char *name;
    // A function, so the image is encoded when the test runs and not while the cases are being
    // listed.
    std::function<QByteArray()> photo;
};

class PhotoLocationWriteTest : public PhotoLocationTest, public ::testing::WithParamInterface<SuccessCase>
{
};

// Covers a whole successful write: new bytes, new inode, old permissions, no leftover, every step
// reported once and in order, and an unchanged recipe.
TEST_P(PhotoLocationWriteTest, ReplacesThePhotoByItsVerifiedCopy)
{
    const QByteArray old = GetParam().photo();
    const QString photo = write(old);
    ASSERT_EQ(::chmod(QFile::encodeName(photo).constData(), 0664),
              0); // wider than open() gives under umask 022
    // Taken before the write, since afterwards the path leads to another file.
    const ino_t oldInode = inode(photo);

    RecordingObserver observer;
    const auto result = PhotoLocationWrite::run(48.8584, 2.2945, photo, &observer);
    ASSERT_TRUE(result.ok()) << qPrintable(result.error().description());

    // The expected bytes are computed from the old ones with the same writer, so the file must
    // hold exactly the rebuilt photo and not merely one with a readable position.
    EXPECT_EQ(readAll(photo), *JpegGpsWriter::insertingGPS(old, 48.8584, 2.2945));
    EXPECT_NE(inode(photo), oldInode); // the former temporary file
    struct stat status {
    };
    ASSERT_EQ(::stat(QFile::encodeName(photo).constData(), &status), 0);
    // The mask drops the file type bits that st_mode also carries and leaves the permission bits.
    // A copy that kept its creation mode would show 0644 at most under umask 022.
    EXPECT_EQ(status.st_mode & 07777, 0664u);
    EXPECT_EQ(contents(), QStringList{"photo.jpg"});
    std::vector<Step> all;
    // Steps are numbered from 1 without gaps up to kStepCount. A new step must keep to that, or
    // this list no longer matches what the observer hears.
    for (int step = 1; step <= PhotoLocationWrite::kStepCount; ++step)
        all.push_back(Step(step));
    EXPECT_EQ(observer.steps, all);
    // Holds for the path given with the last step, when the copy has had its name in the photo's
    // folder. At an earlier step an unnamed copy is reached by a different path, as the copy kind
    // test shows.
    EXPECT_TRUE(observer.temporaryPath.startsWith(directory.path() + "/.mirvak-location-"));
    // The name carries an upper-case UUID between the prefix and the extension, in groups of 8, 4,
    // 4, 4 and 12 digits.
    EXPECT_TRUE(
        QFileInfo(observer.temporaryPath)
            .fileName()
            .contains(QRegularExpression(
                "^\\.mirvak-location-[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\.jpg$")))
        << qPrintable(observer.temporaryPath);

    const auto oldRecipe = OMRecipeJPEG::fromData(span(old));
    const QByteArray now = readAll(photo);
    // The plain photo has no recipe to keep, so this comparison applies only to photos whose
    // recipe could be read before the write.
    if (oldRecipe) {
        const auto newRecipe = OMRecipeJPEG::fromData(span(now));
        ASSERT_TRUE(newRecipe.ok());
        EXPECT_EQ(*newRecipe, *oldRecipe);
    }
}

INSTANTIATE_TEST_SUITE_P(Photos, PhotoLocationWriteTest,
                         ::testing::Values(SuccessCase{"without Exif", plainPhoto},
                                           SuccessCase{"with a recipe", recipePhoto},
                                           SuccessCase{"big endian with an old position",
                                                       [] {
                                                           // Differs from the other two in byte order and
                                                           // already holds half a position: a southern latitude
                                                           // and no longitude. The new latitude is a northern
                                                           // one, so the write must deal with the old "S" as
                                                           // well.
                                                           JpegFixtureBuilder jpeg(
                                                               test::RecipeFixture::monochromeRecipe());
                                                           jpeg.exif.order = test::ByteOrder::big;
                                                           jpeg.gpsIfd().set(ascii(1, "S"));
                                                           jpeg.gpsIfd().set(rationals(2, k33));
                                                           return jpeg.build();
                                                       }}),
                         [](const auto &info) { return test::nameFromLabel(info.param.name); });

struct RefusalCase {
    const char *name;
    // Makes the target in the test's folder and returns the path handed to the write, which for
    // the link case is not the photo itself.
    std::function<QString(PhotoLocationTest &)> target;
    double latitude;
    double longitude;
    Step lastStep; // the last step that passed
};

class PhotoLocationRefusalTest : public PhotoLocationTest, public ::testing::WithParamInterface<RefusalCase>
{
};

// The cases share one error and one text, so the last step passed is what shows that the intended
// check refused, and not an earlier one.
TEST_P(PhotoLocationRefusalTest, RefusedBeforeAnythingIsWritten)
{
    const RefusalCase &c = GetParam();
    const QString target = c.target(*this);
    const QStringList before = contents();
    // Reading follows a link, so for that case this also guards the photo behind it.
    const QByteArray bytes = readAll(target);

    RecordingObserver observer;
    const auto result = PhotoLocationWrite::run(c.latitude, c.longitude, target, &observer);
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error(), WriteError::of(LocationError::invalidSource));
    EXPECT_EQ(result.error().description(), QString::fromUtf8(kInvalidSource));
    EXPECT_EQ(observer.lastStep(), c.lastStep);
    EXPECT_EQ(contents(), before);
    EXPECT_EQ(readAll(target), bytes);
}

// The last steps show the order of the checks: the kind of file first, then the coordinate, then
// the content. A link is refused although it leads to a good JPEG, and a PNG gets past the
// coordinate check before its content gives it away.
INSTANTIATE_TEST_SUITE_P(
    Targets, PhotoLocationRefusalTest,
    ::testing::Values(RefusalCase{"symbolic link to a JPEG",
                                  [](auto &t) {
                                      const QString photo = t.write(plainPhoto());
                                      QFile::link(photo, t.path("link.jpg"));
                                      return t.path("link.jpg");
                                  },
                                  10, 10, Step::attributes},
                      RefusalCase{"folder",
                                  [](auto &t) {
                                      QDir(t.directory.path()).mkdir("album.jpg");
                                      return t.path("album.jpg");
                                  },
                                  10, 10, Step::attributes},
                      RefusalCase{"PNG named jpg",
                                  [](auto &t) {
                                      return t.write(QByteArray::fromHex("89504E470D0A1A0A0000000D49484452"),
                                                     "x.jpg");
                                  },
                                  10, 10, Step::coordinate},
                      RefusalCase{"latitude 91", [](auto &t) { return t.write(plainPhoto()); }, 91, 10,
                                  Step::regularFile},
                      RefusalCase{"longitude -181", [](auto &t) { return t.write(plainPhoto()); }, 10, -181,
                                  Step::regularFile},
                      RefusalCase{"latitude not a number", [](auto &t) { return t.write(plainPhoto()); },
                                  std::nan(""), 10, Step::regularFile}),
    [](const auto &info) { return test::nameFromLabel(info.param.name); });

// The same refusal through the public entry point, which takes no observer.
TEST_F(PhotoLocationTest, APhotoThatIsNotAJpegByContentIsRefused)
{
    const QString png = write(QByteArray::fromHex("89504E470D0A1A0A0000000D49484452"), "fake.jpg");
    const auto result = PhotoLocation::write(10, 10, png);
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error(), WriteError::of(LocationError::invalidSource));
    EXPECT_EQ(contents(), QStringList{"fake.jpg"});
}

// A missing file is reported with the system's own error and not as an invalid source, so the user
// reads why the path failed.
TEST_F(PhotoLocationTest, AMissingFileGivesTheSystemsError)
{
    const auto result = PhotoLocation::write(10, 10, path("missing.jpg"));
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error(), WriteError::system(ENOENT));
    EXPECT_EQ(result.error().description(), qt_error_string(ENOENT));
    EXPECT_TRUE(contents().isEmpty());
}

// Two Exif segments in one JPEG are more than the writer will rework. It fails on the bytes in
// memory, after the photo was read and before a temporary file exists.
TEST_F(PhotoLocationTest, AJpegTheWriterCannotReworkFailsBeforeAnyFileIsMade)
{
    const QByteArray block = GpsFixtures::tiffBlock(test::ByteOrder::little, 0);
    const QString photo = write(GpsFixtures::jpeg({GpsFixtures::exif(block), GpsFixtures::exif(block)}));
    RecordingObserver observer;
    const auto result = PhotoLocationWrite::run(10, 10, photo, &observer);
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error(), WriteError::of(LocationError::metadata));
    EXPECT_EQ(result.error().description(), QStringLiteral("無法寫入位置資料。"));
    EXPECT_EQ(observer.lastStep(), Step::readPhoto);
    EXPECT_EQ(contents(), QStringList{"photo.jpg"});
}

TEST_F(PhotoLocationTest, APhotoOverTheSizeLimitFailsWithFileTooLarge)
{
    // A sparse file: one byte over 1 GiB costs no disk space.
    const QString photo = write(QByteArray("\xFF\xD8\xFF\xE0", 4));
    // One byte past the maximum, the smallest size to be refused. The four bytes written above
    // stay at the front, so the file still counts as a JPEG and it is the size that stops the
    // write.
    ASSERT_EQ(::truncate(QFile::encodeName(photo).constData(), PhotoLocation::kMaximumFileBytes + 1), 0);
    RecordingObserver observer;
    const auto result = PhotoLocationWrite::run(10, 10, photo, &observer);
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error(), WriteError::system(EFBIG));
    EXPECT_EQ(result.error().description(), qt_error_string(EFBIG));
    // The JPEG check has passed but the photo has not been read, so the size is judged before a
    // gigabyte goes into memory.
    EXPECT_EQ(observer.lastStep(), Step::localJPEG);
    EXPECT_EQ(contents(), QStringList{"photo.jpg"});
}

struct VerificationCase {
    const char *name;
    std::function<QByteArray()> photo;
    // Gets the observer before the run and may set actions on it. Cases that leave it alone fail
    // because of the photo itself.
    std::function<void(RecordingObserver &)> interfere;
    Step lastPassed; // the check after this step failed
};

class PhotoLocationVerificationTest : public PhotoLocationTest,
                                      public ::testing::WithParamInterface<VerificationCase>
{
};

// Whichever check fails, the result is the same: the verification error, the old bytes and no copy
// left. Only the last step passed tells the checks apart.
TEST_P(PhotoLocationVerificationTest, AFailedCheckLeavesThePhotoUntouched)
{
    const QByteArray old = GetParam().photo();
    const QString photo = write(old);
    RecordingObserver observer;
    GetParam().interfere(observer);
    const auto result = PhotoLocationWrite::run(-1.5, 2.5, photo, &observer);
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error(), WriteError::of(LocationError::verification));
    EXPECT_EQ(result.error().description(), QStringLiteral("位置或配方資料驗證失敗，原始檔案未更改。"));
    EXPECT_EQ(observer.lastStep(), GetParam().lastPassed);
    EXPECT_EQ(readAll(photo), old);
    EXPECT_EQ(contents(), QStringList{"photo.jpg"});
}

// A photo whose IFD0 holds `entries` entries (the Exif pointer and SHORT fillers), with or without
// the recipe fixture's maker note.
QByteArray photoWithIfd0Entries(int entries, bool recipe)
{
    JpegFixtureBuilder jpeg;
    jpeg.setImage(plainPhoto());
    // Without a maker note there is no recipe to compare, so the position check is the one that
    // has to fail.
    if (!recipe)
        jpeg.exifIfd().remove(JpegFixtureBuilder::makerNoteTag);
    // The condition counts what the IFD holds and not the rounds, so entries already there are
    // part of the total.
    for (int i = 0; int(jpeg.ifd0().entries.size()) < entries; ++i)
        jpeg.ifd0().set(TiffIfd::Entry::shorts(uint16_t(0x0100 + i), {1}));
    return jpeg.build();
}

// A recipe photo just under the recipe reader's size limit, which the new segment pushes over it.
QByteArray recipePhotoAtTheReadersLimit()
{
    JpegFixtureBuilder jpeg;
    jpeg.setImage(plainPhoto());
    // The photo must itself stay within the limit so that its recipe can be read beforehand. It
    // has 100 bytes to spare and the new segment takes more, so the recipe reader gives up only on
    // the rebuilt file.
    jpeg.padToSize(OMRecipeJPEG::kMaximumDataSize - 100);
    return jpeg.build();
}

// The path may be one under /proc/self/fd, which opens the unnamed copy like an ordinary file. The
// function returns void because ASSERT needs that; a failed ASSERT leaves only this helper and not
// the test.
void appendToTemporary(const QString &temporary, const QByteArray &bytes)
{
    QFile file(temporary);
    ASSERT_TRUE(file.open(QIODevice::Append));
    file.write(bytes);
}

// Changes the content and keeps the length, so comparing sizes alone would not notice.
void flipLastByte(const QString &temporary)
{
    QFile file(temporary);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    const qint64 last = file.size() - 1;
    file.seek(last);
    const char byte = file.read(1).at(0);
    // Reading moved the position past the last byte; without going back, the write would add a
    // byte instead of replacing one.
    file.seek(last);
    // Exclusive or with 1 always gives a different byte, for example D9 becomes D8.
    file.write(QByteArray(1, char(byte ^ 0x01)));
}

// The first three cases spoil the copy, so reading it back fails at once. In the fourth the bytes
// are as written, but 256 entries plus the new GPS pointer make 257 and no position is found. In
// the last one the position reads back too, and only the recipe check is left to fail.
INSTANTIATE_TEST_SUITE_P(
    Checks, PhotoLocationVerificationTest,
    ::testing::Values(
        VerificationCase{"the copy grew after it was written", recipePhoto,
                         [](RecordingObserver &o) {
                             o.actions[Step::writeTemporary] = [](auto &t) { appendToTemporary(t, "x"); };
                         },
                         Step::writeTemporary},
        VerificationCase{"one byte of the copy changed", plainPhoto,
                         [](RecordingObserver &o) { o.actions[Step::writeTemporary] = flipLastByte; },
                         Step::writeTemporary},
        VerificationCase{"the copy was emptied", plainPhoto,
                         [](RecordingObserver &o) {
                             // Truncating through the path leaves the writer's open descriptor
                             // valid, so only the verification can notice the loss.
                             o.actions[Step::writeTemporary] = [](auto &t) { QFile(t).resize(0); };
                         },
                         Step::writeTemporary},
        VerificationCase{"the position does not read back from an IFD0 of 257 entries",
                         [] { return photoWithIfd0Entries(256, false); }, [](RecordingObserver &) {},
                         Step::readBack},
        VerificationCase{"the rebuilt file is over the recipe reader's limit", recipePhotoAtTheReadersLimit,
                         [](RecordingObserver &) {}, Step::position}),
    [](const auto &info) { return test::nameFromLabel(info.param.name); });

// The other side of the limit above: 255 entries plus the GPS pointer make 256, which still reads
// back, with a recipe and without.
TEST_F(PhotoLocationTest, AnIfd0OfUpTo256EntriesAfterTheRewriteIsWritten)
{
    for (const bool recipe : {false, true}) {
        const QString photo = write(photoWithIfd0Entries(255, recipe));
        const auto result = PhotoLocation::write(1, 2, photo);
        EXPECT_TRUE(result.ok()) << qPrintable(result.error().description());
    }
}

// A big-endian Exif block whose maker note starts at byte 6, so that its header's first two
// letters ("OM") are also the low half of the IFD0 position (0x4F4D). The writer must change those
// four bytes, so the recipe no longer reads back and the write is refused.
QByteArray photoWithMakerNoteOnTheIfd0Position()
{
    // The block is put together by hand because the maker note has to overlap the header.
    JpegFixtureBuilder fixture;
    const QByteArray makerNote = fixture.makerNote().serialise();
    // Appends the high byte first, as the "MM" order demands; be32 builds on it with the high half
    // first.
    const auto be16 = [](QByteArray &out, uint16_t value) {
        out.append(char(value >> 8));
        out.append(char(value & 0xFF));
    };
    const auto be32 = [&](QByteArray &out, uint32_t value) {
        be16(out, uint16_t(value >> 16));
        be16(out, uint16_t(value & 0xFFFF));
    };
    // Byte order, the number 42 and the upper half of the IFD0 position, which is zero. The maker
    // note appended next supplies the lower half with its letters "OM". The length is given
    // because the text contains zero bytes.
    QByteArray block("MM\0\x2A\0\0", 6);
    block.append(makerNote);
    const uint32_t ifd0 = 0x4F4D;
    // A longer maker note would run into IFD0 and make the padding below negative. It throws
    // because a function returning bytes cannot use ASSERT.
    if (block.size() > qsizetype(ifd0))
        throw std::logic_error("maker note too long");
    // Zeros fill the gap so that IFD0 starts exactly at 0x4F4D, which is byte 20301 of the block.
    block.append(qsizetype(ifd0) - block.size(), '\0');
    // IFD0 with one entry takes 2 bytes for the count, 12 for the entry and 4 for the next
    // position, so the Exif IFD follows 18 bytes later, at 20319.
    const uint32_t exifIfd = ifd0 + 18;
    be16(block, 1); // IFD0: the Exif pointer
    be16(block, JpegFixtureBuilder::exifIfdTag);
    // TIFF type 4 is a 32-bit number; one of them fits into the entry itself, so the position
    // stands there directly.
    be16(block, 4);
    be32(block, 1);
    be32(block, exifIfd);
    be32(block, 0);
    be16(block, 1); // Exif IFD: the maker note at 6
    be16(block, JpegFixtureBuilder::makerNoteTag);
    // TIFF type 7 is untyped bytes, so the count is the maker note's length, and the value is its
    // position from the start of the block.
    be16(block, 7);
    be32(block, uint32_t(makerNote.size()));
    be32(block, 6);
    be32(block, 0);
    // The start marker, then the Exif segment, then the plain photo without its own start marker,
    // which would otherwise appear twice.
    return QByteArray("\xFF\xD8", 2) + GpsFixtures::exif(block) + plainPhoto().mid(2);
}

// First shows that the trap works: the recipe reads from the old photo, the writer succeeds, and
// the recipe no longer reads from its result. Only then does a refused write prove that the recipe
// check caught it.
TEST_F(PhotoLocationTest, ARecipeThatLiesOnTheIfd0PositionIsNotWrittenOver)
{
    const QByteArray old = photoWithMakerNoteOnTheIfd0Position();
    ASSERT_TRUE(OMRecipeJPEG::fromData(span(old)).ok());
    const auto rebuilt = JpegGpsWriter::insertingGPS(old, 1, 2);
    ASSERT_TRUE(rebuilt.ok());
    EXPECT_FALSE(OMRecipeJPEG::fromData(span(*rebuilt)).ok());

    const QString photo = write(old);
    RecordingObserver observer;
    const auto result = PhotoLocationWrite::run(1, 2, photo, &observer);
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error(), WriteError::of(LocationError::verification));
    // The new position did read back, so without the recipe check this photo would have been
    // replaced.
    EXPECT_EQ(observer.lastStep(), Step::position);
    EXPECT_EQ(readAll(photo), old);
    EXPECT_EQ(contents(), QStringList{"photo.jpg"});
}

struct ChangeCase {
    const char *name;
    // Plays the other program: it gets the photo's path and its bytes before the change.
    std::function<void(const QString &photo, const QByteArray &old)> change;
    std::function<QByteArray(const QByteArray &old)> left; // what the photo then holds
};

class PhotoLocationChangeTest : public PhotoLocationTest, public ::testing::WithParamInterface<ChangeCase>
{
};

// What the other program left must survive, even though the verified copy is ready by then.
TEST_P(PhotoLocationChangeTest, AChangeDuringTheWriteIsLeftAsTheOtherProgramMadeIt)
{
    const QByteArray old = recipePhoto();
    const QString photo = write(old);
    RecordingObserver observer;
    // After the copy was read back and before it takes the photo's place, so the write must look
    // at the photo again to notice. The captured variables outlive the run.
    observer.actions[Step::readBack] = [&](const QString &) { GetParam().change(photo, old); };
    const auto result = PhotoLocationWrite::run(1, 2, photo, &observer);
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error(), WriteError::of(LocationError::changed));
    EXPECT_EQ(result.error().description(), QStringLiteral("相片在儲存期間已被更改，請重新開啟後再試。"));
    EXPECT_EQ(readAll(photo), GetParam().left(old));
    // Giving up because of a change must clear away the copy like other failures do.
    EXPECT_TRUE(leftovers().isEmpty());
}

// The two cases defeat opposite shortcuts. Three bytes overwritten in place keep the inode and the
// size, so only the content or the times can tell. Another file with equal bytes keeps the
// content, so only the file's identity can.
INSTANTIATE_TEST_SUITE_P(
    Changes, PhotoLocationChangeTest,
    ::testing::Values(ChangeCase{"same file, new bytes",
                                 [](const QString &photo, const QByteArray &old) {
                                     QFile file(photo);
                                     ASSERT_TRUE(file.open(QIODevice::ReadWrite));
                                     file.seek(old.size() - 3);
                                     file.write("new");
                                 },
                                 [](const QByteArray &old) { return old.left(old.size() - 3) + "new"; }},
                      ChangeCase{"replaced by another file with equal bytes",
                                 [](const QString &photo, const QByteArray &old) {
                                     // Written under a second name and then renamed over the
                                     // photo, as many programs save. Both names are in one folder,
                                     // and rename leaves nothing under the second one.
                                     const QString other = photo + ".other";
                                     ASSERT_TRUE(test::writeFile(other, old));
                                     ASSERT_EQ(::rename(QFile::encodeName(other).constData(),
                                                        QFile::encodeName(photo).constData()),
                                               0);
                                 },
                                 [](const QByteArray &old) { return old; }}),
    [](const auto &info) { return test::nameFromLabel(info.param.name); });

struct FaultCase {
    const char *name;
    Operation operation;
    // The errno the observer hands in, expected back unchanged in the result.
    int code;
};

class PhotoLocationFaultTest : public PhotoLocationTest, public ::testing::WithParamInterface<FaultCase>
{
};

// Each case fails one operation. The code must come out as it went in, not turned into one of the
// location errors, and the folder must look as before.
TEST_P(PhotoLocationFaultTest, ASystemErrorIsPassedOnAndTheTemporaryFileRemoved)
{
    const QByteArray old = recipePhoto();
    const QString photo = write(old);
    RecordingObserver observer;
    // Stays set for the whole run, so a second attempt to create the copy meets the same error.
    observer.fault = {GetParam().operation, GetParam().code};
    const auto result = PhotoLocationWrite::run(1, 2, photo, &observer);
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error(), WriteError::system(GetParam().code));
    EXPECT_EQ(result.error().description(), qt_error_string(GetParam().code));
    EXPECT_FALSE(result.error().description().isEmpty());
    EXPECT_EQ(readAll(photo), old);
    EXPECT_EQ(contents(), QStringList{"photo.jpg"});
}

// Goes through the operations from making the copy to renaming it, so cleaning up is tried with no
// copy yet, with an unfinished one and with a complete one. The link case needs a temporary folder
// whose file system can make unnamed files.
INSTANTIATE_TEST_SUITE_P(
    Faults, PhotoLocationFaultTest,
    ::testing::Values(FaultCase{"no permission to create", Operation::createTemporary, EACCES},
                      FaultCase{"read-only file system", Operation::createTemporary, EROFS},
                      FaultCase{"permissions not set", Operation::setPermissions, EPERM},
                      FaultCase{"truncate fails", Operation::truncate, EIO},
                      FaultCase{"volume full", Operation::write, ENOSPC},
                      FaultCase{"sync fails", Operation::sync, EIO},
                      FaultCase{"close fails", Operation::close, EDQUOT},
                      FaultCase{"the unnamed copy cannot be linked in", Operation::link, EMLINK},
                      FaultCase{"rename fails", Operation::rename, EXDEV}),
    [](const auto &info) { return test::nameFromLabel(info.param.name); });

TEST_F(PhotoLocationTest, AFileThatAlreadyHasTheTemporaryNameIsNeitherUsedNorRemoved)
{
    const QByteArray old = plainPhoto();
    const QString photo = write(old);
    RecordingObserver observer;
    QString theirs;
    // Puts the file there after the name was chosen and before the copy gets it; the random name
    // cannot be known earlier.
    observer.actions[Step::temporaryName] = [&](const QString &temporary) {
        theirs = temporary;
        test::writeFile(temporary, "theirs");
    };
    const auto result = PhotoLocationWrite::run(1, 2, photo, &observer);
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error(), WriteError::system(EEXIST));
    EXPECT_EQ(readAll(theirs), QByteArray("theirs"));
    // Their file is still there, so the cleanup removes only what the write made itself. The extra
    // parentheses keep the comma in the braces from splitting the macro's arguments.
    EXPECT_EQ(contents(), (QStringList{QFileInfo(theirs).fileName(), "photo.jpg"}));
    EXPECT_EQ(readAll(photo), old);
}

// A link at the chosen name must count as a name already taken. Following it would put the photo's
// bytes into the file it leads to.
TEST_F(PhotoLocationTest, ASymbolicLinkAtTheTemporaryNameIsNotFollowed)
{
    const QByteArray old = plainPhoto();
    const QString photo = write(old);
    const QString victim = write("victim", "victim.txt");
    RecordingObserver observer;
    observer.actions[Step::temporaryName] = [&](const QString &temporary) { QFile::link(victim, temporary); };
    const auto result = PhotoLocationWrite::run(1, 2, photo, &observer);
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error(), WriteError::system(EEXIST));
    EXPECT_EQ(readAll(victim), QByteArray("victim"));
    EXPECT_EQ(readAll(photo), old);
}

// Where the folder's file system makes no unnamed files, the copy is named from its creation on.
struct CopyKindCase {
    const char *name;
    int unnamedRefusal; // the errno the unnamed copy fails with, 0 when it is made
    // Whether the copy shows up in the folder while it is being written.
    bool named;
};

class PhotoLocationCopyKindTest : public PhotoLocationTest, public ::testing::WithParamInterface<CopyKindCase>
{
};

// Both kinds must end the same way in bytes, permissions, owner and an otherwise empty folder;
// they differ only while the copy is being written.
TEST_P(PhotoLocationCopyKindTest, TheCopyHasANameOnlyWhereUnnamedFilesAreRefused)
{
    const QByteArray old = recipePhoto();
    const QString photo = write(old);
    ASSERT_EQ(::chmod(QFile::encodeName(photo).constData(), 0640), 0);

    // Overrides the failure hook so that only the first creation is refused, which a fixed fault
    // cannot express, and counts how often creation is asked for.
    struct RefusingObserver : RecordingObserver {
        int refusal = 0;
        int creates = 0;
        int failure(Operation operation) override
        {
            if (operation != Operation::createTemporary)
                return 0;
            // The first request is the unnamed copy. A refusal of 0 leaves it to the real system,
            // and the second request, for the named copy, always goes ahead.
            return ++creates == 1 ? refusal : 0;
        }
    } observer;
    observer.refusal = GetParam().unnamedRefusal;
    QStringList whileWritten;
    QString reachedAs;
    // Looks at the folder when the copy is complete but not yet in the photo's place, the last
    // moment when the two kinds differ visibly.
    observer.actions[Step::writeTemporary] = [&](const QString &temporary) {
        whileWritten = contents();
        reachedAs = temporary;
    };
    const auto result = PhotoLocationWrite::run(1, 2, photo, &observer);
    ASSERT_TRUE(result.ok()) << qPrintable(result.error().description());

    // Two requests mean the unnamed attempt was refused and a named one followed; one means the
    // first attempt was kept.
    EXPECT_EQ(observer.creates, GetParam().named ? 2 : 1);
    if (GetParam().named) {
        ASSERT_EQ(whileWritten.size(), 2) << qPrintable(whileWritten.join(' '));
        // The copy comes first in the list because its name starts with a dot.
        EXPECT_TRUE(PhotoLocationLeftovers::isCopyName(QFile::encodeName(whileWritten.at(0))))
            << qPrintable(whileWritten.join(' '));
        EXPECT_EQ(reachedAs, directory.filePath(whileWritten.at(0)));
    } else {
        EXPECT_EQ(whileWritten, QStringList{"photo.jpg"});
        // A file without a name can be reached only through the process's open descriptor, so that
        // is the path the observer is given.
        EXPECT_TRUE(reachedAs.startsWith("/proc/self/fd/")) << qPrintable(reachedAs);
    }
    EXPECT_EQ(readAll(photo), *JpegGpsWriter::insertingGPS(old, 1, 2));
    EXPECT_EQ(contents(), QStringList{"photo.jpg"});
    struct stat status {
    };
    ASSERT_EQ(::stat(QFile::encodeName(photo).constData(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0640u);
    EXPECT_EQ(status.st_uid, ::geteuid());
}

// Three different errors mean that unnamed files are not to be had, and each must lead to the
// named copy. The first case injects nothing, so it passes only where the temporary folder's file
// system supports them.
INSTANTIATE_TEST_SUITE_P(Kinds, PhotoLocationCopyKindTest,
                         ::testing::Values(CopyKindCase{"unnamed copy", 0, false},
                                           CopyKindCase{"not supported", EOPNOTSUPP, true},
                                           CopyKindCase{"an old kernel takes it for a folder", EISDIR, true},
                                           CopyKindCase{"invalid flags", EINVAL, true}),
                         [](const auto &info) { return test::nameFromLabel(info.param.name); });

// The refusal of the unnamed copy is only a reason to try again; the error to report is that of
// the second attempt.
TEST_F(PhotoLocationTest, AFailedNamedCopyAfterARefusedUnnamedOneIsPassedOn)
{
    const QByteArray old = plainPhoto();
    const QString photo = write(old);
    struct Observer : RecordingObserver {
        int creates = 0;
        int failure(Operation operation) override
        {
            // EOPNOTSUPP for the first creation, ENOSPC for later ones, so the result shows which
            // of the two was passed on.
            return operation == Operation::createTemporary ? (++creates == 1 ? EOPNOTSUPP : ENOSPC) : 0;
        }
    } observer;
    const auto result = PhotoLocationWrite::run(1, 2, photo, &observer);
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error(), WriteError::system(ENOSPC));
    EXPECT_EQ(readAll(photo), old);
    EXPECT_EQ(contents(), QStringList{"photo.jpg"});
}

TEST_F(PhotoLocationTest, TheBackgroundWritePostsTheChangeOnlyAfterSuccess)
{
    PhotoLocationNotifier notifier;
    // Connected before either write, or a signal sent by the refused one would be missed.
    QSignalSpy changes(&notifier, &PhotoLocationNotifier::locationChanged);
    const QString photo = write(plainPhoto());

    // Latitude 95 is out of range. This runs first so that a count of zero can only mean that no
    // signal was sent for it.
    const auto refused = test::awaitTask(PhotoLocation::writeInBackground(95, 0, photo, &notifier));
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(changes.count(), 0);

    const auto written = test::awaitTask(PhotoLocation::writeInBackground(12.5, -7.25, photo, &notifier));
    ASSERT_TRUE(written.ok());
    // Checked as soon as the task is done, so the signal must have arrived by then, and only once.
    ASSERT_EQ(changes.count(), 1);
    // The first argument of the first signal: listeners are told which photo changed.
    EXPECT_EQ(changes.front().front().toString(), photo);
    const auto position = test::awaitTask(PhotoLocation::coordinateInBackground(photo));
    ASSERT_TRUE(position);
    EXPECT_NEAR(position->longitude, -7.25, 0.000001);
}

// The limits themselves are valid and a millionth of a degree beyond them is not. NaN needs its
// own cases for both fields, because each comparison with it is false and a test for "too large or
// too small" would let it through.
TEST(GeoCoordinateTest, ValidWithinTheRangesBothEndsIncluded)
{
    EXPECT_TRUE((GeoCoordinate{90, 180}).isValid());
    EXPECT_TRUE((GeoCoordinate{-90, -180}).isValid());
    EXPECT_TRUE((GeoCoordinate{0, 0}).isValid());
    EXPECT_FALSE((GeoCoordinate{90.000001, 0}).isValid());
    EXPECT_FALSE((GeoCoordinate{0, -180.000001}).isValid());
    EXPECT_FALSE((GeoCoordinate{std::nan(""), 0}).isValid());
    EXPECT_FALSE((GeoCoordinate{0, std::nan("")}).isValid());
    EXPECT_FALSE((GeoCoordinate{0, INFINITY}).isValid());
}

} // namespace
} // namespace mirvak
