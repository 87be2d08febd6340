#include "images/FileImageSource.h"

#include "images/AppPreferences.h"
#include "images/ImageFileDates.h"
#include "platform/DefaultsStore.h"
#include "support/AwaitTask.h"
#include "support/Deferred.h"
#include "support/FifoFixture.h"
#include "support/ImageFixtures.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

#include <QCoro/QCoroTask>

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace mirvak {
namespace {

using namespace mirvak::test;

// Records what the source asks of its preload cache and answers image() with a marker image (once
// `gate` is resolved, when one is set).
class RecordingCache : public ImagePreloadCacheInterface
{
public:
    QCoro::Task<std::optional<DecodedImage>> image(QString path, ImageDecodeMode mode) override
    {
        // Recorded before any suspension, so a test can see that the request reached the cache
        // while the answer is still held back by the gate.
        calls << QStringLiteral("image %1 %2").arg(path).arg(int(mode));
        if (gate) {
            auto waiting = gate->wait();
            co_await waiting;
        }
        // 3 × 7 cannot be mistaken for the fixture's JPEG, which decodes to 20 × 40, so the size
        // alone shows where an answer came from.
        QImage marker(3, 7, QImage::Format_RGB32);
        marker.fill(Qt::magenta);
        co_return DecodedImage::prepare(marker);
    }
    // Only the number of neighbours is recorded, not their paths. The mode is written as its
    // integer: 0 for standard and 1 for hdr in the expectations below.
    void preload(QString currentPath, QList<ImageEntry> adjacent, ImageDecodeMode mode) override
    {
        calls << QStringLiteral("preload %1 %2 %3").arg(currentPath).arg(adjacent.size()).arg(int(mode));
    }
    void setDecodeMode(ImageDecodeMode mode) override { calls << QStringLiteral("mode %1").arg(int(mode)); }
    void setEnabled(bool enabled) override { calls << QStringLiteral("enabled %1").arg(enabled); }
    void removeAll() override { calls << QStringLiteral("removeAll"); }

    QStringList calls;
    // Empty by default, so image() answers without suspending. A test that wants to hold the
    // answer back must fill it before it asks the source, and must resolve it before it awaits the
    // request. The resolved value itself is not read.
    std::optional<Deferred<bool>> gate;
};

// Keeps the order of the entries, because the listing test compares order as well as content.
QStringList fileNames(const QList<ImageEntry> &entries)
{
    QStringList names;
    for (const ImageEntry &entry : entries)
        names << entry.image.displayName();
    return names;
}

// Every test gets its own directory, store and preferences, so files and settings changed in one
// test do not reach another.
class FileImageSourceTest : public ::testing::Test
{
protected:
    QString path(const QString &name) const { return directory.filePath(name); }

    // Returns the full path so that a call can be used directly as an argument. It checks with
    // EXPECT because googletest's ASSERT macros need a function that returns void; after a failed
    // write the test therefore goes on.
    QString write(const QString &name, const QByteArray &bytes)
    {
        EXPECT_TRUE(writeFile(path(name), bytes));
        return path(name);
    }

    // Sets the modification time explicitly, so tests that compare dates do not depend on the
    // clock or on how fast the files are written.
    QString writeJpeg(const QString &name, qint64 secondsSinceEpoch = 1700000000)
    {
        write(name, jpeg);
        EXPECT_TRUE(
            setModificationTime(path(name), QDateTime::fromSecsSinceEpoch(secondsSinceEpoch, Qt::UTC)));
        return path(name);
    }

    // The result has two layers: whether the request succeeded, and whether it produced an image.
    // A failed request is reported here as a test failure, so in a passing test an empty return
    // means that the request succeeded and found nothing to show.
    std::optional<DecodedImage> decodeThrough(FileImageSource &source, const ImageReference &reference)
    {
        const ImageResult result = awaitTask(source.image(reference, ImageDecodeMode::standard, {}));
        EXPECT_TRUE(result.ok());
        return result.ok() ? *result : std::nullopt;
    }

    // Declared first because the store's path is built from it. Members are destroyed in reverse
    // order, so the directory outlives the store and the preferences that point to it.
    QTemporaryDir directory;
    // The stored pixels are 40 × 20; orientation 6 asks for a quarter turn, so a decoder that
    // applies it returns 20 × 40.
    QByteArray jpeg = withExifOrientation(encodeJpeg(quadrantImage(40, 20)), 6);
    DefaultsStore store{directory.filePath(QStringLiteral("settings.json"))};
    AppPreferences preferences{&store};
};

// Names decide what is listed, not contents: the empty file and the plain text named .jpg are both
// in, and the .txt file is out. Hidden files, folders, symbolic links and FIFOs are left out even
// with a photo's name.
TEST_F(FileImageSourceTest, ListsReadableRegularFilesInTheFileSystemsOrder)
{
    writeJpeg(QStringLiteral("b.jpg"));
    writeJpeg(QStringLiteral("A.JPG"));
    write(QStringLiteral("P1.ORF"), QByteArray("raw bytes")); // RAW files stay; the navigator filters
    write(QStringLiteral("empty.jpg"), QByteArray());         // listed; decoding it gives nothing
    write(QStringLiteral("text.jpg"), QByteArray("plain text"));
    write(QStringLiteral("notes.txt"), QByteArray("text"));
    write(QStringLiteral(".hidden.jpg"), jpeg);
    ASSERT_TRUE(QDir(directory.path()).mkdir(QStringLiteral("folder.jpg")));
    write(QStringLiteral("folder.jpg/inner.jpg"), jpeg); // subfolders are not entered
    // The target is a good JPEG in the same folder, so it is being a link that keeps this one out.
    // The next link points to itself and can never be resolved.
    ASSERT_EQ(::symlink("b.jpg", QFile::encodeName(path(QStringLiteral("link.jpg"))).constData()), 0);
    ASSERT_EQ(::symlink("loop.jpg", QFile::encodeName(path(QStringLiteral("loop.jpg"))).constData()), 0);
    ASSERT_EQ(::mkfifo(QFile::encodeName(path(QStringLiteral("pipe.jpg"))).constData(), 0600), 0);

    // The argument is a file, and the folder that holds it is what gets listed.
    const QList<ImageEntry> entries = FileImageSource::listFolder(path(QStringLiteral("b.jpg")));

    // The expected names in the order the directory itself returns them.
    QStringList expected;
    // No sorting is asked for, since the order under test is the directory's own. The filter is
    // wider than the expected result so that the list of names below does the choosing.
    QDirIterator iterator(directory.path(), QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    while (iterator.hasNext()) {
        const QString name = QFileInfo(iterator.next()).fileName();
        if (QStringList{"b.jpg", "A.JPG", "P1.ORF", "empty.jpg", "text.jpg"}.contains(name))
            expected << name;
    }
    EXPECT_EQ(fileNames(entries), expected);
    // Guards the comparison above, which two equally incomplete lists would also pass.
    ASSERT_EQ(expected.size(), 5);
    for (const ImageEntry &entry : entries)
        EXPECT_TRUE(entry.image.isFile());
}

TEST_F(FileImageSourceTest, EachEntryRecordsTheVersionAFreshReadGives)
{
    // A modification time with sub-millisecond digits: both reads must round it the same way.
    const QString file = writeJpeg(QStringLiteral("P1010001.JPG"));
    // UTIME_OMIT leaves the access time alone. The nanoseconds 123456789 are 123.456789 ms, and
    // the listing is expected to keep 123 of them.
    struct timespec times[2] = {{0, UTIME_OMIT}, {1700000000, 123456789}};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(file).constData(), times, 0), 0);

    const QList<ImageEntry> entries = FileImageSource::listFolder(file);
    ASSERT_EQ(entries.size(), 1);
    const FileVersion fresh = FileVersion::of(file);
    EXPECT_EQ(entries[0].modificationDate, fresh.modificationDate);
    EXPECT_EQ(entries[0].fileSize, fresh.fileSize);
    EXPECT_EQ(entries[0].fileSize, jpeg.size());
    EXPECT_EQ(entries[0].modificationDate.toMSecsSinceEpoch(), 1700000000123LL);
    EXPECT_EQ(entries[0].image, ImageReference::file(file));

    // A missing file still yields a version, with the distant past as its date and -1 as its size,
    // so it cannot be confused with an empty file of size 0.
    EXPECT_EQ(FileVersion::of(path(QStringLiteral("gone.jpg"))),
              (FileVersion{ImageEntry::distantPast(), -1}));
}

// The three paths fail for different reasons, and each must give an empty list or no newest image
// instead of an error.
TEST_F(FileImageSourceTest, AFolderThatCannotBeReadListsAsEmpty)
{
    writeJpeg(QStringLiteral("a.jpg"));
    ASSERT_EQ(::symlink("spin", QFile::encodeName(path(QStringLiteral("spin"))).constData()), 0);
    const QString cases[] = {
        path(QStringLiteral("missing/a.jpg")), // no such folder
        path(QStringLiteral("a.jpg/b.jpg")),   // the "folder" is a file
        path(QStringLiteral("spin/a.jpg")),    // the folder is a symbolic link to itself
    };
    for (const QString &file : cases) {
        SCOPED_TRACE(file.toStdString());
        EXPECT_TRUE(FileImageSource::listFolder(file).isEmpty());
        // Unlike listFolder(), this takes the folder itself, hence the parent of each path.
        EXPECT_EQ(FileImageSource::newestImage(QFileInfo(file).path(), true), std::nullopt);
    }
}

TEST_F(FileImageSourceTest, ACancelledListingSkipsItsItemsAndStillReturns)
{
    writeJpeg(QStringLiteral("a.jpg"));
    writeJpeg(QStringLiteral("b.jpg"));
    CancellationSource cancellation;
    // The stop is requested before the listing begins, so the outcome does not depend on timing.
    // The second listing, without a token, finds both files and shows that cancellation alone
    // emptied the first.
    cancellation.request_stop();
    EXPECT_TRUE(
        FileImageSource::listFolder(path(QStringLiteral("a.jpg")), cancellation.get_token()).isEmpty());
    EXPECT_EQ(FileImageSource::listFolder(path(QStringLiteral("a.jpg"))).size(), 2);
}

TEST_F(FileImageSourceTest, EntriesListInTheBackgroundAndIgnoreCameraItems)
{
    writeJpeg(QStringLiteral("a.jpg"));
    writeJpeg(QStringLiteral("b.jpg"));
    FileImageSource source(&preferences);
    const QList<ImageEntry> entries =
        awaitTask(source.entries(ImageReference::file(path(QStringLiteral("a.jpg")))));
    EXPECT_EQ(entries.size(), 2);
    // The path inside the camera reference names a file that exists in the folder, so the empty
    // answer comes from the kind of reference and not from a missing file.
    const ImageReference camera = ImageReference::camera(
        {QUuid::createUuid(), QUuid::createUuid(), QStringLiteral("a.jpg"), path(QStringLiteral("a.jpg"))});
    EXPECT_TRUE(awaitTask(source.entries(camera)).isEmpty());
    EXPECT_TRUE(source.isAvailable());
    EXPECT_TRUE(source.refreshesOnActivation());
}

// The dates rise from 1000 to 6000 and the three newest files are ones that must be passed over: a
// text file, a hidden file and a link. That leaves newest.orf at 3000 when RAW files count, and
// middle.jpg at 2000 when they do not.
TEST_F(FileImageSourceTest, NewestImageFollowsTheRawSetting)
{
    writeJpeg(QStringLiteral("old.jpg"), 1000);
    writeJpeg(QStringLiteral("middle.jpg"), 2000);
    write(QStringLiteral("newest.orf"), QByteArray("raw"));
    ASSERT_TRUE(setModificationTime(path(QStringLiteral("newest.orf")),
                                    QDateTime::fromSecsSinceEpoch(3000, Qt::UTC)));
    write(QStringLiteral("newer.txt"), QByteArray("text"));
    ASSERT_TRUE(
        setModificationTime(path(QStringLiteral("newer.txt")), QDateTime::fromSecsSinceEpoch(4000, Qt::UTC)));
    write(QStringLiteral(".hidden.jpg"), jpeg);
    ASSERT_TRUE(setModificationTime(path(QStringLiteral(".hidden.jpg")),
                                    QDateTime::fromSecsSinceEpoch(5000, Qt::UTC)));
    // The date set next has to land on the link itself. Were it to reach old.jpg, that file would
    // be the newest at 6000 and both expectations would fail.
    ASSERT_EQ(::symlink("old.jpg", QFile::encodeName(path(QStringLiteral("link.jpg"))).constData()), 0);
    ASSERT_TRUE(
        setModificationTime(path(QStringLiteral("link.jpg")), QDateTime::fromSecsSinceEpoch(6000, Qt::UTC)));

    EXPECT_EQ(FileImageSource::newestImage(directory.path(), true), path(QStringLiteral("newest.orf")));
    EXPECT_EQ(FileImageSource::newestImage(directory.path(), false), path(QStringLiteral("middle.jpg")));
}

TEST_F(FileImageSourceTest, NewestImageBreaksTiesByTheLargerPathAndMayFindNothing)
{
    // Written in the order a, c, b, so neither the first nor the last file written is the one
    // expected to win.
    writeJpeg(QStringLiteral("a.jpg"), 5000);
    writeJpeg(QStringLiteral("c.jpg"), 5000);
    writeJpeg(QStringLiteral("b.jpg"), 5000);
    EXPECT_EQ(FileImageSource::newestImage(directory.path(), true), path(QStringLiteral("c.jpg")));

    QTemporaryDir withoutPhotos;
    writeFile(withoutPhotos.filePath(QStringLiteral("readme.txt")), "text");
    writeFile(withoutPhotos.filePath(QStringLiteral("raw.dng")), "raw");
    // With RAW files left out, the folder holds nothing that counts, although raw.dng is there;
    // the next call lets it count and finds it.
    EXPECT_EQ(FileImageSource::newestImage(withoutPhotos.path(), false), std::nullopt);
    EXPECT_EQ(FileImageSource::newestImage(withoutPhotos.path(), true),
              withoutPhotos.filePath(QStringLiteral("raw.dng")));
}

TEST_F(FileImageSourceTest, DecodesDirectlyWithoutACache)
{
    const QString file = writeJpeg(QStringLiteral("a.jpg"));
    FileImageSource source(&preferences);
    // Preloading is on with nothing stored, so it is the absence of a cache, not the setting, that
    // leads to the direct decode here.
    ASSERT_TRUE(preferences.preloadAdjacentImages());
    const std::optional<DecodedImage> image = decodeThrough(source, ImageReference::file(file));
    ASSERT_TRUE(image.has_value());
    EXPECT_EQ(image->size(), QSize(20, 40)) << "full size, orientation applied";
    // In its paint format as it arrives (a JPEG in packed RGB); the reduced levels are left to the
    // view that paints it.
    EXPECT_EQ(image->image().format(), QImage::Format_RGB888);
    // Each side is halved with the fraction dropped, but not below 1: 20 × 40, 10 × 20, 5 × 10, 2
    // × 5, 1 × 2, 1 × 1.
    ASSERT_EQ(image->pyramid().levelCount(), 6); // 20 × 40 down to 1 × 1
    EXPECT_EQ(image->pyramid().levelSize(1), QSize(10, 20));
    EXPECT_EQ(image->pyramid().reducedLevelBytes(), 0);
}

// Every case must end as a successful request with no image; decodeThrough() would flag an error.
// The cases range from files that are gone, cut short or not images to a link to itself, a folder
// and a camera item.
TEST_F(FileImageSourceTest, BadFilesDecodeAsNothing)
{
    FileImageSource source(&preferences);
    const QString vanished = writeJpeg(QStringLiteral("vanishing.jpg"));
    const QList<ImageEntry> listed = FileImageSource::listFolder(vanished);
    ASSERT_EQ(listed.size(), 1);
    ASSERT_TRUE(QFile::remove(vanished)); // gone between listing and decoding

    ASSERT_EQ(::symlink("loop.jpg", QFile::encodeName(path(QStringLiteral("loop.jpg"))).constData()), 0);
    const ImageReference cases[] = {
        listed[0].image,
        ImageReference::file(write(QStringLiteral("half.jpg"), jpeg.left(30))),
        ImageReference::file(write(QStringLiteral("text.jpg"), QByteArray("Dear diary,\n"))),
        ImageReference::file(write(QStringLiteral("empty.jpg"), QByteArray())),
        ImageReference::file(path(QStringLiteral("loop.jpg"))),
        ImageReference::file(directory.path()),
        ImageReference::camera(
            {QUuid::createUuid(), QUuid::createUuid(), QStringLiteral("a.jpg"), QStringLiteral("/a.jpg")}),
    };
    for (const ImageReference &reference : cases) {
        SCOPED_TRACE(reference.pathText().toStdString());
        EXPECT_EQ(decodeThrough(source, reference), std::nullopt);
    }
}

// One source object serves both requests, so the switch from cache to direct decode comes from the
// changed preference alone.
TEST_F(FileImageSourceTest, DecodesThroughTheCacheOnlyWhilePreloadingIsOn)
{
    const QString file = writeJpeg(QStringLiteral("a.jpg"));
    auto cache = std::make_shared<RecordingCache>();
    FileImageSource source(&preferences, cache);

    const std::optional<DecodedImage> cached = decodeThrough(source, ImageReference::file(file));
    ASSERT_TRUE(cached.has_value());
    EXPECT_EQ(cached->size(), QSize(3, 7));
    EXPECT_EQ(cache->calls, QStringList{QStringLiteral("image %1 0").arg(file)});

    // The preference is read at each call.
    store.setValue(QString::fromLatin1(AppPreferences::preloadAdjacentImagesKey), false);
    ASSERT_FALSE(preferences.preloadAdjacentImages());
    const std::optional<DecodedImage> direct = decodeThrough(source, ImageReference::file(file));
    ASSERT_TRUE(direct.has_value());
    EXPECT_EQ(direct->size(), QSize(20, 40));
    // Still the one call from the first request: the direct decode did not ask the cache.
    EXPECT_EQ(cache->calls.size(), 1);
}

// Cancellation is reported as an error, unlike a bad file, so a caller can tell "no longer wanted"
// from "nothing to show". Both paths are tried, each with a live request afterwards to show that
// the same source setup does decode.
TEST_F(FileImageSourceTest, ACancelledRequestEndsCancelledWithoutAskingTheCacheOrDecoding)
{
    const ImageReference reference = ImageReference::file(writeJpeg(QStringLiteral("a.jpg")));
    auto cache = std::make_shared<RecordingCache>();
    for (const bool throughCache : {true, false}) {
        SCOPED_TRACE(throughCache ? "through the preload cache" : "decoded directly");
        FileImageSource source(&preferences, throughCache ? cache : nullptr);
        CancellationSource open;
        open.request_stop();
        const ImageResult cancelled =
            awaitTask(source.image(reference, ImageDecodeMode::standard, open.get_token()));
        ASSERT_FALSE(cancelled.ok());
        EXPECT_TRUE(cancelled.error().isCancelled());
        // The same request with a live cancellation decodes.
        const CancellationSource live;
        const ImageResult decoded =
            awaitTask(source.image(reference, ImageDecodeMode::standard, live.get_token()));
        ASSERT_TRUE(decoded.ok());
        ASSERT_TRUE(decoded->has_value());
        EXPECT_EQ((*decoded)->size(), throughCache ? QSize(3, 7) : QSize(20, 40));
    }
    // Four requests were made and two had the cache available, but only the live one of those
    // reached it.
    EXPECT_EQ(cache->calls, QStringList{QStringLiteral("image %1 0").arg(reference.filePath())});
}

// The cache's image() takes no cancellation token, so the source itself has to look at the token
// again once the cache has answered.
TEST_F(FileImageSourceTest, ARequestCancelledWhileTheCacheDecodesDropsTheCachesAnswer)
{
    const ImageReference reference = ImageReference::file(writeJpeg(QStringLiteral("a.jpg")));
    auto cache = std::make_shared<RecordingCache>();
    cache->gate.emplace();
    FileImageSource source(&preferences, cache);
    CancellationSource open;
    // The task is kept and not awaited yet: it has already run as far as the gate, as the recorded
    // call shows. The stop must come before the gate is resolved; in the other order the request
    // could finish with the marker image.
    auto request = source.image(reference, ImageDecodeMode::standard, open.get_token());
    ASSERT_EQ(cache->calls.size(), 1);
    open.request_stop();
    cache->gate->resolve(true);
    const ImageResult answered = awaitTask(std::move(request));
    ASSERT_FALSE(answered.ok());
    EXPECT_TRUE(answered.error().isCancelled());
}

TEST_F(FileImageSourceTest, PassesPreloadingRequestsToTheCache)
{
    auto cache = std::make_shared<RecordingCache>();
    FileImageSource source(&preferences, cache);
    const ImageReference current = ImageReference::file(path(QStringLiteral("b.jpg")));
    const QList<ImageEntry> adjacent{
        {ImageReference::file(path(QStringLiteral("a.jpg"))), ImageEntry::distantPast(), -1},
        {ImageReference::file(path(QStringLiteral("c.jpg"))), ImageEntry::distantPast(), -1}};
    source.setDecodeMode(ImageDecodeMode::hdr);
    source.preload(current, adjacent, ImageDecodeMode::hdr);
    // The current image is a camera item, so this call must leave no trace in the record, even
    // though its neighbours are files.
    source.preload(ImageReference::camera({QUuid::createUuid(), QUuid::createUuid(), {}, {}}), adjacent,
                   ImageDecodeMode::hdr);
    source.setPreloadingEnabled(false);
    source.close();
    // The whole record is compared, order included. Closing the source shows up as removeAll, and
    // the single preload entry carries two neighbours and mode 1.
    EXPECT_EQ(cache->calls,
              (QStringList{QStringLiteral("mode 1"), QStringLiteral("preload %1 2 1").arg(current.filePath()),
                           QStringLiteral("enabled 0"), QStringLiteral("removeAll")}));

    // Without a cache the same calls do nothing and fail nothing.
    FileImageSource plain(&preferences);
    plain.setDecodeMode(ImageDecodeMode::standard);
    plain.preload(current, adjacent, ImageDecodeMode::standard);
    plain.setPreloadingEnabled(true);
    plain.close();
}

TEST_F(FileImageSourceTest, SaveACopyKeepsTheBytesAndTheModificationDate)
{
    const QString original = writeJpeg(QStringLiteral("a.jpg"), 1234567890);
    // The copy goes into a folder of its own, so that listing that folder at the end shows just
    // what saving left there.
    const QString destination = path(QStringLiteral("copy/a copy.jpg"));
    ASSERT_TRUE(QDir(directory.path()).mkdir(QStringLiteral("copy")));
    ASSERT_TRUE(writeFile(destination, "an older file that is replaced"));

    FileImageSource source(&preferences);
    const ImageSourceResult result =
        awaitTask(source.saveCopy(ImageReference::file(original), destination, CancellationToken()));
    ASSERT_TRUE(result.ok()) << result.error().message.toStdString();

    QFile copy(destination);
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), jpeg);
    // Equal versions mean equal modification date and size; the bytes were compared just before.
    EXPECT_EQ(FileVersion::of(destination), FileVersion::of(original));
    EXPECT_EQ(QDir(path(QStringLiteral("copy"))).entryList(QDir::Files | QDir::Hidden),
              QStringList{"a copy.jpg"})
        << "no temporary file is left behind";
}

// All the failures but one aim at the same destination, which is checked once at the end. No step
// may create it, or a later failure would hide which one did.
TEST_F(FileImageSourceTest, SaveACopyFailuresWriteNothing)
{
    const QString destination = path(QStringLiteral("out.jpg"));
    FileImageSource source(&preferences);

    // The source file was deleted: the file system's own error.
    const QString deleted = writeJpeg(QStringLiteral("deleted.jpg"));
    ASSERT_TRUE(QFile::remove(deleted));
    // An empty token stands for a request that nobody can cancel.
    ImageSourceResult result = awaitTask(source.saveCopy(ImageReference::file(deleted), destination, {}));
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error().kind, ImageSourceError::Kind::fileSystem);
    EXPECT_EQ(result.error().code, ENOENT);
    EXPECT_FALSE(result.error().message.isEmpty());

    // A camera item cannot be copied from a folder source: file not found.
    result =
        awaitTask(source.saveCopy(ImageReference::camera({QUuid::createUuid(), QUuid::createUuid(),
                                                          QStringLiteral("x.jpg"), QStringLiteral("/x.jpg")}),
                                  destination, {}));
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error().code, ENOENT);

    // Cancelled before it writes.
    const QString original = writeJpeg(QStringLiteral("a.jpg"));
    CancellationSource cancellation;
    cancellation.request_stop();
    result =
        awaitTask(source.saveCopy(ImageReference::file(original), destination, cancellation.get_token()));
    // Source and destination are both usable here, so the stop requested beforehand is the only
    // reason to fail.
    ASSERT_FALSE(result.ok());
    EXPECT_TRUE(result.error().isCancelled());

    // The destination's folder does not exist.
    result = awaitTask(
        source.saveCopy(ImageReference::file(original), path(QStringLiteral("nowhere/out.jpg")), {}));
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error().kind, ImageSourceError::Kind::fileSystem);

    // A folder is not a file to copy.
    result = awaitTask(source.saveCopy(ImageReference::file(directory.path()), destination, {}));
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error().code, EISDIR);

    // The missing folder must stay missing too: saving does not create the path to its
    // destination.
    EXPECT_FALSE(QFile::exists(destination));
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("nowhere"))));
}

// A FIFO named like a photo, as the folder source meets it: not listed, decoded as nothing and
// refused as a copy's original, each at once, with or without a writer attached.
TEST_F(FileImageSourceTest, AFifoNamedLikeAPhotoFailsCleanlyAndNothingWaitsOnIt)
{
    // Both states can block a reader in their own way: opening a FIFO for reading normally waits
    // for a writer, and with a silent writer attached the open succeeds but a read waits for data.
    for (const bool withWriter : {false, true}) {
        SCOPED_TRACE(withWriter ? "a writer attached" : "no writer");
        FifoFixture fifo(path(QStringLiteral("photo.jpg")));
        ASSERT_TRUE(fifo.isValid());
        if (withWriter) {
            ASSERT_TRUE(fifo.holdWriterOpen());
        }
        const QString destination = path(QStringLiteral("copy.jpg"));
        FileImageSource source(&preferences);

        EXPECT_TRUE(FileImageSource::listFolder(fifo.path()).isEmpty());
        // Empty until the copy has returned, which lets the check below tell a copy that never
        // finished from one that failed.
        std::optional<ImageSourceResult> copied;
        EXPECT_TRUE(
            fifo.returnsPromptly([&] { copied = FileImageSource::copyFile(fifo.path(), destination); }));
        ASSERT_TRUE(copied.has_value());
        ASSERT_FALSE(copied->ok());
        EXPECT_EQ(copied->error().kind, ImageSourceError::Kind::fileSystem);
        EXPECT_EQ(copied->error().code, EINVAL);
        EXPECT_FALSE(copied->error().message.isEmpty());
        EXPECT_FALSE(QFile::exists(destination));

        // Through the source's own background decode, as a window asks for it.
        EXPECT_EQ(decodeThrough(source, ImageReference::file(fifo.path())), std::nullopt);

        // The next round makes a FIFO under the same name, which fails while the old one exists,
        // so this one is let go and removed first.
        fifo.release();
        ASSERT_TRUE(QFile::remove(fifo.path()));
    }
}

TEST(ImageFileDatesTest, AppliesTheModificationDateAndSkipsTheRest)
{
    QTemporaryDir directory;
    const QString file = directory.filePath(QStringLiteral("a.jpg"));
    ASSERT_TRUE(writeFile(file, "bytes"));
    ASSERT_TRUE(setModificationTime(file, QDateTime::fromSecsSinceEpoch(1000, Qt::UTC)));

    // Nothing to apply: untouched, even where there is no file.
    EXPECT_TRUE(ImageFileDates{}.apply(file).ok());
    EXPECT_TRUE(ImageFileDates{}.apply(directory.filePath(QStringLiteral("missing"))).ok());
    EXPECT_EQ(FileVersion::of(file).modificationDate, QDateTime::fromSecsSinceEpoch(1000, Qt::UTC));

    // A creation date cannot be set here and is skipped; the modification date is set.
    const QDateTime modified =
        QDateTime::fromMSecsSinceEpoch(-12345678901LL, Qt::UTC); // 1969, with milliseconds
    // The creation date comes first, then the modification date. The latter lies before 1970 and
    // is no whole second: -12345678901 ms is second -12345679 plus 99 ms, so the split into
    // seconds and a fraction must round down and not towards zero.
    const ImageFileDates dates{QDateTime::fromSecsSinceEpoch(500, Qt::UTC), modified};
    EXPECT_TRUE(dates.apply(file).ok());
    EXPECT_EQ(FileVersion::of(file).modificationDate, modified);

    // Here there is a date to set, so the missing file is an error, whereas the empty dates above
    // succeeded on the same path.
    const ImageSourceResult missing = dates.apply(directory.filePath(QStringLiteral("missing")));
    ASSERT_FALSE(missing.ok());
    EXPECT_EQ(missing.error().code, ENOENT);

    const auto read = ImageFileDates::of(file);
    ASSERT_TRUE(read.ok());
    EXPECT_EQ(read->modification, modified);
}

} // namespace
} // namespace mirvak
