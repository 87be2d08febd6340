#pragma once
// A window frame in Session.json. The frame is Qt global geometry: the frame's top-left corner
// (origin top-left of the virtual desktop, y growing downwards) and its size, in logical pixels.
// Wayland ignores the position when a window is restored.

namespace mirvak {

struct SessionRect {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;

    friend bool operator==(const SessionRect &, const SessionRect &) = default;
};

} // namespace mirvak
