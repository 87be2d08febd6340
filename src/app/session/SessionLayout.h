#pragma once
// Where the remembered windows go: the order in which the session file lists them, and the frame a
// restored window gets on the screens attached now. Pure functions over plain values, so that both
// can be checked without real windows or screens.
//
// Frames are Qt global geometry (top-left origin, y down), as the session file stores them.

#include "app/session/SessionRect.h"

#include <QList>
#include <QRect>

#include <optional>

namespace mirvak {

class SessionLayout
{
public:
    // What the order needs to know of one window controller.
    struct Window {
        bool hasWindow = true;
        bool isVisible = true;
        bool isMinimized = false;
        // In full screen, or with a remembered frame from before full screen.
        bool isFullScreen = false;
    };

    struct Screen {
        QRect frame;     // the whole screen
        QRect available; // without panels and docks
    };

    // Indices into `windows` (creation order) in the order the session file lists them. The file
    // is recreated in its order with each window brought to the front, so the order rebuilds the
    // stacking: first the windows that are minimised or hidden (creation order), then the visible
    // ones from back to front (`frontToBack` holds indices, most recently active first), then the
    // full-screen ones (creation order), which come back as ordinary windows.
    static QList<int> sessionOrder(const QList<Window> &windows, const QList<int> &frontToBack);

    // The frame for a restored window. A saved frame that is not finite or has no area leaves the
    // window at `currentFrame`. Otherwise the target is the screen that holds the largest part of
    // it (the earlier one on a tie), or the main screen when it lies on none, and the frame is
    // fitted into that screen's available area. Without any screen the saved frame stands.
    static QRect restoredFrame(const SessionRect &saved, const QList<Screen> &screens,
                               const std::optional<Screen> &mainScreen, const QRect &currentFrame);

    // Shrinks `frame` to the available area when it is larger, then moves it inside.
    static QRect fitted(const QRect &frame, const QRect &available);

    // The screens attached now, and the primary screen.
    static QList<Screen> currentScreens();
    static std::optional<Screen> currentMainScreen();
};

} // namespace mirvak
