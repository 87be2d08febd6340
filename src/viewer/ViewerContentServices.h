#pragma once
// What the window content needs from beyond the viewer, handed in by the window controller: the
// inspector column's widget, two one-shot readers of the shown file, and the timing and
// accessibility objects of its animations. The readers block on the disk, so the content runs them
// on a background pool and never on the GUI thread; each is asked at most once per shown file.
//
// Everything may be left empty: no column, no date line, set location stays disabled, a
// SystemClock, motion on, the I/O pool, no thumbnails.

#include "platform/Clock.h"
#include "viewer/CaptionDate.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QThreadPool;
class QWidget;

namespace mirvak {

class DesktopAccessibility;
class ThumbnailCache;

struct ViewerContentServices {
    // The inspector column's content; the window content takes it over (reparents and owns it).
    QWidget *inspectorColumn = nullptr;
    // The date line of a local file (nothing when none can be read). Runs on `pool`.
    std::function<std::optional<CaptionDate>(const QString &path)> readCaptionDate;
    // Whether a local file is a JPEG (by its contents), the files whose position can be set. Runs
    // on `pool`.
    std::function<bool(const QString &path)> isLocalJPEG;
    // Where the readers run. Default: TaskPools::io().
    QThreadPool *pool = nullptr;
    // Times the animations. Default: a SystemClock.
    std::shared_ptr<Clock> clock;
    // Reduce motion and increased contrast; must outlive the content. Null: motion on.
    DesktopAccessibility *accessibility = nullptr;
    // The thumbnails of the folder browser and the filmstrip; must outlive the content. Null: the
    // thumbnails stay loading.
    ThumbnailCache *thumbnails = nullptr;
};

} // namespace mirvak
