#pragma once
// What the window content needs from beyond the viewer, handed in by the window controller: the
// inspector column's widget, and the timing and accessibility objects of its animations. (What the
// content shows of the file itself, the date line and whether it is a local JPEG, the controller
// hands in as plain data once it has read the file: ImageViewerView::showFileFacts().)
//
// Everything may be left empty: no column, a SystemClock, motion on, no thumbnails.

#include "platform/Clock.h"

#include <memory>

class QWidget;

namespace mirvak {

class DesktopAccessibility;
class ThumbnailCache;

struct ViewerContentServices {
    // The inspector column's content; the window content takes it over (reparents and owns it).
    QWidget *inspectorColumn = nullptr;
    // Times the animations. Default: a SystemClock.
    std::shared_ptr<Clock> clock;
    // Reduce motion and increased contrast; must outlive the content. Null: motion on.
    DesktopAccessibility *accessibility = nullptr;
    // The thumbnails of the folder browser and the filmstrip; must outlive the content. Null: the
    // thumbnails stay loading.
    ThumbnailCache *thumbnails = nullptr;
};

} // namespace mirvak
