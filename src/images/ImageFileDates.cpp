/*
 * Reads a file's timestamps with statx and writes the modification time back with utimensat,
 * turning seconds plus nanoseconds into whole milliseconds and back.
 */
#include "images/ImageFileDates.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>

namespace mirvak {
namespace {

QDateTime fromTimestamp(qint64 seconds, qint64 nanoseconds)
{
    // Nanoseconds count forward even before 1970, so the plain sum holds: -2 s and 500000000 ns
    // give -1500 ms. Anything finer than a millisecond is dropped.
    return QDateTime::fromMSecsSinceEpoch(seconds * 1000 + nanoseconds / 1000000, Qt::UTC);
}

} // namespace

Result<ImageFileDates, ImageSourceError> ImageFileDates::of(const QString &path)
{
    struct statx status = {};
    if (::statx(AT_FDCWD, QFile::encodeName(path).constData(), 0, STATX_MTIME | STATX_BTIME, &status) != 0)
        return fail(ImageSourceError::fromErrno(errno));
    ImageFileDates dates;
    // The mask tells which fields were really filled in; a date without its bit stays empty.
    if (status.stx_mask & STATX_MTIME)
        dates.modification = fromTimestamp(status.stx_mtime.tv_sec, status.stx_mtime.tv_nsec);
    if (status.stx_mask & STATX_BTIME)
        dates.creation = fromTimestamp(status.stx_btime.tv_sec, status.stx_btime.tv_nsec);
    return dates;
}

ImageSourceResult ImageFileDates::apply(const QString &path) const
{
    if (!modification)
        return succeeded();
    const qint64 milliseconds = modification->toMSecsSinceEpoch();
    struct timespec times[2];
    times[0].tv_sec = 0;
    times[0].tv_nsec = UTIME_OMIT; // the access date stays as it is
    times[1].tv_sec = time_t(milliseconds / 1000);
    times[1].tv_nsec = long(milliseconds % 1000) * 1000000;
    // Division truncates towards zero, but tv_nsec must not be negative: -1500 ms gives -1 s and
    // -500000000 ns, corrected to -2 s and 500000000 ns.
    if (times[1].tv_nsec < 0) { // dates before 1970
        times[1].tv_sec -= 1;
        times[1].tv_nsec += 1000000000;
    }
    if (::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0) != 0)
        return fail(ImageSourceError::fromErrno(errno));
    return succeeded();
}

} // namespace mirvak
