/*
 * Exercises the commands that move a viewer window through its folder listing and those that
 * change its zoom. A command picks a target from the listing, an open task has the source decode
 * it, and the document then announces the new image to the view and the title. Tests wait for that
 * chain with finishOpen or flush before they check the document, and they hold listings or decodes
 * at the source to look at the states in between. Timed effects run on the fixture's clock, which
 * the tests advance themselves.
 */
#include "ControllerFixture.h"

#include "images/ImageFileTypes.h"

#include <QLineEdit>

namespace mirvak {
namespace {

using namespace std::chrono_literals;
using test::ControllerFixture;
using test::DecodingImageSource;
using test::finishOpen;
using test::flush;
using test::OwnerRecord;
using test::photo;
using test::photoPath;

TEST(ViewerWindowControllerNavigationTest, CommandsMoveThroughTheListing)
{
    ControllerFixture f;
    // Always drawing 0 makes the random step predictable: from photo 1 the first other image is
    // photo 2.
    f.random = [](int) { return 0; };
    OwnerRecord *heard = nullptr;
    const auto controller = f.make(&heard);
    test::showPhoto(*controller, 3);

    // The steps form a chain, each starting where the one before it ended: 3, 4, 3, 5, 1, 5, 1, 2.
    // Changing or reordering one entry changes the expected numbers after it.
    const QList<std::pair<std::function<void()>, int>> steps{
        {[&] { controller->showNext(); }, 4},    {[&] { controller->showPrevious(); }, 3},
        {[&] { controller->showLast(); }, 5},    {[&] { controller->showFirst(); }, 1},
        {[&] { controller->jumpForward(); }, 5}, {[&] { controller->jumpBack(); }, 1},
        {[&] { controller->showRandom(); }, 2}, // the first other image
    };
    for (const auto &[command, expected] : steps) {
        command();
        finishOpen(*controller);
        EXPECT_EQ(controller->imageDocument()->reference(), photo(expected));
    }
    // The first open and the seven steps give eight reports.
    EXPECT_EQ(heard->didOpenImage.size(), 1 + steps.size());
    EXPECT_EQ(heard->willOpenImage, 1); // navigation steps do not announce an open
    EXPECT_EQ(controller->window()->windowTitle(), test::titleFor(*controller, 2, 5, "P2.JPG"));
}

// Stepping back from the first photo does not wrap round to the last. No open is reported and the
// decode count stays at the one made for photo 1.
TEST(ViewerWindowControllerNavigationTest, TheEndsOfTheListingChangeNothing)
{
    ControllerFixture f;
    OwnerRecord *heard = nullptr;
    const auto controller = f.make(&heard);
    test::showPhoto(*controller, 1);

    controller->showPrevious();
    finishOpen(*controller);
    EXPECT_EQ(controller->imageDocument()->reference(), photo(1));
    EXPECT_FALSE(controller->imageDocument()->isLoading());
    EXPECT_EQ(heard->didOpenImage.size(), 1);
    EXPECT_EQ(ControllerFixture::sourceOf(*controller).decodes.size(), 1);
}

// The photo can be shown before its folder is listed, but a step needs the listing to find its
// neighbour. The first step waits for it, and steps that arrive during the wait are dropped, not
// queued.
TEST(ViewerWindowControllerNavigationTest, CommandsWhileTheFolderIsListedAreIgnored)
{
    ControllerFixture f;
    f.holdsListings = true;
    const auto controller = f.make();
    test::DecodingImageSource &source = ControllerFixture::sourceOf(*controller);
    controller->open(QUrl::fromLocalFile(photoPath(3)));
    finishOpen(*controller);

    controller->showNext(); // waits for the listing
    flush();
    ASSERT_TRUE(controller->imageDocument()->isResolvingImage());
    // The refresh notice in the title depends on time, so the clock is moved on before the title
    // is read.
    f.clock->advance(250ms);
    EXPECT_EQ(controller->window()->windowTitle(), QStringLiteral("MIRVAK.qx — 正在重新整理資料夾⋯"));

    controller->showNext(); // ignored: still listing
    controller->navigateAdjacent(true);
    // True means that a held listing was there to answer. Its answer releases the one waiting
    // step.
    ASSERT_TRUE(source.answerListing());
    finishOpen(*controller);

    EXPECT_EQ(controller->imageDocument()->reference(), photo(4)); // one step, not three
    // One decode for photo 3 and one for photo 4; the ignored commands caused none.
    EXPECT_EQ(source.decodes.size(), 2);
}

// The sign of the signal's argument gives the direction: 1 goes to the next photo and -1 to the
// previous one. Emitting it from the viewport controller tests the connection to the window
// controller as well as the step.
TEST(ViewerWindowControllerNavigationTest, SwipesNavigateAndZeroDoesNothing)
{
    ControllerFixture f;
    const auto controller = f.make();
    test::showPhoto(*controller, 3);
    ImageViewportController *viewport = controller->viewportController();

    emit viewport->adjacentNavigationRequested(0);
    EXPECT_FALSE(controller->opening()->hasOpenTask());
    emit viewport->adjacentNavigationRequested(1);
    finishOpen(*controller);
    EXPECT_EQ(controller->imageDocument()->reference(), photo(4));
    emit viewport->adjacentNavigationRequested(-1);
    finishOpen(*controller);
    EXPECT_EQ(controller->imageDocument()->reference(), photo(3));
}

// The awaited answer is true only if the step opened an image. It is false both with no image to
// start from and at the end of the listing, where photo 5 stays shown.
TEST(ViewerWindowControllerNavigationTest, TheKeyboardFormAnswersWhetherAnImageWasOpened)
{
    ControllerFixture f;
    const auto controller = f.make();
    EXPECT_FALSE(test::awaitTask(controller->performNavigation(ImageNavigationCommand::next))); // no image
    test::showPhoto(*controller, 4);

    EXPECT_TRUE(test::awaitTask(controller->performNavigation(ImageNavigationCommand::next)));
    EXPECT_EQ(controller->imageDocument()->reference(), photo(5));
    EXPECT_FALSE(test::awaitTask(controller->performNavigation(ImageNavigationCommand::next))); // the end
    EXPECT_EQ(controller->imageDocument()->reference(), photo(5));
}

TEST(ViewerWindowControllerNavigationTest, AnUnavailableSourceTakesNoCommands)
{
    ControllerFixture f;
    const auto controller = f.make();
    test::showPhoto(*controller, 3);
    // Switched off after the photo is shown, so the refusals come from the source's state and not
    // from a missing image.
    ControllerFixture::sourceOf(*controller).available = false;
    EXPECT_FALSE(controller->canNavigate());
    EXPECT_FALSE(controller->restoration()->canDuplicate());
    controller->showNext();
    EXPECT_FALSE(controller->opening()->hasOpenTask());
}

// The raw file is put ahead of the five photos, which makes six entries. Hiding raw files removes
// the shown one, and the window moves to photo 1, the first entry left, without resetting the
// browse mode.
TEST(ViewerWindowControllerNavigationTest, HidingRawFilesWhileOneIsShownOpensTheFirstVisibleImage)
{
    ControllerFixture f;
    const QString raw = QStringLiteral("/photos/P0.ORF");
    // Guards the premise of the test: if this name did not count as raw, the preference would hide
    // nothing.
    ASSERT_TRUE(isRawImageFile(raw));
    f.listing.prepend(ImageEntry{ImageReference::file(raw), ImageEntry::distantPast(), 10});
    f.images.insert(raw, test::pictureOf(Qt::gray));
    const auto controller = f.make();
    controller->open(QUrl::fromLocalFile(raw));
    finishOpen(*controller);
    // The full listing has to be in before the preference changes, because the replacement image
    // is chosen from it.
    ASSERT_TRUE(test::waitForListing(*controller, 6));
    controller->presentation()->setBrowseMode(1);

    f.preferences.setShowRAW(false);
    flush();
    finishOpen(*controller);

    EXPECT_EQ(controller->imageDocument()->reference(), photo(1));
    EXPECT_EQ(controller->presentation()->browseMode(), 1); // kept
}

// With its only entry hidden, the window has no image to move to, so the reference and the picture
// are cleared and the title falls back to the application name.
TEST(ViewerWindowControllerNavigationTest, HidingRawFilesWithNothingElseListedEmptiesTheWindow)
{
    ControllerFixture f;
    const QString raw = QStringLiteral("/photos/only.ORF");
    f.listing = {ImageEntry{ImageReference::file(raw), ImageEntry::distantPast(), 10}};
    f.images.insert(raw, test::pictureOf(Qt::gray));
    const auto controller = f.make();
    controller->open(QUrl::fromLocalFile(raw));
    finishOpen(*controller);
    ASSERT_TRUE(test::waitForListing(*controller, 1));

    f.preferences.setShowRAW(false);
    flush();

    EXPECT_FALSE(controller->imageDocument()->reference().has_value());
    EXPECT_TRUE(controller->imageDocument()->image().isNull());
    EXPECT_EQ(controller->window()->windowTitle(), QStringLiteral("MIRVAK.qx"));
}

// Each step multiplies or divides the current magnification by 1 plus the step percentage. Three
// steps in from 1.0 at a factor of 1.25 give 1.953125, which the title rounds to 195.3%.
TEST(ViewerWindowControllerZoomTest, ZoomStepsMultiplyFromTheCurrentMagnification)
{
    ControllerFixture f;
    OwnerRecord *heard = nullptr;
    const auto controller = f.make(&heard);
    test::showPhoto(*controller, 3);
    ZoomableImageView &view = test::imageViewOf(*controller);
    const int modeChangesBefore = heard->zoomModeChanged;
    // Replaces the fitted magnification, which depends on the window size, with a known starting
    // point.
    view.setMagnification(1.0);

    controller->zoomIn();
    controller->zoomIn();
    controller->zoomIn();
    EXPECT_DOUBLE_EQ(view.magnification(), 1.953125);
    EXPECT_EQ(controller->viewportController()->zoomMode(), ViewportZoomMode::manual);
    EXPECT_GT(heard->zoomModeChanged, modeChangesBefore);
    EXPECT_EQ(controller->window()->windowTitle(), QStringLiteral("195.3% - 3/5 - P3.JPG"));
    flush();
    EXPECT_TRUE(controller->presentation()->isTitleBubbleVisible());
    // The title bubble shown by zooming hides again by itself; advancing the test clock avoids a
    // real wait.
    f.clock->advance(3s);
    EXPECT_FALSE(controller->presentation()->isTitleBubbleVisible());

    controller->zoomOut();
    // One step back out: 1.953125 / 1.25 = 1.5625.
    EXPECT_DOUBLE_EQ(view.magnification(), 1.5625);

    // The new step applies to the next command: 100 percent doubles the magnification, from 1.5625
    // to 3.125.
    f.defaults.setValue(AppPreferences::zoomStepKey, 100);
    ASSERT_EQ(f.preferences.zoomStepPercent(), 100);
    controller->zoomIn();
    EXPECT_DOUBLE_EQ(view.magnification(), 3.125);
}

// The sheet works in percent while the view works in factors: 1.0 is offered as 100.0, and a typed
// 250 becomes 2.5.
TEST(ViewerWindowControllerZoomTest, TheZoomLevelSheetSetsTheTypedLevel)
{
    ControllerFixture f;
    const auto controller = f.make();
    test::showPhoto(*controller, 3);
    ZoomableImageView &view = test::imageViewOf(*controller);
    view.setMagnification(1.0);

    controller->showZoomLevelSheet();
    ZoomLevelDialog *sheet = controller->zoomLevelSheet();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(controller->window()->attachedSheet(), sheet);
    EXPECT_EQ(sheet->field()->text(), QStringLiteral("100.0"));
    controller->showZoomLevelSheet(); // one sheet at a time
    EXPECT_EQ(controller->zoomLevelSheet(), sheet);

    // The blanks around the number check that they do not make the input invalid.
    sheet->field()->setText(" 250 ");
    sheet->accept();
    EXPECT_DOUBLE_EQ(view.magnification(), 2.5);
    EXPECT_EQ(controller->window()->windowTitle(), QStringLiteral("250.0% - 3/5 - P3.JPG"));
}

// The first pass types a usable level but cancels. The second accepts a text that is no usable
// level. Either way the view has to keep its fitted magnification and stay in fit mode, since a
// change to manual would also count as an effect of the sheet.
TEST(ViewerWindowControllerZoomTest, ACancelledOrInvalidSheetChangesNothing)
{
    ControllerFixture f;
    const auto controller = f.make();
    test::showPhoto(*controller, 3);
    ZoomableImageView &view = test::imageViewOf(*controller);
    const double fitted = view.magnification();

    for (const bool accept : {false, true}) {
        controller->showZoomLevelSheet();
        ZoomLevelDialog *sheet = controller->zoomLevelSheet();
        ASSERT_NE(sheet, nullptr);
        sheet->field()->setText(accept ? "nan" : "300");
        if (accept)
            sheet->accept();
        else
            sheet->reject();
        // Needed before the next pass, which has to get a new sheet and not the one just closed.
        flush(); // the closed sheet goes away
        EXPECT_DOUBLE_EQ(view.magnification(), fitted);
        EXPECT_EQ(controller->viewportController()->zoomMode(), ViewportZoomMode::fit);
    }
}

// Covers two separate refusals: first a window with no image at all, then one whose next photo is
// still being decoded.
TEST(ViewerWindowControllerZoomTest, NoSheetWithoutAnImageOrWhileLoading)
{
    ControllerFixture f;
    const auto controller = f.make();
    controller->showZoomLevelSheet();
    EXPECT_EQ(controller->zoomLevelSheet(), nullptr);

    test::showPhoto(*controller, 3);
    // Holding the decode keeps the document in its loading state for as long as the checks need
    // it.
    ControllerFixture::sourceOf(*controller).holdsDecodes = true;
    controller->showNext();
    flush();
    ASSERT_TRUE(controller->imageDocument()->isLoading());
    controller->showZoomLevelSheet();
    EXPECT_EQ(controller->zoomLevelSheet(), nullptr);
    EXPECT_EQ(controller->window()->attachedSheet(), nullptr);
}

// The reduced level the image view paints a new photo from is made (and no other) before the
// document shows the photo, so that its first paint samples a level of its own size.
TEST(ViewerWindowControllerNavigationTest, EachStepShowsAPhotoWhoseLevelForTheViewIsAlreadyMade)
{
    ControllerFixture f;
    const auto controller = f.make();
    test::showPhoto(*controller, 1);
    const ZoomableImageView &view = test::imageViewOf(*controller);
    ImageDocument *document = controller->imageDocument();
    // Each default is a value that fails the checks below, so an entry that was not properly
    // filled in cannot pass.
    struct Shown {
        int level = 0;
        bool made = false;
        qint64 otherLevelBytes = -1;
    };
    std::vector<Shown> shown;
    // The handler runs while the document announces the change, so it records which levels exist
    // at that moment and not what a later paint may add. It writes to local variables that are
    // destroyed before the controller, which is why it has to be disconnected before the test
    // ends.
    const QMetaObject::Connection recording =
        QObject::connect(document, &ImageDocument::imageChanged, document, [&] {
            const DecodedImage image = document->decodedImage();
            const int level = view.levelIndexToShow(image);
            const ImagePyramid &pyramid = image.pyramid();
            // The bytes of all reduced levels less those of the wanted one leave 0 only if no
            // other level was made.
            shown.push_back({level, pyramid.hasLevel(level),
                             pyramid.reducedLevelBytes() - pyramid.level(level).sizeInBytes()});
        });
    for (int step = 0; step < 2; ++step) {
        controller->showNext();
        flush();
    }
    QObject::disconnect(recording); // the window's teardown changes the image too
    EXPECT_EQ(document->reference(), photo(3));
    ASSERT_EQ(shown.size(), 2u);
    for (const Shown &s : shown) {
        EXPECT_GT(s.level, 0); // a 2400 × 1800 photo fitted in the window is drawn reduced
        EXPECT_TRUE(s.made);
        EXPECT_EQ(s.otherLevelBytes, 0);
    }
    // Its paints found the level there: none asked for one.
    EXPECT_EQ(view.pendingLevel(), -1);
    EXPECT_TRUE(view.decodedImage().pyramid().hasLevel(shown.back().level));
}

// With the level, the picture of the new photo at the view's device pixels is made before the
// document shows it, so that the view paints each new photo by copying that picture.
TEST(ViewerWindowControllerNavigationTest, EachStepPaintsTheNewPhotoFromThePictureMadeForIt)
{
    ControllerFixture f;
    const auto controller = f.make();
    test::showPhoto(*controller, 1);
    const ZoomableImageView &view = test::imageViewOf(*controller);
    // A hidden view is not painted, and the paint counts below would then never move.
    ASSERT_TRUE(view.isVisible());
    for (int step = 0; step < 2; ++step) {
        // Both counts are read again before each step, so the differences belong to that step
        // alone.
        const int imagePaints = view.imagePaintCount();
        const int picturePaints = view.picturePaintCount();
        controller->showNext();
        flush();
        ASSERT_EQ(controller->imageDocument()->reference(), photo(2 + step));
        ASSERT_TRUE(view.placement().has_value());
        // The picture has to match both the decoded image and its current place in the view; one
        // made for the previous photo would not.
        EXPECT_TRUE(view.picture().isFor(view.decodedImage(), *view.placement()));
        EXPECT_GT(view.imagePaintCount(), imagePaints);
        // Equal growth means that each image paint of this step used the prepared picture. The
        // check before it rules out the empty case where both counts stood still.
        EXPECT_EQ(view.picturePaintCount() - picturePaints, view.imagePaintCount() - imagePaints);
    }
}

// The source is handed the cancellation of the open that asks, and a newer step cancels it, so that
// a camera stops reading a photo the user has already stepped past.
TEST(ViewerWindowControllerNavigationTest, EachStepCancelsTheDecodeOfTheStepItReplaces)
{
    ControllerFixture f;
    const auto controller = f.make();
    test::showPhoto(*controller, 1);
    DecodingImageSource &source = ControllerFixture::sourceOf(*controller);
    // Held from here on, so that a step is still decoding when the next one replaces it.
    source.holdsDecodes = true;
    const qsizetype before = source.decodes.size();
    for (int step = 0; step < 3; ++step) {
        controller->showNext();
        // Lets each step get as far as asking the source for its decode; the count below expects
        // all three requests.
        flush();
    }
    ASSERT_EQ(source.decodes.size(), before + 3);
    for (int step = 0; step < 3; ++step) {
        const DecodingImageSource::Decode &decode = source.decodes[before + step];
        EXPECT_EQ(decode.reference, photo(2 + step));
        EXPECT_TRUE(decode.cancellation.stop_possible()) << step; // the open's own, not a blank token
        // Steps 0 and 1, photos 2 and 3, were replaced by newer ones and are cancelled. Step 2,
        // photo 4, is the last and still wanted.
        EXPECT_EQ(isCancelled(decode.cancellation), step < 2) << step;
    }
    // Answers the held decodes until none is left, the cancelled ones included; a late answer to
    // one of those must not replace photo 4.
    while (source.answerDecode())
        flush();
    EXPECT_EQ(controller->imageDocument()->reference(), photo(4));
    EXPECT_FALSE(controller->imageDocument()->isLoading());
    EXPECT_FALSE(controller->imageDocument()->image().isNull());
    // Checked again after the open has ended: finishing normally must not count as a cancellation.
    EXPECT_FALSE(isCancelled(source.decodes[before + 2].cancellation));
}

TEST(ViewerWindowControllerZoomTest, ZoomCommandsWithoutAViewDoNothing)
{
    ControllerFixture f;
    const auto controller = f.make();
    test::showPhoto(*controller, 3);
    const double fitted = test::imageViewOf(*controller).magnification();
    // Only the link between the viewport controller and the view is cut. The window still has its
    // view, so its magnification can be read to show that the commands did not reach it.
    controller->viewportController()->detach(&test::imageViewOf(*controller));
    controller->zoomIn();
    controller->zoomOut();
    EXPECT_DOUBLE_EQ(test::imageViewOf(*controller).magnification(), fitted);
}

} // namespace
} // namespace mirvak
