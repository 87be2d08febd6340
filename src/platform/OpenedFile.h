#pragma once
// One regular file opened for reading, read where and as much as a caller asks: the descriptor
// behind BoundedFileReader and behind the readers that take several facts from one open of a photo.
//
// open() opens the path non-blocking (a FIFO or device named like a photo never stalls the calling
// thread; O_NONBLOCK changes nothing for a regular file) and without becoming a controlling
// terminal, takes the kind, size and modification time from the open descriptor (no window between
// a stat and the open) and refuses anything that is not a regular file. Reads are plain pread() /
// read() calls, never a memory mapping: a file truncated while mapped would kill the process. A
// file that shrinks after the open reads short; one that grows reads on.
//
// Every byte read is counted, per file (bytesRead()) and for the whole process
// (processBytesRead(), which the benchmarks read to see how much of a photo was touched).
//
// Move-only; one thread at a time per object. Blocks only for as long as the file system takes.

#include "platform/Result.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

namespace mirvak {

class OpenedFile
{
public:
    struct Error {
        enum class Kind {
            system,         // open, fstat or read failed: `code` is the system's errno
            notRegularFile, // a folder (`code` EISDIR), or a FIFO, device or socket (`code` EINVAL)
            tooLarge        // more than the limit asked for (`code` EFBIG)
        };
        Kind kind = Kind::system;
        int code = 0; // an errno value for every kind, so that callers can show the system's text
    };

    static Result<OpenedFile, Error> open(const QString &path);

    OpenedFile(OpenedFile &&other) noexcept;
    OpenedFile &operator=(OpenedFile &&other) noexcept;
    OpenedFile(const OpenedFile &) = delete;
    OpenedFile &operator=(const OpenedFile &) = delete;
    ~OpenedFile();

    // The size and modification time the file had when it was opened.
    qint64 size() const { return m_size; }
    QDateTime lastModified() const { return m_modified; }

    // Reads up to `count` bytes at `offset` into `into`, looping over short reads until `count` or
    // the end of the file. Returns the number read (less than `count` only at the end), or -errno.
    qint64 readAt(qint64 offset, char *into, qint64 count);
    // The same read through a descriptor the caller owns, counted nowhere: a file being written,
    // read back through the descriptor it was written through (which may have no name to open).
    static qint64 readDescriptorAt(int descriptor, qint64 offset, char *into, qint64 count);

    // The bytes from `offset` to the end, refused when there are more than `limit` (at most
    // limit + 1 are ever read, so a file that grew past the limit after the open is refused too
    // rather than silently cut). A file that shrank gives the bytes that are there.
    Result<QByteArray, Error> readToEnd(qint64 limit, qint64 offset = 0);

    qint64 bytesRead() const { return m_bytesRead; }
    static qint64 processBytesRead();

private:
    OpenedFile(int fd, qint64 size, QDateTime modified);

    int m_fd = -1;
    qint64 m_size = 0;
    QDateTime m_modified;
    qint64 m_bytesRead = 0;
};

} // namespace mirvak
