/*
 * Checks what makes two image references equal, for local files and for camera items. A file is
 * identified by its path, a camera item by its session and item ids together, and the two kinds
 * never match. The tests build references through the file and camera factories, then compare them
 * directly, by hash, in a set and wrapped in listed entries, where equality is stricter.
 */
#include "images/ImageReference.h"
#include "images/ImageEntry.h"

#include <QSet>

#include <gtest/gtest.h>

namespace mirvak {
namespace {

const QUuid sessionA = QUuid::fromString(QStringLiteral("{6f1c8a52-0d3e-4b7a-9a51-0c1e2f3a4b5c}"));
const QUuid sessionB = QUuid::fromString(QStringLiteral("{0b2f0c1d-8e7a-4d6c-b5a4-93827160f5e4}"));
const QUuid item1 = QUuid::fromString(QStringLiteral("{11111111-2222-4333-8444-555555555555}"));
const QUuid item2 = QUuid::fromString(QStringLiteral("{99999999-8888-4777-8666-555555555555}"));

ImageReference cameraItem(QUuid session, QUuid item, const char *name, const char *path)
{
    return ImageReference::camera({session, item, QString::fromUtf8(name), QString::fromUtf8(path)});
}

TEST(ImageReferenceTest, CameraReferencesAreTheSameItemWhateverTheirNames)
{
    const ImageReference a = cameraItem(sessionA, item1, "P1010001.JPG", "/DCIM/100OLYMP/P1010001.JPG");
    const ImageReference renamed =
        cameraItem(sessionA, item1, "P1010001-2.JPG", "/DCIM/101OLYMP/P1010001-2.JPG");
    EXPECT_EQ(a, renamed);
    // Equal references must hash alike, or a hashed set would keep the renamed item as a second
    // one.
    EXPECT_EQ(qHash(a), qHash(renamed));
    EXPECT_NE(a, cameraItem(sessionB, item1, "P1010001.JPG", "/DCIM/100OLYMP/P1010001.JPG"));
    EXPECT_NE(a, cameraItem(sessionA, item2, "P1010001.JPG", "/DCIM/100OLYMP/P1010001.JPG"));

    // As listed entries they differ: the camera reported a new name and path.
    const ImageEntry before{a, ImageEntry::distantPast(), 100};
    const ImageEntry after{renamed, ImageEntry::distantPast(), 100};
    EXPECT_NE(before, after);
    // The extra parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    EXPECT_EQ(before, (ImageEntry{a, ImageEntry::distantPast(), 100}));
    EXPECT_NE(before, (ImageEntry{a, ImageEntry::distantPast(), 101}));
    // The placeholder for the distant past must stay distinct from a real date at the epoch.
    EXPECT_NE(before, (ImageEntry{a, QDateTime::fromSecsSinceEpoch(0, Qt::UTC), 100}));
}

TEST(ImageReferenceTest, AFileNeverEqualsACameraItem)
{
    const ImageReference file = ImageReference::file(QStringLiteral("/DCIM/100OLYMP/P1010001.JPG"));
    const ImageReference camera = cameraItem(sessionA, item1, "P1010001.JPG", "/DCIM/100OLYMP/P1010001.JPG");
    EXPECT_EQ(file.pathText(), camera.pathText());
    EXPECT_EQ(file.displayName(), camera.displayName());
    EXPECT_NE(file, camera);
    // Both stay in the set even if their hashes collide, because equality tells them apart.
    EXPECT_EQ((QSet<ImageReference>{file, camera}).size(), 2);
}

TEST(ImageReferenceTest, FilesAreEqualByPathAndCarryTheirUrl)
{
    const ImageReference a = ImageReference::file(QStringLiteral("/photos/2024/P1.JPG"));
    EXPECT_EQ(a, ImageReference::file(QUrl(QStringLiteral("file:///photos/2024/P1.JPG"))));
    EXPECT_EQ(qHash(a), qHash(ImageReference::file(QStringLiteral("/photos/2024/P1.JPG"))));
    // Paths compare case-sensitively, so P1.JPG and p1.jpg are two files.
    EXPECT_NE(a, ImageReference::file(QStringLiteral("/photos/2024/p1.jpg")));
    EXPECT_EQ(a.displayName(), QStringLiteral("P1.JPG"));
    EXPECT_EQ(a.pathText(), QStringLiteral("/photos/2024/P1.JPG"));
    EXPECT_EQ(a.url(), QUrl::fromLocalFile(QStringLiteral("/photos/2024/P1.JPG")));
    EXPECT_TRUE(a.isFile());
    EXPECT_EQ(a.cameraItem(), nullptr);

    // In a URL an unescaped # starts the fragment and % starts an escape, so the path survives the
    // round trip only if url() encodes both.
    const ImageReference spaced = ImageReference::file(QStringLiteral("/a b/c#1%.jpg"));
    EXPECT_EQ(ImageReference::file(spaced.url()), spaced);
    EXPECT_EQ(spaced.displayName(), QStringLiteral("c#1%.jpg"));
}

} // namespace
} // namespace mirvak
