#pragma once
// The version of a file as the image model compares it: content modification date and size.
//
// A listing records the version of each entry, and the preload cache reads it again before and
// after a decode to be sure the decoded pixels match the file. Both must read it the same way and
// at the same precision, or a preloaded image would never be reused: both go through fromStat(),
// which keeps the date to the millisecond (what QDateTime holds).

#include <QDateTime>
#include <QString>

#include <sys/stat.h>

namespace mirvak {

struct FileVersion {
    QDateTime modificationDate; // the distant past when unknown
    qint64 fileSize = -1;       // -1 when unknown

    // The version of a file read through its path (symbolic links followed). A failed query gives
    // the distant past and -1; it never fails.
    static FileVersion of(const QString &path);
    // The version in a status record already read (the listing reads it with the directory).
    static FileVersion fromStat(const struct stat &status);

    friend bool operator==(const FileVersion &left, const FileVersion &right)
    {
        return left.modificationDate == right.modificationDate && left.fileSize == right.fileSize;
    }
    friend bool operator!=(const FileVersion &left, const FileVersion &right) { return !(left == right); }
};

} // namespace mirvak
