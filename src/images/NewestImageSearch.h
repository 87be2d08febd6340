#pragma once
// Opening a folder shows its newest readable image: the search lists the folder on the I/O pool
// and resumes the caller on its own thread with the file's path, or nothing when the folder has no
// readable image or cannot be read.

#include <QString>

#include <QCoro/QCoroTask>

#include <optional>

namespace mirvak {

// RAW files count only when `showRAW` is on; see FileImageSource::newestImage for the order.
QCoro::Task<std::optional<QString>> findNewestImage(QString folder, bool showRAW);

} // namespace mirvak
