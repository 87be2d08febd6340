/*
 * Runs the folder search as a background task and awaits it; the lambda holds copies of both
 * arguments.
 */
#include "images/NewestImageSearch.h"

#include "images/FileImageSource.h"
#include "platform/TaskPools.h"

namespace mirvak {

QCoro::Task<std::optional<QString>> findNewestImage(QString folder, bool showRAW)
{
    auto search = runInBackground(
        TaskPools::io(), [folder, showRAW] { return FileImageSource::newestImage(folder, showRAW); });
    co_return co_await search;
}

} // namespace mirvak
