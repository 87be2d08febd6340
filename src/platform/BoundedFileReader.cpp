#include "platform/BoundedFileReader.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace mirvak {
namespace {

using Error = BoundedFileReader::Error;

// Closes the descriptor on every way out.
class Descriptor
{
public:
    explicit Descriptor(int fd) : m_fd(fd) {}
    ~Descriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;
    int get() const { return m_fd; }

private:
    int m_fd;
};

Failed<Error> systemError(int code)
{
    return fail(Error{Error::Kind::system, code});
}

// A photo's bytes are a fresh allocation of many megabytes, which the kernel would otherwise map
// 4 KiB page by page as the read fills it (a 9 MB JPEG: ~2300 page faults, costlier than the
// read). The whole 2 MiB pages inside the buffer are offered as huge pages instead. A hint: where
// it is not taken, the pages are just smaller.
void preferHugePages(char *data, qint64 size)
{
    constexpr quintptr hugePage = quintptr(2) * 1024 * 1024;
    if (size < qint64(2 * hugePage))
        return;
    const quintptr begin = (quintptr(data) + hugePage - 1) & ~(hugePage - 1);
    const quintptr end = (quintptr(data) + quintptr(size)) & ~(hugePage - 1);
    if (end > begin)
        ::madvise(reinterpret_cast<void *>(begin), size_t(end - begin), MADV_HUGEPAGE);
}

// Opens `path` for reading without ever blocking on the open and checks that it is a regular file.
// O_NONBLOCK: opening a FIFO without a writer (or a device waiting for a carrier) returns at once
// instead of waiting; it changes nothing for a regular file. O_NOCTTY: a terminal named like a
// photo never becomes the process's controlling terminal.
Result<struct stat, Error> openRegularFile(const QString &path, int &fd)
{
    fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        return systemError(errno);
    struct stat status {
    };
    if (::fstat(fd, &status) != 0)
        return systemError(errno);
    if (!S_ISREG(status.st_mode))
        return fail(Error{Error::Kind::notRegularFile, S_ISDIR(status.st_mode) ? EISDIR : EINVAL});
    return status;
}

} // namespace

Result<QByteArray, BoundedFileReader::Error> BoundedFileReader::readWholeFile(const QString &path,
                                                                              qint64 limit)
{
    limit = std::max<qint64>(limit, 0);
    int fd = -1;
    const auto opened = openRegularFile(path, fd);
    const Descriptor file(fd);
    if (!opened)
        return fail(opened.error());
    const struct stat status = *opened;
    if (qint64(status.st_size) > limit)
        return fail(Error{Error::Kind::tooLarge, EFBIG});

    // Read straight into the result, sized for the file plus one byte: a read that fills that byte
    // means the file grew, and the buffer grows (never past limit + 1) until the end is met.
    const qint64 readLimit = limit + 1;
    QByteArray bytes;
    bytes.resize(qsizetype(std::min<qint64>(qint64(status.st_size) + 1, readLimit)));
    preferHugePages(bytes.data(), bytes.size());
    qint64 filled = 0;
    for (;;) {
        if (filled == qint64(bytes.size())) {
            if (filled >= readLimit)
                break;
            bytes.resize(qsizetype(std::min<qint64>(std::max<qint64>(filled * 2, 1 << 16), readLimit)));
        }
        const ssize_t count =
            ::read(file.get(), bytes.data() + filled, size_t(qint64(bytes.size()) - filled));
        if (count < 0) {
            if (errno == EINTR)
                continue;
            return systemError(errno);
        }
        if (count == 0)
            break;
        filled += count;
    }
    if (filled > limit)
        return fail(Error{Error::Kind::tooLarge, EFBIG});
    bytes.resize(qsizetype(filled));
    return bytes;
}

Result<BoundedFileReader::Head, BoundedFileReader::Error> BoundedFileReader::readHead(const QString &path,
                                                                                      qint64 count)
{
    int fd = -1;
    const auto opened = openRegularFile(path, fd);
    const Descriptor file(fd);
    if (!opened)
        return fail(opened.error());
    Head head;
    head.fileSize = qint64(opened->st_size);
    head.bytes.resize(qsizetype(std::clamp<qint64>(count, 0, head.fileSize)));
    qint64 filled = 0;
    while (filled < qint64(head.bytes.size())) {
        const ssize_t got =
            ::read(file.get(), head.bytes.data() + filled, size_t(qint64(head.bytes.size()) - filled));
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return systemError(errno);
        }
        if (got == 0)
            break; // the file shrank
        filled += got;
    }
    head.bytes.resize(qsizetype(filled));
    return head;
}

} // namespace mirvak
