#pragma once
// The remembered zoom of one image view: kept in Session.json, exchanged when a window duplicates
// another, and carried across an image change with sticky zoom. A plain value.

#include "viewer/ViewportZoomMode.h"

namespace mirvak {

struct ViewportSessionState {
    ViewportZoomMode zoomMode = ViewportZoomMode::fit;
    // 1.0 shows one image pixel per logical pixel; not used when applied in fit or fill mode.
    double magnification = 1.0;
    // Middle of the visible area as fractions of the image size (0.5 = image centre). Document
    // coordinates grow upwards, so centerY counts from the image's bottom edge.
    double centerX = 0.5;
    double centerY = 0.5;

    friend bool operator==(const ViewportSessionState &, const ViewportSessionState &) = default;
};

} // namespace mirvak
