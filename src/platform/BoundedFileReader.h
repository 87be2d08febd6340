#pragma once
// The one way the program reads a whole file into memory: photos for the decoder, the recipe read,
// Save a Copy.
//
// readWholeFile() opens the path non-blocking (a FIFO or device named like a photo never stalls the
// calling thread), takes the kind and size from the open descriptor (no window between a stat and
// the open), refuses anything that is not a regular file and any file larger than `limit` bytes,
// and reads with plain read() calls through OpenedFile (no memory mapping: a file truncated while
// mapped would kill the process). At most limit + 1 bytes are ever read, so a file that grows past
// the limit after its size was taken is refused too rather than silently cut. A file that shrinks
// gives the bytes that were there.
//
// Any thread; no shared state. Blocks only for as long as the file system takes to read.

#include "platform/OpenedFile.h"
#include "platform/Result.h"

#include <QByteArray>
#include <QString>

namespace mirvak {

class BoundedFileReader
{
public:
    using Error = OpenedFile::Error;

    static Result<QByteArray, Error> readWholeFile(const QString &path, qint64 limit);

    // The first bytes of a file: at most `count`, opened and checked the same way (no size limit).
    // `fileSize` is the size the file had when opened, so a caller can tell whether it has it all.
    struct Head {
        QByteArray bytes;
        qint64 fileSize = 0;
    };
    static Result<Head, Error> readHead(const QString &path, qint64 count);
};

} // namespace mirvak
