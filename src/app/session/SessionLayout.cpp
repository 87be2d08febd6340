/*
 * Computes a save order from plain window states, and a usable frame from a saved rectangle. The
 * two jobs share no state: sessionOrder() sorts indices, while restoredFrame() checks and rounds
 * the saved numbers, picks a screen by overlap and passes the frame to fitted(). currentScreens()
 * and currentMainScreen() read the real screens from Qt, in the form restoredFrame() takes as
 * arguments.
 */
#include "app/session/SessionLayout.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>
#include <cmath>

namespace mirvak {
namespace {

qint64 overlapArea(const QRect &a, const QRect &b)
{
    const QRect common = a.intersected(b);
    // Widened before the multiplication, because the product of two int sides can exceed an int.
    return common.isEmpty() ? 0 : qint64(common.width()) * common.height();
}

SessionLayout::Screen screenOf(const QScreen *screen)
{
    return SessionLayout::Screen{screen->geometry(), screen->availableGeometry()};
}

} // namespace

QList<int> SessionLayout::sessionOrder(const QList<Window> &windows, const QList<int> &frontToBack)
{
    QList<int> visible;
    for (int index : frontToBack) {
        // A stale or repeated index is skipped, so the result holds each window exactly once. With
        // window 0 minimised, 1 and 2 visible, 3 in full screen and frontToBack {2, 3, 1}, the
        // lists become {2, 1}, {0} and {3}, and the order is 0, 1, 2, 3.
        if (index < 0 || index >= windows.size() || visible.contains(index))
            continue;
        const Window &window = windows[index];
        if (window.hasWindow && window.isVisible && !window.isMinimized && !window.isFullScreen)
            visible.append(index);
    }
    QList<int> remaining;
    QList<int> fullScreen;
    for (int index = 0; index < windows.size(); ++index) {
        // A visible window that frontToBack leaves out lands in `remaining`, so it is still saved.
        if (windows[index].isFullScreen)
            fullScreen.append(index);
        else if (!visible.contains(index))
            remaining.append(index);
    }
    QList<int> order = remaining;
    std::reverse(visible.begin(), visible.end());
    order.append(visible);
    order.append(fullScreen);
    return order;
}

QRect SessionLayout::restoredFrame(const SessionRect &saved, const QList<Screen> &screens,
                                   const std::optional<Screen> &mainScreen, const QRect &currentFrame)
{
    const bool usable = std::isfinite(saved.x) && std::isfinite(saved.y) && std::isfinite(saved.width) &&
                        std::isfinite(saved.height) && saved.width > 0 && saved.height > 0;
    if (!usable)
        return currentFrame;
    // Far outside any screen a coordinate cannot be meant; clamping keeps QRect's ints valid.
    static constexpr double limit = 1 << 24;
    const auto whole = [](double value) { return int(std::lround(std::clamp(value, -limit, limit))); };
    // A positive size below one half rounds to 0, so each side is raised to at least 1.
    const QRect frame(whole(saved.x), whole(saved.y), std::max(1, whole(saved.width)),
                      std::max(1, whole(saved.height)));

    std::optional<Screen> target;
    qint64 largest = 0;
    for (const Screen &screen : screens) {
        const qint64 area = overlapArea(screen.frame, frame);
        // Starting from 0 with a strict comparison, a screen that the frame does not touch is
        // never chosen.
        if (area > largest) {
            largest = area;
            target = screen;
        }
    }
    if (!target)
        target = mainScreen;
    if (!target)
        return frame;
    return fitted(frame, target->available);
}

QRect SessionLayout::fitted(const QRect &frame, const QRect &available)
{
    if (available.isEmpty())
        return frame;
    QRect result = frame;
    // Size before position: std::clamp needs its lower bound not above its upper one, which holds
    // once the frame is no larger than the area. QRect::right() is left + width - 1, hence the +
    // 1: in an area from 0 to 1919, a frame 800 wide at 1500 moves to 1919 - 800 + 1 = 1120.
    result.setWidth(std::min(frame.width(), available.width()));
    result.setHeight(std::min(frame.height(), available.height()));
    result.moveLeft(std::clamp(result.left(), available.left(), available.right() - result.width() + 1));
    result.moveTop(std::clamp(result.top(), available.top(), available.bottom() - result.height() + 1));
    return result;
}

QList<SessionLayout::Screen> SessionLayout::currentScreens()
{
    QList<Screen> screens;
    for (const QScreen *screen : QGuiApplication::screens())
        screens.append(screenOf(screen));
    return screens;
}

std::optional<SessionLayout::Screen> SessionLayout::currentMainScreen()
{
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        return screenOf(screen);
    return std::nullopt;
}

} // namespace mirvak
