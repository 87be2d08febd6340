#pragma once
// The facts of the photo named on the command line (PhotoFacts: recipe, equipment, date, kind,
// position) are read as soon as exiv2 is ready, while the window is still being built. The window
// opened for that photo takes the read over (ShownPhotoFacts) instead of starting its own: the file
// is still read once, and when the read has finished by the time the window opens the photo, the
// window has its facts before its first frame rather than one frame after it.
//
// A read nobody takes runs to its end on the pool and is dropped. Main thread only.

#include "app/window/ShownPhotoFacts.h"
#include "metadata/PhotoFacts.h"

#include <QString>
#include <QUrl>

#include <functional>
#include <memory>

class QThreadPool;

namespace mirvak {

class LaunchFacts
{
public:
    using Reader = ShownPhotoFacts::Reader;

    // Nothing read; take() answers nothing.
    LaunchFacts() = default;
    // Begins reading the facts of the file at `path` (absolute and clean) on `pool` with `reader`
    // (PhotoFacts::read when empty).
    LaunchFacts(const QString &path, QThreadPool *pool, Reader reader = {});

    // The read begun for `url`, handed over once; nothing for another URL or a second time.
    std::shared_ptr<const EarlyPhotoFacts> take(const QUrl &url);

private:
    std::shared_ptr<const EarlyPhotoFacts> m_early;
};

} // namespace mirvak
