/*
 * Drives a viewer window controller through changes of the dynamic range preference and checks
 * what reaches the image source and what the window ends up showing. The source logs its decodes,
 * mode switches and preload requests, and the tests compare those logs with the displayed and
 * pending modes of the decode mode policy. A change that alters the decode mode is passed to the
 * source and, when an image is shown, leads to another decode of that image. While an open is
 * running the new mode stays pending and is taken up after it ends. Tests that hold decodes have
 * to answer each one themselves before the controller can move on.
 */
#include "ControllerFixture.h"

namespace mirvak {
namespace {

using test::ControllerFixture;
using test::finishOpen;
using test::flush;
using test::photo;
using test::photoPath;

// Reduces the log to its modes in call order, so that a single comparison covers how many decodes
// ran, in which order and in which mode.
QList<ImageDecodeMode> decodeModes(const test::DecodingImageSource &source)
{
    QList<ImageDecodeMode> modes;
    for (const test::DecodingImageSource::Decode &decode : source.decodes)
        modes << decode.mode;
    return modes;
}

// The photo is first decoded as hdr, the mode in use before the preference is touched. The zoom is
// set by hand to 2.0 off centre, so a re-decode that fitted the image again would show up both in
// the session state and in the 200.0% of the title.
TEST(ViewerWindowControllerDecodeModeTest, ARangeChangeDecodesTheShownImageAgainAndKeepsItsZoom)
{
    ControllerFixture f;
    const auto controller = f.make();
    test::showPhoto(*controller, 3);
    const ViewportSessionState zoomed{ViewportZoomMode::manual, 2.0, 0.3, 0.6};
    controller->viewportController()->restore(zoomed);
    flush();
    // Proves that the zoom was really taken before the change; otherwise the same comparison at
    // the end could fail for an unrelated reason.
    ASSERT_TRUE(test::sameViewport(controller->viewportController()->sessionState(), zoomed));
    // This copy shares the old pixels and keeps them alive, so the cache key compared below
    // belongs to the first decode.
    const QImage before = controller->imageDocument()->image();

    f.preferences.setImageDynamicRange(ImageDynamicRange::standard);
    finishOpen(*controller);

    const test::DecodingImageSource &source = ControllerFixture::sourceOf(*controller);
    EXPECT_EQ(decodeModes(source), (QList<ImageDecodeMode>{ImageDecodeMode::hdr, ImageDecodeMode::standard}));
    // Only the change is logged as a switch; the hdr mode the source started with is not.
    EXPECT_EQ(source.modeSwitches, QList<ImageDecodeMode>{ImageDecodeMode::standard});
    EXPECT_EQ(controller->decodeModePolicy()->displayedMode(), ImageDecodeMode::standard);
    EXPECT_NE(controller->imageDocument()->image().cacheKey(), before.cacheKey()); // a new decode is shown
    EXPECT_TRUE(test::sameViewport(controller->viewportController()->sessionState(), zoomed));
    EXPECT_EQ(controller->window()->windowTitle(), QStringLiteral("200.0% - 3/5 - P3.JPG"));
}

// The starting range and the high range lead to the same decode mode, so the pixels already shown
// remain valid and neither a decode nor a mode switch is due.
TEST(ViewerWindowControllerDecodeModeTest, SwitchingBetweenTheHighRangesDecodesNothing)
{
    ControllerFixture f;
    const auto controller = f.make();
    test::showPhoto(*controller, 3);
    f.preferences.setImageDynamicRange(ImageDynamicRange::high);
    flush();
    EXPECT_FALSE(controller->opening()->hasOpenTask());
    EXPECT_FALSE(controller->decodeModePolicy()->pendingMode().has_value());
    // The single decode is the one that showPhoto caused.
    EXPECT_EQ(ControllerFixture::sourceOf(*controller).decodes.size(), 1);
    EXPECT_TRUE(ControllerFixture::sourceOf(*controller).modeSwitches.isEmpty());
}

// With no image there is nothing to decode again, so the change is settled at once: the source is
// told and no mode stays pending.
TEST(ViewerWindowControllerDecodeModeTest, WithoutAnImageOnlyTheSourceLearnsTheMode)
{
    ControllerFixture f;
    const auto controller = f.make();
    f.preferences.setImageDynamicRange(ImageDynamicRange::standard);
    flush();
    const test::DecodingImageSource &source = ControllerFixture::sourceOf(*controller);
    EXPECT_EQ(source.modeSwitches, QList<ImageDecodeMode>{ImageDecodeMode::standard});
    EXPECT_TRUE(source.decodes.isEmpty());
    EXPECT_FALSE(controller->decodeModePolicy()->pendingMode().has_value());
}

TEST(ViewerWindowControllerDecodeModeTest, TheModeOfTheShownImageOnlyReachesTheSource)
{
    ControllerFixture f;
    // Set before the controller is made, so standard is already the mode of the first decode.
    f.preferences.setImageDynamicRange(ImageDynamicRange::standard);
    const auto controller = f.make();
    test::showPhoto(*controller, 3);
    // standard → high → standard while an open runs: the shown image is standard already.
    ControllerFixture::sourceOf(*controller).holdsDecodes = true;
    controller->showNext();
    // Both changes arrive while the decode of photo 4 is held. The preference ends where it began,
    // so nothing is left to do when the open finishes.
    f.preferences.setImageDynamicRange(ImageDynamicRange::high);
    f.preferences.setImageDynamicRange(ImageDynamicRange::standard);
    ControllerFixture::sourceOf(*controller).answerDecode();
    finishOpen(*controller);
    flush();

    const test::DecodingImageSource &source = ControllerFixture::sourceOf(*controller);
    // One decode for photo 3 and one for photo 4; a third would mean that the passing change to
    // high had caused a re-decode.
    EXPECT_EQ(decodeModes(source),
              (QList<ImageDecodeMode>{ImageDecodeMode::standard, ImageDecodeMode::standard}));
    // No hdr entry is logged, so the range chosen in between never reached the source.
    EXPECT_EQ(source.modeSwitches, QList<ImageDecodeMode>{ImageDecodeMode::standard});
    EXPECT_EQ(controller->imageDocument()->reference(), photo(4));
}

TEST(ViewerWindowControllerDecodeModeTest, AChangeWhileLoadingWaitsForTheOpenToEnd)
{
    ControllerFixture f;
    // Set on the fixture before make(), so that even the first open of the window is held.
    f.holdsDecodes = true;
    const auto controller = f.make();
    test::DecodingImageSource &source = ControllerFixture::sourceOf(*controller);
    controller->open(QUrl::fromLocalFile(photoPath(3)));
    ASSERT_EQ(source.heldDecodes(), 1);

    f.preferences.setImageDynamicRange(ImageDynamicRange::standard);
    EXPECT_EQ(controller->decodeModePolicy()->pendingMode(), ImageDecodeMode::standard);
    EXPECT_EQ(source.decodes.size(), 1); // nothing starts while the open runs

    source.answerDecode();
    finishOpen(*controller); // the open, then the re-decode it hands over to
    flush();
    // This is the re-decode in the pending mode. It is held like the first one and needs an answer
    // of its own.
    ASSERT_EQ(source.heldDecodes(), 1);
    source.answerDecode();
    finishOpen(*controller);

    // The first decode keeps the hdr mode it was started with; the change does not alter a decode
    // under way but adds a second one after it.
    EXPECT_EQ(decodeModes(source), (QList<ImageDecodeMode>{ImageDecodeMode::hdr, ImageDecodeMode::standard}));
    EXPECT_EQ(controller->decodeModePolicy()->displayedMode(), ImageDecodeMode::standard);
    EXPECT_FALSE(controller->decodeModePolicy()->pendingMode().has_value());
}

// A change made during a re-decode waits just as one made during an open does. The modes run hdr,
// standard, hdr: the standard decode is allowed to finish, and then a third decode brings the
// image back to the mode of the last preference.
TEST(ViewerWindowControllerDecodeModeTest, BackAndForthEndsInTheModeOfTheFinalPreference)
{
    ControllerFixture f;
    const auto controller = f.make();
    test::showPhoto(*controller, 3);
    test::DecodingImageSource &source = ControllerFixture::sourceOf(*controller);
    source.holdsDecodes = true;

    f.preferences.setImageDynamicRange(ImageDynamicRange::standard); // re-decode in standard starts
    flush();
    ASSERT_EQ(source.heldDecodes(), 1);
    f.preferences.setImageDynamicRange(ImageDynamicRange::constrainedHigh); // waits for it
    source.answerDecode();
    finishOpen(*controller);
    flush();
    ASSERT_EQ(source.heldDecodes(), 1);
    source.answerDecode();
    finishOpen(*controller);

    EXPECT_EQ(decodeModes(source), (QList<ImageDecodeMode>{ImageDecodeMode::hdr, ImageDecodeMode::standard,
                                                           ImageDecodeMode::hdr}));
    EXPECT_EQ(controller->decodeModePolicy()->displayedMode(), ImageDecodeMode::hdr);
}

// The displayed mode follows the decode that was tried, even when it fails. The policy then agrees
// with the preference although the view shows the decode error stage.
TEST(ViewerWindowControllerDecodeModeTest, AFailedRedecodeStillRecordsTheMode)
{
    ControllerFixture f;
    const auto controller = f.make();
    test::showPhoto(*controller, 3);
    // Built while the photo is still intact, so the last check compares against the title from
    // before the failure.
    const QString shownTitle = test::titleFor(*controller, 3, 5, QStringLiteral("P3.JPG"));
    ControllerFixture::sourceOf(*controller).images.remove(photoPath(3)); // gone meanwhile

    f.preferences.setImageDynamicRange(ImageDynamicRange::standard);
    finishOpen(*controller);

    EXPECT_EQ(controller->decodeModePolicy()->displayedMode(), ImageDecodeMode::standard);
    EXPECT_TRUE(controller->imageDocument()->hasDecodeError());
    EXPECT_EQ(controller->contentView()->stage(), ImageViewerView::Stage::decodeError);
    // A re-decode keeps the zoom figure the window had.
    EXPECT_EQ(controller->window()->windowTitle(), shownTitle);
}

TEST(ViewerWindowControllerDecodeModeTest, PreloadingFollowsItsPreference)
{
    ControllerFixture f;
    const auto controller = f.make();
    test::showPhoto(*controller, 3);
    test::DecodingImageSource &source = ControllerFixture::sourceOf(*controller);
    // Opening photo 3 may already have preloaded, so the checks below count from here instead of
    // from zero.
    const qsizetype preloads = source.preloadedFor.size();

    // Written to the stored defaults under the key, so the test also covers that the controller
    // notices a changed stored value.
    f.defaults.setValue(AppPreferences::preloadAdjacentImagesKey, false);
    controller->showNext();
    finishOpen(*controller);
    EXPECT_EQ(source.preloadedFor.size(), preloads); // off: no preloading after the open

    f.defaults.setValue(AppPreferences::preloadAdjacentImagesKey, true);
    EXPECT_EQ(source.preloadingSwitches, (QList<bool>{false, true}));
    ASSERT_EQ(source.preloadedFor.size(), preloads + 1); // on again: the neighbours at once
    // Preloads are logged by the image they are made around: showNext moved from 3 to 4, so the
    // request names photo 4.
    EXPECT_EQ(source.preloadedFor.last(), photo(4));
}

} // namespace
} // namespace mirvak
