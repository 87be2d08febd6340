/*
 * Runs ImageDocument through its asynchronous opens while the test plays the resolver, the loader
 * and the clock. PendingOpen starts an open when constructed; the test then answers with
 * resolve(), lets the event loop deliver it with settle(), answers with load() and collects the
 * outcome with finish(). The document publishes its reference after the first answer and its image
 * after the second. Tests interleave these steps with a newer open, clear(), cancellation or the
 * document's destruction, then check that late answers change nothing. Time moves only through
 * FakeClock, so the loading indicator's delay is exact.
 */
#include "images/ImageDocument.h"

#include "support/AwaitTask.h"
#include "support/Deferred.h"
#include "support/FakeClock.h"

#include <QCoreApplication>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace mirvak {
namespace {

using namespace mirvak::test;
using namespace std::chrono_literals;
using Kind = ImageDocument::OpenResult::Kind;

// One bit per pixel keeps even 6000 × 4000 at about 3 MB. The fill is needed because QImage leaves
// new pixels uninitialised. Tests tell images apart by size or identity, not by content.
QImage pixels(int width, int height)
{
    QImage image(width, height, QImage::Format_Mono);
    image.fill(0);
    return image;
}

// What a decode hands the document: the pixels prepared for painting.
std::optional<DecodedImage> decoded(QImage image)
{
    // Typed as an optional because a loader may also answer that nothing could be decoded, which
    // the tests write as an empty optional of the same type.
    return DecodedImage::prepare(std::move(image));
}

// Both identifiers are random and new on each call, so a test has to keep the returned reference
// for its comparisons instead of building it again.
ImageReference cameraReference(const QString &name)
{
    return ImageReference::camera(
        {QUuid::createUuid(), QUuid::createUuid(), name, QStringLiteral("/DCIM/") + name});
}

// Everything an observer of the document can see.
struct Snapshot {
    // The cache key stands for the identity of the image data. A new image of the same size and
    // content has another key, so a replacement is noticed even when the pixels are equal.
    qint64 imageKey;
    std::optional<ImageReference> reference;
    QString errorMessage;
    bool isLoading, isResolvingImage, isShowingLoadingIndicator, hasDecodeError;

    static Snapshot of(const ImageDocument &document)
    {
        // The values must follow the order in which the members are declared. The four flags are
        // all bool, so swapping two of them would compile without complaint.
        return {document.image().cacheKey(), document.reference(),
                document.errorMessage(),     document.isLoading(),
                document.isResolvingImage(), document.isShowingLoadingIndicator(),
                document.hasDecodeError()};
    }
    // The defaulted comparison covers each member, including one added later.
    friend bool operator==(const Snapshot &, const Snapshot &) = default;
};

// One open whose resolver and loader the test answers when it wants to.
class PendingOpen
{
public:
    // The open starts here, not in finish(), so the document is already loading when the
    // constructor returns. The resolver and loader callbacks hold their own copies of the deferred
    // values and of the mode list. The hook captures this object, which therefore has to stay in
    // place until the reference has been handed over.
    PendingOpen(ImageDocument &document, bool immediateIndicator = false, CancellationToken cancellation = {})
        : m_task(document.open(
              immediateIndicator, ImageDecodeMode::hdr, [resolver = m_resolver] { return resolver.wait(); },
              [this](const ImageReference &reference) { hooked.append(reference); },
              [loader = m_loader, modes = m_modes](ImageReference, ImageDecodeMode mode) {
                  // Recorded as soon as the loader is called, so the mode can be checked while the
                  // load is still unanswered.
                  modes->append(mode);
                  return loader.wait();
              },
              cancellation))
    {
    }

    void resolve(std::optional<ImageReference> reference) { m_resolver.resolve(std::move(reference)); }
    // May be called before the document has asked for the image, or when it never will; tests of
    // superseded opens rely on that.
    void load(ImageResult result) { m_loader.resolve(std::move(result)); }
    // Moves the task out, so it can be called once per open. An answer the open still waits for
    // has to be given before this call.
    ImageDocument::OpenResult finish() { return awaitTask(std::move(m_task)); }
    QList<ImageDecodeMode> loaderModes() const { return *m_modes; }

    // The references passed to the open's hook, in order. It stays empty when the resolver finds
    // nothing.
    QList<ImageReference> hooked;

private:
    Deferred<std::optional<ImageReference>> m_resolver;
    Deferred<ImageResult> m_loader;
    std::shared_ptr<QList<ImageDecodeMode>> m_modes = std::make_shared<QList<ImageDecodeMode>>();
    // Declared last on purpose: members are initialised in declaration order, and starting the
    // open already uses the deferred values, the mode list and the hook's list above.
    QCoro::Task<ImageDocument::OpenResult> m_task;
};

class ImageDocumentTest : public ::testing::Test
{
protected:
    // Lets queued deliveries (the awaited values) through.
    static void settle() { QCoreApplication::processEvents(); }

    // A complete open without interruption, used to bring the document into a known state.
    // settle() between the two answers lets the document publish the reference before the image
    // arrives.
    ImageDocument::OpenResult openAndShow(const ImageReference &reference, QImage image)
    {
        PendingOpen open(document);
        open.resolve(reference);
        settle();
        open.load(decoded(std::move(image)));
        return open.finish();
    }

    // Declared before the document, whose initialiser needs it. Tests that make further documents
    // give them the same clock.
    std::shared_ptr<FakeClock> clock = std::make_shared<FakeClock>();
    ImageDocument document{clock};
    // These paths need not exist: the tests answer in place of the loader, so no file is read.
    const ImageReference first = ImageReference::file(QStringLiteral("/photos/P1010001.JPG"));
    const ImageReference second = ImageReference::file(QStringLiteral("/photos/P1010002.JPG"));
};

TEST_F(ImageDocumentTest, StartsEmptyWithTheProductNameAndTheDecodeFailureText)
{
    EXPECT_TRUE(document.image().isNull());
    EXPECT_EQ(document.reference(), std::nullopt);
    // The text is there before anything has failed, so it does not by itself mean an error;
    // hasDecodeError() tells that.
    EXPECT_EQ(document.errorMessage(),
              QStringLiteral("The image format isn’t supported, or the file is damaged."));
    EXPECT_FALSE(document.isLoading() || document.isResolvingImage() ||
                 document.isShowingLoadingIndicator() || document.hasDecodeError());
    // Without a reference there is no file or item name to show, and a fixed name takes its place.
    EXPECT_EQ(document.displayName(), QStringLiteral("MIRVAK.qx"));
    EXPECT_EQ(document.url(), std::nullopt);
}

TEST_F(ImageDocumentTest, AnOpenResolvesPublishesTheReferenceThenShowsTheDecodedImage)
{
    PendingOpen open(document);
    // Already true without a turn of the event loop, so an observer sees the loading state as soon
    // as open() returns.
    EXPECT_TRUE(document.isLoading());
    EXPECT_TRUE(document.isResolvingImage());

    open.resolve(first);
    settle();
    EXPECT_FALSE(document.isResolvingImage());
    EXPECT_TRUE(document.isLoading());
    // The reference is published while the image is still loading, so name and location can change
    // ahead of the picture.
    EXPECT_EQ(document.reference(), first);
    EXPECT_EQ(open.hooked, QList<ImageReference>{first});
    EXPECT_EQ(open.loaderModes(), QList<ImageDecodeMode>{ImageDecodeMode::hdr}); // passed on unchanged

    QImage retina = pixels(6000, 4000);
    retina.setDevicePixelRatio(2.0); // as a reader may guess from an "@2x" file name
    open.load(decoded(retina));
    EXPECT_EQ(open.finish(), ImageDocument::OpenResult::opened(first));
    EXPECT_EQ(document.image().size(), QSize(6000, 4000));
    // With the ratio of 2 left in place this would be 3000 × 2000. The document must offer one
    // unit per pixel.
    EXPECT_EQ(document.image().deviceIndependentSize(), QSizeF(6000, 4000));
    EXPECT_FALSE(document.isLoading() || document.isShowingLoadingIndicator() || document.hasDecodeError());
    EXPECT_EQ(document.url(), first.url());
    EXPECT_EQ(document.displayName(), QStringLiteral("P1010001.JPG"));
}

TEST_F(ImageDocumentTest, PublishesTheLoadersImageAsItIsAndLetsThePreviousOneGo)
{
    // A weak pointer watches the levels without keeping them alive, so expired() tells when the
    // last owner has let go.
    std::weak_ptr<const ImagePyramid> firstLevels;
    {
        const std::optional<DecodedImage> loaded = decoded(pixels(64, 32));
        firstLevels = loaded->sharedPyramid();
        PendingOpen open(document);
        open.resolve(first);
        settle();
        open.load(loaded);
        ASSERT_EQ(open.finish(), ImageDocument::OpenResult::opened(first));
        // The very levels the loader made: the document converts and builds nothing.
        EXPECT_TRUE(document.decodedImage().isSameAs(*loaded));
        // Equal cache keys mean shared pixel data; a converted or copied image would have a key of
        // its own.
        EXPECT_EQ(document.image().cacheKey(), loaded->image().cacheKey());
    }
    // The local copy ended with the block above, yet the levels are still alive, as the image is
    // still shown.
    EXPECT_FALSE(firstLevels.expired());

    openAndShow(second, pixels(16, 16));
    EXPECT_TRUE(firstLevels.expired());

    // The shared pointer returned here is temporary, so this line does not add a lasting owner.
    const std::weak_ptr<const ImagePyramid> secondLevels = document.decodedImage().sharedPyramid();
    // The finished open's future watchers go on the next turn of the event loop; after that only
    // the document holds the image.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Checked before clear(), so that the expiry afterwards can be put down to clear() and not to
    // the cleanup of the finished open.
    EXPECT_FALSE(secondLevels.expired());
    document.clear();
    EXPECT_TRUE(secondLevels.expired());
}

TEST_F(ImageDocumentTest, EachLoaderOutcomeEndsTheOpenAsItSays)
{
    const ImageSourceError cameraGone{ImageSourceError::Kind::source, 0,
                                      QStringLiteral("The camera is disconnected or its session is closed.")};
    // The four answers a loader can give here: an image, nothing, a source error and a file-system
    // error. The last two bring their own message; the others leave the general text in place.
    const struct {
        const char *name;
        ImageResult loaded;
        Kind kind;
        bool hasImage;
        QString message;
    } cases[] = {
        {"image", decoded(pixels(3, 2)), Kind::opened, true, ImageDocument::decodeFailureMessage()},
        {"nothing", std::optional<DecodedImage>(), Kind::failed, false,
         ImageDocument::decodeFailureMessage()},
        {"source error", fail(cameraGone), Kind::failed, false, cameraGone.message},
        {"file-system error", fail(ImageSourceError::fromErrno(ENOENT)), Kind::failed, false,
         ImageSourceError::fromErrno(ENOENT).message},
    };
    for (const auto &test : cases) {
        SCOPED_TRACE(test.name);
        // A new document for each case, so that no image, error or message carries over from the
        // case before.
        ImageDocument fresh(clock);
        PendingOpen open(fresh);
        open.resolve(first);
        settle();
        open.load(test.loaded);
        const ImageDocument::OpenResult result = open.finish();
        EXPECT_EQ(result.kind, test.kind);
        EXPECT_EQ(result.reference, first);
        EXPECT_EQ(!fresh.image().isNull(), test.hasImage);
        // Set for source errors as well as for undecodable data. The message, not this flag, tells
        // them apart.
        EXPECT_EQ(fresh.hasDecodeError(), !test.hasImage);
        EXPECT_EQ(fresh.errorMessage(), test.message);
        EXPECT_EQ(fresh.reference(), first); // a failed image stays the document's reference
        EXPECT_FALSE(fresh.isLoading() || fresh.isResolvingImage() || fresh.isShowingLoadingIndicator());
    }
}

TEST_F(ImageDocumentTest, AResolverThatFindsNothingLeavesTheDocumentAsItWas)
{
    ASSERT_EQ(openAndShow(first, pixels(4, 4)).kind, Kind::opened);
    const Snapshot before = Snapshot::of(document);

    // Asks for the indicator at once, so there is a visible change that the unsuccessful open has
    // to take back.
    PendingOpen open(document, true);
    EXPECT_TRUE(document.isShowingLoadingIndicator());
    open.resolve(std::nullopt);
    // finish() returns although load() was not called: without a reference the open ends before it
    // needs an image.
    EXPECT_EQ(open.finish(), ImageDocument::OpenResult::unchanged());
    EXPECT_TRUE(open.hooked.isEmpty());
    EXPECT_EQ(Snapshot::of(document), before);
}

TEST_F(ImageDocumentTest, AFailedOpenIsClearedAsSoonAsTheNextOneResolves)
{
    PendingOpen failing(document);
    failing.resolve(first);
    settle();
    failing.load(std::optional<DecodedImage>());
    ASSERT_EQ(failing.finish(), ImageDocument::OpenResult::failed(first));
    ASSERT_TRUE(document.hasDecodeError());

    PendingOpen next(document);
    // The old failure stays until there is a new reference, because the resolver may still find
    // nothing, and the document must then be as it was.
    EXPECT_TRUE(document.hasDecodeError()); // still resolving
    next.resolve(second);
    settle();
    // Cleared together with the change of reference, before the new pixels are there; otherwise
    // the old error would seem to belong to the new image.
    EXPECT_FALSE(document.hasDecodeError());
    EXPECT_EQ(document.reference(), second);
    next.load(decoded(pixels(2, 2)));
    EXPECT_EQ(next.finish(), ImageDocument::OpenResult::opened(second));
}

TEST_F(ImageDocumentTest, ANewerOpenTakesOverAtEitherAwait)
{
    // An open waits twice, first for its reference and then for its image, and can be overtaken at
    // either point.
    for (const bool olderHasResolved : {false, true}) {
        SCOPED_TRACE(olderHasResolved ? "older open loading" : "older open resolving");
        ImageDocument fresh(clock);
        PendingOpen older(fresh);
        if (olderHasResolved) {
            older.resolve(first);
            settle();
        }
        PendingOpen newer(fresh);
        // Taken after the newer open has started, so it holds that open's loading flags and, in
        // the second round, the reference the older one had already published. The older open's
        // late answers may change none of this.
        const Snapshot whileNewerResolves = Snapshot::of(fresh);

        if (!olderHasResolved)
            older.resolve(first);
        // Given in both rounds, even when the older open was overtaken before it could ask for an
        // image.
        older.load(decoded(pixels(9, 9)));
        EXPECT_EQ(older.finish(), ImageDocument::OpenResult::superseded());
        EXPECT_EQ(Snapshot::of(fresh), whileNewerResolves);

        newer.resolve(second);
        settle();
        newer.load(decoded(pixels(5, 5)));
        EXPECT_EQ(newer.finish(), ImageDocument::OpenResult::opened(second));
        // The sizes tell whose image is shown: 9 × 9 would be the older one's.
        EXPECT_EQ(fresh.image().size(), QSize(5, 5));
        EXPECT_EQ(fresh.reference(), second);
        EXPECT_FALSE(fresh.isLoading());
    }
}

TEST_F(ImageDocumentTest, ClearDuringAnOpenSupersedesItAndEmptiesTheDocument)
{
    ASSERT_EQ(openAndShow(first, pixels(4, 4)).kind, Kind::opened);
    PendingOpen open(document);
    open.resolve(second);
    settle();
    // Comes after the second reference has been published, so clear() has to remove that as well
    // as the image of the first open.
    document.clear();
    EXPECT_TRUE(document.image().isNull());
    EXPECT_EQ(document.reference(), std::nullopt);
    EXPECT_FALSE(document.isLoading() || document.isResolvingImage() || document.isShowingLoadingIndicator());

    open.load(decoded(pixels(8, 8)));
    EXPECT_EQ(open.finish(), ImageDocument::OpenResult::superseded());
    EXPECT_TRUE(document.image().isNull());
    EXPECT_EQ(document.reference(), std::nullopt);
    // Well past the quarter second, so an indicator timer left over from the open would have fired
    // by now.
    clock->advance(1s);
    EXPECT_FALSE(document.isShowingLoadingIndicator());
}

TEST_F(ImageDocumentTest, TheLoadingIndicatorWaitsAQuarterSecond)
{
    // A load of 0.3 s shows the indicator after 0.25 s.
    PendingOpen slow(document);
    EXPECT_FALSE(document.isShowingLoadingIndicator());
    // One millisecond short of the delay; the next step reaches 250 ms exactly, which is enough to
    // show the indicator.
    clock->advance(249ms);
    EXPECT_FALSE(document.isShowingLoadingIndicator());
    clock->advance(1ms);
    EXPECT_TRUE(document.isShowingLoadingIndicator());
    // Brings the load to 300 ms in all before its answers arrive.
    clock->advance(50ms);
    slow.resolve(first);
    settle();
    slow.load(decoded(pixels(1, 1)));
    slow.finish();
    EXPECT_FALSE(document.isShowingLoadingIndicator());

    // A load of 0.1 s never shows it.
    QSignalSpy shown(&document, &ImageDocument::isShowingLoadingIndicatorChanged);
    PendingOpen quick(document);
    clock->advance(100ms);
    quick.resolve(second);
    settle();
    quick.load(decoded(pixels(1, 1)));
    quick.finish();
    // Checked before the clock moves on, so it shows that the timer was dropped when the open
    // ended and did not merely fire without effect.
    EXPECT_EQ(clock->pendingTimerCount(), 0); // the finished open dropped its indicator
    clock->advance(1s);
    EXPECT_FALSE(document.isShowingLoadingIndicator());
    // The spy was set up after the slow load had ended, so zero means that the quick one turned
    // the indicator neither on nor off.
    EXPECT_EQ(shown.count(), 0);
}

TEST_F(ImageDocumentTest, OnlyTheLatestOpensIndicatorComesOn)
{
    // The older open starts at 0 ms and the newer at 200 ms. At 300 ms the older one's 250 ms are
    // over without effect; at 450 ms the newer one's are, and the indicator comes on.
    PendingOpen older(document);
    clock->advance(200ms);
    PendingOpen newer(document);
    clock->advance(100ms); // the older open's quarter second has passed
    EXPECT_FALSE(document.isShowingLoadingIndicator());
    clock->advance(150ms);
    EXPECT_TRUE(document.isShowingLoadingIndicator());

    // An open asking for the indicator at once shows it without waiting.
    PendingOpen immediate(document, true);
    EXPECT_TRUE(document.isShowingLoadingIndicator());
    // Ends the opens in the order they began. The first two have been overtaken, so the indicator
    // goes off with the last.
    for (PendingOpen *open : {&older, &newer, &immediate}) {
        open->resolve(std::nullopt);
        open->finish();
    }
    EXPECT_FALSE(document.isShowingLoadingIndicator());
}

TEST_F(ImageDocumentTest, ACancelledOpenWithoutSuccessorEndsItsLoadingState)
{
    ASSERT_EQ(openAndShow(first, pixels(4, 4)).kind, Kind::opened);
    const Snapshot shown = Snapshot::of(document);

    // Cancelled while resolving, while loading, and by a cancelled load.
    for (int phase = 0; phase < 3; ++phase) {
        // In phase 0 the stop comes before the resolver answers, in phase 1 before a successful
        // image arrives. In phase 2 the token is left alone and the loader itself reports a
        // cancellation.
        SCOPED_TRACE(phase);
        CancellationSource cancellation;
        PendingOpen open(document, true, cancellation.get_token());
        if (phase == 0) {
            cancellation.request_stop();
            open.resolve(second);
        } else {
            // The same reference as the one already shown, so publishing it leaves the document's
            // reference unchanged in these two phases.
            open.resolve(first);
            settle();
            if (phase == 1) {
                cancellation.request_stop();
                open.load(decoded(pixels(7, 7)));
            } else {
                open.load(fail(ImageSourceError::cancelled()));
            }
        }
        // A cancelled open ends as superseded even though no newer one exists. It must therefore
        // reset the loading flags itself, as no successor will.
        EXPECT_EQ(open.finish(), ImageDocument::OpenResult::superseded());
        EXPECT_FALSE(document.isLoading() || document.isResolvingImage() ||
                     document.isShowingLoadingIndicator());
        EXPECT_EQ(document.image().cacheKey(), shown.imageKey); // nothing else changed
        // A cancellation is not a failure, even when it arrives through the loader as an error.
        EXPECT_FALSE(document.hasDecodeError());
    }
}

TEST_F(ImageDocumentTest, ACancelledOpenLeavesANewerOneAlone)
{
    CancellationSource cancellation;
    PendingOpen older(document, false, cancellation.get_token());
    // The older open is stopped before the newer one starts, but notices it only when its resolver
    // answers. By then the loading flags belong to the newer open and must be left on.
    cancellation.request_stop();
    PendingOpen newer(document, true);
    older.resolve(first);
    EXPECT_EQ(older.finish(), ImageDocument::OpenResult::superseded());
    EXPECT_TRUE(document.isLoading());
    EXPECT_TRUE(document.isResolvingImage());
    EXPECT_TRUE(document.isShowingLoadingIndicator());
    // The older open's answer must not be published, and the newer one has none yet.
    EXPECT_EQ(document.reference(), std::nullopt);
    // Lets the remaining open finish before the test ends.
    newer.resolve(std::nullopt);
    newer.finish();
}

TEST_F(ImageDocumentTest, SignalsFireOnlyOnChange)
{
    // The spies are in place before the first open, so they count from the empty document onwards.
    QSignalSpy loading(&document, &ImageDocument::isLoadingChanged);
    QSignalSpy image(&document, &ImageDocument::imageChanged);
    QSignalSpy reference(&document, &ImageDocument::referenceChanged);
    ASSERT_EQ(openAndShow(first, pixels(4, 4)).kind, Kind::opened);
    EXPECT_EQ(loading.count(), 2); // on, off
    EXPECT_EQ(image.count(), 1);
    EXPECT_EQ(reference.count(), 1);

    ASSERT_EQ(openAndShow(first, pixels(4, 4)).kind, Kind::opened); // same reference, a new image
    // Setting an equal reference sends no signal, whereas the image count rises because the second
    // image is a different one of the same size.
    EXPECT_EQ(reference.count(), 1);
    EXPECT_EQ(image.count(), 2);
    document.clear();
    // The second call finds an empty document and must send nothing: images go from 2 to 3 and
    // references from 1 to 2 through the first call alone.
    document.clear();
    EXPECT_EQ(image.count(), 3);
    EXPECT_EQ(reference.count(), 2);
}

TEST_F(ImageDocumentTest, ACameraItemHasNoURLAndIsNamedByItsItemName)
{
    const ImageReference item = cameraReference(QStringLiteral("P7010042.JPG"));
    ASSERT_EQ(openAndShow(item, pixels(2, 2)).kind, Kind::opened);
    // A reference is present here, unlike in the empty document, but a camera item has no location
    // to offer as a URL.
    EXPECT_EQ(document.url(), std::nullopt);
    EXPECT_EQ(document.displayName(), QStringLiteral("P7010042.JPG"));
}

TEST_F(ImageDocumentTest, ADocumentGoneBeforeItsOpenEndsIsLeftAlone)
{
    // Held by a unique pointer so that it can be destroyed while its open still waits.
    auto doomed = std::make_unique<ImageDocument>(clock);
    PendingOpen open(*doomed);
    doomed.reset();
    open.resolve(first);
    // The waiting open still has to finish after its document is gone, and reports that in the
    // same way as being overtaken.
    EXPECT_EQ(open.finish(), ImageDocument::OpenResult::superseded());
    clock->advance(1s); // the document's indicator went with it
    EXPECT_EQ(clock->pendingTimerCount(), 0);
}

// An open that ended with a stand-in: its full image takes its place, or its failure ends the open
// as a failed one; a stand-in the document no longer shows, or a cancelled load, changes nothing.
TEST_F(ImageDocumentTest, TheFullImageOrItsFailureReplacesTheStandInShown)
{
    const ImageSourceError cameraGone{ImageSourceError::Kind::source, 0,
                                      QStringLiteral("The card was removed.")};
    const struct {
        const char *name;
        ImageResult full;
        bool replaced;
        bool hasImage;
        QString message;
    } cases[] = {
        {"decoded", decoded(pixels(240, 160)), true, true, ImageDocument::decodeFailureMessage()},
        {"nothing", std::optional<DecodedImage>(), true, false, ImageDocument::decodeFailureMessage()},
        {"source error", fail(cameraGone), true, false, cameraGone.message},
        {"cancelled", fail(ImageSourceError::cancelled()), false, true,
         ImageDocument::decodeFailureMessage()},
    };
    for (const auto &test : cases) {
        SCOPED_TRACE(test.name);
        ImageDocument fresh(clock);
        // A picture of 30 × 20 pixels standing for one of 240 × 160; size() reports the full size,
        // so the layout need not change when the full image comes.
        const DecodedImage standIn = DecodedImage::standIn(pixels(30, 20), QSize(240, 160));
        ASSERT_TRUE(standIn.isStandIn());
        EXPECT_EQ(standIn.size(), QSize(240, 160));
        PendingOpen open(fresh);
        open.resolve(first);
        settle();
        open.load(std::optional<DecodedImage>(standIn));
        EXPECT_EQ(open.finish(), ImageDocument::OpenResult::opened(first));
        EXPECT_TRUE(fresh.decodedImage().isSameAs(standIn));
        QSignalSpy imageChanges(&fresh, &ImageDocument::imageChanged);

        EXPECT_EQ(fresh.replaceStandIn(standIn, test.full), test.replaced);
        EXPECT_EQ(imageChanges.size(), test.replaced ? 1 : 0);
        EXPECT_EQ(!fresh.image().isNull(), test.hasImage);
        EXPECT_EQ(fresh.hasDecodeError(), !test.hasImage);
        EXPECT_EQ(fresh.errorMessage(), test.message);
        // The result holds an image only in the decoded case; reading it in the others would be
        // invalid.
        if (test.replaced && test.hasImage) {
            EXPECT_TRUE(fresh.decodedImage().isSameAs(*test.full.value()));
            EXPECT_FALSE(fresh.decodedImage().isStandIn());
        }
        EXPECT_EQ(fresh.reference(), first);
        EXPECT_FALSE(fresh.isLoading());
        // Once replaced (or shown no longer), the same stand-in is never put back or replaced again.
        EXPECT_FALSE(fresh.replaceStandIn(standIn, decoded(pixels(240, 160))) && test.replaced);
    }

    // A newer open took over: its image stays.
    const DecodedImage standIn = DecodedImage::standIn(pixels(30, 20), QSize(240, 160));
    {
        PendingOpen open(document);
        open.resolve(first);
        settle();
        open.load(std::optional<DecodedImage>(standIn));
        open.finish();
    }
    openAndShow(second, pixels(50, 40));
    const Snapshot before = Snapshot::of(document);
    EXPECT_FALSE(document.replaceStandIn(standIn, decoded(pixels(240, 160))));
    // A late failure is ignored just like a late image; otherwise it would put an error in place
    // of the newer picture.
    EXPECT_FALSE(document.replaceStandIn(standIn, std::optional<DecodedImage>()));
    EXPECT_TRUE(Snapshot::of(document) == before);
    // An image that is no stand-in is never replaced this way.
    const DecodedImage shown = document.decodedImage();
    EXPECT_FALSE(document.replaceStandIn(shown, decoded(pixels(50, 40))));
    EXPECT_TRUE(document.decodedImage().isSameAs(shown));
}

} // namespace
} // namespace mirvak
