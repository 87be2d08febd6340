// The camera image source over the fake camera: decodes of real JPEG bytes, the preference and the
// decode mode, the caller's cancellation, the catalogue observer, Save a Copy and the client
// registrations.

#include "camera/CameraImageSource.h"
#include "camera/CameraSession.h"
#include "images/AppPreferences.h"
#include "images/ImageDecoder.h"
#include "platform/DefaultsStore.h"

#include "CameraTestSupport.h"
#include "support/AwaitTask.h"
#include "support/Deferred.h"
#include "support/FakeClock.h"
#include "support/ImageFixtures.h"
#include "support/camera/FakeCameraDevice.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace mirvak {
namespace {

using namespace mirvak::test;

// The session starts closed, and creating a source opens it. The camera holds four files: indexes
// 0 to 2 are JPEGs that decode, index 3 is not an image. Tests use one index for session entries,
// device files and jpegs alike, so the files must keep their order in all three.
class CameraImageSourceTest : public ::testing::Test
{
protected:
    CameraImageSourceTest()
    {
        for (int index = 0; index < 3; ++index) {
            const QByteArray name = "P100000" + QByteArray::number(index) + ".JPG";
            // The width tells the photos apart after decoding: 64, 72 and 80 pixels for indexes 0,
            // 1 and 2, all 48 high.
            jpegs.append(encodeJpeg(quadrantImage(64 + index * 8, 48)));
            device->addFile("/DCIM/100TEST", name, jpegs.last());
        }
        device->addFile("/DCIM/100TEST", "BROKEN.JPG", QByteArray("not a picture at all"));
    }

    // A source whose session the fake camera has opened.
    std::shared_ptr<CameraImageSource> openSource()
    {
        // The order matters: the source's constructor starts the opening, and only then can the
        // device finish it and deliver the catalogue that fills entries().
        auto source = std::make_shared<CameraImageSource>(session, &preferences);
        device->finishOpen();
        device->completeCatalogue();
        return source;
    }

    // Needs a delivered catalogue, since at() requires a valid index.
    ImageReference reference(int index) const { return session->entries().at(index).image; }

    ImageResult decode(CameraImageSource &source, int index, ImageDecodeMode mode = ImageDecodeMode::standard)
    {
        // Runs the request to its end before returning, with a token that is never stopped.
        return awaitTask(source.image(reference(index), mode, {}));
    }

    // Counts chunk reads, not decodes. The photos here fit into one chunk each, so one count
    // stands for one full read of the file. The comparison adds 1 for a match and 0 otherwise.
    int readsOf(int index) const
    {
        int count = 0;
        for (const FakeCameraDevice::ReadCall &call : device->readCalls)
            count += call.file.name == device->files.at(index).name;
        return count;
    }

    QTemporaryDir directory;
    // The members build on each other in this order: the store needs the directory's path, the
    // preferences point to the store, and the session takes the device and the clock. Destruction
    // runs the other way round, so nothing outlives what it points to.
    DefaultsStore store{directory.filePath(QStringLiteral("settings.json"))};
    AppPreferences preferences{&store};
    FakeClock clock;
    std::shared_ptr<FakeCameraDevice> device = std::make_shared<FakeCameraDevice>();
    std::shared_ptr<CameraSession> session = std::make_shared<CameraSession>(device, clock);
    QList<QByteArray> jpegs;
};

TEST_F(CameraImageSourceTest, ASourceOpensAClosedSessionAndTheLastCloseClosesIt)
{
    auto source = std::make_shared<CameraImageSource>(session, &preferences);
    // The constructor alone has started the opening; the device has not answered yet.
    EXPECT_EQ(session->state(), CameraSession::State::opening);
    device->finishOpen();
    device->completeCatalogue();
    EXPECT_TRUE(source->isAvailable());
    EXPECT_FALSE(source->refreshesOnActivation());
    source->close();
    // A second close must neither fail nor disturb the closing that the first one began.
    source->close(); // harmless
    EXPECT_EQ(session->state(), CameraSession::State::closing);
    EXPECT_FALSE(source->client());
}

TEST_F(CameraImageSourceTest, DecodesTheCameraFileAndServesItAgainFromTheCache)
{
    auto source = openSource();
    const ImageResult decoded = decode(*source, 1);
    ASSERT_TRUE(decoded.ok());
    ASSERT_TRUE(decoded->has_value());
    // Index 1 is 64 + 8 = 72 pixels wide.
    EXPECT_EQ((*decoded)->size(), QSize(72, 48));
    const ImageResult again = decode(*source, 1);
    ASSERT_TRUE(again.ok() && again->has_value());
    EXPECT_TRUE((*again)->isSameAs(**decoded));
    EXPECT_EQ(readsOf(1), 1);
}

TEST_F(CameraImageSourceTest, BytesThatDoNotDecodeGiveNothing)
{
    auto source = openSource();
    // Index 3 is BROKEN.JPG. The read succeeds, so the result is a success without an image and
    // not an error.
    const ImageResult decoded = decode(*source, 3);
    ASSERT_TRUE(decoded.ok());
    EXPECT_FALSE(decoded->has_value());
}

TEST_F(CameraImageSourceTest, EntriesAreTheWholeCameraForAnyReference)
{
    auto source = openSource();
    // The reference is not even a camera one. The source does not use it to narrow the listing, so
    // all four files come back, the undecodable one included.
    const QList<ImageEntry> listed =
        awaitTask(source->entries(ImageReference::file(QStringLiteral("/tmp/x.jpg"))));
    EXPECT_EQ(listed, session->entries());
    EXPECT_EQ(listed.size(), 4);
}

TEST_F(CameraImageSourceTest, TurningPreloadingOffDropsPreloadsBeforeTheNextImage)
{
    auto source = openSource();
    ASSERT_TRUE(decode(*source, 0).ok());
    // Accepted because the decode above made photo 0 the current image.
    source->preload(reference(0), {session->entries().at(1)}, ImageDecodeMode::standard);
    ASSERT_TRUE(source->cache().hasLoad(reference(1)));
    // Writing to the store is not enough here; reload() makes the preferences take up the new
    // value. The loads are checked only after the next image was requested.
    store.setValue(QString::fromLatin1(AppPreferences::preloadAdjacentImagesKey), false);
    preferences.reload();
    ASSERT_TRUE(decode(*source, 2).ok());
    EXPECT_FALSE(source->cache().hasLoad(reference(0)));
    EXPECT_FALSE(source->cache().hasLoad(reference(1)));
    EXPECT_EQ(source->cache().loadCount(), 0); // the shown image is not kept either
}

TEST_F(CameraImageSourceTest, ADecodeModeChangeDropsEveryLoad)
{
    auto source = openSource();
    ASSERT_TRUE(decode(*source, 0).ok());
    ASSERT_TRUE(source->cache().hasLoad(reference(0)));
    source->setDecodeMode(ImageDecodeMode::hdr);
    EXPECT_EQ(source->cache().loadCount(), 0);
    ASSERT_TRUE(decode(*source, 0, ImageDecodeMode::hdr).ok());
    // One read for each mode: the standard image was dropped with the mode change and could not
    // serve the hdr request.
    EXPECT_EQ(readsOf(0), 2);
}

// Each open is cancelled by the next one, as a window cancels the open it replaces. The camera
// answers a chunk only when the test lets it, so that a read can be caught in flight. The parameter:
// whether the first photo's chunk comes back before the third open (the second's chunk is then out).
class CameraImageSourceQuickOpensTest : public CameraImageSourceTest,
                                        public ::testing::WithParamInterface<bool>
{
};

TEST_P(CameraImageSourceQuickOpensTest, ThreeOpensInQuickSuccessionReadAndDecodeOnlyTheLast)
{
    // The chunk reads now in flight, oldest first. The reader adds to the list and
    // answerOldestChunk takes from it.
    auto held = std::make_shared<QList<std::pair<CameraFileInfo, Deferred<FakeCameraDevice::Chunk>>>>();
    device->reader = [held](CameraFileInfo file, qint64, qint64) -> QCoro::Task<FakeCameraDevice::Chunk> {
        Deferred<FakeCameraDevice::Chunk> answer;
        held->append({file, answer});
        auto waiting = answer.wait();
        co_return co_await waiting;
    };
    const auto answerOldestChunk = [&] {
        ASSERT_FALSE(held->isEmpty());
        // Taken off the list before it is answered, because the answer can bring on the next read,
        // which appends to the same list. The whole file is returned, as each photo fits into one
        // chunk.
        const auto [file, answer] = held->takeFirst();
        answer.resolve(device->contents.value(file.key()));
        settle();
    };
    auto decoded = std::make_shared<QStringList>();
    // Decodes run on pool threads, so the list of decoded names is shared between threads and
    // needs the lock.
    auto decodedLock = std::make_shared<QMutex>();
    auto source = std::make_shared<CameraImageSource>(
        session, &preferences, [decoded, decodedLock](const EncodedImage &encoded, ImageDecodeMode mode) {
            {
                // The inner scope releases the lock before decodeImage(), so the decode itself
                // runs without it.
                const QMutexLocker locked(decodedLock.get());
                decoded->append(encoded.fileName());
            }
            return decodeImage(encoded, mode);
        });
    device->finishOpen();
    device->completeCatalogue();

    // Captures nothing, so the waiting coroutine depends only on its parameters, which live in its
    // own frame.
    const auto keep = [](QCoro::Task<ImageResult> task,
                         std::shared_ptr<std::optional<ImageResult>> into) -> QCoro::Task<> {
        into->emplace(co_await task);
    };
    std::vector<std::shared_ptr<std::optional<ImageResult>>> outcomes;
    std::vector<CancellationSource> opens(3);
    for (int index = 0; index < 3; ++index) {
        // The previous open is cancelled before the next one asks for its image. At index 0 there
        // is nothing to cancel.
        if (index > 0)
            opens[index - 1].request_stop();
        outcomes.push_back(std::make_shared<std::optional<ImageResult>>());
        keep(source->image(reference(index), ImageDecodeMode::standard, opens[index].get_token()),
             outcomes.back());
        settle();
        if (index == 0) {
            // From here the first photo's chunk keeps the camera busy, and later opens have to
            // queue behind it.
            ASSERT_EQ(held->size(), 1); // the first photo's chunk is out
        }
        // With the parameter true, answering the first chunk lets the second photo's read begin,
        // so the third open cancels a read that is out. With false, the second open is cancelled
        // while it still waits and never reaches the camera.
        if (index == 1 && GetParam()) {
            answerOldestChunk();
            ASSERT_EQ(held->size(), 1); // now the second photo's
        }
    }
    // The last photo's chunks as it asks for them, then its decode on the pool.
    QDeadlineTimer patience(std::chrono::seconds(30));
    // The first chunk answered here belongs to a replaced open; only after it does the last photo
    // get its turn. With no chunk out, the loop runs events so that the decode's result can arrive
    // on this thread.
    while (!*outcomes[2] && !patience.hasExpired()) {
        if (!held->isEmpty())
            answerOldestChunk();
        else
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }

    ASSERT_TRUE(*outcomes[2]);
    const ImageResult &last = **outcomes[2];
    ASSERT_TRUE(last.ok());
    ASSERT_TRUE(last->has_value());
    // Index 2 is 64 + 16 = 80 pixels wide, which shows that the image belongs to the last open.
    EXPECT_EQ((*last)->size(), QSize(80, 48));
    for (int index = 0; index < 2; ++index) {
        ASSERT_TRUE(*outcomes[index]) << index;
        ASSERT_FALSE((*outcomes[index])->ok()) << index;
        // The replaced opens must also end, and as cancelled, even where their chunk came back
        // with good bytes.
        EXPECT_TRUE((*outcomes[index])->error().isCancelled()) << index;
    }
    // Only the chunks that were already out for the replaced opens, and the last photo.
    EXPECT_EQ(readsOf(0), 1);
    EXPECT_EQ(readsOf(1), GetParam() ? 1 : 0);
    EXPECT_EQ(readsOf(2), 1);
    const QMutexLocker locked(decodedLock.get());
    // A chunk read for a replaced open must not be decoded, so the third file's name is the only
    // one recorded.
    EXPECT_EQ(*decoded, QStringList{QString::fromLatin1(device->files.at(2).name)});
    source->close();
}

INSTANTIATE_TEST_SUITE_P(WhichChunkIsOut, CameraImageSourceQuickOpensTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool> &info) {
                             return info.param ? "SecondPhotosChunk" : "FirstPhotosChunk";
                         });

TEST_F(CameraImageSourceTest, AnotherSessionsReferenceIsMissingEvenWhenReady)
{
    auto source = openSource();
    // Fresh IDs that this session never gave out. The session is ready, so the failure comes from
    // the reference and not from the state of the camera.
    const ImageReference foreign =
        ImageReference::camera({QUuid::createUuid(), QUuid::createUuid(), QStringLiteral("P1.JPG"), {}});
    const ImageResult decoded = awaitTask(source->image(foreign, ImageDecodeMode::standard, {}));
    ASSERT_FALSE(decoded.ok());
    EXPECT_EQ(decoded.error().code, int(CameraError::missingFile));
}

TEST_F(CameraImageSourceTest, AfterTheCameraIsRemovedImagesFailButTheListingStays)
{
    auto source = openSource();
    // The reference was valid while the camera was there, so the error must be disconnected and
    // not missingFile.
    const ImageReference first = reference(0);
    session->markDisconnected();
    EXPECT_FALSE(source->isAvailable());
    const ImageResult decoded = awaitTask(source->image(first, ImageDecodeMode::standard, {}));
    ASSERT_FALSE(decoded.ok());
    EXPECT_EQ(decoded.error().code, int(CameraError::disconnected));
    EXPECT_EQ(awaitTask(source->entries(first)).size(), 4);
}

TEST_F(CameraImageSourceTest, SaveACopyWritesTheCameraBytesWithTheModificationDate)
{
    auto source = openSource();
    const QString destination = directory.filePath(QStringLiteral("copy.jpg"));
    const ImageSourceResult saved = awaitTask(source->saveCopy(reference(2), destination, {}));
    ASSERT_TRUE(saved.ok());
    QFile copy(destination);
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), jpegs[2]);
    // Both sides are in UTC, so the machine's time zone does not affect the comparison.
    EXPECT_EQ(QFileInfo(destination).lastModified().toUTC(), *device->files[2].modificationDate);
    // The one client left is the source's own.
    EXPECT_EQ(session->clients().size(), 1); // the temporary client is gone
}

TEST_F(CameraImageSourceTest, AWindowClosedDuringSaveACopyKeepsTheCameraOpenUntilItIsWritten)
{
    auto source = openSource();
    const QString destination = directory.filePath(QStringLiteral("copy.jpg"));
    auto outcome = std::make_shared<std::optional<ImageSourceResult>>();
    const auto keep = [](QCoro::Task<ImageSourceResult> task,
                         std::shared_ptr<std::optional<ImageSourceResult>> into) -> QCoro::Task<> {
        into->emplace(co_await task);
    };
    keep(source->saveCopy(reference(0), destination, {}), outcome);
    // No event loop turn lies between the start of the copy and this close. The copy must already
    // hold its own client by now, or the session would lose its last one and start closing.
    source->close();
    // The source object goes as well, so the running copy must not depend on it.
    source.reset();
    EXPECT_EQ(session->state(), CameraSession::State::ready);
    while (!*outcome)
        settle();
    ASSERT_TRUE((*outcome)->ok());
    EXPECT_TRUE(session->clients().isEmpty());
    // The copy's client was the last one, and its removal is what closes the camera.
    EXPECT_EQ(session->state(), CameraSession::State::closing);
}

TEST_F(CameraImageSourceTest, ACopyOfAnUnlistedItemIsMissingAndLeavesNoClient)
{
    auto source = openSource();
    const ImageReference foreign =
        ImageReference::camera({QUuid::createUuid(), QUuid::createUuid(), QStringLiteral("P1.JPG"), {}});
    const ImageSourceResult saved =
        awaitTask(source->saveCopy(foreign, directory.filePath(QStringLiteral("x.jpg")), {}));
    ASSERT_FALSE(saved.ok());
    EXPECT_EQ(saved.error().code, int(CameraError::missingFile));
    // Only the source's client remains: the failure path has to remove the copy's temporary client
    // too.
    EXPECT_EQ(session->clients().size(), 1);
}

TEST_F(CameraImageSourceTest, TwoWindowsOnOneCameraClosingOneKeepsTheOtherReadable)
{
    auto first = openSource();
    // The second source joins the first one's session instead of opening its own, so the session
    // has two clients and closes only when both are gone.
    auto second = CameraImageSource::makeLike(*first, &preferences);
    ASSERT_TRUE(second);
    EXPECT_EQ(session->clients().size(), 2);
    first->close();
    EXPECT_EQ(session->state(), CameraSession::State::ready);
    const ImageResult decoded = awaitTask(second->image(reference(0), ImageDecodeMode::standard, {}));
    ASSERT_TRUE(decoded.ok() && decoded->has_value());
}

TEST_F(CameraImageSourceTest, ARebuiltCatalogueDropsTheLoadsOfChangedImages)
{
    auto source = openSource();
    ASSERT_TRUE(decode(*source, 0).ok());
    source->preload(reference(0), {session->entries().at(1)}, ImageDecodeMode::standard);
    settle();
    device->files[1].size += 1; // changed on the camera
    // The session waits kCatalogueUpdateDelay before it rebuilds the catalogue. The fake clock has
    // to be moved past that delay, or the loads would be compared with nothing new.
    device->itemsChanged();
    clock.advance(CameraSession::kCatalogueUpdateDelay);
    settle();
    EXPECT_TRUE(source->cache().hasLoad(reference(0)));
    // The larger size makes entry 1 a changed image, so its load goes. Entry 0 is the same as
    // before and keeps its load.
    EXPECT_FALSE(source->cache().hasLoad(reference(1)));
}

} // namespace
} // namespace mirvak
