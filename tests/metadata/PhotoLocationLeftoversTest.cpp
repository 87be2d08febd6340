// The removal of copies that killed location writes left beside photos: exactly the copies' name
// form, regular files only, older than a minute; everything else in the folder stays.
#include "metadata/PhotoLocationLeftovers.h"
#include "metadata/ExifPropertyReader.h"
#include "metadata/PhotoLocation.h"

#include "support/ImageFixtures.h"
#include "support/TestNames.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <fcntl.h>
#include <sys/stat.h>

namespace mirvak {
namespace {

using namespace std::chrono_literals;

// Tries the name check on near misses of a valid name, then the removal on a folder of look-alikes
// with set ages, and last a real location write, which must do the same clean-up. Ages count back
// from one time point held by the fixture and passed to removeStale, so the limit is tested to the
// second without waiting. The write is given no time, so its test uses ages far from the limit.
constexpr const char *kCopy = ".mirvak-location-0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0.jpg";

// Ties making a name to recognising it: what newName returns must pass isCopyName. Two calls in a
// row must also differ, so that two copies in one folder do not share a name.
TEST(PhotoLocationLeftoversTest, NewNamesHaveTheCopiesForm)
{
    const QString first = PhotoLocationLeftovers::newName();
    EXPECT_TRUE(PhotoLocationLeftovers::isCopyName(first.toLatin1())) << qPrintable(first);
    EXPECT_NE(PhotoLocationLeftovers::newName(), first);
}

// `name` is a label that becomes part of the test's name, `fileName` is the input and `copy` the
// expected answer.
struct NameCase {
    const char *name;
    const char *fileName;
    bool copy;
};

class PhotoLocationCopyNameTest : public ::testing::TestWithParam<NameCase>
{
};

TEST_P(PhotoLocationCopyNameTest, OnlyTheExactFormIsACopy)
{
    EXPECT_EQ(PhotoLocationLeftovers::isCopyName(GetParam().fileName), GetParam().copy);
}

// The form is the prefix, upper-case hexadecimal groups of 8, 4, 4, 4 and 12 digits, and the
// suffix. The moved hyphen makes the first groups 9 and 3, which keeps the length and the digit
// count, so neither of these alone could reject it. The trailing tilde shows that the match must
// reach the end of the name.
INSTANTIATE_TEST_SUITE_P(
    Names, PhotoLocationCopyNameTest,
    ::testing::Values(
        NameCase{"the form", kCopy, true},
        NameCase{"lower-case digits", ".mirvak-location-0f1e2d3c-4b5a-6978-8796-a5b4c3d2e1f0.jpg", false},
        NameCase{"a letter past F", ".mirvak-location-0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1G0.jpg", false},
        NameCase{"a hyphen moved", ".mirvak-location-0F1E2D3C4-B5A-6978-8796-A5B4C3D2E1F0.jpg", false},
        NameCase{"one digit short", ".mirvak-location-0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F.jpg", false},
        NameCase{"one digit more", ".mirvak-location-0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F00.jpg", false},
        NameCase{"braces", ".mirvak-location-{0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0}.jpg", false},
        NameCase{"without the dot", "mirvak-location-0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0.jpg", false},
        NameCase{"another suffix", ".mirvak-location-0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0.jpeg", false},
        NameCase{"upper-case suffix", ".mirvak-location-0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0.JPG", false},
        NameCase{"a trailing tilde", ".mirvak-location-0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0.jpg~", false},
        NameCase{"the prefix alone", ".mirvak-location-.jpg", false},
        NameCase{"a photo", "photo.jpg", false}),
    [](const auto &info) { return test::nameFromLabel(info.param.name); });

// Sorts as contents() does, so a comparison of the two does not depend on the order in which names
// are given or listed.
QStringList sorted(std::initializer_list<const char *> names)
{
    QStringList list;
    for (const char *name : names)
        list << QString::fromLatin1(name);
    list.sort();
    return list;
}

struct PhotoLocationStaleCopyTest : ::testing::Test {
    QTemporaryDir directory;
    // Taken once per test, so ages set at different moments share one reference and stay exact to
    // the second.
    std::chrono::system_clock::time_point now = std::chrono::system_clock::now();

    QString path(const char *name) const { return directory.filePath(QString::fromLatin1(name)); }
    // The returned array is a temporary that lives to the end of the full expression, so its
    // constData() may be passed straight to a system call but not kept.
    QByteArray encoded(const char *name) const { return QFile::encodeName(path(name)); }
    // Sets the modification time of `name` (itself, not what a link points to) to `ago` before `now`.
    void age(const char *name, std::chrono::seconds ago) const
    {
        // timespec wants whole seconds and the remaining nanoseconds: 5,250,000,000 ns becomes 5 s
        // and 250,000,000 ns.
        const auto since =
            std::chrono::duration_cast<std::chrono::nanoseconds>((now - ago).time_since_epoch());
        struct timespec times[2];
        times[0].tv_sec = std::chrono::duration_cast<std::chrono::seconds>(since).count();
        times[0].tv_nsec = long((since % std::chrono::seconds(1)).count());
        times[1] = times[0];
        ASSERT_EQ(::utimensat(AT_FDCWD, encoded(name).constData(), times, AT_SYMLINK_NOFOLLOW), 0) << name;
    }
    // The age is set after writing, since writing would set the modification time back to the
    // present. A failed ASSERT leaves only this helper, and the calling test goes on with the
    // failure recorded.
    void file(const char *name, std::chrono::seconds ago) const
    {
        ASSERT_TRUE(test::writeFile(path(name), "copy"));
        age(name, ago);
    }
    QStringList contents() const
    {
        // Hidden is needed because the copies' names begin with a dot. AllEntries also lists
        // folders, so the decoy directory is seen.
        QStringList names =
            QDir(directory.path())
                .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        names.sort();
        return names;
    }
};

// Each decoy misses one requirement and meets the others, so if it vanished, the rule that failed
// would be plain.
TEST_F(PhotoLocationStaleCopyTest, RemovesOnlyCopiesOfTheFormThatAreRegularFilesAndOverAMinuteOld)
{
    constexpr const char *kFresh = ".mirvak-location-00000000-0000-0000-0000-000000000001.jpg";
    constexpr const char *kAtTheMinute = ".mirvak-location-00000000-0000-0000-0000-000000000002.jpg";
    constexpr const char *kFolder = ".mirvak-location-00000000-0000-0000-0000-000000000003.jpg";
    constexpr const char *kLink = ".mirvak-location-00000000-0000-0000-0000-000000000004.jpg";
    constexpr const char *kLowerCase = ".mirvak-location-abcdef00-0000-0000-0000-000000000005.jpg";
    constexpr const char *kOtherSuffix = ".mirvak-location-00000000-0000-0000-0000-000000000006.jpeg";
    file(kCopy, 61s);
    file(kFresh, 59s);
    // Exactly sixty seconds is not yet over a minute, so this one stays while the copy of 61
    // seconds goes.
    file(kAtTheMinute, 60s);
    ASSERT_TRUE(QDir(directory.path()).mkdir(QString::fromLatin1(kFolder)));
    // Old enough and rightly named, so only being a directory keeps it.
    age(kFolder, 3600s);
    file("photo.jpg", 3600s);
    // The target is an old regular file, so a check that followed the link would take the link for
    // a stale copy.
    ASSERT_EQ(::symlink(encoded("photo.jpg").constData(), encoded(kLink).constData()), 0);
    age(kLink, 3600s);
    file(kLowerCase, 3600s);
    file(kOtherSuffix, 3600s);

    EXPECT_EQ(PhotoLocationLeftovers::removeStale(directory.path(), now), 1);
    EXPECT_EQ(contents(),
              sorted({kFresh, kAtTheMinute, kFolder, kLink, kLowerCase, kOtherSuffix, "photo.jpg"}));
    // Shows that the photo the link points to still has its content, not merely its name.
    QFile photo(path("photo.jpg"));
    ASSERT_TRUE(photo.open(QIODevice::ReadOnly));
    EXPECT_EQ(photo.readAll(), QByteArray("copy"));

    // Two minutes on, the copies of the form that were young have aged too; the rest stays.
    EXPECT_EQ(PhotoLocationLeftovers::removeStale(directory.path(), now + 120s), 2);
    // The two counted are kFresh, now 179 seconds old, and kAtTheMinute, now 180.
    EXPECT_EQ(contents(), sorted({kFolder, kLink, kLowerCase, kOtherSuffix, "photo.jpg"}));
}

TEST_F(PhotoLocationStaleCopyTest, AFolderThatCannotBeListedIsSkipped)
{
    // Both a path that does not exist and, below, one that names a regular file count as nothing
    // removed.
    EXPECT_EQ(PhotoLocationLeftovers::removeStale(directory.filePath("missing"), now), 0);
    file("plain.txt", 3600s);
    EXPECT_EQ(PhotoLocationLeftovers::removeStale(path("plain.txt"), now), 0);
    EXPECT_EQ(contents(), QStringList{"plain.txt"});
}

TEST_F(PhotoLocationStaleCopyTest, TheNextWriteInTheFolderRemovesAStaleCopyAndLeavesAFreshOne)
{
    // The fixture has no suite set-up, so the one test here that writes a location initialises the
    // reader itself.
    ExifPropertyReader::initialize();
    constexpr const char *kFresh = ".mirvak-location-00000000-0000-0000-0000-000000000001.jpg";
    file(kCopy, 3600s);
    file(kFresh, 5s);
    ASSERT_TRUE(test::writeFile(path("photo.jpg"), test::encodeJpeg(test::quadrantImage(16, 16))));

    // A write refused before it makes a copy leaves the folder alone.
    ASSERT_FALSE(PhotoLocation::write(95, 0, path("photo.jpg")).ok());
    // Latitude 95 lies beyond 90, so the write is refused, and even the hour-old copy is still
    // there.
    EXPECT_EQ(contents(), sorted({kCopy, kFresh, "photo.jpg"}));

    ASSERT_TRUE(PhotoLocation::write(10, 20, path("photo.jpg")).ok());
    // The fresh copy has 55 seconds to spare before the limit, ample for the test to run. The list
    // also shows that the write left no copy of its own.
    EXPECT_EQ(contents(), sorted({kFresh, "photo.jpg"}));
}

} // namespace
} // namespace mirvak
