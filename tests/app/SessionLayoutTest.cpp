/*
 * Checks two pure calculations behind restoring a session: the order in which windows are listed,
 * and the frame a saved window gets on the screens now attached. Both take plain values and return
 * plain values, so tables of inputs and expected results cover them without any real window or
 * screen.
 */
#include "app/session/SessionLayout.h"

#include <gtest/gtest.h>

#include <limits>

namespace mirvak {
namespace {

using Window = SessionLayout::Window;
using Screen = SessionLayout::Screen;

// A default Window counts as visible. The other builders start from the same default and change
// one flag each, so a case differs only in that flag.
Window visible()
{
    return Window{};
}

Window minimized()
{
    Window window;
    window.isMinimized = true;
    return window;
}

Window hidden()
{
    Window window;
    window.isVisible = false;
    return window;
}

Window fullScreen()
{
    Window window;
    window.isFullScreen = true;
    return window;
}

TEST(SessionLayoutTest, TheOrderRebuildsTheStacking)
{
    // The input runs front to back and the result back to front, so opening windows in the result
    // order leaves the front one on top. Full-screen example: 0 and 2 are full screen and the
    // input is 2, 3, 0, 1. The others are 3, 1, reversed to 1, 3, and then 0, 2 follow in creation
    // order.
    const struct {
        const char *name;
        QList<Window> windows; // creation order
        QList<int> frontToBack;
        QList<int> expected;
    } cases[] = {
        // A (front), B, C (back) visible and D minimised: D, C, B, A.
        {"three visible, one minimised",
         {visible(), visible(), visible(), minimized()},
         {0, 1, 2, 3},
         {3, 2, 1, 0}},
        {"activation order, not creation order", {visible(), visible(), visible()}, {1, 2, 0}, {0, 2, 1}},
        {"full screen last, in creation order",
         {fullScreen(), visible(), fullScreen(), visible()},
         {2, 3, 0, 1},
         {1, 3, 0, 2}},
        {"hidden and never activated windows first, in creation order",
         {visible(), hidden(), visible(), visible()},
         {0, 2},
         {1, 3, 2, 0}},
        {"an index twice or out of range counts once", {visible(), visible()}, {1, 1, 7, -1, 0}, {0, 1}},
        {"no window", {}, {}, {}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(SessionLayout::sessionOrder(c.windows, c.frontToBack), c.expected) << c.name;
}

TEST(SessionLayoutTest, AControllerWithoutAWindowIsNeverVisible)
{
    Window none;
    none.hasWindow = false;
    // Plain reversal of {1, 0} would give {0, 1}. The expected {1, 0} shows that the entry without
    // a window goes first, like a hidden one.
    EXPECT_EQ(SessionLayout::sessionOrder({visible(), none}, {1, 0}), (QList<int>{1, 0}));
}

TEST(SessionLayoutTest, TheFrameGoesToTheScreenThatHoldsMostOfIt)
{
    // The first rectangle is the whole screen and the second the part free of panels. Frames are
    // fitted into the second, so y = 0 becomes 30 on the left screen.
    const Screen left{QRect(0, 0, 1920, 1080), QRect(0, 30, 1920, 1050)};
    const Screen right{QRect(1920, 0, 2560, 1440), QRect(1920, 0, 2560, 1400)};
    const QRect current(100, 100, 1200, 820);
    // Frames keep their size where it fits and are shifted inside the chosen screen. With x = 1800
    // and width 1000, 120 pixels lie on the left screen and 880 on the right, so x becomes 1920.
    // With x = 1420 each screen holds 500, the left one wins as the earlier, and x becomes 1920 -
    // 1000 = 920. A frame at 9000 touches neither and goes to the main screen's far corner, 4480 -
    // 800 = 3680.
    const struct {
        const char *name;
        SessionRect saved;
        QList<Screen> screens;
        std::optional<Screen> main;
        QRect expected;
    } cases[] = {
        {"inside one screen stays", {100, 200, 1000, 700}, {left, right}, left, QRect(100, 200, 1000, 700)},
        {"moved below the top panel", {100, 0, 1000, 700}, {left, right}, left, QRect(100, 30, 1000, 700)},
        {"mostly on the right screen",
         {1800, 100, 1000, 700},
         {left, right},
         left,
         QRect(1920, 100, 1000, 700)},
        {"mostly on the left screen",
         {1300, 100, 1000, 700},
         {left, right},
         right,
         QRect(920, 100, 1000, 700)},
        {"a tie keeps the earlier screen",
         {1420, 100, 1000, 700},
         {left, right},
         right,
         QRect(920, 100, 1000, 700)},
        {"on no screen: the main one",
         {9000, 9000, 800, 600},
         {left, right},
         right,
         QRect(3680, 800, 800, 600)},
        {"larger than its screen shrinks", {-50, -50, 3000, 2000}, {left}, left, QRect(0, 30, 1920, 1050)},
        {"no screen attached: the main one", {100, 100, 800, 600}, {}, left, QRect(100, 100, 800, 600)},
        {"no screen at all: as saved", {5, 6, 700, 500}, {}, std::nullopt, QRect(5, 6, 700, 500)},
    };
    for (const auto &c : cases)
        EXPECT_EQ(SessionLayout::restoredFrame(c.saved, c.screens, c.main, current), c.expected) << c.name;
}

TEST(SessionLayoutTest, AFrameWithoutAreaOrNotFiniteKeepsTheCurrentFrame)
{
    const Screen screen{QRect(0, 0, 1920, 1080), QRect(0, 0, 1920, 1080)};
    const QRect current(10, 20, 1200, 820);
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    constexpr double inf = std::numeric_limits<double>::infinity();
    // Each entry spoils one number: a size of zero or below, or a NaN or infinity in any position.
    // One is enough to reject the whole saved frame.
    const SessionRect unusable[] = {
        {0, 0, 0, 600},     {0, 0, 800, 0},     {0, 0, -800, 600}, {0, 0, 800, -1},
        {nan, 0, 800, 600}, {0, inf, 800, 600}, {0, 0, inf, 600},  {0, 0, 800, nan},
    };
    for (const SessionRect &saved : unusable)
        EXPECT_EQ(SessionLayout::restoredFrame(saved, {screen}, screen, current), current)
            << saved.x << " " << saved.y << " " << saved.width << " " << saved.height;
}

TEST(SessionLayoutTest, HugeCoordinatesStayWithinRange)
{
    const Screen screen{QRect(0, 0, 1920, 1080), QRect(0, 0, 1920, 1080)};
    // These values are finite, so they are not rejected, but they are far beyond int, and
    // converting such a double directly is undefined in C++. The frame must be limited first and
    // ends up filling the screen.
    const QRect frame =
        SessionLayout::restoredFrame({1e300, -1e300, 1e300, 1e300}, {screen}, screen, QRect(0, 0, 10, 10));
    EXPECT_EQ(frame, QRect(0, 0, 1920, 1080));
}

} // namespace
} // namespace mirvak
