#pragma once
// One remembered viewer window in Session.json. A plain value; absent optionals are left out of
// the JSON object.

#include "app/session/SessionRect.h"
#include "viewer/ViewportSessionState.h"

#include <QString>

#include <cstdint>
#include <optional>

namespace mirvak {

struct SessionWindowState {
    // The frame (before full screen, for a full-screen window).
    SessionRect frame;
    // The local image shown.
    std::optional<QString> imagePath;
    // The image view's zoom and centre.
    std::optional<ViewportSessionState> viewport;
    bool isMiniaturized = false;
    // Absent reads as off.
    std::optional<bool> stickyZoom;
    // 0 folder grid, 1 folder list, 2 single image; absent or any other value reads as 2.
    std::optional<int64_t> browseMode;

    friend bool operator==(const SessionWindowState &, const SessionWindowState &) = default;
};

} // namespace mirvak
