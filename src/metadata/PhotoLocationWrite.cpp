#include "metadata/PhotoLocationWrite.h"

#include "metadata/JpegGpsWriter.h"
#include "metadata/PhotoLocationLeftovers.h"
#include "platform/BoundedFileReader.h"
#include "platform/OpenedFile.h"
#include "recipe/OMRecipeJPEG.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <fcntl.h>
#include <span>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace mirvak {
namespace {

using WriteError = PhotoLocation::WriteError;
using WriteResult = PhotoLocation::WriteResult;
using Step = PhotoLocationWrite::Step;
using Operation = PhotoLocationWrite::Operation;

Failed<WriteError> location(LocationError error)
{
    return fail(WriteError::of(error));
}

Failed<WriteError> systemError(int code)
{
    return fail(WriteError::system(code));
}

std::span<const uint8_t> bytesOf(const QByteArray &bytes)
{
    return {reinterpret_cast<const uint8_t *>(bytes.constData()), size_t(bytes.size())};
}

// The copy of one write, from its creation until the write ends. It is closed, and removed when
// it has a name, however the write ends. A file of its name that this write did not create is never
// removed: the name counts as ours only once our own create or link made it.
class TemporaryFile
{
public:
    explicit TemporaryFile(const QString &folder)
        : m_folder(QFile::encodeName(folder)),
          m_path(folder + QLatin1Char('/') + PhotoLocationLeftovers::newName()),
          m_encoded(QFile::encodeName(m_path))
    {
    }
    ~TemporaryFile()
    {
        close();
        remove();
    }
    TemporaryFile(const TemporaryFile &) = delete;
    TemporaryFile &operator=(const TemporaryFile &) = delete;

    const QString &path() const { return m_path; }
    const char *encoded() const { return m_encoded.constData(); }
    const char *folder() const { return m_folder.constData(); }
    int descriptor() const { return m_fd; }
    bool isNamed() const { return m_named; }
    // Where the copy can be reached by path: its name, or while it has none its descriptor's entry.
    QString reachablePath() const { return m_named ? m_path : QString::fromLatin1(procPath()); }
    QByteArray procPath() const { return "/proc/self/fd/" + QByteArray::number(m_fd); }

    void adoptUnnamed(int fd) { m_fd = fd; }
    void adoptNamed(int fd)
    {
        m_fd = fd;
        m_named = true;
    }
    void markNamed() { m_named = true; }
    // The descriptor is given up, whatever close() says: it is never closed twice.
    int releaseDescriptor() { return std::exchange(m_fd, -1); }
    void close()
    {
        if (m_fd >= 0)
            ::close(releaseDescriptor());
    }
    // Removes the named copy; an error (after the rename it no longer exists) is of no interest.
    void remove()
    {
        if (m_named)
            ::unlink(m_encoded.constData());
        m_named = false;
    }

private:
    QByteArray m_folder;
    QString m_path;
    QByteArray m_encoded;
    int m_fd = -1;
    bool m_named = false;
};

class StepRunner
{
public:
    StepRunner(PhotoLocationWrite::Observer *observer) : m_observer(observer) {}

    void done(Step step, const QString &temporaryPath = QString()) const
    {
        if (m_observer)
            m_observer->afterStep(step, temporaryPath);
    }
    // The errno an observer wants the call to fail with, or 0.
    int injected(Operation operation) const { return m_observer ? m_observer->failure(operation) : 0; }

    // Runs a system call returning -1 with errno on failure; 0 on success, else the errno.
    template <class Call> int call(Operation operation, Call call) const
    {
        if (const int code = injected(operation)) {
            if (operation == Operation::close)
                call(); // a failing close still releases the descriptor
            return code;
        }
        for (;;) {
            if (call() >= 0)
                return 0;
            if (errno != EINTR || operation == Operation::close)
                return errno; // close() is never repeated: the descriptor is gone either way
        }
    }

private:
    PhotoLocationWrite::Observer *m_observer;
};

// Writes all of `bytes` through `fd`; 0 or the errno of the failing write().
int writeAll(int fd, const QByteArray &bytes)
{
    const char *data = bytes.constData();
    qint64 left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, data, size_t(left));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        data += written;
        left -= written;
    }
    return 0;
}

// Step 9 on the descriptor made at step 8: 0 or the errno of the first failing call. The
// descriptor stays open: the copy is read back through it, and an unnamed copy is linked in by it.
int writeTemporary(const StepRunner &steps, int fd, const QByteArray &bytes)
{
    int failure = steps.call(Operation::truncate, [&] { return ::ftruncate(fd, 0); });
    if (!failure)
        failure = steps.call(Operation::write, [&] {
            if (const int code = writeAll(fd, bytes)) {
                errno = code;
                return -1;
            }
            return 0;
        });
    if (!failure)
        failure = steps.call(Operation::sync, [&] { return ::fsync(fd); });
    return failure;
}

// Reads the copy back from the start through its descriptor: at most `expected` + 1 bytes, so a
// copy longer than what was written shows as such without being read whole.
Result<QByteArray, int> readThrough(int fd, qint64 expected)
{
    QByteArray bytes(expected + 1, Qt::Uninitialized);
    const qint64 filled = OpenedFile::readDescriptorAt(fd, 0, bytes.data(), qint64(bytes.size()));
    if (filled < 0)
        return fail(int(-filled));
    bytes.truncate(qsizetype(filled));
    return bytes;
}

// Whether the unnamed copy can be linked in later: /proc must show its descriptor as this file.
bool reachableThroughProc(const TemporaryFile &copy)
{
    struct stat viaProc {
    };
    struct stat direct {
    };
    return ::stat(copy.procPath().constData(), &viaProc) == 0 && ::fstat(copy.descriptor(), &direct) == 0 &&
           viaProc.st_dev == direct.st_dev && viaProc.st_ino == direct.st_ino;
}

// File systems without unnamed files say so with one of these.
bool unnamedUnsupported(int code)
{
    return code == EOPNOTSUPP || code == EISDIR || code == EINVAL;
}

// Step 8 without the permissions: the copy unnamed where the file system allows it, else named.
int createTemporary(const StepRunner &steps, TemporaryFile &copy)
{
    int fd = -1;
    const int unnamed = steps.call(Operation::createTemporary, [&] {
        return fd = ::open(copy.folder(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    });
    if (!unnamed) {
        copy.adoptUnnamed(fd);
        if (reachableThroughProc(copy))
            return 0;
        copy.close();
    } else if (!unnamedUnsupported(unnamed)) {
        return unnamed;
    }
    const int named = steps.call(Operation::createTemporary, [&] {
        return fd = ::open(copy.encoded(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    });
    if (!named)
        copy.adoptNamed(fd);
    return named;
}

// Step 14: an unnamed copy is linked in under its name (which must still be free), then the copy
// is closed. A failed close is never repeated, as Linux releases the descriptor even then.
int nameTemporary(const StepRunner &steps, TemporaryFile &copy)
{
    if (!copy.isNamed()) {
        if (const int failure = steps.call(Operation::link, [&] {
                return ::linkat(AT_FDCWD, copy.procPath().constData(), AT_FDCWD, copy.encoded(),
                                AT_SYMLINK_FOLLOW);
            }))
            return failure;
        copy.markNamed();
    }
    const int fd = copy.releaseDescriptor();
    return steps.call(Operation::close, [&] { return ::close(fd); });
}

bool sameFile(const struct stat &a, const struct stat &b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

} // namespace

WriteResult PhotoLocationWrite::run(double latitude, double longitude, const QString &path,
                                    Observer *observer)
{
    const StepRunner steps(observer);
    const QByteArray photo = QFile::encodeName(path);

    struct stat before {
    };
    if (::lstat(photo.constData(), &before) != 0)
        return systemError(errno);
    steps.done(Step::attributes);
    if (!S_ISREG(before.st_mode))
        return location(LocationError::invalidSource);
    steps.done(Step::regularFile);
    if (!GeoCoordinate{latitude, longitude}.isValid())
        return location(LocationError::invalidSource);
    steps.done(Step::coordinate);
    if (!PhotoLocation::isLocalJPEG(path))
        return location(LocationError::invalidSource);
    steps.done(Step::localJPEG);

    const auto oldBytes = BoundedFileReader::readWholeFile(path, PhotoLocation::kMaximumFileBytes);
    if (!oldBytes)
        return systemError(oldBytes.error().code);
    steps.done(Step::readPhoto);
    const auto newBytes = JpegGpsWriter::insertingGPS(*oldBytes, latitude, longitude);
    if (!newBytes)
        return location(newBytes.error());
    steps.done(Step::buildBytes);

    const QString folder = QFileInfo(path).path();
    PhotoLocationLeftovers::removeStale(folder, std::chrono::system_clock::now());
    TemporaryFile temporary(folder);
    steps.done(Step::temporaryName, temporary.path());

    if (const int failure = createTemporary(steps, temporary))
        return systemError(failure);
    // The photo's permission bits exactly: the mode given to open() is narrowed by the umask.
    if (const int failure = steps.call(Operation::setPermissions, [&] {
            return ::fchmod(temporary.descriptor(), before.st_mode & 07777);
        }))
        return systemError(failure);
    steps.done(Step::createTemporary, temporary.reachablePath());
    if (const int failure = writeTemporary(steps, temporary.descriptor(), *newBytes))
        return systemError(failure);
    steps.done(Step::writeTemporary, temporary.reachablePath());

    // A copy longer than what was written did not read back as written.
    const auto readBack = readThrough(temporary.descriptor(), newBytes->size());
    if (!readBack)
        return systemError(readBack.error());
    if (*readBack != *newBytes)
        return location(LocationError::verification);
    steps.done(Step::readBack, temporary.reachablePath());

    // The copy's bytes were just read back whole and equal the file: its position is read from them.
    const std::optional<GeoCoordinate> written = PhotoLocation::coordinateFromBytes(*readBack);
    if (!written || !(std::fabs(written->latitude - latitude) < kPositionTolerance) ||
        !(std::fabs(written->longitude - longitude) < kPositionTolerance))
        return location(LocationError::verification);
    steps.done(Step::position, temporary.reachablePath());

    const auto oldRecipe = OMRecipeJPEG::fromData(bytesOf(*oldBytes));
    if (oldRecipe) {
        const auto newRecipe = OMRecipeJPEG::fromData(bytesOf(*readBack));
        if (!newRecipe || *newRecipe != *oldRecipe)
            return location(LocationError::verification);
    }
    steps.done(Step::recipe, temporary.reachablePath());

    struct stat now {
    };
    if (::lstat(photo.constData(), &now) != 0)
        return systemError(errno);
    if (!sameFile(before, now))
        return location(LocationError::changed);
    // A photo that grew past the limit meanwhile has changed too.
    const auto currentBytes = BoundedFileReader::readWholeFile(path, PhotoLocation::kMaximumFileBytes);
    if (!currentBytes && currentBytes.error().kind != BoundedFileReader::Error::Kind::tooLarge)
        return systemError(currentBytes.error().code);
    if (!currentBytes || *currentBytes != *oldBytes)
        return location(LocationError::changed);
    steps.done(Step::unchanged, temporary.reachablePath());

    if (const int failure = nameTemporary(steps, temporary))
        return systemError(failure);
    steps.done(Step::nameTemporary, temporary.path());

    if (const int failure =
            steps.call(Operation::rename, [&] { return ::rename(temporary.encoded(), photo.constData()); }))
        return systemError(failure);
    steps.done(Step::rename, temporary.path());

    temporary.remove();
    steps.done(Step::removeTemporary, temporary.path());
    return std::monostate{};
}

} // namespace mirvak
