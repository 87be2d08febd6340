#include "images/ImagePreloadCache.h"

#include "images/AppPreferences.h"
#include "images/FileImageSource.h"
#include "platform/DefaultsStore.h"
#include "platform/TaskPools.h"
#include "support/AwaitTask.h"
#include "support/GatedDecoder.h"
#include "support/ImageFixtures.h"

#include <QFile>
#include <QHash>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <condition_variable>
#include <memory>
#include <mutex>

namespace mirvak {
namespace {

using namespace mirvak::test;
using namespace std::chrono_literals;

// True once nothing holds the levels any more. A pool thread deletes its finished task, with the
// copy of the result that task kept, a moment after the awaiting side has resumed.
bool released(const std::weak_ptr<const ImagePyramid> &levels)
{
    TaskPools::decoding()->waitForDone();
    TaskPools::speculative()->waitForDone();
    TaskPools::io()->waitForDone();
    return levels.expired();
}

// What the cache reported about each load it was asked for, from its own thread.
class LoadLog
{
public:
    ImagePreloadCache::LoadObserver observer()
    {
        return [this](const QString &path, bool reused) {
            {
                std::lock_guard lock(m_mutex);
                m_events.push_back({path, reused});
            }
            m_changed.notify_all();
        };
    }

    bool waitForReuse(const QString &path, std::chrono::milliseconds timeout = 10s)
    {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, timeout, [&] {
            return std::any_of(m_events.begin(), m_events.end(),
                               [&](const Event &event) { return event.path == path && event.reused; });
        });
    }

    bool waitForRequest(const QString &path, std::chrono::milliseconds timeout = 10s)
    {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, timeout, [&] {
            return std::any_of(m_events.begin(), m_events.end(),
                               [&](const Event &event) { return event.path == path; });
        });
    }

    int requests(const QString &path)
    {
        std::lock_guard lock(m_mutex);
        return int(std::count_if(m_events.begin(), m_events.end(),
                                 [&](const Event &event) { return event.path == path; }));
    }

private:
    struct Event {
        QString path;
        bool reused;
    };
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<Event> m_events;
};

class ImagePreloadCacheTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        a = makeFile("a.jpg", 10);
        b = makeFile("b.jpg", 20);
        c = makeFile("c.jpg", 30);
        cache = ImagePreloadCache::create({decoder.function(), {}, log.observer()});
    }

    // A failed test must not leave a decode waiting at the gate.
    void TearDown() override { decoder.openGate(); }

    QString makeFile(const char *name, int size)
    {
        const QString path = folder.filePath(QString::fromLatin1(name));
        EXPECT_TRUE(writeFile(path, QByteArray(size, 'x')));
        return path;
    }

    // The entry a folder listing makes of the file.
    static ImageEntry listed(const QString &path)
    {
        const FileVersion version = FileVersion::of(path);
        return {ImageReference::file(path), version.modificationDate, version.fileSize};
    }

    std::optional<DecodedImage> request(const QString &path, ImageDecodeMode mode = ImageDecodeMode::standard)
    {
        return awaitTask(cache->image(path, mode));
    }

    static qint64 widthOf(const std::optional<DecodedImage> &image) { return image ? image->width() : -1; }

    QTemporaryDir folder;
    GatedDecoder decoder;
    LoadLog log;
    std::shared_ptr<ImagePreloadCache> cache;
    QString a, b, c;
};

TEST_F(ImagePreloadCacheTest, KeepsTheCurrentAndPreviousImageAndDecodesNeighboursInTheBackground)
{
    EXPECT_EQ(widthOf(request(a)), 10);
    EXPECT_EQ(widthOf(request(b)), 20);
    // B current, A previous: both still decoded, whichever is asked for next.
    EXPECT_EQ(widthOf(request(a)), 10);
    EXPECT_EQ(widthOf(request(b)), 20);
    cache->preload(b, {listed(a), listed(c)}, ImageDecodeMode::standard);
    ASSERT_TRUE(decoder.waitForStarted(c, 1));

    EXPECT_EQ(widthOf(request(a)), 10); // kept as a neighbour
    EXPECT_EQ(widthOf(request(c)), 30); // decoded ahead of the request
    EXPECT_EQ(decoder.started(a), 1);
    EXPECT_EQ(decoder.started(b), 1);
    EXPECT_EQ(decoder.started(c), 1);
}

TEST_F(ImagePreloadCacheTest, HandsOutImagesInTheirPaintFormatWithoutReducedLevels)
{
    // 24-bit pixels, as the RAW decoder gives them, and 8-bit grey: packed RGB is kept as it is,
    // anything else is converted to a 32-bit paint format with the decode.
    struct Case {
        QImage::Format decoded;
        QImage::Format handedOut;
    };
    for (const Case c : {Case{QImage::Format_RGB888, QImage::Format_RGB888},
                         Case{QImage::Format_Grayscale8, QImage::Format_RGB32}}) {
        SCOPED_TRACE(int(c.decoded));
        const auto decode = [c](const QString &, ImageDecodeMode) -> std::optional<QImage> {
            QImage image(400, 300, c.decoded);
            image.fill(Qt::darkYellow);
            return image;
        };
        LoadLog rawLog;
        const auto rawCache = ImagePreloadCache::create({decode, {}, rawLog.observer()});
        const std::optional<DecodedImage> shown = awaitTask(rawCache->image(a, ImageDecodeMode::standard));
        ASSERT_TRUE(shown);
        EXPECT_EQ(shown->image().format(), c.handedOut);
        // 400 down to 6 wide, and not one of the reduced levels made: a view makes those it paints.
        ASSERT_EQ(shown->pyramid().levelCount(), 7);
        EXPECT_EQ(shown->pyramid().reducedLevelBytes(), 0);

        // A preloaded neighbour arrives the same way, and a second request for a kept image gets
        // the very same image rather than a new one.
        rawCache->preload(a, {listed(b)}, ImageDecodeMode::standard);
        ASSERT_TRUE(rawLog.waitForRequest(b));
        const std::optional<DecodedImage> next = awaitTask(rawCache->image(b, ImageDecodeMode::standard));
        ASSERT_TRUE(next);
        EXPECT_TRUE(rawLog.waitForReuse(b, 0ms));
        EXPECT_EQ(next->pyramid().reducedLevelBytes(), 0);
        const std::optional<DecodedImage> again = awaitTask(rawCache->image(b, ImageDecodeMode::standard));
        ASSERT_TRUE(again);
        EXPECT_TRUE(again->isSameAs(*next));
    }
}

TEST_F(ImagePreloadCacheTest, AnImageTheCacheLetsGoTakesItsLevelsWithIt)
{
    std::weak_ptr<const ImagePyramid> first = request(a)->sharedPyramid();
    EXPECT_FALSE(first.expired()); // current
    request(b);
    EXPECT_FALSE(first.expired()); // previous
    request(c);                    // current C, previous B: A is dropped, and its levels with it
    EXPECT_TRUE(released(first));

    // The same for a neighbour that the next preload no longer wants.
    cache->preload(c, {listed(a)}, ImageDecodeMode::standard);
    ASSERT_TRUE(decoder.waitForFinished(4));
    std::weak_ptr<const ImagePyramid> neighbour = request(a)->sharedPyramid();
    EXPECT_TRUE(log.waitForReuse(a, 0ms));
    request(c);
    cache->preload(c, {listed(b)}, ImageDecodeMode::standard);
    request(c);
    EXPECT_TRUE(released(neighbour));
}

TEST_F(ImagePreloadCacheTest, DropsWhatIsNoLongerWantedAtTheNextRequest)
{
    request(a);
    request(b);
    request(c); // current C, previous B: A is dropped
    request(a);
    EXPECT_EQ(decoder.started(a), 2);
    EXPECT_EQ(decoder.started(b), 1);
}

TEST_F(ImagePreloadCacheTest, AStalePreloadChangesNothingButTheDecodeMode)
{
    request(a);
    // A late preload for B, which is no longer current.
    cache->preload(b, {listed(c)}, ImageDecodeMode::standard);
    request(a);
    EXPECT_EQ(log.requests(c), 0);
    EXPECT_EQ(decoder.started(a), 1);

    // The same late preload in another mode still switches the mode, which drops A's decode.
    cache->preload(b, {listed(c)}, ImageDecodeMode::hdr);
    request(a);
    EXPECT_EQ(log.requests(c), 0);
    EXPECT_EQ(decoder.started(a), 2);
}

TEST_F(ImagePreloadCacheTest, TwoRequestsForTheSameFileShareOneDecode)
{
    decoder.closeGate();
    auto first = cache->image(a, ImageDecodeMode::standard);
    ASSERT_TRUE(decoder.waitForStarted(1));
    auto second = cache->image(a, ImageDecodeMode::standard);
    ASSERT_TRUE(log.waitForReuse(a)); // the second request joined the running decode
    decoder.openGate();

    EXPECT_EQ(widthOf(awaitTask(std::move(first))), 10);
    EXPECT_EQ(widthOf(awaitTask(std::move(second))), 10);
    EXPECT_EQ(decoder.started(), 1);
}

TEST_F(ImagePreloadCacheTest, AFileRewrittenDuringItsDecodeIsDecodedAgain)
{
    decoder.closeGate();
    auto running = cache->image(a, ImageDecodeMode::standard);
    ASSERT_TRUE(decoder.waitForStarted(a, 1));
    // The decoder has read the 10 bytes; the file now changes under it.
    ASSERT_TRUE(writeFile(a, QByteArray(44, 'y')));
    decoder.openGate();

    EXPECT_EQ(widthOf(awaitTask(std::move(running))), 44);
    EXPECT_EQ(decoder.started(a), 2);
}

TEST_F(ImagePreloadCacheTest, AFileThatKeepsChangingGivesNothingAfterThreeAttempts)
{
    // The first five decodes each rewrite the file with a new size before reading it, so the
    // version read after the decode does not match the one read before; the file then settles.
    decoder.setBeforeRead([](const QString &path, int call) {
        if (call <= 5)
            writeFile(path, QByteArray(100 + call, 'z'));
    });
    EXPECT_EQ(request(a), std::nullopt);
    EXPECT_EQ(decoder.started(a), ImagePreloadCache::maxChangedAttempts);

    // The next request finds the file settled and shows it.
    decoder.setBeforeRead({});
    EXPECT_EQ(widthOf(request(a)), 100 + ImagePreloadCache::maxChangedAttempts);
}

TEST_F(ImagePreloadCacheTest, AModeSwitchDuringARequestEndsItWithNothing)
{
    decoder.closeGate();
    auto running = cache->image(a, ImageDecodeMode::standard);
    ASSERT_TRUE(decoder.waitForStarted(1));
    cache->setDecodeMode(ImageDecodeMode::hdr); // queued before the decode can finish
    decoder.openGate();
    EXPECT_EQ(awaitTask(std::move(running)), std::nullopt);

    const std::optional<DecodedImage> again = request(a, ImageDecodeMode::hdr);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->height(), 2);
    EXPECT_EQ(decoder.started(a), 2);
}

TEST_F(ImagePreloadCacheTest, SettingTheSameModeKeepsTheDecodes)
{
    request(a);
    cache->setDecodeMode(ImageDecodeMode::standard);
    request(a);
    EXPECT_EQ(decoder.started(a), 1);
    cache->setDecodeMode(ImageDecodeMode::hdr);
    cache->setDecodeMode(ImageDecodeMode::standard);
    request(a);
    EXPECT_EQ(decoder.started(a), 2);
}

TEST_F(ImagePreloadCacheTest, WithPreloadingOffADecodeLivesOnlyWhileARequestNeedsIt)
{
    cache->setEnabled(false);
    request(a);
    request(a); // still current, but nothing kept it
    EXPECT_EQ(decoder.started(a), 2);

    // Preloads are ignored while off.
    cache->preload(a, {listed(b)}, ImageDecodeMode::standard);
    request(a);
    EXPECT_EQ(log.requests(b), 0);

    // Two requests at once still share one decode.
    decoder.closeGate();
    auto first = cache->image(a, ImageDecodeMode::standard);
    ASSERT_TRUE(decoder.waitForStarted(a, 4));
    auto second = cache->image(a, ImageDecodeMode::standard);
    ASSERT_TRUE(log.waitForReuse(a));
    decoder.openGate();
    EXPECT_EQ(widthOf(awaitTask(std::move(first))), 10);
    EXPECT_EQ(widthOf(awaitTask(std::move(second))), 10);
    EXPECT_EQ(decoder.started(a), 4);
}

TEST_F(ImagePreloadCacheTest, TurningPreloadingOffDropsIdleDecodesAndOnStartsAfresh)
{
    request(a);
    cache->preload(a, {listed(b)}, ImageDecodeMode::standard);
    ASSERT_TRUE(decoder.waitForStarted(b, 1));
    cache->setEnabled(false);
    cache->setEnabled(true);
    request(a);
    request(b);
    EXPECT_EQ(decoder.started(a), 2);
    EXPECT_EQ(decoder.started(b), 2);

    // Turning it on forgets the current file, so a preload for any file is accepted.
    cache->setEnabled(false);
    cache->setEnabled(true);
    cache->preload(c, {listed(b)}, ImageDecodeMode::standard);
    request(b);
    EXPECT_TRUE(log.waitForReuse(b));
}

// A neighbour is decoded ahead of need on a lowered thread, so that the GUI thread and the shown
// image get a core first; the shown image's own decode keeps the full weight, and a request for a
// neighbour being preloaded joins that decode.
TEST_F(ImagePreloadCacheTest, NeighboursDecodeOnLoweredThreadsAndRequestsAtFullWeight)
{
    std::mutex mutex;
    QHash<QString, QList<bool>> lowered; // by file, one entry a decode
    decoder.setBeforeRead([&](const QString &path, int) {
        std::lock_guard lock(mutex);
        lowered[path] << TaskPools::isThisThreadLowered();
    });
    const auto seen = [&](const QString &path) {
        std::lock_guard lock(mutex);
        return lowered.value(path);
    };
    EXPECT_EQ(widthOf(request(a)), 10);
    decoder.closeGate();
    cache->preload(a, {listed(b), listed(c)}, ImageDecodeMode::standard);
    ASSERT_TRUE(decoder.waitForStarted(b, 1));
    ASSERT_TRUE(decoder.waitForStarted(c, 1));
    auto joining = cache->image(b, ImageDecodeMode::standard);
    ASSERT_TRUE(log.waitForReuse(b));
    decoder.openGate();
    EXPECT_EQ(widthOf(awaitTask(std::move(joining))), 20);

    EXPECT_EQ(seen(a), QList<bool>{false});
    EXPECT_EQ(seen(b), QList<bool>{true});
    EXPECT_EQ(seen(c), QList<bool>{true});
    // A file no preload holds: the request decodes it itself, at full weight.
    request(b);
    request(c);
    ASSERT_TRUE(writeFile(a, QByteArray(12, 'z')));
    EXPECT_EQ(widthOf(request(a)), 12);
    EXPECT_EQ(seen(a), (QList<bool>{false, false}));
}

TEST_F(ImagePreloadCacheTest, APreloadIsReusedOnlyWhileTheFileMatchesItsListing)
{
    request(a);
    const ImageEntry listedB = listed(b);
    ASSERT_TRUE(writeFile(b, QByteArray(25, 'w'))); // changed after it was listed
    cache->preload(a, {listedB}, ImageDecodeMode::standard);
    ASSERT_TRUE(decoder.waitForStarted(b, 1));
    EXPECT_EQ(widthOf(request(b)), 25);
    EXPECT_EQ(decoder.started(b), 2);
}

TEST_F(ImagePreloadCacheTest, CameraItemsAmongTheNeighboursAreSkipped)
{
    request(a);
    const ImageEntry cameraItem{
        ImageReference::camera({QUuid::createUuid(), QUuid::createUuid(), "P1.JPG", "/P1.JPG"}),
        ImageEntry::distantPast(), -1};
    cache->preload(a, {cameraItem, listed(b)}, ImageDecodeMode::standard);
    ASSERT_TRUE(decoder.waitForStarted(b, 1));
    request(b);
    EXPECT_EQ(decoder.started(), 2);
}

TEST_F(ImagePreloadCacheTest, AfterRemoveAllARunningRequestGivesNothing)
{
    decoder.closeGate();
    auto forgotten = cache->image(a, ImageDecodeMode::standard);
    ASSERT_TRUE(decoder.waitForStarted(1));
    cache->removeAll();
    // Operations run in order: once this preload has asked for B, removeAll has run, and the
    // request was already waiting for its decode.
    cache->preload(c, {listed(b)}, ImageDecodeMode::standard);
    ASSERT_TRUE(log.waitForRequest(b));
    decoder.openGate();
    EXPECT_EQ(awaitTask(std::move(forgotten)), std::nullopt);
}

TEST_F(ImagePreloadCacheTest, ARequestWhoseFileIsWantedAgainAfterRemoveAllStillAnswers)
{
    decoder.closeGate();
    auto revived = cache->image(b, ImageDecodeMode::standard);
    ASSERT_TRUE(decoder.waitForStarted(b, 1));
    cache->removeAll();
    auto again = cache->image(b, ImageDecodeMode::standard); // wanted again, with a decode of its own
    ASSERT_TRUE(decoder.waitForStarted(b, 2));
    decoder.openGate();
    EXPECT_EQ(widthOf(awaitTask(std::move(revived))), 20);
    EXPECT_EQ(widthOf(awaitTask(std::move(again))), 20);
}

TEST_F(ImagePreloadCacheTest, AMissingFileGivesNothing)
{
    EXPECT_EQ(request(folder.filePath("gone.jpg")), std::nullopt);
    EXPECT_EQ(decoder.started(), 1);
}

TEST_F(ImagePreloadCacheTest, DroppingTheCacheLetsRunningRequestsFinish)
{
    decoder.closeGate();
    auto running = cache->image(a, ImageDecodeMode::standard);
    ASSERT_TRUE(decoder.waitForStarted(1));
    cache.reset();
    decoder.openGate();
    EXPECT_EQ(widthOf(awaitTask(std::move(running))), 10);
}

class PreloadingFileImageSourceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        photo = folder.filePath("photo.jpg");
        ASSERT_TRUE(writeFile(photo, encodeJpeg(quadrantImage(64, 48))));
    }

    QTemporaryDir folder;
    DefaultsStore defaults{folder.filePath("settings.json")};
    AppPreferences preferences{&defaults};
    QString photo;
};

TEST_F(PreloadingFileImageSourceTest, DecodesThroughTheCacheWhilePreloadingIsOn)
{
    GatedDecoder decoder;
    FileImageSource source(&preferences, ImagePreloadCache::create({decoder.function(), {}, {}}));
    const ImageReference reference = ImageReference::file(photo);

    for (int round = 0; round < 2; ++round) {
        const ImageResult result = awaitTask(source.image(reference, ImageDecodeMode::standard, {}));
        ASSERT_TRUE(result.ok());
        ASSERT_TRUE(result.value());
    }
    EXPECT_EQ(decoder.started(), 1); // the second request reused the first decode

    defaults.setValue(AppPreferences::preloadAdjacentImagesKey, false);
    preferences.reload();
    const ImageResult direct = awaitTask(source.image(reference, ImageDecodeMode::standard, {}));
    ASSERT_TRUE(direct.ok() && direct.value());
    EXPECT_EQ(direct.value()->size(), QSize(64, 48)); // decoded from the file itself
    EXPECT_EQ(decoder.started(), 1);
}

TEST_F(PreloadingFileImageSourceTest, TheRealDecoderServesAPreloadedImage)
{
    const QString next = folder.filePath("next.jpg");
    ASSERT_TRUE(writeFile(next, encodeJpeg(quadrantImage(30, 20))));
    LoadLog log;
    FileImageSource source(&preferences, ImagePreloadCache::create({{}, {}, log.observer()}));

    ASSERT_TRUE(awaitTask(source.image(ImageReference::file(photo), ImageDecodeMode::hdr, {})).ok());
    // The listing's own entry, as the navigator hands it over.
    const QList<ImageEntry> listing = FileImageSource::listFolder(photo);
    QList<ImageEntry> adjacent;
    for (const ImageEntry &entry : listing) {
        if (entry.image.filePath() == next)
            adjacent << entry;
    }
    ASSERT_EQ(adjacent.size(), 1);
    source.preload(ImageReference::file(photo), adjacent, ImageDecodeMode::hdr);

    const ImageResult preloaded =
        awaitTask(source.image(ImageReference::file(next), ImageDecodeMode::hdr, {}));
    ASSERT_TRUE(preloaded.ok() && preloaded.value());
    EXPECT_EQ(preloaded.value()->size(), QSize(30, 20));
    EXPECT_TRUE(log.waitForReuse(next, 0ms));
}

} // namespace
} // namespace mirvak
