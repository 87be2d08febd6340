// The camera image cache with a loader the test answers by hand.

#include "camera/CameraImageCache.h"
#include "camera/CameraAnswer.h"

#include "CameraTestSupport.h"

#include <QImage>

#include <gtest/gtest.h>

namespace mirvak {
namespace {

using namespace mirvak::test;

// One record for each time the cache starts a load. The list's copy and the loader's copy share
// one answer, so resolving calls[n].answer resumes the loader waiting on it. isBackground is the
// value at the start of the load; a later promotion shows up in promoted, not here.
struct LoaderCall {
    ImageReference reference;
    ImageDecodeMode mode;
    QUuid loadID;
    bool isBackground;
    CancellationToken cancellation;
    CameraAnswer<ImageResult> answer;
};

// The IDs are static, so one item number gives an equal reference on each call in the process.
// Only size and seconds change the entry around it: entry(2) and entry(2, 999) differ, but their
// image members are equal, which the tests for changed files depend on.
ImageEntry entry(int item, qint64 size = 100, qint64 seconds = 1700000000)
{
    static const QUuid session = QUuid::createUuid();
    static QList<QUuid> items;
    // IDs are made up to the index asked for and then kept; a first call with item 4 makes five,
    // for 0 to 4.
    while (items.size() <= item)
        items.append(QUuid::createUuid());
    const QString name = QStringLiteral("P%1.JPG").arg(item);
    return {ImageReference::camera({session, items[item], name, QStringLiteral("DCIM/") + name}),
            QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC), size};
}

std::optional<DecodedImage> someImage()
{
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(Qt::red);
    return DecodedImage::prepare(image);
}

class CameraImageCacheTest : public ::testing::Test
{
protected:
    CameraImageCacheTest()
    {
        cache = CameraImageCache::create(
            [this](ImageReference reference, ImageDecodeMode mode, QUuid id, bool background,
                   CancellationToken cancellation) -> QCoro::Task<ImageResult> {
                LoaderCall call{reference, mode, id, background, cancellation, {}};
                // Recorded before the wait, so a test finds the call while the load is still in
                // flight and can choose when, and in which order, loads are answered.
                calls.append(call);
                const CameraAnswer<ImageResult> answer = call.answer;
                co_return co_await answer;
            },
            [this](QUuid id) { promoted.append(id); });
    }

    // A request whose outcome lands in the returned slot.
    std::shared_ptr<std::optional<ImageResult>> request(const ImageEntry &wanted,
                                                        ImageDecodeMode mode = ImageDecodeMode::standard,
                                                        CancellationToken cancellation = {})
    {
        // Shared, because many tests drop the returned pointer while the load is still running.
        // The slot stays empty until the task ends; after that it holds a success or a failure.
        auto outcome = std::make_shared<std::optional<ImageResult>>();
        keep(cache->image(wanted, mode, cancellation), outcome);
        return outcome;
    }

    // Static and with parameters by value: they are copied into the coroutine's frame, so the wait
    // depends neither on the locals of request() nor on the fixture.
    static QCoro::Task<> keep(QCoro::Task<ImageResult> task,
                              std::shared_ptr<std::optional<ImageResult>> outcome)
    {
        outcome->emplace(co_await task);
    }

    std::shared_ptr<CameraImageCache> cache;
    // In the order the loads started. Answered and cancelled calls stay in the list, so an index
    // means the same load throughout a test.
    QList<LoaderCall> calls;
    // Load IDs passed to the cache's second callback, one for each promotion.
    QList<QUuid> promoted;
};

// Three things have to hold: the request has ended, it did not fail, and something was decoded. A
// success without an image is a separate case, so ok() alone is not enough.
bool hasImage(const std::shared_ptr<std::optional<ImageResult>> &outcome)
{
    return *outcome && (*outcome)->ok() && (**outcome)->has_value();
}

TEST_F(CameraImageCacheTest, TwoRequestsForOneEntryShareOneLoadAndOneImage)
{
    const auto first = request(entry(1));
    const auto second = request(entry(1));
    settle();
    ASSERT_EQ(calls.size(), 1);
    EXPECT_FALSE(calls[0].isBackground);
    calls[0].answer.resolve(someImage());
    settle();
    ASSERT_TRUE(hasImage(first));
    ASSERT_TRUE(hasImage(second));
    EXPECT_TRUE((**first)->value().isSameAs((**second)->value()));
    // Finished and kept while enabled: asked again, it answers without a new load.
    const auto third = request(entry(1));
    settle();
    EXPECT_EQ(calls.size(), 1);
    EXPECT_TRUE(hasImage(third));
}

TEST_F(CameraImageCacheTest, AForegroundRequestTakesAPreloadOverAndPromotesItOnce)
{
    request(entry(1));
    // The first argument has to be the image asked for last, or the preload is ignored; that is
    // why entry 1 is requested first.
    cache->preload(entry(1).image, {entry(2)}, ImageDecodeMode::standard);
    settle();
    ASSERT_EQ(calls.size(), 2);
    EXPECT_TRUE(calls[1].isBackground);
    const QUuid preloadID = calls[1].loadID;

    const auto shown = request(entry(2));
    // A second foreground request for the same entry. The load is already promoted by then, so
    // promoted must still hold a single ID.
    request(entry(2));
    settle();
    EXPECT_EQ(calls.size(), 2); // no second read
    EXPECT_EQ(promoted, QList<QUuid>{preloadID});
    EXPECT_EQ(cache->isBackgroundLoad(entry(2).image), false);
    calls[1].answer.resolve(someImage());
    settle();
    EXPECT_TRUE(hasImage(shown));
}

// Unlike a takeover of a running load, the loader has not been called yet here. It must be given
// the changed flag, or the read would start with background priority although someone is waiting
// for it.
TEST_F(CameraImageCacheTest, APromotionBeforeTheLoadStartsIsSeenByTheLoader)
{
    request(entry(1));
    cache->preload(entry(1).image, {entry(2)}, ImageDecodeMode::standard);
    request(entry(2)); // same turn: the preload's task has not started
    settle();
    ASSERT_EQ(calls.size(), 2);
    EXPECT_FALSE(calls[1].isBackground);
}

// Both preloads name an image that is not the current one, first because nothing was requested and
// then because entry 1 was. The single loader call is the one for entry 1 itself.
TEST_F(CameraImageCacheTest, PreloadFollowsOnlyTheImageAskedForLast)
{
    cache->preload(entry(1).image, {entry(2)}, ImageDecodeMode::standard); // nothing asked yet
    settle();
    EXPECT_EQ(calls.size(), 0);
    request(entry(1));
    cache->preload(entry(3).image, {entry(2)}, ImageDecodeMode::standard); // not the current image
    settle();
    EXPECT_EQ(calls.size(), 1);
    EXPECT_EQ(cache->loadCount(), 1);
}

TEST_F(CameraImageCacheTest, PreloadKeepsTheWantedSetAndDropsTheRest)
{
    request(entry(1));
    cache->preload(entry(1).image, {entry(2), entry(4)}, ImageDecodeMode::standard);
    settle();
    ASSERT_EQ(calls.size(), 3);
    // Calls 0, 1 and 2 are entries 1, 2 and 4. The token is copied now and still reports a stop
    // after the cache has dropped the load.
    const CancellationToken dropped = calls[2].cancellation; // entry 4

    // The new set replaces the old one: entry 2 is in both and keeps its running load, entry 4 is
    // dropped and cancelled, and entry 3 is started. The current image's load is kept although the
    // set does not name it.
    cache->preload(entry(1).image, {entry(2), entry(3)}, ImageDecodeMode::standard);
    settle();
    EXPECT_TRUE(cache->hasLoad(entry(1).image));
    EXPECT_TRUE(cache->hasLoad(entry(2).image));
    EXPECT_TRUE(cache->hasLoad(entry(3).image));
    EXPECT_FALSE(cache->hasLoad(entry(4).image));
    EXPECT_TRUE(dropped.stop_requested());
    ASSERT_EQ(calls.size(), 4); // only entry 3 is new
    EXPECT_EQ(calls[3].reference, entry(3).image);
}

TEST_F(CameraImageCacheTest, AModeChangeCancelsEveryLoadIncludingFinishedOnes)
{
    request(entry(1));
    settle();
    calls[0].answer.resolve(someImage());
    settle();
    ASSERT_EQ(cache->isFinishedLoad(entry(1).image), true);
    // In the standard mode this request would be answered from the finished load. The other mode
    // must not get that image, so the loader is called a second time, with hdr.
    const auto again = request(entry(1), ImageDecodeMode::hdr);
    settle();
    ASSERT_EQ(calls.size(), 2);
    EXPECT_EQ(calls[1].mode, ImageDecodeMode::hdr);
    EXPECT_EQ(cache->mode(), ImageDecodeMode::hdr);
}

TEST_F(CameraImageCacheTest, DisabledTheFinishedLoadIsNotKeptAndNothingPreloads)
{
    cache->setEnabled(false);
    const auto first = request(entry(1));
    settle();
    // The waiting request still gets its image; only the keeping is switched off, so loadCount()
    // falls to 0 once the load has ended.
    calls[0].answer.resolve(someImage());
    settle();
    EXPECT_TRUE(hasImage(first));
    EXPECT_EQ(cache->loadCount(), 0);
    cache->preload(entry(1).image, {entry(2)}, ImageDecodeMode::standard);
    request(entry(1));
    settle();
    // The first read plus the repeat for entry 1 make 2. A kept image would leave the count at 1,
    // and an accepted preload would raise it to 3.
    EXPECT_EQ(calls.size(), 2); // read again, and no preload
    EXPECT_EQ(calls[1].reference, entry(1).image);
}

TEST_F(CameraImageCacheTest, DisablingKeepsTheForegroundLoadInFlightOnly)
{
    request(entry(1));
    cache->preload(entry(1).image, {entry(2)}, ImageDecodeMode::standard);
    settle();
    request(entry(3)); // now current; entry 1's load is finished below
    settle();
    calls[0].answer.resolve(someImage());
    settle();
    // One load of each kind: entry 1 finished, entry 2 in the background, entry 3 in the
    // foreground. Asking for entry 3 did not by itself remove the other two.
    ASSERT_EQ(cache->loadCount(), 3);
    cache->setEnabled(false);
    EXPECT_FALSE(cache->hasLoad(entry(1).image)); // finished
    EXPECT_FALSE(cache->hasLoad(entry(2).image)); // background
    EXPECT_TRUE(cache->hasLoad(entry(3).image));  // foreground, reading
    EXPECT_FALSE(calls[2].cancellation.stop_requested());
}

TEST_F(CameraImageCacheTest, ReconcilingDropsChangedAndVanishedLoadsOnly)
{
    request(entry(1));
    cache->preload(entry(1).image, {entry(2), entry(3)}, ImageDecodeMode::standard);
    settle();
    // The list stands for the camera's new contents. Loads are compared by the whole entry and not
    // just by reference, as entry 2's reference is still equal to the old one.
    cache->reconcile({entry(1), entry(2, 999)}); // entry 2's size changed, entry 3 is gone
    EXPECT_TRUE(cache->hasLoad(entry(1).image));
    EXPECT_FALSE(cache->hasLoad(entry(2).image));
    EXPECT_FALSE(cache->hasLoad(entry(3).image));
    EXPECT_TRUE(calls[1].cancellation.stop_requested());
    EXPECT_FALSE(calls[0].cancellation.stop_requested());
}

TEST_F(CameraImageCacheTest, AChangedEntryWithAnEqualReferenceReplacesTheLoad)
{
    request(entry(1));
    settle();
    // Same reference, later date. Joining the running load would hand out the picture from before
    // the change, so the old load is stopped and a new one started.
    request(entry(1, 100, 1800000000));
    settle();
    ASSERT_EQ(calls.size(), 2);
    EXPECT_TRUE(calls[0].cancellation.stop_requested());
    // The old load's late answer does not remove its replacement.
    calls[0].answer.resolve(fail(ImageSourceError::cancelled()));
    settle();
    EXPECT_TRUE(cache->hasLoad(entry(1).image));
    EXPECT_EQ(cache->isFinishedLoad(entry(1).image), false);
}

TEST_F(CameraImageCacheTest, NothingDecodedIsNotKeptAndAFailedPreloadIsServedOnceThenLoadedAgain)
{
    const auto empty = request(entry(1));
    settle();
    // A success with nothing decoded. The caller is told so, but no load is kept, so a later
    // request reads the file again.
    calls[0].answer.resolve(std::optional<DecodedImage>());
    settle();
    ASSERT_TRUE(*empty && (*empty)->ok());
    EXPECT_FALSE((**empty)->has_value());
    EXPECT_FALSE(cache->hasLoad(entry(1).image));

    request(entry(1));
    cache->preload(entry(1).image, {entry(2)}, ImageDecodeMode::standard);
    settle();
    // The calls so far are entry 1, entry 1 again and the preload of entry 2, so the last one is
    // the preload. Nobody was waiting for its failure.
    calls.last().answer.resolve(fail(toImageSourceError(CameraError::disconnected)));
    settle();
    EXPECT_EQ(cache->isFinishedLoad(entry(2).image), true); // the failure stays
    // This request takes the stored failure without a read, and the load goes with it. The next
    // request therefore calls the loader once more instead of repeating an old error.
    const auto failed = request(entry(2));
    settle();
    ASSERT_TRUE(*failed);
    EXPECT_FALSE((*failed)->ok());
    EXPECT_FALSE(cache->hasLoad(entry(2).image));
    const int before = int(calls.size());
    request(entry(2));
    settle();
    EXPECT_EQ(calls.size(), before + 1);
}

TEST_F(CameraImageCacheTest, CancellingTheCallerCancelsTheLoadForEveryone)
{
    CancellationSource caller;
    const auto cancelled = request(entry(1), ImageDecodeMode::standard, caller.get_token());
    const auto other = request(entry(1));
    settle();
    caller.request_stop();
    // Checked without settle(): the stop reaches the loader's token during request_stop(). The
    // test's loader does not react to it by itself, so the cancelled answer is given by hand
    // below.
    EXPECT_TRUE(calls[0].cancellation.stop_requested());
    calls[0].answer.resolve(fail(ImageSourceError::cancelled()));
    settle();
    ASSERT_TRUE(*cancelled && *other);
    EXPECT_TRUE((*cancelled)->error().isCancelled());
    // The second caller cancelled nothing, but it shares the load and so shares its outcome.
    EXPECT_TRUE((*other)->error().isCancelled());
    EXPECT_FALSE(cache->hasLoad(entry(1).image));
}

TEST_F(CameraImageCacheTest, ALoadDroppedBeforeItStartsDoesNoWork)
{
    request(entry(1));
    cache->preload(entry(1).image, {entry(2)}, ImageDecodeMode::standard);
    // The empty set drops entry 2 in the same turn, before its task has run. The task must notice
    // this when it does run and leave the loader alone.
    cache->preload(entry(1).image, {}, ImageDecodeMode::standard);
    settle();
    ASSERT_EQ(calls.size(), 1);
    EXPECT_EQ(calls[0].reference, entry(1).image);
}

} // namespace
} // namespace mirvak
