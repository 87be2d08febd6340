#include "images/FileImageSource.h"

#include "images/AppPreferences.h"
#include "images/ImageDecoder.h"
#include "images/ImageFileDates.h"
#include "images/ImageFileTypes.h"
#include "platform/BoundedFileReader.h"
#include "platform/TaskPools.h"

#include <QFile>
#include <QSaveFile>

#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

namespace mirvak {
namespace {

// The path's parent folder: "/a/b/c.jpg" → "/a/b", "/c.jpg" → "/".
QString parentFolder(const QString &path)
{
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    if (slash < 0)
        return QStringLiteral(".");
    return slash == 0 ? QStringLiteral("/") : path.left(slash);
}

QString childPath(const QString &folder, const QString &name)
{
    return folder.endsWith(QLatin1Char('/')) ? folder + name : folder + QLatin1Char('/') + name;
}

// Walks a folder's immediate items without following symbolic links: `visit(name, status)` for
// every item whose status could be read. False when the folder cannot be opened.
template <class Visit> bool forEachItem(const QString &folder, Visit visit)
{
    DIR *directory = ::opendir(QFile::encodeName(folder).constData());
    if (!directory)
        return false;
    const int directoryFd = ::dirfd(directory);
    while (const dirent *item = ::readdir(directory)) {
        if (item->d_name[0] == '.') // hidden items, "." and ".."
            continue;
        struct stat status = {};
        if (::fstatat(directoryFd, item->d_name, &status, AT_SYMLINK_NOFOLLOW) != 0)
            continue; // gone since the directory was read, or unreadable
        if (!visit(item->d_name, status))
            break;
    }
    ::closedir(directory);
    return true;
}

} // namespace

FileImageSource::FileImageSource(AppPreferences *preferences,
                                 std::shared_ptr<ImagePreloadCacheInterface> cache, QObject *parent)
    : ImageSource(parent), m_preferences(preferences), m_cache(std::move(cache))
{
}

QList<ImageEntry> FileImageSource::listFolder(const QString &fileInFolder, CancellationToken cancellation)
{
    const QString folder = parentFolder(fileInFolder);
    const QString prefix = childPath(folder, QString());
    QList<ImageEntry> entries;
    forEachItem(folder, [&](const char *rawName, const struct stat &status) {
        if (isCancelled(cancellation))
            return true; // the remaining items are skipped
        if (!S_ISREG(status.st_mode))
            return true;
        const QString path = prefix + QFile::decodeName(rawName);
        if (!isSupportedImageFile(QStringView(path).mid(prefix.size())))
            return true;
        const FileVersion version = FileVersion::fromStat(status);
        entries.append({ImageReference::file(path), version.modificationDate, version.fileSize});
        return true;
    });
    return entries;
}

std::optional<QString> FileImageSource::newestImage(const QString &folderPath, bool showRAW)
{
    std::optional<ImageEntry> newest;
    forEachItem(folderPath, [&](const char *rawName, const struct stat &status) {
        const QString name = QFile::decodeName(rawName);
        if (!isSupportedImageFile(name) || (!showRAW && isRawImageFile(name)) || !S_ISREG(status.st_mode))
            return true;
        const FileVersion version = FileVersion::fromStat(status);
        ImageEntry entry{ImageReference::file(childPath(folderPath, name)), version.modificationDate,
                         version.fileSize};
        // The first entry of the listing sorted by date, newest first.
        if (!newest || ImageEntry::areInIncreasingOrder(entry, *newest, ImageSortField::modificationDate,
                                                        SortDirection::descending))
            newest = std::move(entry);
        return true;
    });
    if (!newest)
        return std::nullopt;
    return newest->image.filePath();
}

ImageSourceResult FileImageSource::copyFile(const QString &from, const QString &to,
                                            CancellationToken cancellation)
{
    if (isCancelled(cancellation))
        return fail(ImageSourceError::cancelled());
    const Result<ImageFileDates, ImageSourceError> dates = ImageFileDates::of(from);
    if (!dates)
        return fail(dates.error());
    // Regular files only, opened non-blocking; larger than any file the decoder would show, the
    // copy is refused (EFBIG) rather than held in memory.
    const Result<QByteArray, BoundedFileReader::Error> bytes =
        BoundedFileReader::readWholeFile(from, maxEncodedBytes);
    if (!bytes)
        return fail(ImageSourceError::fromErrno(bytes.error().code));
    if (isCancelled(cancellation))
        return fail(ImageSourceError::cancelled());

    // Written beside the destination and renamed into place on commit; a failure removes the
    // temporary file and leaves the destination as it was.
    QSaveFile file(to);
    if (!file.open(QIODevice::WriteOnly))
        return fail(ImageSourceError::fileSystem(file.errorString()));
    if (file.write(*bytes) != bytes->size() || !file.commit())
        return fail(ImageSourceError::fileSystem(file.errorString()));
    return dates->apply(to);
}

QCoro::Task<QList<ImageEntry>> FileImageSource::entries(ImageReference reference)
{
    if (!reference.isFile())
        co_return QList<ImageEntry>();
    const QString path = reference.filePath();
    // Two statements: see runInBackground().
    auto listing = runInBackground(TaskPools::io(), [path] { return listFolder(path); });
    co_return co_await listing;
}

QCoro::Task<ImageResult> FileImageSource::image(ImageReference reference, ImageDecodeMode mode,
                                                CancellationToken cancellation)
{
    if (isCancelled(cancellation))
        co_return fail(ImageSourceError::cancelled());
    if (!reference.isFile())
        co_return std::optional<DecodedImage>();
    const QString path = reference.filePath();
    // The preference is read at the moment of the call.
    if (m_cache && m_preferences->preloadAdjacentImages()) {
        const std::shared_ptr<ImagePreloadCacheInterface> cache = m_cache; // outlives a closed source
        // The cache's decode is shared with its preloads and runs on; only this answer is dropped.
        auto loading = cache->image(path, mode);
        std::optional<DecodedImage> decoded = co_await loading;
        if (isCancelled(cancellation))
            co_return fail(ImageSourceError::cancelled());
        co_return decoded;
    }
    // The file is read and decoded, then put in its paint format, on the same pool thread; a
    // request cancelled while it waited for the pool reads nothing.
    auto decoding = runInBackground(TaskPools::decoding(), [path, mode, cancellation]() -> ImageResult {
        if (isCancelled(cancellation))
            return fail(ImageSourceError::cancelled());
        std::optional<QImage> decoded = decodeImage(EncodedImage::fromFile(path), mode);
        if (isCancelled(cancellation))
            return fail(ImageSourceError::cancelled());
        return DecodedImage::prepare(std::move(decoded));
    });
    co_return co_await decoding;
}

std::optional<QFuture<DecodedImage>> FileImageSource::takeStandIn(const ImageReference &reference)
{
    if (!reference.isFile() || !m_cache || !m_preferences->preloadAdjacentImages())
        return std::nullopt;
    return m_cache->takeStandIn(reference.filePath());
}

QCoro::Task<ImageSourceResult> FileImageSource::saveCopy(ImageReference reference, QString destinationPath,
                                                         CancellationToken cancellation)
{
    if (!reference.isFile())
        co_return fail(ImageSourceError::fromErrno(ENOENT));
    const QString path = reference.filePath();
    auto copying = runInBackground(TaskPools::io(), [path, destinationPath, cancellation] {
        return copyFile(path, destinationPath, cancellation);
    });
    co_return co_await copying;
}

void FileImageSource::preload(ImageReference current, QList<ImageEntry> adjacent, ImageDecodeMode mode)
{
    if (!current.isFile() || !m_cache)
        return;
    m_cache->preload(current.filePath(), std::move(adjacent), mode);
}

void FileImageSource::setPreloadingEnabled(bool enabled)
{
    if (m_cache)
        m_cache->setEnabled(enabled);
}

void FileImageSource::setDecodeMode(ImageDecodeMode mode)
{
    if (m_cache)
        m_cache->setDecodeMode(mode);
}

void FileImageSource::close()
{
    if (m_cache)
        m_cache->removeAll();
}

} // namespace mirvak
