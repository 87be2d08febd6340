/*
 * Turns a stat result into a UTC date and a byte count; an empty path or a failed query gives the
 * unknown version.
 */
#include "images/FileVersion.h"

#include "images/ImageEntry.h"

#include <QFile>

namespace mirvak {

FileVersion FileVersion::of(const QString &path)
{
    struct stat status = {};
    if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &status) != 0)
        return {ImageEntry::distantPast(), -1};
    return fromStat(status);
}

FileVersion FileVersion::fromStat(const struct stat &status)
{
    // Whole milliseconds: 5 s and 1999999 ns give 5001.
    const qint64 milliseconds = qint64(status.st_mtim.tv_sec) * 1000 + status.st_mtim.tv_nsec / 1000000;
    return {QDateTime::fromMSecsSinceEpoch(milliseconds, Qt::UTC), qint64(status.st_size)};
}

} // namespace mirvak
