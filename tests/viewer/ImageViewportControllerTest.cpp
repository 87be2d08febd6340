/*
 * Checks how a viewport controller keeps zoom mode, magnification and centre while views and
 * images come and go. A state restored without a view waits in the controller until a view is
 * attached; with a view it is handed over, and a view that is not laid out yet holds it until
 * layout. For zoom that sticks across images, the state is captured from the old image first, then
 * converted for the new size, then applied when the view gets its new content. Most tests use
 * hidden views, so layout is triggered by hand.
 */
#include "viewer/ImageViewportController.h"
#include "viewer/ZoomableImageView.h"

#include <QCoreApplication>
#include <QImage>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace mirvak {
namespace {

// The tests depend on the size alone; the colour just gives the pixels a defined value.
QImage solidImage(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    return image;
}

// A controller with recorded callbacks.
struct Recorder {
    ImageViewportController controller;
    // Values arrive in percent, so a magnification of 2.0 is recorded as 200. The optional has to
    // hold a value before it is dereferenced.
    std::vector<std::optional<double>> zooms;
    int modeNotices = 0;
    std::vector<int> steps;

    // The lambdas capture this, so a recorder must stay at its address while the controller can
    // emit. Connecting in the constructor means that notices from the first call onwards are
    // counted.
    Recorder()
    {
        QObject::connect(&controller, &ImageViewportController::zoomChanged,
                         [this](std::optional<double> percent) { zooms.push_back(percent); });
        QObject::connect(&controller, &ImageViewportController::zoomModeChanged, [this] { ++modeNotices; });
        QObject::connect(&controller, &ImageViewportController::adjacentNavigationRequested,
                         [this](int step) { steps.push_back(step); });
    }
};

// A laid-out view of the given size showing an image (not shown on screen).
std::unique_ptr<ZoomableImageView> makeView(QSize viewSize, const QImage &image)
{
    auto view = std::make_unique<ZoomableImageView>();
    view->resize(viewSize);
    view->setImage(DecodedImage::prepare(image));
    // Qt holds back the resize event of a hidden widget until it is shown, so layout can't be left
    // to the event loop here. Posted layout requests are delivered first, then the layout is run
    // directly, so that callers can read a settled magnification.
    QCoreApplication::sendPostedEvents(view.get(), QEvent::LayoutRequest);
    view->layoutNow();
    return view;
}

TEST(ImageViewportControllerTest, NewControllerRemembersFitAtActualSizeCentred)
{
    ImageViewportController controller;
    EXPECT_EQ(controller.zoomMode(), ViewportZoomMode::fit);
    // With no view attached the controller answers from its own remembered values: magnification
    // 1.0 and a centre of 0.5, 0.5, given as fractions of the image.
    EXPECT_EQ(controller.sessionState(), (ViewportSessionState{ViewportZoomMode::fit, 1.0, 0.5, 0.5}));
    EXPECT_EQ(controller.viewport(), nullptr);
    EXPECT_FALSE(controller.pendingSessionState().has_value());
    EXPECT_FALSE(controller.imageChangeState().has_value());
}

TEST(ImageViewportControllerTest, ZoomTogglesSwitchModeAndNotify)
{
    Recorder r;
    // A new controller is in fit mode, so switching fit off is a real change. The modes run fit,
    // manual, fill, manual, fit, which gives the four notices expected below.
    r.controller.setZoomToFit(false);
    EXPECT_EQ(r.controller.zoomMode(), ViewportZoomMode::manual);
    r.controller.setZoomToFill(true);
    EXPECT_EQ(r.controller.zoomMode(), ViewportZoomMode::fill);
    r.controller.setZoomToFill(false);
    EXPECT_EQ(r.controller.zoomMode(), ViewportZoomMode::manual);
    r.controller.setZoomToFit(true);
    EXPECT_EQ(r.controller.zoomMode(), ViewportZoomMode::fit);
    EXPECT_EQ(r.modeNotices, 4);
    EXPECT_EQ(r.controller.sessionState().zoomMode, ViewportZoomMode::fit);
}

TEST(ImageViewportControllerTest, ToggleOffWithAViewKeepsTheMagnification)
{
    Recorder r;
    auto view = makeView({1000, 1000}, solidImage(4000, 3000));
    r.controller.attach(view.get());
    r.controller.setZoomToFill(true);
    // Fill takes the larger of the two ratios: 1000/4000 is 0.25 and 1000/3000 is 1/3, so 1/3
    // wins. Going to manual afterwards must freeze that value and not fall back to 1.0. The
    // tolerance is there because 1/3 has no exact binary form.
    EXPECT_NEAR(view->magnification(), 1.0 / 3, 1e-12);
    r.controller.setZoomToFill(false);
    EXPECT_EQ(view->zoomMode(), ViewportZoomMode::manual);
    EXPECT_NEAR(view->magnification(), 1.0 / 3, 1e-12);
}

TEST(ImageViewportControllerTest, RestoreWithoutViewWaitsForTheFirstAttach)
{
    Recorder r;
    // At 2.0 the image measures 8000 by 6000, and the centre lies at 2000, 4500. A 1000 by 800
    // view around that point stays inside the image, so the exact centre can be read back.
    const ViewportSessionState remembered{ViewportZoomMode::manual, 2.0, 0.25, 0.75};
    r.controller.restore(remembered);
    EXPECT_EQ(r.controller.zoomMode(), ViewportZoomMode::manual);
    EXPECT_EQ(r.controller.pendingSessionState(), remembered);
    EXPECT_EQ(r.controller.sessionState(), remembered);
    EXPECT_EQ(r.modeNotices, 1);

    auto view = makeView({1000, 800}, solidImage(4000, 3000));
    r.controller.attach(view.get());
    // Attaching consumes the pending state, so a later attach can't apply it a second time.
    EXPECT_FALSE(r.controller.pendingSessionState().has_value());
    EXPECT_EQ(r.controller.viewport(), view.get());
    EXPECT_EQ(view->controller(), &r.controller);
    EXPECT_EQ(view->sessionState(), remembered);
    EXPECT_EQ(r.controller.sessionState(), remembered);
    ASSERT_FALSE(r.zooms.empty());
    EXPECT_DOUBLE_EQ(*r.zooms.back(), 200);
}

TEST(ImageViewportControllerTest, RestoreWithViewHandsOverAtOnceAndAlwaysNotifies)
{
    Recorder r;
    auto view = makeView({1000, 1000}, solidImage(4000, 3000));
    r.controller.attach(view.get());
    const int before = r.modeNotices;
    // The stored 7.0 has no effect in fit mode: the view works out its own value, the smaller of
    // 1000/4000 and 1000/3000, which is 0.25. The notice is still sent although the mode stays the
    // same.
    r.controller.restore({ViewportZoomMode::fit, 7.0, 0.5, 0.5}); // same mode as before
    EXPECT_EQ(r.modeNotices, before + 1);
    EXPECT_FALSE(r.controller.pendingSessionState().has_value());
    EXPECT_DOUBLE_EQ(view->magnification(), 0.25);

    r.controller.restore({ViewportZoomMode::manual, 0.5, 0.5, 0.5});
    EXPECT_EQ(view->zoomMode(), ViewportZoomMode::manual);
    EXPECT_DOUBLE_EQ(view->magnification(), 0.5);
}

TEST(ImageViewportControllerTest, AViewNotLaidOutYetKeepsTheHandedOverStateForItsImage)
{
    Recorder r;
    auto view = std::make_unique<ZoomableImageView>();
    // Giving the view its content together with the controller also connects the two, so no
    // separate attach call is needed. Without a layout the view can't apply a centre yet, and it
    // has to hold the restored state.
    view->updateContent(DecodedImage::prepare(solidImage(2000, 2000)), &r.controller);
    const ViewportSessionState remembered{ViewportZoomMode::manual, 1.5, 0.4, 0.6};
    r.controller.restore(remembered);
    // A save or duplicate now still remembers the zoom.
    EXPECT_EQ(r.controller.sessionState(), remembered);

    view->resize(1000, 1000);
    // The first layout applies the held state. At 1.5 the image is 3000 by 3000 with its centre at
    // 1200, 1800, so the 1000 by 1000 view fits around it.
    QCoreApplication::sendPostedEvents(view.get(), QEvent::LayoutRequest);
    const ViewportSessionState shown = view->sessionState();
    EXPECT_EQ(shown.zoomMode, ViewportZoomMode::manual);
    EXPECT_DOUBLE_EQ(shown.magnification, 1.5);
    EXPECT_NEAR(shown.centerX, 0.4, 1e-12);
    EXPECT_NEAR(shown.centerY, 0.6, 1e-12);
}

// The remembered zoom of one image never reaches the next (a restored photo that is gone, a zoom
// command before the view could apply it).
TEST(ImageViewportControllerTest, AnotherImageOrAZoomCommandDropsTheHandedOverState)
{
    const ViewportSessionState remembered{ViewportZoomMode::manual, 1.5, 0.4, 0.6};
    // Both ways of dropping the state run on a fresh recorder and view, so neither pass can hide a
    // leftover from the other.
    for (const bool byCommand : {false, true}) {
        SCOPED_TRACE(byCommand ? "zoom command" : "another image");
        Recorder r;
        auto view = std::make_unique<ZoomableImageView>();
        view->updateContent(DecodedImage::prepare(solidImage(2000, 2000)), &r.controller);
        r.controller.restore(remembered);
        if (byCommand)
            r.controller.setZoomToFit(true);
        else
            view->updateContent(DecodedImage::prepare(solidImage(600, 400)), &r.controller);
        view->resize(1000, 1000);
        QCoreApplication::sendPostedEvents(view.get(), QEvent::LayoutRequest);
        // The state was already handed over, so the view's own model is asked and not the
        // controller. The layout has run by now, and a state that had survived would have shown up
        // in the session state below.
        EXPECT_FALSE(view->model().pendingSessionState().has_value());
        EXPECT_NE(view->sessionState(), remembered);
    }
}

// centerX and centerY are the expected results, as fractions of the new size; the captured state
// holds its centre as fractions of the old size.
struct StickyCase {
    ViewportSessionState captured;
    QSizeF oldSize;
    QSizeF newSize;
    double centerX;
    double centerY;
};

TEST(ImageViewportControllerTest, StickyZoomKeepsTheDistanceFromTheImageCentre)
{
    // The offset from the middle is kept in image pixels. In the first case (0.75 - 0.5) * 4000 is
    // 1000 pixels, and 1000 / 2000 + 0.5 gives 1.0. In the third, x is -250 pixels, giving -250 /
    // 2000 + 0.5 = 0.375, and y is -400 pixels, giving -400 / 4000 + 0.5 = 0.4. A centred image
    // stays centred whatever the sizes.
    const std::vector<StickyCase> cases{
        {{ViewportZoomMode::manual, 2.0, 0.75, 0.5}, {4000, 3000}, {2000, 3000}, 1.0, 0.5},
        {{ViewportZoomMode::fill, 0.5, 0.5, 0.5}, {4000, 3000}, {1000, 1000}, 0.5, 0.5},
        {{ViewportZoomMode::manual, 1.0, 0.25, 0.1}, {1000, 1000}, {2000, 4000}, 0.375, 0.4},
    };
    for (const StickyCase &c : cases) {
        Recorder r;
        // The capture is set directly and no view is attached, so the converted state stays
        // pending and can be inspected.
        r.controller.setImageChangeState(ImageViewportController::ImageChangeState{c.captured, c.oldSize});
        r.controller.imageDidChange(c.newSize, true);
        EXPECT_EQ(r.controller.zoomMode(), c.captured.zoomMode);
        ASSERT_TRUE(r.controller.pendingSessionState().has_value());
        const ViewportSessionState pending = *r.controller.pendingSessionState();
        EXPECT_EQ(pending.zoomMode, c.captured.zoomMode);
        EXPECT_DOUBLE_EQ(pending.magnification, c.captured.magnification);
        EXPECT_DOUBLE_EQ(pending.centerX, c.centerX);
        EXPECT_DOUBLE_EQ(pending.centerY, c.centerY);
        EXPECT_TRUE(r.controller.imageChangeState().has_value()); // kept for the next open
        EXPECT_EQ(r.modeNotices, 1);
    }
}

TEST(ImageViewportControllerTest, StickyZoomAfterAFailedOpenKeepsModeAndCapture)
{
    Recorder r;
    const ImageViewportController::ImageChangeState captured{{ViewportZoomMode::manual, 3.0, 0.2, 0.3},
                                                             {4000, 3000}};
    r.controller.setImageChangeState(captured);
    r.controller.restore({ViewportZoomMode::fill, 1.0, 0.5, 0.5}); // a pending state to be dropped
    // No size means that no image was opened. The mode still goes from the restored fill back to
    // the captured manual, but without a size there is no centre to compute, so nothing may stay
    // pending. The capture survives for the next image that does open.
    r.controller.imageDidChange(std::nullopt, true);
    EXPECT_EQ(r.controller.zoomMode(), ViewportZoomMode::manual);
    EXPECT_FALSE(r.controller.pendingSessionState().has_value());
    ASSERT_TRUE(r.controller.imageChangeState().has_value());
    EXPECT_EQ(r.controller.imageChangeState()->viewport, captured.viewport);

    // A zero-sized image is treated like an unknown size.
    r.controller.imageDidChange(QSizeF(0, 100), true);
    EXPECT_FALSE(r.controller.pendingSessionState().has_value());
}

TEST(ImageViewportControllerTest, WithoutStickyZoomEveryOpenReturnsToFit)
{
    for (const std::optional<QSizeF> &size :
         {std::optional<QSizeF>(QSizeF(800, 600)), std::optional<QSizeF>()}) {
        Recorder r;
        r.controller.setImageChangeState(ImageViewportController::ImageChangeState{
            {ViewportZoomMode::manual, 3.0, 0.2, 0.3}, {4000, 3000}});
        // Leaves fit mode first, so that ending in fit proves a reset and not just the starting
        // value.
        r.controller.setZoomToFit(false);
        r.controller.imageDidChange(size, false);
        EXPECT_EQ(r.controller.zoomMode(), ViewportZoomMode::fit);
        EXPECT_FALSE(r.controller.imageChangeState().has_value());
        EXPECT_FALSE(r.controller.pendingSessionState().has_value());
    }
    // Sticky zoom with nothing captured also returns to fit.
    Recorder r;
    // Starts from fill for the same reason: the fit expected below has to come from the image
    // change.
    r.controller.setZoomToFill(true);
    r.controller.imageDidChange(QSizeF(800, 600), true);
    EXPECT_EQ(r.controller.zoomMode(), ViewportZoomMode::fit);
}

TEST(ImageViewportControllerTest, CaptureNeedsAViewShowingAnImage)
{
    Recorder r;
    r.controller.captureImageChangeState();
    EXPECT_FALSE(r.controller.imageChangeState().has_value());

    // A view with a size but no image has no image size to measure offsets against, so the capture
    // must stay empty.
    auto empty = std::make_unique<ZoomableImageView>();
    empty->resize(500, 500);
    r.controller.attach(empty.get());
    r.controller.captureImageChangeState();
    EXPECT_FALSE(r.controller.imageChangeState().has_value());

    auto view = makeView({1000, 1000}, solidImage(4000, 3000));
    r.controller.attach(view.get());
    // Setting a magnification puts the view in manual mode, so the captured state differs from the
    // default fit. The size stored with it is the image's 4000 by 3000 pixels, not the view's 1000
    // by 1000.
    view->setMagnification(2.0);
    r.controller.captureImageChangeState();
    ASSERT_TRUE(r.controller.imageChangeState().has_value());
    EXPECT_EQ(r.controller.imageChangeState()->size, QSizeF(4000, 3000));
    EXPECT_EQ(r.controller.imageChangeState()->viewport, view->sessionState());
}

TEST(ImageViewportControllerTest, StickyZoomCarriesAcrossAnImageChangeThroughAttach)
{
    Recorder r;
    auto view = makeView({1000, 1000}, solidImage(4000, 3000));
    r.controller.attach(view.get());
    r.controller.restore({ViewportZoomMode::manual, 1.0, 0.75, 0.5});
    // Has to run while the old image is still shown, because both the centre and the size it is
    // measured against are read from the view.
    r.controller.captureImageChangeState();
    ASSERT_TRUE(r.controller.imageChangeState().has_value());
    ASSERT_DOUBLE_EQ(r.controller.imageChangeState()->viewport.centerX, 0.75);

    // 1000 pixels right of the centre of a 4000-wide image stay 1000 pixels right of the centre of
    // an 8000-wide one: 0.625.
    const QImage next = solidImage(8000, 3000);
    // Comes before the view gets the new image, so that the converted state is ready when
    // updateContent connects view and controller again. The layout request then lets the view
    // settle before its state is read.
    r.controller.imageDidChange(QSizeF(next.size()), true);
    view->updateContent(DecodedImage::prepare(next), &r.controller);
    QCoreApplication::sendPostedEvents(view.get(), QEvent::LayoutRequest);
    const ViewportSessionState shown = view->sessionState();
    EXPECT_EQ(shown.zoomMode, ViewportZoomMode::manual);
    EXPECT_DOUBLE_EQ(shown.magnification, 1.0);
    EXPECT_DOUBLE_EQ(shown.centerX, 0.625);
    EXPECT_DOUBLE_EQ(shown.centerY, 0.5);
    EXPECT_FALSE(r.controller.pendingSessionState().has_value());
}

TEST(ImageViewportControllerTest, RelaysFollowTheViewAndStopWhenTheControllerIsGone)
{
    auto r = std::make_unique<Recorder>();
    auto view = makeView({1000, 1000}, solidImage(4000, 3000));
    r->controller.attach(view.get());
    // Attaching may already have reported a zoom. Clearing the list and noting the count of mode
    // notices leaves just the effects of the next change to be checked.
    r->zooms.clear();
    const int before = r->modeNotices;

    view->setMagnification(2.0);
    EXPECT_EQ(r->controller.zoomMode(), ViewportZoomMode::manual);
    EXPECT_EQ(r->modeNotices, before + 1);
    ASSERT_EQ(r->zooms.size(), 1u);
    EXPECT_DOUBLE_EQ(*r->zooms[0], 200);
    // Emitted by hand in place of a user's gesture; the step has to pass through the controller
    // unchanged.
    emit view->adjacentNavigationRequested(1);
    EXPECT_EQ(r->steps, std::vector<int>{1});

    // Destroys the controller while the view lives on. The view must drop its reference and still
    // zoom by itself.
    r.reset();
    EXPECT_EQ(view->controller(), nullptr);
    view->setMagnification(3.0); // calls nothing
    emit view->adjacentNavigationRequested(-1);
    EXPECT_DOUBLE_EQ(view->magnification(), 3.0);
}

TEST(ImageViewportControllerTest, AttachReappliesTheControllerModeWithoutRecentring)
{
    Recorder r;
    auto view = makeView({1000, 1000}, solidImage(4000, 3000));
    // The mode is set before a view exists, so the view, which starts elsewhere, must take it over
    // from the controller on attach. Reading 1/3 and not 0.25 shows that fill was really laid out.
    r.controller.setZoomToFill(true);
    r.controller.attach(view.get());
    EXPECT_EQ(view->zoomMode(), ViewportZoomMode::fill);
    EXPECT_NEAR(view->magnification(), 1.0 / 3, 1e-12);
}

TEST(ImageViewportControllerTest, ViewportReferenceEmptiesWhenTheViewGoes)
{
    Recorder r;
    auto first = std::make_unique<ZoomableImageView>();
    auto second = std::make_unique<ZoomableImageView>();
    r.controller.attach(first.get());
    // Detaching a view that isn't the attached one is ignored, so a late detach from an old view
    // can't disconnect its successor.
    r.controller.detach(second.get()); // not the attached one
    EXPECT_EQ(r.controller.viewport(), first.get());
    r.controller.detach(first.get());
    EXPECT_EQ(r.controller.viewport(), nullptr);

    r.controller.attach(second.get());
    // The view is destroyed without a detach, and the controller's reference must become null by
    // itself. The session state is then answered from the controller's own memory, still in fit
    // mode.
    second.reset();
    EXPECT_EQ(r.controller.viewport(), nullptr);
    EXPECT_EQ(r.controller.sessionState().zoomMode, ViewportZoomMode::fit);
}

} // namespace
} // namespace mirvak
