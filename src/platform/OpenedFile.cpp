#include "platform/OpenedFile.h"

#include <QFile>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace mirvak {
namespace {

std::atomic<qint64> g_processBytesRead{0};

Failed<OpenedFile::Error> systemError(int code)
{
    return fail(OpenedFile::Error{OpenedFile::Error::Kind::system, code});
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

} // namespace

Result<OpenedFile, OpenedFile::Error> OpenedFile::open(const QString &path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        return systemError(errno);
    struct stat status {
    };
    if (::fstat(fd, &status) != 0) {
        const int code = errno;
        ::close(fd);
        return systemError(code);
    }
    if (!S_ISREG(status.st_mode)) {
        ::close(fd);
        return fail(Error{Error::Kind::notRegularFile, S_ISDIR(status.st_mode) ? EISDIR : EINVAL});
    }
    const qint64 modifiedMs = qint64(status.st_mtim.tv_sec) * 1000 + status.st_mtim.tv_nsec / 1'000'000;
    return OpenedFile(fd, qint64(status.st_size), QDateTime::fromMSecsSinceEpoch(modifiedMs));
}

OpenedFile::OpenedFile(int fd, qint64 size, QDateTime modified)
    : m_fd(fd), m_size(size), m_modified(std::move(modified))
{
}

OpenedFile::OpenedFile(OpenedFile &&other) noexcept
    : m_fd(std::exchange(other.m_fd, -1)), m_size(other.m_size), m_modified(std::move(other.m_modified)),
      m_bytesRead(other.m_bytesRead)
{
}

OpenedFile &OpenedFile::operator=(OpenedFile &&other) noexcept
{
    if (this != &other) {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = std::exchange(other.m_fd, -1);
        m_size = other.m_size;
        m_modified = std::move(other.m_modified);
        m_bytesRead = other.m_bytesRead;
    }
    return *this;
}

OpenedFile::~OpenedFile()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

qint64 OpenedFile::processBytesRead()
{
    return g_processBytesRead.load(std::memory_order_relaxed);
}

qint64 OpenedFile::readDescriptorAt(int descriptor, qint64 offset, char *into, qint64 count)
{
    if (offset < 0 || count < 0)
        return -EINVAL;
    qint64 filled = 0;
    while (filled < count) {
        const ssize_t got =
            ::pread(descriptor, into + filled, size_t(count - filled), off_t(offset + filled));
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return -qint64(errno);
        }
        if (got == 0)
            break; // the end, or the file shrank
        filled += got;
    }
    return filled;
}

qint64 OpenedFile::readAt(qint64 offset, char *into, qint64 count)
{
    const qint64 filled = readDescriptorAt(m_fd, offset, into, count);
    if (filled < 0)
        return filled;
    m_bytesRead += filled;
    g_processBytesRead.fetch_add(filled, std::memory_order_relaxed);
    return filled;
}

Result<QByteArray, OpenedFile::Error> OpenedFile::readToEnd(qint64 limit, qint64 offset)
{
    limit = std::max<qint64>(limit, 0);
    offset = std::max<qint64>(offset, 0);
    const qint64 expected = std::max<qint64>(m_size - offset, 0);
    if (expected > limit)
        return fail(Error{Error::Kind::tooLarge, EFBIG});

    // Read straight into the result, sized for the rest plus one byte: a read that fills that byte
    // means the file grew, and the buffer grows (never past limit + 1) until the end is met.
    const qint64 readLimit = limit + 1;
    QByteArray bytes;
    bytes.resize(qsizetype(std::min<qint64>(expected + 1, readLimit)));
    preferHugePages(bytes.data(), bytes.size());
    qint64 filled = 0;
    for (;;) {
        if (filled == qint64(bytes.size())) {
            if (filled >= readLimit)
                break;
            bytes.resize(qsizetype(std::min<qint64>(std::max<qint64>(filled * 2, 1 << 16), readLimit)));
        }
        const qint64 got = readAt(offset + filled, bytes.data() + filled, qint64(bytes.size()) - filled);
        if (got < 0)
            return systemError(int(-got));
        if (got == 0)
            break;
        filled += got;
        if (filled < qint64(bytes.size()))
            break; // readAt() stops short only at the end
    }
    if (filled > limit)
        return fail(Error{Error::Kind::tooLarge, EFBIG});
    bytes.resize(qsizetype(filled));
    return bytes;
}

} // namespace mirvak
