#pragma once
// The image source of local files: lists the folder of the shown file, decodes images (through the
// preload cache when preloading is on and a cache was given), keeps neighbours decoded, and copies
// files for Save a Copy.
//
// Main thread for the ImageSource members; the listing, the direct decode and the copy each run on
// a background pool (listing and copy: TaskPools::io(), decode: TaskPools::decoding()). The listing
// and the direct decode are not tied to their caller: a caller that lost interest drops the result.
// The static helpers run on whatever thread calls them.
//
// A folder source never notices changes in its folder by itself: `changes` never fires, and the
// navigator lists again when it asks.

#include "images/FileVersion.h"
#include "images/ImagePreloadCacheInterface.h"
#include "images/ImageSource.h"

#include <memory>
#include <optional>

namespace mirvak {

class AppPreferences;

class FileImageSource : public ImageSource
{
    Q_OBJECT
public:
    // `preferences` must outlive the source; `cache` may be null (every decode is then direct).
    explicit FileImageSource(AppPreferences *preferences,
                             std::shared_ptr<ImagePreloadCacheInterface> cache = {},
                             QObject *parent = nullptr);

    // The readable image files of the folder that holds `fileInFolder` (its path without the last
    // component): regular files only (symbolic links, folders and other kinds are left out), no
    // hidden files, no subfolders entered, in the order the file system returns them. Each entry
    // records its FileVersion. An unreadable folder gives an empty list; an item that cannot be
    // read is left out. Items met after `cancellation` is requested are skipped.
    static QList<ImageEntry> listFolder(const QString &fileInFolder, CancellationToken cancellation = {});

    // The folder's newest readable image (RAW files left out unless `showRAW`), by modification
    // date; of two with the same date, the larger path. Nothing when there is none or the folder
    // cannot be read.
    static std::optional<QString> newestImage(const QString &folderPath, bool showRAW);

    // Copies one file: reads it whole (through BoundedFileReader: a regular file of at most
    // maxEncodedBytes, opened non-blocking; a folder fails with EISDIR, a FIFO or device with EINVAL,
    // a larger file with EFBIG, without waiting on anything), writes it to `to` atomically (a temporary file
    // put in place, replacing what is there), then gives it the original's modification date. The creation
    // date is skipped: Linux cannot set one. Stops with a `cancelled` error when cancelled before it writes;
    // any file-system error is returned as the system gave it, and leaves `to` untouched.
    static ImageSourceResult copyFile(const QString &from, const QString &to,
                                      CancellationToken cancellation = {});

    bool isAvailable() const override { return true; }
    bool refreshesOnActivation() const override { return true; }
    QCoro::Task<QList<ImageEntry>> entries(ImageReference reference) override;
    QCoro::Task<ImageResult> image(ImageReference reference, ImageDecodeMode mode,
                                   CancellationToken cancellation) override;
    // The stand-in its cache carries for the file, while preloading is on.
    std::optional<QFuture<DecodedImage>> takeStandIn(const ImageReference &reference) override;
    QCoro::Task<ImageSourceResult> saveCopy(ImageReference reference, QString destinationPath,
                                            CancellationToken cancellation) override;
    void preload(ImageReference current, QList<ImageEntry> adjacent, ImageDecodeMode mode) override;
    void setPreloadingEnabled(bool enabled) override;
    void setDecodeMode(ImageDecodeMode mode) override;
    void close() override;

private:
    AppPreferences *m_preferences;
    std::shared_ptr<ImagePreloadCacheInterface> m_cache;
};

} // namespace mirvak
