/*
 * Sends synthetic wheel, mouse, native gesture and touch events to a ZoomableImageView and checks
 * the resulting magnification, clip origin and input state. A fake clock replaces waiting:
 * advancing it runs out the quiet period after the last wheel event and the animation that springs
 * the image back. Events act on the view directly, and the tests then read its model, its input
 * state or its signals. Distances in the view are divided by the magnification to get document
 * distances, and document y grows upwards, which explains the signs of the expected origins.
 */
#include "viewer/ZoomableImageView.h"

#include "support/FakeClock.h"
#include "viewer/ImageViewportController.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QPointingDevice>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace mirvak {
namespace {

using namespace std::chrono_literals;

// A 500 × 500 view showing a 1000 × 1000 image, fitted at magnification 0.5, on a test clock.
struct Fixture {
    // Declared before view because members are initialised in declaration order and view takes
    // this clock.
    std::shared_ptr<FakeClock> clock = std::make_shared<FakeClock>();
    ZoomableImageView view{clock};

    Fixture()
    {
        view.resize(500, 500);
        QImage image(1000, 1000, QImage::Format_RGB32);
        image.fill(Qt::gray);
        view.setImage(DecodedImage::prepare(image));
        // No event loop runs here, so the posted layout request is delivered by hand. Until then
        // the new image has not been laid out.
        QCoreApplication::sendPostedEvents(&view, QEvent::LayoutRequest);
    }

    const ViewportModel &model() const { return view.model(); }
    QPointF origin() const { return model().clipBounds().topLeft(); }

    // True when the event was delivered, handled and left accepted. Tests use a false result to
    // show that the view passes an event on.
    bool send(QEvent &event) { return QCoreApplication::sendEvent(&view, &event) && event.isAccepted(); }

    // The default position is off the centre of the view, so zooming around the pointer gives a
    // different origin from zooming around the middle.
    void wheel(QPoint angle, QPoint pixels = {}, Qt::ScrollPhase phase = Qt::NoScrollPhase,
               Qt::KeyboardModifiers modifiers = Qt::NoModifier, QPointF position = {100, 150})
    {
        QWheelEvent event(position, view.mapToGlobal(position), pixels, angle, Qt::NoButton, modifiers, phase,
                          false);
        send(event);
    }

    bool mouse(QEvent::Type type, Qt::MouseButton button, QPointF position,
               Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        // A move carries no button of its own, only the held left button.
        Qt::MouseButtons buttons = Qt::MouseButtons(button);
        // Qt's button state describes the moment after the event, so a press includes the pressed
        // button and a release no longer does.
        if (type == QEvent::MouseButtonRelease)
            buttons = Qt::NoButton;
        else if (type == QEvent::MouseMove)
            buttons = Qt::LeftButton;
        QMouseEvent event(type, position, view.mapToGlobal(position), button, buttons, modifiers);
        return send(event);
    }

    void gesture(Qt::NativeGestureType type, double value, QPointF position)
    {
        QNativeGestureEvent event(type, QPointingDevice::primaryPointingDevice(), 2, position,
                                  view.mapToGlobal(position), view.mapToGlobal(position), value, QPointF());
        send(event);
    }
};

void expectPoint(QPointF actual, QPointF expected, double tolerance = 1e-9)
{
    EXPECT_NEAR(actual.x(), expected.x(), tolerance);
    EXPECT_NEAR(actual.y(), expected.y(), tolerance);
}

struct WheelCase {
    const char *name;
    QPoint angle;
    QPoint pixels;
    Qt::ScrollPhase phase;
    int events;
    // Expected magnification divided by the starting one, after the event has been sent the given
    // number of times.
    double ratio;
};

TEST(ZoomableImageViewInputTest, WheelAndTouchpadEventsZoomByTheirTravel)
{
    // A zoom step of 1.25 belongs to an angle of 120 or, when pixel deltas are present, to 60
    // pixels. Part steps are powers: 120 pixels give 1.25² = 1.5625, and -30 pixels give 1.25 to
    // the power -0.5. Eight events of 15 or ten of 12 add up to one notch, so splitting the travel
    // does not change the result.
    const std::vector<WheelCase> cases{
        {"notch up", {0, 120}, {}, Qt::NoScrollPhase, 1, 1.25},
        {"notch down", {0, -120}, {}, Qt::NoScrollPhase, 1, 0.8},
        {"touchpad 120 pixels", {0, 240}, {0, 120}, Qt::ScrollBegin, 1, 1.5625},
        {"touchpad -30 pixels", {0, -60}, {0, -30}, Qt::ScrollBegin, 1, 1 / std::sqrt(1.25)},
        {"high-resolution wheel, one notch in eighths", {0, 15}, {}, Qt::NoScrollPhase, 8, 1.25},
        {"touchpad as fractional angle deltas (X11, libinput)", {0, 12}, {}, Qt::NoScrollPhase, 10, 1.25},
        {"touchpad with pixel deltas but no phases", {0, 24}, {0, 12}, Qt::NoScrollPhase, 5, 1.25},
    };
    for (const WheelCase &c : cases) {
        Fixture f;
        const QPointF pointer(100, 150);
        // Recorded before zooming. The same image point has to stay under the pointer through all
        // the events.
        const QPointF document = f.model().documentPoint(pointer);
        for (int i = 0; i < c.events; ++i)
            f.wheel(c.angle, c.pixels, c.phase);
        EXPECT_NEAR(f.view.magnification(), 0.5 * c.ratio, 1e-12) << c.name;
        expectPoint(f.model().documentPoint(pointer), document);
        EXPECT_EQ(f.view.zoomMode(), ViewportZoomMode::manual) << c.name;
    }
}

TEST(ZoomableImageViewInputTest, TheZoomStepComesFromTheOwner)
{
    Fixture f;
    f.view.setZoomStepPercent(50);
    f.wheel({0, 120});
    // A step of 50 percent multiplies the fitted 0.5 by 1.5.
    EXPECT_DOUBLE_EQ(f.view.magnification(), 0.75);
}

TEST(ZoomableImageViewInputTest, AWheelZoomOutSpringsBackAfterTheLastNotch)
{
    Fixture f;
    std::vector<std::optional<double>> zooms;
    QObject::connect(&f.view, &ZoomableImageView::zoomChanged,
                     [&](std::optional<double> percent) { zooms.push_back(percent); });
    f.wheel({0, -120}); // 0.4: a 400-point image, off centre around the pointer
    EXPECT_EQ(zooms, std::vector<std::optional<double>>{40.0});
    // Constraints would centre an image smaller than the view at once, so they are off while the
    // zoom follows the pointer.
    EXPECT_FALSE(f.model().areConstraintsEnabled());
    // The spring-back waits for 333 ms without a wheel event. Stopping 1 ms short and then adding
    // that millisecond pins the boundary.
    f.clock->advance(332ms);
    EXPECT_FALSE(f.model().isRecentering());
    f.clock->advance(1ms);
    EXPECT_TRUE(f.model().isRecentering());
    // The animation is over after these 200 ms, with the image centre (500, 500) in the middle and
    // constraints back on.
    f.clock->advance(200ms);
    expectPoint(f.model().clipMiddle(), QPointF(500, 500));
    EXPECT_TRUE(f.model().areConstraintsEnabled());
}

TEST(ZoomableImageViewInputTest, CtrlWheelPansInsteadOfZooming)
{
    Fixture f;
    f.view.setMagnification(1.0);
    const QPointF before = f.origin();
    f.wheel({0, -120}, {}, Qt::NoScrollPhase, Qt::ControlModifier);
    EXPECT_DOUBLE_EQ(f.view.magnification(), 1.0);
    // At magnification 1 a notch pans by 60 document pixels. Turning the wheel down shows a lower
    // part of the image, so the origin's y decreases.
    expectPoint(f.origin(), before - QPointF(0, 60));
    EXPECT_TRUE(f.view.input().isScrollSequenceActive());
    // A wheel without scroll phases sends no end event, so the sequence ends by the same 333 ms of
    // silence.
    f.clock->advance(333ms);
    EXPECT_FALSE(f.view.input().isScrollSequenceActive());
    EXPECT_TRUE(f.model().areConstraintsEnabled());
}

TEST(ZoomableImageViewInputTest, DraggingMovesTheImageWithTheHand)
{
    Fixture f;
    f.view.setMagnification(2.0);
    const QPointF before = f.origin();
    EXPECT_EQ(f.view.cursor().shape(), Qt::OpenHandCursor);
    EXPECT_TRUE(f.mouse(QEvent::MouseButtonPress, Qt::LeftButton, {200, 200}));
    EXPECT_EQ(f.view.cursor().shape(), Qt::ClosedHandCursor);
    EXPECT_TRUE(f.mouse(QEvent::MouseMove, Qt::NoButton, {300, 200}));
    // The hand moved 100 view points to the right, which is 50 document pixels at magnification 2.
    // The image follows it, so the origin moves left.
    expectPoint(f.origin(), before - QPointF(50, 0));
    EXPECT_TRUE(f.mouse(QEvent::MouseButtonRelease, Qt::LeftButton, {300, 200}));
    EXPECT_EQ(f.view.cursor().shape(), Qt::OpenHandCursor);
    expectPoint(f.origin(), before - QPointF(50, 0));
    EXPECT_TRUE(f.model().areConstraintsEnabled());
}

TEST(ZoomableImageViewInputTest, APressInTheTitleBarStripIsLeftToTheWindow)
{
    Fixture f;
    f.view.setMagnification(2.0);
    f.view.setTitleBarStripHeight(40);
    const QPointF before = f.origin();
    // At y = 20 the press is inside the 40-point strip. It starts no drag, so the move and the
    // release after it are not accepted either.
    EXPECT_FALSE(f.mouse(QEvent::MouseButtonPress, Qt::LeftButton, {200, 20}));
    EXPECT_FALSE(f.mouse(QEvent::MouseMove, Qt::NoButton, {300, 20}));
    EXPECT_FALSE(f.mouse(QEvent::MouseButtonRelease, Qt::LeftButton, {300, 20}));
    EXPECT_EQ(f.origin(), before);
    EXPECT_FALSE(f.view.input().isDragging());
    // At y = 60 the press is below the strip and drags as usual.
    EXPECT_TRUE(f.mouse(QEvent::MouseButtonPress, Qt::LeftButton, {200, 60}));
    EXPECT_TRUE(f.view.input().isDragging());
}

TEST(ZoomableImageViewInputTest, TheMiddleButtonFitsOrWithCtrlFills)
{
    Fixture f;
    f.view.resize(500, 250);
    // Applies the new size immediately. The ratios become 500 / 1000 = 0.5 and 250 / 1000 = 0.25,
    // so fill and fit lead to different magnifications.
    f.view.layoutNow();
    f.view.setMagnification(3.0);
    EXPECT_TRUE(f.mouse(QEvent::MouseButtonPress, Qt::MiddleButton, {10, 10}, Qt::ControlModifier));
    EXPECT_EQ(f.view.zoomMode(), ViewportZoomMode::fill);
    EXPECT_DOUBLE_EQ(f.view.magnification(), 0.5);
    EXPECT_TRUE(f.mouse(QEvent::MouseButtonPress, Qt::MiddleButton, {10, 10}));
    EXPECT_EQ(f.view.zoomMode(), ViewportZoomMode::fit);
    EXPECT_DOUBLE_EQ(f.view.magnification(), 0.25);
    EXPECT_FALSE(f.mouse(QEvent::MouseButtonPress, Qt::BackButton, {10, 10}));
}

TEST(ZoomableImageViewInputTest, NativePinchValuesMultiplyAroundTheFirstPoint)
{
    Fixture f;
    const QPointF fingers(100, 100);
    const QPointF document = f.model().documentPoint(fingers);
    f.gesture(Qt::BeginNativeGesture, 0, fingers);
    // Each value is a relative change, so 0.5 multiplies the magnification by 1.5 to 0.75, and the
    // following 0.2 multiplies that by 1.2 to 0.9.
    f.gesture(Qt::ZoomNativeGesture, 0.5, fingers);
    EXPECT_DOUBLE_EQ(f.view.magnification(), 0.75);
    f.gesture(Qt::ZoomNativeGesture, 0.2, fingers + QPointF(15, 5)); // the fingers drift
    EXPECT_DOUBLE_EQ(f.view.magnification(), 0.9);
    // The anchor is the point where the gesture began. Following the drifted fingers would slide
    // the image during the pinch.
    expectPoint(f.model().documentPoint(fingers), document);
    EXPECT_TRUE(f.view.input().isMagnifying());
    f.gesture(Qt::EndNativeGesture, 0, fingers);
    EXPECT_FALSE(f.view.input().isMagnifying());
    EXPECT_DOUBLE_EQ(f.view.magnification(), 0.9);
}

TEST(ZoomableImageViewInputTest, APinchHeldAtTheLimitMovesNothing)
{
    Fixture f;
    f.view.setMagnification(64);
    const QPointF before = f.origin();
    std::vector<std::optional<double>> zooms;
    QObject::connect(&f.view, &ZoomableImageView::zoomChanged,
                     [&](std::optional<double> percent) { zooms.push_back(percent); });
    f.gesture(Qt::BeginNativeGesture, 0, {30, 40});
    // The fingers wander while every factor of 1.3 is cut off at 64, so even an anchor that moved
    // along must leave the origin alone.
    for (int i = 0; i < 5; ++i)
        f.gesture(Qt::ZoomNativeGesture, 0.3, {30 + 10.0 * i, 40});
    f.gesture(Qt::EndNativeGesture, 0, {80, 40});
    // Longer than the quiet period and the animation together, so a delayed spring-back would have
    // shown itself by now.
    f.clock->advance(1s);
    EXPECT_DOUBLE_EQ(f.view.magnification(), 64);
    EXPECT_EQ(f.origin(), before);
    EXPECT_TRUE(zooms.empty());
    EXPECT_TRUE(f.model().areConstraintsEnabled());
}

TEST(ZoomableImageViewInputTest, OtherNativeGesturesDoNotZoom)
{
    Fixture f;
    f.gesture(Qt::BeginNativeGesture, 0, {30, 40});
    f.gesture(Qt::SwipeNativeGesture, 0.5, {30, 40});
    f.gesture(Qt::RotateNativeGesture, 15, {30, 40});
    f.gesture(Qt::ZoomNativeGesture, std::numeric_limits<double>::quiet_NaN(), {30, 40});
    // A value of -1 would mean the factor 1 - 1 = 0 and is ignored, as is NaN.
    f.gesture(Qt::ZoomNativeGesture, -1, {30, 40});
    f.gesture(Qt::EndNativeGesture, 0, {30, 40});
    EXPECT_DOUBLE_EQ(f.view.magnification(), 0.5);
    // Still fit: a magnification command, even one with an unusable number, would have switched
    // the mode to manual.
    EXPECT_EQ(f.view.zoomMode(), ViewportZoomMode::fit);
    EXPECT_FALSE(f.view.input().isMagnifying());
}

TEST(ZoomableImageViewInputTest, ATouchpadSwipeReachesTheControllerOnce)
{
    Fixture f;
    ImageViewportController controller;
    std::vector<int> steps;
    QObject::connect(&controller, &ImageViewportController::adjacentNavigationRequested,
                     [&](int step) { steps.push_back(step); });
    controller.attach(&f.view);
    f.wheel({-240, 0}, {-200, 0}, Qt::ScrollBegin);
    f.wheel({-240, 0}, {-200, 10}, Qt::ScrollUpdate);
    f.wheel({-240, 0}, {-200, 0}, Qt::ScrollUpdate);
    // Nothing is requested while the fingers are still moving. The 600 pixels of travel count as a
    // single step, given when the scroll ends, and the small vertical part does not turn the swipe
    // into a zoom.
    EXPECT_TRUE(steps.empty());
    f.wheel({}, {}, Qt::ScrollEnd);
    EXPECT_EQ(steps, std::vector<int>{1});
    EXPECT_DOUBLE_EQ(f.view.magnification(), 0.5);
}

TEST(ZoomableImageViewInputTest, ANewImageForgetsAPanInProgress)
{
    Fixture f;
    f.view.setMagnification(2.0);
    // Starts a pan on the old image and keeps the button down while the image is replaced.
    f.mouse(QEvent::MouseButtonPress, Qt::LeftButton, {200, 200});
    QImage next(800, 600, QImage::Format_RGB32);
    next.fill(Qt::black);
    f.view.setImage(DecodedImage::prepare(next));
    QCoreApplication::sendPostedEvents(&f.view, QEvent::LayoutRequest);
    const QPointF fitted = f.origin();
    // The drag goes on, but its pan steps have no started pan to apply to.
    f.mouse(QEvent::MouseMove, Qt::NoButton, {300, 260});
    EXPECT_EQ(f.origin(), fitted);
    f.mouse(QEvent::MouseButtonRelease, Qt::LeftButton, {300, 260});
    // Also rules out a delayed movement, such as a spring-back left over from the abandoned pan.
    f.clock->advance(1s);
    EXPECT_EQ(f.origin(), fitted);
}

TEST(ZoomableImageViewInputTest, OneFingerDragsAndTwoFingersPinchOnATouchscreen)
{
    Fixture f;
    f.view.setMagnification(2.0);
    f.view.show();
    // QTest delivers touch events through the native window, so the view has to be on screen
    // first.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f.view));
    QPointingDevice *touchscreen = QTest::createTouchDevice();
    const QPointF before = f.origin();

    // The temporary sequence sends its points when the statement ends, so a statement stands for
    // one touch event and chained calls describe fingers that act together.
    QTest::touchEvent(&f.view, touchscreen).press(0, QPoint(100, 100));
    QTest::touchEvent(&f.view, touchscreen).move(0, QPoint(140, 100));
    // 40 view points at magnification 2 are 20 document pixels.
    expectPoint(f.origin(), before - QPointF(20, 0));
    EXPECT_TRUE(f.view.input().isDragging());

    // A second finger ends the drag; spreading the fingers from 100 to 200 apart doubles the zoom
    // around the point first between them.
    QTest::touchEvent(&f.view, touchscreen).move(0, QPoint(100, 100)).press(1, QPoint(200, 100));
    EXPECT_FALSE(f.view.input().isDragging());
    EXPECT_TRUE(f.view.input().isMagnifying());
    const QPointF middle(150, 100);
    // Read after the second finger is down, because the drag before it had shifted the image.
    const QPointF document = f.model().documentPoint(middle);
    // Both fingers move outwards by 10 points a step, so their distance grows from 100 to 200
    // while the point between them stays at x = 150.
    for (int i = 1; i <= 5; ++i)
        QTest::touchEvent(&f.view, touchscreen)
            .move(0, QPoint(100 - 10 * i, 100))
            .move(1, QPoint(200 + 10 * i, 100));
    EXPECT_DOUBLE_EQ(f.view.magnification(), 4.0);
    expectPoint(f.model().documentPoint(middle), document);

    // Lifting one finger ends the pinch; the other one does not start a drag.
    QTest::touchEvent(&f.view, touchscreen).release(0, QPoint(50, 100)).stationary(1);
    EXPECT_FALSE(f.view.input().isMagnifying());
    // Moves the remaining finger a long way, enough to show a drag if it had taken over.
    QTest::touchEvent(&f.view, touchscreen).move(1, QPoint(300, 100));
    EXPECT_FALSE(f.view.input().isDragging());
    EXPECT_DOUBLE_EQ(f.view.magnification(), 4.0);
    // Lifts the last finger so that the touch sequence is complete when the test ends.
    QTest::touchEvent(&f.view, touchscreen).release(1, QPoint(300, 100));
}

} // namespace
} // namespace mirvak
