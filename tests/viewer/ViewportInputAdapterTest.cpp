/*
 * Checks the translation of Qt wheel and mouse events into the plain records that the viewport
 * input machine consumes. A wheel event is either coarse, with its delta taken from the angle, or
 * precise, with its delta taken from the pixels, and its Qt phase is split into a gesture phase
 * and a momentum phase. Each test builds a Qt event, converts it through a static adapter function
 * and compares the fields, so no widget or event loop is involved.
 */
#include "viewer/ViewportInputAdapter.h"

#include <QMouseEvent>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <vector>

namespace mirvak {
namespace {

using Machine = ViewportInputMachine;

struct WheelCase {
    const char *name;
    QPoint pixels;
    QPoint angle;
    Qt::ScrollPhase phase;
    Qt::KeyboardModifiers modifiers;
    // True when the event carries pixels or a scroll phase. The touchpad end case has no pixels
    // and is precise through its phase alone.
    bool precise;
    // In points. Without pixels it is half the angle, so a notch of 120 gives 60 and −15 gives
    // −7.5. With pixels the angle is ignored.
    QPointF delta;
    unsigned phaseBits;
    // Momentum sets just this field and leaves the gesture phase at 0, so the machine can tell a
    // coasting touchpad from fingers still on it.
    unsigned momentumBits;
};

TEST(ViewportInputAdapterTest, WheelEventsBecomeScrollRecords)
{
    const std::vector<WheelCase> cases{
        {"wheel notch", {}, {0, 120}, Qt::NoScrollPhase, Qt::NoModifier, false, {0, 60}, 0, 0},
        {"tilt wheel", {}, {-120, 0}, Qt::NoScrollPhase, Qt::NoModifier, false, {-60, 0}, 0, 0},
        {"high-resolution wheel", {}, {0, -15}, Qt::NoScrollPhase, Qt::NoModifier, false, {0, -7.5}, 0, 0},
        {"Ctrl wheel", {}, {0, 120}, Qt::NoScrollPhase, Qt::ControlModifier, false, {0, 60}, 0, 0},
        {"Alt is not Ctrl", {}, {0, 120}, Qt::NoScrollPhase, Qt::AltModifier, false, {0, 60}, 0, 0},
        {"touchpad begin",
         {3, -4},
         {6, -8},
         Qt::ScrollBegin,
         Qt::NoModifier,
         true,
         {3, -4},
         Machine::began,
         0},
        {"touchpad update",
         {0, 9},
         {0, 18},
         Qt::ScrollUpdate,
         Qt::NoModifier,
         true,
         {0, 9},
         Machine::changed,
         0},
        {"touchpad end", {}, {}, Qt::ScrollEnd, Qt::NoModifier, true, {0, 0}, Machine::ended, 0},
        {"momentum", {5, 0}, {10, 0}, Qt::ScrollMomentum, Qt::NoModifier, true, {5, 0}, 0, Machine::changed},
        {"pixels without phases", {0, 12}, {0, 24}, Qt::NoScrollPhase, Qt::NoModifier, true, {0, 12}, 0, 0},
    };
    for (const WheelCase &c : cases) {
        const QPointF position(12, 34);
        // The position is passed as both the local and the global one, so this test does not tell
        // which of them the adapter reads.
        QWheelEvent event(position, position, c.pixels, c.angle, Qt::NoButton, c.modifiers, c.phase, false);
        const Machine::ScrollInput input = ViewportInputAdapter::scrollInput(event);
        EXPECT_EQ(input.precise, c.precise) << c.name;
        EXPECT_DOUBLE_EQ(input.delta.x(), c.delta.x()) << c.name;
        EXPECT_DOUBLE_EQ(input.delta.y(), c.delta.y()) << c.name;
        EXPECT_EQ(input.phase, c.phaseBits) << c.name;
        EXPECT_EQ(input.momentumPhase, c.momentumBits) << c.name;
        // The command flag follows Ctrl alone; the Alt case must leave it unset.
        EXPECT_EQ(input.command, c.modifiers.testFlag(Qt::ControlModifier)) << c.name;
        EXPECT_EQ(input.position, position) << c.name;
    }
}

TEST(ViewportInputAdapterTest, MouseButtonsAndTheTitleBarStrip)
{
    const QPointF position(40, 25);
    // The strip argument is the height of the title bar area measured from the top of the view,
    // and the press is at y = 25.
    const auto pointer = [&](Qt::MouseButton button, Qt::KeyboardModifiers modifiers, double strip) {
        QMouseEvent event(QEvent::MouseButtonPress, position, position, button, button, modifiers);
        return ViewportInputAdapter::pointerInput(event, strip);
    };
    EXPECT_EQ(pointer(Qt::LeftButton, Qt::NoModifier, 0).button, Machine::Button::left);
    EXPECT_EQ(pointer(Qt::RightButton, Qt::NoModifier, 0).button, Machine::Button::right);
    EXPECT_EQ(pointer(Qt::MiddleButton, Qt::NoModifier, 0).button, Machine::Button::middle);
    EXPECT_EQ(pointer(Qt::ForwardButton, Qt::NoModifier, 0).button, Machine::Button::other);
    EXPECT_TRUE(pointer(Qt::MiddleButton, Qt::ControlModifier, 0).command);
    EXPECT_FALSE(pointer(Qt::LeftButton, Qt::NoModifier, 0).inTitleBarStrip);
    // The strip's lower edge is exclusive: y = 25 is outside a strip of 25 and inside one of 26. A
    // height of 0 means no strip.
    EXPECT_FALSE(pointer(Qt::LeftButton, Qt::NoModifier, 25).inTitleBarStrip);
    EXPECT_TRUE(pointer(Qt::LeftButton, Qt::NoModifier, 26).inTitleBarStrip);
    EXPECT_EQ(pointer(Qt::LeftButton, Qt::NoModifier, 0).position, position);
}

} // namespace
} // namespace mirvak
