/*
 * Checks how a viewport model moves while the user pans or zooms it and how it returns to its
 * allowed range afterwards. Beginning a gesture turns the model's constraints off, its steps move
 * or scale the view, and ending it either turns the constraints back on at once or starts a 200 ms
 * spring back that does so on arrival. The response and the model share the recentering state, so
 * a new gesture, a command on the model or the response's destruction can each stop the animation.
 * Time comes from a fake clock, so frames run only when a test advances it.
 */
#include "viewer/ViewportGestureResponse.h"

#include "support/FakeClock.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace mirvak {
namespace {

using namespace std::chrono_literals;

// A 1000 × 1000 image in a 500 × 500 view at magnification 1: the allowed clip origins are 0 to 500
// on both axes, and the view starts centred at (250, 250).
struct Fixture {
    FakeClock clock;
    ViewportModel model;
    // Built from the model and the clock, so it is declared after them and destroyed before them.
    ViewportGestureResponse response{model, clock};
    std::vector<std::optional<double>> zooms;
    std::vector<ViewportZoomMode> modes;

    explicit Fixture(QSizeF image = QSizeF(1000, 1000))
    {
        model.imageDidChange(image);
        model.layout(QSizeF(500, 500));
        model.setMagnification(1.0);
        // The callbacks are connected after the set-up calls, so both recordings start empty.
        model.zoomChanged = [this](std::optional<double> percent) { zooms.push_back(percent); };
        model.zoomModeChanged = [this](ViewportZoomMode mode) { modes.push_back(mode); };
    }

    QPointF origin() const { return model.clipBounds().topLeft(); }

    // Puts the visible area somewhere the constraints would not allow.
    void moveOutOfPlace(QPointF origin)
    {
        // The constraints go off first so that the model takes the origin as given instead of
        // confining it.
        model.setConstraintsEnabled(false);
        model.setClipOrigin(origin);
    }
};

// The default tolerance absorbs rounding from dividing by the magnification and from easing.
void expectPoint(QPointF actual, QPointF expected, double tolerance = 1e-9)
{
    EXPECT_NEAR(actual.x(), expected.x(), tolerance);
    EXPECT_NEAR(actual.y(), expected.y(), tolerance);
}

struct RubberBandCase {
    QSizeF image;
    // The origin already on screen, with any resistance included. The delta is the raw step still
    // to be applied to it.
    double resisted;
    double delta;
    double expected;
};

TEST(ViewportGestureResponseTest, RubberBandFollowsInsideAndResistsBeyondTheEdges)
{
    // Travel inside the range or back toward it counts in full, and travel beyond an edge counts 5
    // %. From 480 by 70, 20 units reach the edge at 500 and the other 50 add 2.5, giving 502.5.
    // From 505 by −600, 505 units reach 0 and the remaining 95 add 4.75 beyond it, giving −4.75.
    const std::vector<RubberBandCase> cases{
        // Document 1000 wide, visible 500: allowed origins 0 to 500.
        {{1000, 1000}, 500, 100, 505},
        {{1000, 1000}, 505, -10, 495},
        {{1000, 1000}, 505, 20, 506},
        {{1000, 1000}, 200, 50, 250},     // inside: one to one
        {{1000, 1000}, 480, 70, 502.5},   // 20 inside, 50 beyond
        {{1000, 1000}, -20, 5, -15},      // back toward the range: one to one
        {{1000, 1000}, -20, -10, -20.5},  // further out: 5 %
        {{1000, 1000}, 505, -600, -4.75}, // back across the whole range and beyond the other edge
        // An image smaller than the view: the one allowed origin is the centring one, −200.
        {{100, 100}, -200, 100, -195},
        {{100, 100}, -200, -40, -202},
    };
    for (const RubberBandCase &c : cases) {
        Fixture f(c.image);
        // The other axis gets a zero delta and must come back unchanged, which shows that the axes
        // are resisted independently.
        const QPointF result =
            f.model.rubberBandOrigin(QPointF(c.resisted, f.origin().y()), QPointF(c.delta, 0));
        EXPECT_NEAR(result.x(), c.expected, 1e-9)
            << c.image.width() << " from " << c.resisted << " by " << c.delta;
        EXPECT_NEAR(result.y(), f.origin().y(), 1e-9);
        // The same on the vertical axis.
        const QPointF vertical =
            f.model.rubberBandOrigin(QPointF(f.origin().x(), c.resisted), QPointF(0, c.delta));
        EXPECT_NEAR(vertical.y(), c.expected, 1e-9);
    }
}

TEST(ViewportGestureResponseTest, APanAppliesTheRubberBandStepByStepAndSpringsBack)
{
    Fixture f;
    f.model.setClipOrigin(QPointF(500, 250)); // at the right edge
    f.response.beginPan();
    EXPECT_FALSE(f.model.areConstraintsEnabled());
    // A pan names the origin the pointer asks for, without resistance. The first step asks for 100
    // beyond the edge and gets 5. The next asks for 620, and just the 20 since the previous
    // request is resisted, giving 506; measuring from the displayed 505 would resist 115 instead.
    f.response.pan(QPointF(600, 250));
    expectPoint(f.origin(), QPointF(505, 250));
    f.response.pan(QPointF(620, 250));
    expectPoint(f.origin(), QPointF(506, 250));
    f.response.endPan();
    EXPECT_TRUE(f.model.isRecentering());
    f.clock.advance(200ms);
    expectPoint(f.origin(), QPointF(500, 250));
    EXPECT_TRUE(f.model.areConstraintsEnabled());
    // A pan step without a started pan does nothing.
    f.response.pan(QPointF(0, 0));
    expectPoint(f.origin(), QPointF(500, 250));
}

TEST(ViewportGestureResponseTest, APanEndingInPlaceTurnsTheConstraintsOnAtOnce)
{
    Fixture f;
    f.response.beginPan();
    // Both coordinates lie within 0 to 500, so the view lands exactly there and no spring back is
    // needed at the end.
    f.response.pan(QPointF(200, 300));
    f.response.endPan();
    expectPoint(f.origin(), QPointF(200, 300));
    EXPECT_TRUE(f.model.areConstraintsEnabled());
    EXPECT_FALSE(f.model.isRecentering());
    EXPECT_EQ(f.clock.pendingTimerCount(), 0);
}

TEST(ViewportGestureResponseTest, TheEasingIsAQuarterCircle)
{
    EXPECT_DOUBLE_EQ(ViewportGestureResponse::springBackProgress(0), 0);
    // Progress at time t is the square root of 1 − (1 − t)², so half the time covers about 0.866
    // of the way. Times before the start count as 0.
    EXPECT_NEAR(ViewportGestureResponse::springBackProgress(0.5), std::sqrt(0.75), 1e-15);
    EXPECT_DOUBLE_EQ(ViewportGestureResponse::springBackProgress(1), 1);
    EXPECT_DOUBLE_EQ(ViewportGestureResponse::springBackProgress(-0.5), 0);
}

TEST(ViewportGestureResponseTest, SpringBackArrivesIn200Milliseconds)
{
    Fixture f;
    f.moveOutOfPlace(QPointF(-100, 250));
    f.response.springBack();
    EXPECT_FALSE(f.model.areConstraintsEnabled());
    f.clock.advance(100ms);
    // Halfway through the time, −100 + 100 × 0.866 is about −13.4. The constraints are still off
    // here, because with them on the model could not show an origin outside its range.
    EXPECT_NEAR(f.origin().x(), -13.4, 0.01);
    EXPECT_NEAR(f.origin().y(), 250, 1e-12);
    EXPECT_FALSE(f.model.areConstraintsEnabled());
    f.clock.advance(100ms);
    EXPECT_DOUBLE_EQ(f.origin().x(), 0);
    EXPECT_TRUE(f.model.areConstraintsEnabled());
    EXPECT_FALSE(f.model.isRecentering());
    EXPECT_EQ(f.clock.pendingTimerCount(), 0);
}

TEST(ViewportGestureResponseTest, SpringBackMovesEvery8MillisecondsWithoutOvershoot)
{
    Fixture f;
    // Out of range on both axes in opposite directions: x must rise to 0 while y falls to 500.
    f.moveOutOfPlace(QPointF(-100, 560));
    f.response.springBack();
    std::vector<QPointF> frames;
    // The cap of 30 keeps the test from hanging if the animation never finishes; 25 frames are
    // expected.
    for (int i = 0; i < 30 && f.model.isRecentering(); ++i) {
        f.clock.advance(8ms);
        frames.push_back(f.origin());
    }
    // An assertion rather than an expectation, as the code below reads the last frame and needs
    // the list to be filled.
    ASSERT_EQ(frames.size(), 25u); // 25 frames of 8 ms make 0.2 s
    for (size_t i = 0; i + 1 < frames.size(); ++i) {
        EXPECT_LT(frames[i].x(), frames[i + 1].x());
        EXPECT_GT(frames[i].y(), frames[i + 1].y());
        EXPECT_LE(frames[i].x(), 0);
        EXPECT_GE(frames[i].y(), 500);
    }
    expectPoint(frames.back(), QPointF(0, 500));
}

TEST(ViewportGestureResponseTest, ANewGestureStopsASpringBackWhereItIs)
{
    Fixture f;
    f.moveOutOfPlace(QPointF(-100, 250));
    f.response.springBack();
    f.clock.advance(50ms);
    // 50 of 200 ms is a quarter of the time. Progress there is about 0.661, so x should stand near
    // −33.9.
    const double stoppedAt = -100 + 100 * ViewportGestureResponse::springBackProgress(0.25);
    EXPECT_NEAR(f.origin().x(), stoppedAt, 1e-9);

    f.response.beginPan();
    EXPECT_FALSE(f.model.isRecentering());
    EXPECT_FALSE(f.model.areConstraintsEnabled());
    // Long enough for any frame left over from the stopped animation to run and move the view.
    f.clock.advance(1s);
    EXPECT_NEAR(f.origin().x(), stoppedAt, 1e-9);
    // The pan continues from there: moving back toward the range is one to one.
    f.response.pan(f.origin() + QPointF(10, 0));
    EXPECT_NEAR(f.origin().x(), stoppedAt + 10, 1e-9);
}

TEST(ViewportGestureResponseTest, ACommandStopsASpringBackWithTheConstraintsOn)
{
    Fixture f;
    f.moveOutOfPlace(QPointF(-100, 250));
    f.response.springBack();
    f.clock.advance(40ms);
    // The magnification is already 1, so it is the command itself, not a change of value, that
    // ends the animation. Unlike a new gesture, it leaves the constraints on.
    f.model.setMagnification(1.0);
    EXPECT_FALSE(f.model.isRecentering());
    EXPECT_TRUE(f.model.areConstraintsEnabled());
    EXPECT_EQ(f.clock.pendingTimerCount(), 0);
}

TEST(ViewportGestureResponseTest, AUserZoomSwitchesToManualAndKeepsThePointUnderThePointer)
{
    Fixture f;
    f.model.setZoomMode(ViewportZoomMode::fit, false); // magnification 0.5
    // Switching to fit was itself recorded, so it is dropped to leave just the change made by the
    // zoom.
    f.modes.clear();
    f.response.beginUserZoom();
    EXPECT_EQ(f.model.zoomMode(), ViewportZoomMode::manual);
    EXPECT_EQ(f.modes, std::vector<ViewportZoomMode>{ViewportZoomMode::manual});
    EXPECT_FALSE(f.model.areConstraintsEnabled());

    const QPointF window(120, 80);
    const QPointF document = f.model.documentPoint(window);
    f.zooms.clear();
    // A scroll zoom passes a factor, so 0.5 becomes 0.625. The pinch step further down passes an
    // absolute magnification instead.
    f.response.userScrollZoomed(1.25, document, window);
    EXPECT_DOUBLE_EQ(f.model.magnification(), 0.625);
    expectPoint(f.model.documentPoint(window), document);
    // The next step reports a drifted document point for the same window point: the first stays.
    f.response.userMagnified(4, document + QPointF(30, -30), window);
    EXPECT_DOUBLE_EQ(f.model.magnification(), 4);
    expectPoint(f.model.documentPoint(window), document);
    // The callback reports percentages: 0.625 is 62.5 and 4 is 400.
    EXPECT_EQ(f.zooms, (std::vector<std::optional<double>>{62.5, 400}));
}

TEST(ViewportGestureResponseTest, AZoomAtTheLimitMovesNothing)
{
    Fixture f;
    // The largest magnification the model takes. Both zoom steps below ask for more, 100 and 64 ×
    // 1.25 = 80, and are held at 64.
    f.model.setMagnification(64);
    const QPointF before = f.origin();
    f.zooms.clear();
    f.response.beginUserZoom();
    const QPointF window(10, 10);
    // The document point is off by 3 units on purpose. Since the magnification does not change,
    // the view must not shift to bring that point under the pointer.
    f.response.userMagnified(100, f.model.documentPoint(window) + QPointF(3, 3), window);
    f.response.userScrollZoomed(1.25, f.model.documentPoint(window), window);
    EXPECT_DOUBLE_EQ(f.model.magnification(), 64);
    EXPECT_EQ(f.origin(), before);
    EXPECT_TRUE(f.zooms.empty());
}

TEST(ViewportGestureResponseTest, AZoomOutBelowTheViewSpringsBackToTheCentre)
{
    Fixture f;
    f.response.beginUserZoom();
    const QPointF window(0, 0); // zoom around the top-left corner of the view
    f.response.userMagnified(0.25, f.model.documentPoint(window), window);
    ASSERT_DOUBLE_EQ(f.model.magnification(), 0.25);
    // At 0.25 the view spans 2000 document units and the image 1000, so the one allowed origin is
    // (1000 − 2000) / 2 = −500. Zooming around the corner left the view elsewhere, hence the
    // spring back.
    f.response.endUserZoom();
    EXPECT_TRUE(f.model.isRecentering());
    f.clock.advance(200ms);
    // The 250-point image is centred in the 500-point view.
    expectPoint(f.model.clipMiddle(), QPointF(500, 500));
    EXPECT_TRUE(f.model.areConstraintsEnabled());
}

TEST(ViewportGestureResponseTest, NonFiniteZoomInputChangesNothing)
{
    Fixture f;
    const QPointF before = f.origin();
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    f.response.beginUserZoom();
    // The three calls put the NaN in the magnification, the document point and the window point in
    // turn, as one bad coordinate must be enough to reject a step.
    f.response.userMagnified(nan, QPointF(1, 1), QPointF(1, 1));
    f.response.userMagnified(2, QPointF(nan, 1), QPointF(1, 1));
    f.response.userScrollZoomed(2, QPointF(1, 1), QPointF(1, nan));
    EXPECT_DOUBLE_EQ(f.model.magnification(), 1);
    EXPECT_EQ(f.origin(), before);
}

TEST(ViewportGestureResponseTest, DestroyingTheResponseStopsItsSpringBack)
{
    // Local objects replace the fixture here so that the response can be destroyed while the model
    // and the clock live on.
    FakeClock clock;
    ViewportModel model;
    model.imageDidChange(QSizeF(1000, 1000));
    model.layout(QSizeF(500, 500));
    {
        ViewportGestureResponse response(model, clock);
        model.setConstraintsEnabled(false);
        model.setClipOrigin(QPointF(-100, 0));
        response.springBack();
        ASSERT_TRUE(model.isRecentering());
    }
    EXPECT_FALSE(model.isRecentering());
    EXPECT_EQ(clock.pendingTimerCount(), 0);
    model.cancelRecenter(true); // must not reach the destroyed response
    // Would run any frame still scheduled for the destroyed response.
    clock.advance(1s);
}

} // namespace
} // namespace mirvak
