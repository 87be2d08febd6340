#include "metadata/PhotoLocationWrite.h"

#include "metadata/JpegGpsWriter.h"
#include "platform/BoundedFileReader.h"
#include "recipe/OMRecipeJPEG.h"

#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include <cerrno>
#include <cmath>
#include <fcntl.h>
#include <span>
#include <sys/stat.h>
#include <unistd.h>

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

// The temporary file of one write: removed when the write ends, however it ends, once it was
// created. Until then (creation failed, or never tried) a file of that name is not ours to remove.
class TemporaryFile
{
public:
    explicit TemporaryFile(const QString &folder)
        : m_path(folder + QLatin1Char('/') + QLatin1String(PhotoLocation::kTemporaryPrefix) +
                 QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper() + QStringLiteral(".jpg")),
          m_encoded(QFile::encodeName(m_path))
    {
    }
    ~TemporaryFile() { remove(); }
    TemporaryFile(const TemporaryFile &) = delete;
    TemporaryFile &operator=(const TemporaryFile &) = delete;

    const QString &path() const { return m_path; }
    const char *encoded() const { return m_encoded.constData(); }
    void markCreated() { m_created = true; }
    // Removes the file; an error (after the rename it no longer exists) is of no interest.
    void remove()
    {
        if (m_created)
            ::unlink(m_encoded.constData());
        m_created = false;
    }

private:
    QString m_path;
    QByteArray m_encoded;
    bool m_created = false;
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

// Step 9 on the descriptor made at step 8. On a failure before the close, the descriptor is still
// closed (its own failure then ignored); a failed close is never repeated, as Linux releases the
// descriptor even then and a second close could hit one another thread has just opened.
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
    if (failure) {
        ::close(fd);
        return failure;
    }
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

    TemporaryFile temporary(QFileInfo(path).path());
    steps.done(Step::temporaryName, temporary.path());

    int fd = -1;
    if (const int failure = steps.call(Operation::createTemporary, [&] {
            return fd = ::open(temporary.encoded(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                               0600);
        }))
        return systemError(failure);
    temporary.markCreated();
    // The photo's permission bits exactly: the mode given to open() is narrowed by the umask.
    if (const int failure =
            steps.call(Operation::setPermissions, [&] { return ::fchmod(fd, before.st_mode & 07777); })) {
        ::close(fd);
        return systemError(failure);
    }
    steps.done(Step::createTemporary, temporary.path());
    if (const int failure = writeTemporary(steps, fd, *newBytes))
        return systemError(failure);
    steps.done(Step::writeTemporary, temporary.path());

    // A copy longer than what was written did not read back as written.
    const auto readBack = BoundedFileReader::readWholeFile(temporary.path(), newBytes->size());
    if (!readBack && readBack.error().kind != BoundedFileReader::Error::Kind::tooLarge)
        return systemError(readBack.error().code);
    if (!readBack || *readBack != *newBytes)
        return location(LocationError::verification);
    steps.done(Step::readBack, temporary.path());

    // The copy's bytes were just read back whole and equal the file: its position is read from them.
    const std::optional<GeoCoordinate> written = PhotoLocation::coordinateFromBytes(*readBack);
    if (!written || !(std::fabs(written->latitude - latitude) < kPositionTolerance) ||
        !(std::fabs(written->longitude - longitude) < kPositionTolerance))
        return location(LocationError::verification);
    steps.done(Step::position, temporary.path());

    const auto oldRecipe = OMRecipeJPEG::fromData(bytesOf(*oldBytes));
    if (oldRecipe) {
        const auto newRecipe = OMRecipeJPEG::fromData(bytesOf(*readBack));
        if (!newRecipe || *newRecipe != *oldRecipe)
            return location(LocationError::verification);
    }
    steps.done(Step::recipe, temporary.path());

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
    steps.done(Step::unchanged, temporary.path());

    if (const int failure =
            steps.call(Operation::rename, [&] { return ::rename(temporary.encoded(), photo.constData()); }))
        return systemError(failure);
    steps.done(Step::rename, temporary.path());

    temporary.remove();
    steps.done(Step::removeTemporary, temporary.path());
    return std::monostate{};
}

} // namespace mirvak
