#pragma once
// What the window content needs from beyond the viewer, handed in by the window controller: the
// inspector column's widget (or how to make it), and the timing and accessibility objects of its animations.
// (What the content shows of the file itself, the date line and whether it is a local JPEG, the controller
// hands in as plain data once it has read the file: ImageViewerView::showFileFacts().)
//
// Everything may be left empty: no column, a SystemClock, motion on, no thumbnails.

#include "platform/Clock.h"

#include <functional>
#include <memory>

class QWidget;

namespace mirvak {

class DesktopAccessibility;
class ThumbnailCache;

struct ViewerContentServices {
    // The inspector column's content; the window content takes it over (reparents and owns it).
    QWidget *inspectorColumn = nullptr;
    // Or how to make it, when no ready column is given: the content makes it once, when the
    // column first takes part in the layout or is asked for (a window without a photo never
    // makes it), and owns it like a ready one.
    std::function<QWidget *()> makeInspectorColumn;
    // Times the animations. Default: a SystemClock.
    std::shared_ptr<Clock> clock;
    // Reduce motion and increased contrast; must outlive the content. Null: motion on.
    DesktopAccessibility *accessibility = nullptr;
    // The thumbnails of the folder browser and the filmstrip; must outlive the content. Null: the
    // thumbnails stay loading.
    ThumbnailCache *thumbnails = nullptr;
};

} // namespace mirvak
