/*
 * Checks how a window's state becomes a SessionWindowState, how such a record is put back into a
 * new window, and how one window is duplicated into another. Each test takes its controllers from
 * a ControllerFixture, declared first so that it outlives them, and drives them through
 * restoration(), viewportController() and open(). An open runs asynchronously, so finishOpen() has
 * to come before the document, the view or the title is read. Tests that set holdsDecodes keep an
 * open unfinished, to look at the window while it loads.
 */
#include "ControllerFixture.h"

#include "app/session/SessionState.h"

namespace mirvak {
namespace {

using test::ControllerFixture;
using test::finishOpen;
using test::flush;
using test::OwnerRecord;
using test::photo;
using test::photoPath;

// Width and height are taken as they are, not worked out from right() and bottom(): in a QRect,
// right() is x + width − 1, which would make the frame one too small.
SessionRect rectOf(const QRect &rect)
{
    return SessionRect{double(rect.x()), double(rect.y()), double(rect.width()), double(rect.height())};
}

// Each call draws new random ids, so a test calls this once and uses the same reference as the key
// of the source's picture and as the item to open.
ImageReference cameraPhoto()
{
    return ImageReference::camera(
        {QUuid::createUuid(), QUuid::createUuid(), "P9.JPG", "/DCIM/100OLYMP/P9.JPG"});
}

TEST(ViewerWindowControllerSessionTest, TheRecordOfAShownImage)
{
    ControllerFixture f;
    const auto controller = f.make();
    test::showPhoto(*controller, 3);
    // The third value is the visible centre across the image as a fraction of its width: 0.3 lies
    // left of the middle. Neither this nor the magnification is what a fitted photo would give, so
    // a record that missed the restore would show.
    const ViewportSessionState zoomed{ViewportZoomMode::manual, 2.0, 0.3, 0.6};
    controller->viewportController()->restore(zoomed);
    // An untouched window reports 2, as the next test shows, so 1 can only come from this call.
    controller->presentation()->setBrowseMode(1);

    const std::optional<SessionWindowState> state = controller->restoration()->sessionWindowState();
    ASSERT_TRUE(state.has_value());
    EXPECT_EQ(state->frame, rectOf(controller->window()->geometry()));
    EXPECT_EQ(state->imagePath, photoPath(3));
    ASSERT_TRUE(state->viewport.has_value());
    // A state that has been through the view is compared with sameViewport(). The tests use plain
    // equality only where a remembered state is expected back untouched.
    EXPECT_TRUE(test::sameViewport(*state->viewport, zoomed));
    EXPECT_FALSE(state->isMiniaturized);
    EXPECT_EQ(state->stickyZoom, false);
    EXPECT_EQ(state->browseMode, 1);
    // Whatever the window shows, its record can be written.
    SessionState file;
    file.windows = {*state};
    EXPECT_TRUE(file.toJson().ok());
}

TEST(ViewerWindowControllerSessionTest, AnEmptyWindowInFullScreenIsRememberedWithItsEarlierFrame)
{
    ControllerFixture f;
    const auto controller = f.make();
    const QRect before(40, 60, 1000, 700);
    // The window never enters full screen here: having an earlier frame set is enough for the
    // record to use it in place of the window's geometry.
    controller->restoration()->setFrameBeforeFullScreen(before);

    const std::optional<SessionWindowState> state = controller->restoration()->sessionWindowState();
    // An empty window still gives a record, with neither path nor zoom. That differs from a window
    // showing a camera image, which gives no record at all.
    ASSERT_TRUE(state.has_value());
    EXPECT_EQ(state->frame, rectOf(before));
    EXPECT_FALSE(state->imagePath.has_value());
    EXPECT_FALSE(state->viewport.has_value());
    EXPECT_EQ(state->browseMode, 2);
}

TEST(ViewerWindowControllerSessionTest, ACameraImageIsNotRemembered)
{
    ControllerFixture f;
    const auto controller = f.make();
    auto camera = std::make_shared<test::DecodingImageSource>();
    const ImageReference item = cameraPhoto();
    camera->images.insert(item.pathText(), test::pictureOf(Qt::white, 300, 200));
    controller->installCameraNavigator(camera);
    controller->open(item);
    finishOpen(*controller);
    // Makes sure that the camera photo really is open, so that the missing record is due to the
    // kind of image and not to a failed open.
    ASSERT_EQ(controller->imageDocument()->reference(), item);
    EXPECT_FALSE(controller->restoration()->sessionWindowState().has_value());
}

TEST(ViewerWindowControllerSessionTest, RestoringAppliesTheFlagsAndOpensWithTheRememberedZoom)
{
    ControllerFixture f;
    // The decode stays unanswered until answerDecode() below, which leaves the restore half done
    // for the checks in between.
    f.holdsDecodes = true;
    OwnerRecord *heard = nullptr;
    const auto controller = f.make(&heard);
    SessionWindowState record;
    record.frame = SessionRect{10, 20, 1000, 700};
    record.imagePath = photoPath(3);
    record.viewport = ViewportSessionState{ViewportZoomMode::manual, 2.0, 0.25, 0.75};
    record.stickyZoom = true;
    // A browse mode that does not survive the restore: it comes out as 2, the value an untouched
    // window has as well.
    record.browseMode = 7;

    controller->restoration()->restore(record);
    EXPECT_TRUE(controller->isStickyZoom());
    EXPECT_EQ(heard->zoomModeChanged, 1);
    EXPECT_EQ(controller->presentation()->browseMode(), 2);
    EXPECT_TRUE(controller->imageDocument()->isShowingLoadingIndicator()); // at once for a restore

    // Saved while still loading: the record's image and zoom, so nothing is lost.
    const std::optional<SessionWindowState> whileLoading = controller->restoration()->sessionWindowState();
    ASSERT_TRUE(whileLoading.has_value());
    EXPECT_EQ(whileLoading->imagePath, photoPath(3));
    EXPECT_EQ(whileLoading->viewport, record.viewport);

    ControllerFixture::sourceOf(*controller).answerDecode();
    finishOpen(*controller);

    EXPECT_EQ(controller->imageDocument()->reference(), photo(3));
    EXPECT_TRUE(test::sameViewport(controller->viewportController()->sessionState(), *record.viewport));
    // The pending record goes when the open ends. A failed open and a newer open clear it too,
    // while a record without an image keeps it, as the tests below check.
    EXPECT_FALSE(controller->restoration()->pendingRecord().has_value());
    EXPECT_EQ(heard->willOpenImage, 0);
    // Comparing the whole list checks the count as well as the value: one open, one report.
    EXPECT_EQ(heard->didOpenImage, QList<bool>{false}); // no Open Recent entry
    // The title holds the photo's place in its folder, 3 of 5, which is known only once the
    // listing has arrived.
    ASSERT_TRUE(test::waitForListing(*controller, 5));
    EXPECT_EQ(controller->window()->windowTitle(), test::titleFor(*controller, 3, 5, "P3.JPG"));
}

TEST(ViewerWindowControllerSessionTest, RestoringAMissingFileShowsTheErrorAndDropsItsZoom)
{
    ControllerFixture f;
    const auto controller = f.make();
    SessionWindowState record;
    record.imagePath = QStringLiteral("/photos/gone.JPG");
    record.viewport = ViewportSessionState{ViewportZoomMode::manual, 3.0, 0.4, 0.4};

    controller->restoration()->restore(record);
    finishOpen(*controller);

    EXPECT_TRUE(controller->imageDocument()->hasDecodeError());
    EXPECT_EQ(controller->contentView()->stage(), ImageViewerView::Stage::decodeError);
    // The remembered zoom belonged to the photo that is gone: the menu and the view agree on fit,
    // and the next photo opens fitted.
    EXPECT_EQ(controller->viewportController()->zoomMode(), ViewportZoomMode::fit);
    EXPECT_FALSE(controller->restoration()->pendingRecord().has_value());
    controller->open(photo(2));
    finishOpen(*controller);
    // The view is asked as well as the controller. Had the record's 3.0 at 0.4, 0.4 outlived the
    // failed open, photo 2 would come up with it here.
    EXPECT_EQ(test::imageViewOf(*controller).zoomMode(), ViewportZoomMode::fit);
    EXPECT_FALSE(test::sameViewport(test::imageViewOf(*controller).sessionState(), *record.viewport));
}

TEST(ViewerWindowControllerSessionTest, ARecordWithoutAnImageLeavesTheWindowEmpty)
{
    ControllerFixture f;
    OwnerRecord *heard = nullptr;
    const auto controller = f.make(&heard);
    SessionWindowState record;
    record.frame = SessionRect{0, 0, 900, 650};

    controller->restoration()->restore(record);

    EXPECT_FALSE(controller->isStickyZoom());
    EXPECT_EQ(heard->zoomModeChanged, 0); // sticky zoom was off already
    EXPECT_EQ(controller->presentation()->browseMode(), 2);
    EXPECT_FALSE(controller->opening()->hasOpenTask());
    // No open was started, so none can end and clear the record. It stays pending, equal in all
    // its fields to the one handed in.
    EXPECT_EQ(controller->restoration()->pendingRecord(), record);
    EXPECT_FALSE(controller->imageDocument()->reference().has_value());
}

TEST(ViewerWindowControllerSessionTest, ANewerOpenTakesOverFromARestore)
{
    ControllerFixture f;
    f.holdsDecodes = true;
    const auto controller = f.make();
    SessionWindowState record;
    record.imagePath = photoPath(3);
    record.viewport = ViewportSessionState{ViewportZoomMode::manual, 2.0, 0.25, 0.75};
    controller->restoration()->restore(record);

    controller->open(QUrl::fromLocalFile(photoPath(1)));
    // Cleared by open() itself, before either decode has been answered.
    EXPECT_FALSE(controller->restoration()->pendingRecord().has_value());
    test::DecodingImageSource &source = ControllerFixture::sourceOf(*controller);
    // Two answers, enough for the restore's decode of photo 3 and the later one of photo 1.
    // Whatever comes back for photo 3 must not reach the window.
    source.answerDecode();
    source.answerDecode();
    finishOpen(*controller);
    EXPECT_EQ(controller->imageDocument()->reference(), photo(1));
    EXPECT_EQ(controller->viewportController()->zoomMode(), ViewportZoomMode::fit); // not the restored zoom
}

TEST(ViewerWindowControllerSessionTest, ARememberedZoomNotYetAppliedIsStillRemembered)
{
    ControllerFixture f;
    const auto controller = f.make();
    test::showPhoto(*controller, 3);
    ZoomableImageView &view = test::imageViewOf(*controller);
    view.resize(0, 0); // no room to apply a zoom in
    const ViewportSessionState remembered{ViewportZoomMode::manual, 4.0, 0.1, 0.9};

    controller->viewportController()->restore(remembered);

    // A save or a duplicate now keeps the remembered zoom, not what the empty view shows.
    EXPECT_EQ(controller->viewportController()->sessionState(), remembered);
    EXPECT_EQ(controller->restoration()->sessionWindowState()->viewport, remembered);

    // Once the view has room again, the zoom is applied.
    view.resize(800, 600);
    // The resize alone brings the zoom in: restore() is not called a second time.
    EXPECT_DOUBLE_EQ(view.magnification(), 4.0);
    EXPECT_TRUE(test::sameViewport(controller->viewportController()->sessionState(), remembered));
}

TEST(ViewerWindowControllerDuplicateTest, CopiesTheImageZoomFrameAndStickyZoom)
{
    ControllerFixture f;
    const auto source = f.make();
    test::showPhoto(*source, 3);
    source->setStickyZoom(true);
    source->window()->setGeometry(QRect(100, 120, 1000, 700));
    const ViewportSessionState zoomed{ViewportZoomMode::manual, 2.0, 0.3, 0.6};
    // Restored after the window has got its final geometry, so that the zoom to be copied belongs
    // to the size the copy will have too.
    source->viewportController()->restore(zoomed);
    flush();
    ASSERT_TRUE(source->restoration()->canDuplicate());

    OwnerRecord *heard = nullptr;
    const auto copy = f.make(&heard);
    // Called on the new window, which reads from the other one; the source must come out of it
    // unchanged, as the last check confirms.
    copy->restoration()->duplicate(*source->restoration());
    finishOpen(*copy);

    EXPECT_EQ(copy->imageDocument()->reference(), photo(3));
    EXPECT_TRUE(copy->isStickyZoom());
    // At least one report, not exactly one: the switch to sticky zoom has to be heard, and further
    // reports while the copy opens do no harm.
    EXPECT_GE(heard->zoomModeChanged, 1);
    EXPECT_EQ(copy->window()->geometry(), source->window()->geometry());
    EXPECT_TRUE(test::sameViewport(copy->viewportController()->sessionState(), zoomed));
    EXPECT_NE(copy->navigator()->source(), source->navigator()->source()); // its own source
    EXPECT_EQ(heard->didOpenImage, QList<bool>{false});
    EXPECT_TRUE(test::sameViewport(source->viewportController()->sessionState(), zoomed)); // unchanged
}

TEST(ViewerWindowControllerDuplicateTest, AWindowInFullScreenIsCopiedWithItsEarlierFrame)
{
    ControllerFixture f;
    const auto source = f.make();
    test::showPhoto(*source, 2);
    // The source's own geometry is never set to this rectangle, so the copy can have it only from
    // the earlier frame.
    source->restoration()->setFrameBeforeFullScreen(QRect(30, 40, 900, 650));
    const auto copy = f.make();
    copy->restoration()->duplicate(*source->restoration());
    finishOpen(*copy);
    EXPECT_EQ(copy->window()->geometry(), QRect(30, 40, 900, 650));
}

TEST(ViewerWindowControllerDuplicateTest, NothingIsCopiedWhileLoadingOrAfterAFailedDecode)
{
    ControllerFixture f;
    const auto loading = f.make();
    test::showPhoto(*loading, 2);
    // Held only after photo 2 is shown, so the window has a finished image and is stuck loading
    // the next one. Having something to show is not enough for a copy.
    ControllerFixture::sourceOf(*loading).holdsDecodes = true;
    loading->showNext();
    flush();
    const auto failed = f.make();
    failed->open(QUrl::fromLocalFile("/photos/broken.JPG"));
    finishOpen(*failed);

    for (ViewerWindowController *source : {loading.get(), failed.get()}) {
        EXPECT_FALSE(source->restoration()->canDuplicate());
        const auto copy = f.make();
        // Called although canDuplicate() said no: the call must then do nothing, leaving the new
        // window empty and without an open task.
        copy->restoration()->duplicate(*source->restoration());
        EXPECT_FALSE(copy->opening()->hasOpenTask());
        EXPECT_FALSE(copy->imageDocument()->reference().has_value());
    }
}

TEST(ViewerWindowControllerDuplicateTest, ACameraWindowGetsItsOwnSourceOverTheSameCamera)
{
    ControllerFixture f;
    const ImageReference item = cameraPhoto();
    QList<ImageSource *> copiedFrom;
    // Stands for the program's way of making a second source over one camera. It notes which
    // source it was asked to copy and gives the new one the same pictures, so the copy can decode
    // the same item. The cast holds because the only camera source in this test is the
    // DecodingImageSource installed below.
    f.makeCameraSourceLike = [&](ImageSource &camera) {
        copiedFrom << &camera;
        auto own = std::make_shared<test::DecodingImageSource>();
        own->images = static_cast<test::DecodingImageSource &>(camera).images;
        return own;
    };
    const auto source = f.make();
    auto camera = std::make_shared<test::DecodingImageSource>();
    camera->images.insert(item.pathText(), test::pictureOf(Qt::white, 300, 200));
    source->installCameraNavigator(camera);
    source->open(item);
    finishOpen(*source);

    const auto copy = f.make();
    copy->restoration()->duplicate(*source->restoration());
    finishOpen(*copy);

    // Asked exactly once, and with the first window's source.
    EXPECT_EQ(copiedFrom, QList<ImageSource *>{camera.get()});
    EXPECT_TRUE(copy->showsCameraSource());
    EXPECT_NE(copy->navigator()->source(), source->navigator()->source());
    EXPECT_EQ(copy->imageDocument()->reference(), item);
    // The first window still uses this source, so making the copy must not close it.
    EXPECT_EQ(camera->closeCalls, 0);
}

TEST(ViewerWindowControllerDuplicateTest, ACameraWindowIsNotCopiedWithoutACameraSourceFactory)
{
    // makeCameraSourceLike is left unset, the one difference from the test above. The source
    // window does show its photo, but there is no way to get a second source, so duplicate()
    // starts nothing and there is no open to wait for.
    ControllerFixture f;
    const auto source = f.make();
    auto camera = std::make_shared<test::DecodingImageSource>();
    const ImageReference item = cameraPhoto();
    camera->images.insert(item.pathText(), test::pictureOf(Qt::white, 300, 200));
    source->installCameraNavigator(camera);
    source->open(item);
    finishOpen(*source);

    const auto copy = f.make();
    copy->restoration()->duplicate(*source->restoration());
    EXPECT_FALSE(copy->opening()->hasOpenTask());
    EXPECT_FALSE(copy->showsCameraSource());
    EXPECT_FALSE(copy->imageDocument()->reference().has_value());
}

TEST(ViewerWindowControllerSessionTest, StickyZoomFollowsItsPreferenceOnlyOnChange)
{
    ControllerFixture f;
    OwnerRecord *heard = nullptr;
    const auto controller = f.make(&heard);
    controller->setStickyZoom(true); // this window already keeps its zoom
    // Taken after the window's own switch, so that only reports caused by the preference count
    // below.
    const int before = heard->zoomModeChanged;

    f.defaults.setValue(AppPreferences::stickyZoomKey, true);
    EXPECT_EQ(heard->zoomModeChanged, before);
    // Now the preference differs from the window, which follows it even though its sticky zoom was
    // switched on by hand: one change, one report.
    f.defaults.setValue(AppPreferences::stickyZoomKey, false);
    EXPECT_FALSE(controller->isStickyZoom());
    EXPECT_EQ(heard->zoomModeChanged, before + 1);
}

TEST(ViewerWindowControllerSessionTest, StickyZoomKeepsTheZoomForTheNextImage)
{
    ControllerFixture f;
    f.images.insert(photoPath(4), test::pictureOf(Qt::yellow, 1200, 1800)); // half as wide
    const auto controller = f.make();
    test::showPhoto(*controller, 3);
    controller->setStickyZoom(true);
    // The centre is 240 pixels right of the middle: 1440 against 1200. In the next image the same
    // 240 pixels lead from 600 to 840. Vertically 0.5 is the middle itself, so it stays 0.5.
    controller->viewportController()->restore({ViewportZoomMode::manual, 2.0, 0.6, 0.5});
    flush();

    controller->showNext();
    finishOpen(*controller);

    // The visible centre keeps its distance in pixels from the image centre:
    // 2400 × (0.6 − 0.5) / 1200 + 0.5 = 0.7 of the narrower image.
    EXPECT_TRUE(test::sameViewport(controller->viewportController()->sessionState(),
                                   {ViewportZoomMode::manual, 2.0, 0.7, 0.5}));
    EXPECT_EQ(controller->viewportController()->zoomMode(), ViewportZoomMode::manual);
    EXPECT_DOUBLE_EQ(test::imageViewOf(*controller).magnification(), 2.0);
}

TEST(ViewerWindowControllerSessionTest, WithoutStickyZoomTheNextImageIsFitted)
{
    ControllerFixture f;
    const auto controller = f.make();
    test::showPhoto(*controller, 3);
    // Sticky zoom is left off, so this 3.0 must end with the photo it was set on.
    test::imageViewOf(*controller).setMagnification(3.0);

    controller->showNext();
    finishOpen(*controller);

    EXPECT_EQ(controller->viewportController()->zoomMode(), ViewportZoomMode::fit);
    // Worked out for the next photo's size, 2400 × 1800, which is not replaced by a narrower
    // picture as in the test above. The small tolerance allows for floating-point rounding.
    EXPECT_NEAR(test::imageViewOf(*controller).magnification(),
                test::fittedMagnification(*controller, QSizeF(2400, 1800)), 1e-9);
}

} // namespace
} // namespace mirvak
