/*
 * Feeds wheel, touchpad, pinch and mouse records to the input machine and checks which callbacks
 * it makes, in what order and with what values. The first decisive event of a scroll gesture picks
 * zooming, panning, navigation or nothing, and later events keep to that choice until a phase or a
 * timeout ends it. Input without phases ends 333 ms after its last event, while a touchpad pan
 * waits up to 80 ms for momentum. The machine reads the model for the image, the view size and the
 * starting position, and reports through callbacks without needing them to move the model.
 */
#include "viewer/ViewportInputMachine.h"

#include "support/FakeClock.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace mirvak {
namespace {

using namespace std::chrono_literals;
using Machine = ViewportInputMachine;

// A machine over a 1000 × 1000 image in a 500 × 500 view at magnification 2 (manual), recording
// every callback in order.
struct Fixture {
    FakeClock clock;
    ViewportModel model;
    // Takes the model and the clock, so both must be declared before it.
    Machine machine{model, clock};
    std::vector<std::string> log;
    std::vector<double> factors;
    std::vector<double> magnifications;
    std::vector<QPointF> anchors;
    std::vector<QPointF> origins;
    std::vector<int> navigations;
    std::vector<ViewportZoomMode> automaticZooms;

    explicit Fixture(double magnification = 2.0)
    {
        model.imageDidChange(QSizeF(1000, 1000));
        model.layout(QSizeF(500, 500));
        // Applied after the image and the layout are known; the magnification scales the pan
        // distances the tests expect.
        model.setMagnification(magnification);
        // The callbacks record and never touch the model, so it keeps its starting origin and
        // magnification throughout a test. Expected values are therefore worked out from the start
        // of the gesture.
        machine.userMagnificationBegan = [this] { log.push_back("pinchBegan"); };
        // Receives an absolute magnification, unlike the scroll zoom callback, which receives a
        // factor for that one event.
        machine.userMagnified = [this](double m, QPointF document, QPointF) {
            log.push_back("magnified");
            magnifications.push_back(m);
            anchors.push_back(document);
        };
        machine.userMagnificationEnded = [this] { log.push_back("pinchEnded"); };
        machine.userScrollZoomBegan = [this] { log.push_back("zoomBegan"); };
        machine.userScrollZoomed = [this](double factor, QPointF, QPointF) {
            log.push_back("zoomed");
            factors.push_back(factor);
        };
        machine.userScrollZoomEnded = [this] { log.push_back("zoomEnded"); };
        machine.userPanBegan = [this] { log.push_back("panBegan"); };
        machine.userPanned = [this](QPointF origin) {
            log.push_back("panned");
            origins.push_back(origin);
        };
        machine.userPanEnded = [this] { log.push_back("panEnded"); };
        machine.userAutomaticZoomRequested = [this](ViewportZoomMode mode) {
            automaticZooms.push_back(mode);
        };
        // The step is −1 for the previous image and 1 for the next.
        machine.userAdjacentNavigationRequested = [this](int step) { navigations.push_back(step); };
    }

    int count(const std::string &entry) const { return int(std::count(log.begin(), log.end(), entry)); }
};

// A coarse event without phases, as a mouse wheel sends. Nothing marks its end, so the machine has
// to end the zoom or pan by timeout.
Machine::ScrollInput wheel(double notches, bool command = false)
{
    Machine::ScrollInput input;
    input.delta = QPointF(0, notches * Machine::kPointsPerStep);
    input.command = command;
    input.position = QPointF(100, 100);
    return input;
}

// A precise event with a gesture phase. The machine uses the phase, not a timeout, to see where
// the gesture starts and ends.
Machine::ScrollInput touchpad(unsigned phase, QPointF delta, bool command = false)
{
    Machine::ScrollInput input;
    input.delta = delta;
    input.precise = true;
    input.phase = phase;
    input.command = command;
    input.position = QPointF(100, 100);
    return input;
}

Machine::ScrollInput momentum(unsigned momentumPhase, QPointF delta, bool command = false)
{
    // The gesture phase stays at none and just the momentum phase is set, which is how the machine
    // recognises coasting after the fingers have lifted.
    Machine::ScrollInput input = touchpad(Machine::none, delta, command);
    input.momentumPhase = momentumPhase;
    return input;
}

Machine::PointerInput pointer(Machine::Button button, QPointF position, bool command = false)
{
    Machine::PointerInput input;
    input.button = button;
    input.position = position;
    input.command = command;
    return input;
}

struct FactorCase {
    const char *name;
    Machine::ScrollInput input;
    int stepPercent;
    double factor;
};

// GoogleTest finds this by argument-dependent lookup and uses it to print a failing parameter,
// which would otherwise appear as raw bytes.
void PrintTo(const FactorCase &c, std::ostream *os)
{
    *os << c.name;
}

class ScrollZoomFactorTest : public testing::TestWithParam<FactorCase>
{
};

// The factor is (1 + step / 100) raised to points / 60. At 25 %, 120 points are two steps and give
// 1.25² = 1.5625, and one notch down gives 1 / 1.25 = 0.8. The step is held between 1 and 100 %,
// so 0 acts as 1.01 and 250 as 2.0.
TEST_P(ScrollZoomFactorTest, FollowsTheStepAndTheTravel)
{
    const FactorCase &c = GetParam();
    Fixture f;
    f.machine.setZoomStepPercent(c.stepPercent);
    f.machine.scrollWheel(c.input);
    // Stops the test here if nothing was reported, since the next line reads the first factor.
    ASSERT_EQ(f.factors.size(), 1u);
    EXPECT_NEAR(f.factors[0], c.factor, 1e-12);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ScrollZoomFactorTest,
    testing::Values(
        FactorCase{"notchUp", wheel(1), 25, 1.25}, FactorCase{"notchDown", wheel(-1), 25, 0.8},
        FactorCase{"touchpad120Points", touchpad(Machine::began, {0, 120}), 25, 1.5625},
        FactorCase{"touchpadMinus30Points", touchpad(Machine::began, {0, -30}), 25, 1 / std::sqrt(1.25)},
        FactorCase{"aTenthOfANotch", wheel(0.1), 25, std::pow(1.25, 0.1)},
        FactorCase{"twoNotchesAtOnce", wheel(2), 25, 1.5625}, FactorCase{"step10Percent", wheel(1), 10, 1.1},
        FactorCase{"step100Percent", wheel(-1), 100, 0.5}, FactorCase{"stepBelowTheRange", wheel(1), 0, 1.01},
        FactorCase{"stepAboveTheRange", wheel(1), 250, 2.0}),
    [](const testing::TestParamInfo<FactorCase> &info) { return std::string(info.param.name); });

TEST(ViewportInputMachineTest, HalfANotchOfTouchpadTravelDownZoomsToAbout0894)
{
    // The figure worked out by hand for 30 points down at a 25 % step, against what the machine
    // reports (the table above compares it with the formula itself).
    Fixture f;
    f.machine.setZoomStepPercent(25);
    f.machine.scrollWheel(touchpad(Machine::began, {0, -30}));
    ASSERT_EQ(f.factors.size(), 1u);
    // 1.25 to the power −0.5 is 0.89443, which the tolerance of 0.0005 still accepts as 0.894.
    EXPECT_NEAR(f.factors[0], 0.894, 5e-4);
}

TEST(ViewportInputMachineTest, WheelZoomEndsOnce333MillisecondsAfterTheLastNotch)
{
    Fixture f;
    f.machine.scrollWheel(wheel(1));
    f.clock.advance(200ms);
    f.machine.scrollWheel(wheel(1));
    // The last notch came at 200 ms, so the zoom is due to end at 533 ms and this stops at 532.
    // The first notch's own wait would have ended it at 333 ms, so a notch has to restart the
    // wait.
    f.clock.advance(332ms);
    EXPECT_EQ(f.count("zoomEnded"), 0);
    EXPECT_TRUE(f.machine.isScrollZooming());
    f.clock.advance(1ms);
    // Two notches share a single begin and a single end, because the second arrives while the zoom
    // is still running.
    EXPECT_EQ(f.log, (std::vector<std::string>{"zoomBegan", "zoomed", "zoomed", "zoomEnded"}));
    f.clock.advance(1s);
    EXPECT_EQ(f.count("zoomEnded"), 1);
    EXPECT_EQ(f.clock.pendingTimerCount(), 0);
}

TEST(ViewportInputMachineTest, TouchpadZoomEndsWithItsEndedPhase)
{
    Fixture f;
    f.machine.scrollWheel(touchpad(Machine::began, {0, 30}));
    f.machine.scrollWheel(touchpad(Machine::changed, {1, -20}));
    // A gesture with phases starts no timeout, so resting fingers cannot end the zoom early.
    EXPECT_EQ(f.clock.pendingTimerCount(), 0);
    f.machine.scrollWheel(touchpad(Machine::ended, {0, 0}));
    EXPECT_EQ(f.log, (std::vector<std::string>{"zoomBegan", "zoomed", "zoomed", "zoomEnded"}));
    EXPECT_FALSE(f.machine.isScrollZooming());
}

struct DecisionCase {
    QPointF firstDelta;
    bool swipeNavigation;
    // No value means the gesture is still undecided, which happens when the first event carries no
    // movement.
    std::optional<Machine::ScrollMode> mode;
    int zooms;
};

TEST(ViewportInputMachineTest, TheFirstEventOfAGestureDecidesItsMode)
{
    // Horizontal movement must be strictly greater than vertical to count as a swipe, so (5, 5)
    // zooms. With swipes off, a horizontal gesture is ignored rather than turned into a zoom.
    const std::vector<DecisionCase> cases{
        {{5, 3}, true, Machine::ScrollMode::navigation, 0},  {{5, 3}, false, Machine::ScrollMode::ignored, 0},
        {{-5, 3}, true, Machine::ScrollMode::navigation, 0}, {{3, 5}, true, Machine::ScrollMode::zoom, 1},
        {{5, 5}, true, Machine::ScrollMode::zoom, 1},        {{0, 0}, true, std::nullopt, 0},
    };
    for (const DecisionCase &c : cases) {
        Fixture f;
        f.machine.setSwipeNavigationEnabled(c.swipeNavigation);
        f.machine.scrollWheel(touchpad(Machine::began, c.firstDelta));
        EXPECT_EQ(f.machine.scrollMode(), c.mode) << c.firstDelta.x() << ", " << c.firstDelta.y();
        EXPECT_EQ(f.count("zoomed"), c.zooms) << c.firstDelta.x() << ", " << c.firstDelta.y();
        // Later events of the gesture keep the decision, whatever their direction.
        f.machine.scrollWheel(touchpad(Machine::changed, {0, 40}));
        // The zoom and undecided cases are left out, as this vertical event may rightly zoom
        // there.
        if (c.mode && *c.mode != Machine::ScrollMode::zoom) {
            EXPECT_EQ(f.count("zoomed"), 0);
        }
    }
}

struct SwipeCase {
    // Positive values move to the right, toward the previous image; negative ones move toward the
    // next.
    std::vector<double> travel; // horizontal points of began, changed... events
    unsigned lastPhase;
    std::vector<int> navigations;
};

TEST(ViewportInputMachineTest, ASwipeNavigatesOnceWhenItEndsAtAFullViewWidth)
{
    // The view is 500 points wide.
    const std::vector<SwipeCase> cases{
        {{200, 200, 100}, Machine::ended, {-1}}, // to the right: previous image
        {{-300, -300}, Machine::ended, {1}},     // beyond a full width, clamped
        {{200, 200, 99}, Machine::ended, {}},    // not quite a full width
        {{300, 300}, Machine::cancelled, {}},    // a cancelled gesture goes back
        {{300, 300, -200}, Machine::ended, {}},  // went back before the end
    };
    for (const SwipeCase &c : cases) {
        Fixture f;
        // The 1 point of vertical movement is too small to change the mode, and it would show up
        // as a zoom if it leaked through.
        for (size_t i = 0; i < c.travel.size(); ++i)
            f.machine.scrollWheel(touchpad(i == 0 ? Machine::began : Machine::changed, {c.travel[i], 1}));
        EXPECT_TRUE(f.navigations.empty()) << "no navigation before the gesture ends";
        // The closing event carries no movement, so the outcome depends on the travel gathered so
        // far: 200 + 200 + 100 reaches the 500-point width, and 499 does not.
        f.machine.scrollWheel(touchpad(c.lastPhase, {0, 0}));
        EXPECT_EQ(f.navigations, c.navigations) << c.travel.size() << " events";
        // The mode is cleared when the gesture ends, whether or not it navigated, so the next
        // gesture decides afresh.
        EXPECT_EQ(f.machine.scrollMode(), std::nullopt);
        EXPECT_EQ(f.count("zoomed"), 0);
    }
}

TEST(ViewportInputMachineTest, ASwipeNavigatesAtMostOnceAndItsMomentumIsDropped)
{
    Fixture f;
    f.machine.scrollWheel(touchpad(Machine::began, {600, 0}));
    f.machine.scrollWheel(touchpad(Machine::ended, {0, 0}));
    ASSERT_EQ(f.navigations, std::vector<int>{-1});
    // Each of these momentum events travels more than a full view width and would count as another
    // swipe if it were treated as a new gesture.
    for (int i = 0; i < 5; ++i)
        f.machine.scrollWheel(momentum(Machine::changed, {600, 30}));
    f.machine.scrollWheel(momentum(Machine::ended, {0, 0}));
    EXPECT_EQ(f.navigations, std::vector<int>{-1});
    EXPECT_EQ(f.count("zoomed"), 0);
}

TEST(ViewportInputMachineTest, CtrlAtTheStartPansTheWholeGestureIncludingItsMomentum)
{
    Fixture g; // magnification 2
    const QPointF start = g.model.clipBounds().topLeft();
    g.machine.scrollWheel(touchpad(Machine::began, {10, 4}, true));
    g.machine.scrollWheel(touchpad(Machine::changed, {10, 0}, true));
    g.machine.scrollWheel(touchpad(Machine::ended, {0, 0}, true));
    g.clock.advance(50ms); // within the 80 ms end delay the momentum keeps the pan going
    // Ctrl is no longer held here. Momentum inherits the pan from its gesture, so letting go of
    // the key after lifting the fingers does not turn coasting into a zoom.
    g.machine.scrollWheel(momentum(Machine::changed, {20, -6}));
    // Longer than the 80 ms delay, so the pan survives only if the first momentum event cancelled
    // that delay.
    g.clock.advance(200ms);
    g.machine.scrollWheel(momentum(Machine::changed, {20, 0}));
    EXPECT_EQ(g.count("panEnded"), 0);
    // The end of the momentum ends the pan at once; the clock does not move before the counts
    // below.
    g.machine.scrollWheel(momentum(Machine::ended, {0, 0}));
    EXPECT_EQ(g.count("panBegan"), 1);
    EXPECT_EQ(g.count("panEnded"), 1);
    EXPECT_EQ(g.count("zoomed"), 0);
    // Three gesture events and three momentum events each report an origin, including the two
    // closing ones that carry no movement.
    ASSERT_EQ(g.origins.size(), 6u);
    // x: −(10 + 10 + 20 + 20) / 2; y: +(4 − 6) / 2 (document y grows upwards).
    EXPECT_NEAR(g.origins.back().x(), start.x() - 30, 1e-12);
    // The machine adds up the movement itself: the model never moved, yet the last origin holds
    // the sum of the earlier steps.
    EXPECT_NEAR(g.origins.back().y(), start.y() - 1, 1e-12);
    EXPECT_FALSE(g.machine.isScrollSequenceActive());
}

TEST(ViewportInputMachineTest, APanEndsBy80MillisecondsAfterItsPhaseEnd)
{
    Fixture f;
    f.machine.scrollWheel(touchpad(Machine::began, {10, 0}, true));
    f.machine.scrollWheel(touchpad(Machine::ended, {0, 0}, true));
    // The pan is held open after the fingers lift, because momentum may still follow and should
    // belong to the same pan.
    f.clock.advance(79ms);
    EXPECT_TRUE(f.machine.isScrollSequenceActive());
    f.clock.advance(1ms);
    EXPECT_FALSE(f.machine.isScrollSequenceActive());
    EXPECT_EQ(f.count("panEnded"), 1);
}

TEST(ViewportInputMachineTest, ACtrlWheelPanEnds333MillisecondsAfterTheLastNotch)
{
    Fixture f;
    f.machine.scrollWheel(wheel(1, true));
    // Within the 333 ms wait, so the second notch continues the same pan and restarts the wait,
    // moving its end to 633 ms.
    f.clock.advance(300ms);
    f.machine.scrollWheel(wheel(-1, true));
    f.clock.advance(332ms);
    EXPECT_EQ(f.count("panEnded"), 0);
    f.clock.advance(1ms);
    EXPECT_EQ(f.log, (std::vector<std::string>{"panBegan", "panned", "panned", "panEnded"}));
    // A notch pans 60 points: 30 document units at magnification 2; the second notch goes back.
    EXPECT_NEAR(f.origins[0].y() - f.origins[1].y(), 30, 1e-12);
}

TEST(ViewportInputMachineTest, APinchDuringAPansEndDelayIsIgnored)
{
    Fixture f;
    f.machine.scrollWheel(touchpad(Machine::began, {10, 0}, true));
    f.machine.scrollWheel(touchpad(Machine::ended, {0, 0}, true));
    // The pan has not reported its end yet, and starting a pinch now would overlap two gestures.
    // The whole pinch is dropped, its ending included.
    f.machine.pinch({Machine::PinchState::began, 0.1, {50, 50}});
    f.machine.pinch({Machine::PinchState::ended, 0.2, {50, 50}});
    EXPECT_EQ(f.count("pinchBegan"), 0);
    EXPECT_EQ(f.count("magnified"), 0);
    f.clock.advance(80ms);
    // The delay has run out and the pan has ended, so the same pinch is now accepted.
    f.machine.pinch({Machine::PinchState::began, 0.1, {50, 50}});
    EXPECT_EQ(f.count("pinchBegan"), 1);
}

TEST(ViewportInputMachineTest, APinchReportsAbsoluteMagnificationsAroundItsFirstPoint)
{
    Fixture f; // magnification 2
    // Taken before the pinch begins. The machine fixes this document point on the first event and
    // repeats it even when the fingers drift.
    const QPointF anchor = f.model.documentPoint(QPointF(50, 60));
    f.machine.pinch({Machine::PinchState::began, 0.25, {50, 60}});
    f.machine.pinch({Machine::PinchState::changed, 0.5, {70, 90}}); // the fingers drift
    f.machine.pinch({Machine::PinchState::changed, 0.5, {70, 90}});
    f.machine.pinch({Machine::PinchState::ended, -0.5, {70, 90}});
    f.machine.pinch({Machine::PinchState::changed, 3, {70, 90}}); // after the end: nothing
    // The first and last pinch events report a magnification too, so four events give four entries
    // between begin and end.
    EXPECT_EQ(f.log, (std::vector<std::string>{"pinchBegan", "magnified", "magnified", "magnified",
                                               "magnified", "pinchEnded"}));
    // The pinch value is the total change since the start, not a step, and scales the starting
    // magnification of 2: 2 × 1.25 = 2.5, 2 × 1.5 = 3 twice, and 2 × 0.5 = 1. Adding the values up
    // would give other results.
    EXPECT_EQ(f.magnifications, (std::vector<double>{2.5, 3, 3, 1}));
    for (const QPointF &point : f.anchors)
        EXPECT_EQ(point, anchor);
    EXPECT_FALSE(f.machine.isMagnifying());
}

TEST(ViewportInputMachineTest, APinchOrAWheelWithoutAnImageDoesNothing)
{
    FakeClock clock;
    ViewportModel model;
    // The view has a size but no image was set, so the lack of an image is what blocks both
    // gestures.
    model.layout(QSizeF(500, 500));
    Machine machine(model, clock);
    int calls = 0;
    machine.userMagnificationBegan = [&] { ++calls; };
    machine.userScrollZoomBegan = [&] { ++calls; };
    machine.pinch({Machine::PinchState::began, 0.1, {50, 50}});
    machine.scrollWheel(wheel(1));
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(machine.isMagnifying());
}

TEST(ViewportInputMachineTest, DraggingFollowsThePointerOneToOneOnScreen)
{
    Fixture f; // magnification 2
    const QPointF start = f.model.clipBounds().topLeft();
    // The return value says whether the machine took the event. A taken press begins the pan
    // before the pointer has moved.
    EXPECT_TRUE(f.machine.mouseDown(pointer(Machine::Button::left, {100, 100})));
    EXPECT_TRUE(f.machine.isDragging());
    EXPECT_TRUE(f.machine.mouseDragged(pointer(Machine::Button::left, {200, 100})));
    EXPECT_TRUE(f.machine.mouseDragged(pointer(Machine::Button::left, {200, 200})));
    EXPECT_TRUE(f.machine.mouseUp(pointer(Machine::Button::left, {200, 200})));
    EXPECT_EQ(f.log, (std::vector<std::string>{"panBegan", "panned", "panned", "panEnded"}));
    // 100 points to the right at 2×: 50 units to the left; 100 points down: 50 units up.
    EXPECT_EQ(f.origins[0], QPointF(start.x() - 50, start.y()));
    // Origins are absolute and measured from the press, so the second one still holds the 50 units
    // gained sideways by the first drag.
    EXPECT_EQ(f.origins[1], QPointF(start.x() - 50, start.y() + 50));
    EXPECT_FALSE(f.machine.isDragging());
    // After the release the machine refuses further drags and a second release, so no movement is
    // reported outside a pan.
    EXPECT_FALSE(f.machine.mouseDragged(pointer(Machine::Button::left, {0, 0})));
    EXPECT_FALSE(f.machine.mouseUp(pointer(Machine::Button::left, {0, 0})));
}

TEST(ViewportInputMachineTest, APressInTheTitleBarStripDoesNotPan)
{
    Fixture f;
    Machine::PointerInput strip = pointer(Machine::Button::left, {100, 10});
    // The flag decides this, not the position, as the machine is not told the height of the strip.
    strip.inTitleBarStrip = true;
    EXPECT_FALSE(f.machine.mouseDown(strip));
    // A refused press starts no drag, so the movement that follows it is refused as well.
    EXPECT_FALSE(f.machine.mouseDragged(pointer(Machine::Button::left, {200, 10})));
    EXPECT_TRUE(f.log.empty());
    // A refused press leaves nothing behind that would block the next one.
    EXPECT_TRUE(f.machine.mouseDown(pointer(Machine::Button::left, {100, 60})));
    EXPECT_EQ(f.log, std::vector<std::string>{"panBegan"});
}

TEST(ViewportInputMachineTest, TheMiddleButtonAsksForFitOrWithCtrlForFill)
{
    Fixture f;
    EXPECT_TRUE(f.machine.mouseDown(pointer(Machine::Button::middle, {1, 1})));
    EXPECT_TRUE(f.machine.mouseDown(pointer(Machine::Button::middle, {1, 1}, true)));
    // The right and other buttons are refused, with or without Ctrl, and leave the request list
    // untouched.
    EXPECT_FALSE(f.machine.mouseDown(pointer(Machine::Button::right, {1, 1})));
    EXPECT_FALSE(f.machine.mouseDown(pointer(Machine::Button::other, {1, 1}, true)));
    EXPECT_EQ(f.automaticZooms,
              (std::vector<ViewportZoomMode>{ViewportZoomMode::fit, ViewportZoomMode::fill}));
    EXPECT_TRUE(f.log.empty());
}

TEST(ViewportInputMachineTest, ReleasingCtrlDuringATouchpadPanEndsThePanAndDropsTheRest)
{
    Fixture f;
    f.machine.scrollWheel(touchpad(Machine::began, {10, 0}, true));
    f.machine.scrollWheel(touchpad(Machine::changed, {10, 0}, true));
    ASSERT_TRUE(f.machine.isScrollSequenceActive());
    // While the fingers are still down, a missing Ctrl ends the pan at once, without the 80 ms
    // delay. The event's own 40 points are dropped too, as they would otherwise become an
    // unexpected zoom.
    f.machine.scrollWheel(touchpad(Machine::changed, {0, 40})); // Ctrl released
    EXPECT_FALSE(f.machine.isScrollSequenceActive());
    EXPECT_EQ(f.count("panEnded"), 1);
    // The rest of the gesture, its momentum included, neither pans nor zooms nor navigates.
    f.machine.scrollWheel(touchpad(Machine::changed, {300, 20}));
    f.machine.scrollWheel(touchpad(Machine::ended, {0, 0}));
    f.machine.scrollWheel(momentum(Machine::changed, {0, 30}));
    f.machine.scrollWheel(momentum(Machine::ended, {0, 0}));
    EXPECT_EQ(f.log, (std::vector<std::string>{"panBegan", "panned", "panned", "panEnded"}));
    EXPECT_TRUE(f.navigations.empty());
    // The closing phase and the momentum of a dropped gesture must not start an end delay of their
    // own.
    EXPECT_EQ(f.clock.pendingTimerCount(), 0);
    // A pinch right after works, and so does the next gesture.
    f.machine.pinch({Machine::PinchState::began, 0, {50, 50}});
    EXPECT_EQ(f.count("pinchBegan"), 1);
    f.machine.pinch({Machine::PinchState::ended, 0, {50, 50}});
    // A new began phase lifts the dropping, so this gesture decides its mode afresh and zooms.
    f.machine.scrollWheel(touchpad(Machine::began, {0, 60}));
    EXPECT_EQ(f.count("zoomed"), 1);
}

TEST(ViewportInputMachineTest, AHorizontalFlingWithSwipesOffDoesNotZoom)
{
    Fixture f;
    f.machine.setSwipeNavigationEnabled(false);
    // 30 across against 4 down makes the gesture horizontal, and with swipes off its mode is
    // ignored.
    f.machine.scrollWheel(touchpad(Machine::began, {30, 4}));
    f.machine.scrollWheel(touchpad(Machine::changed, {40, 6}));
    f.machine.scrollWheel(touchpad(Machine::ended, {0, 0}));
    // The momentum carries some vertical movement of its own, yet it must keep the ignored mode
    // even where it reports a began phase.
    for (int i = 0; i < 4; ++i)
        f.machine.scrollWheel(momentum(i == 0 ? Machine::began : Machine::changed, {25, 5}));
    f.machine.scrollWheel(momentum(Machine::ended, {0, 0}));
    EXPECT_TRUE(f.log.empty());
    EXPECT_TRUE(f.navigations.empty());
    // The next wheel notch zooms as usual.
    f.machine.scrollWheel(wheel(1));
    // No step was set here, so this also shows that the default step is 25 %.
    EXPECT_EQ(f.factors, std::vector<double>{1.25});
}

TEST(ViewportInputMachineTest, NonFiniteInputChangesNothing)
{
    Fixture f;
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    // The inputs cover a wheel and a touchpad event with NaN and a touchpad event with an infinite
    // delta, any of which would give a useless zoom factor.
    f.machine.scrollWheel(wheel(nan));
    f.machine.scrollWheel(touchpad(Machine::began, {nan, nan}));
    f.machine.scrollWheel(touchpad(Machine::began, {0, std::numeric_limits<double>::infinity()}));
    EXPECT_EQ(f.count("zoomed"), 0);
    // A rejected wheel event must not start the 333 ms wait either, since no zoom began that it
    // could end.
    EXPECT_EQ(f.clock.pendingTimerCount(), 0);
}

} // namespace
} // namespace mirvak
