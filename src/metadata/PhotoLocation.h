#pragma once
// A photo's GPS position: the local-JPEG test, the position read, and the verified write of a new
// position into a local JPEG.
//
// The write never opens the photo for writing. It builds the new bytes (JpegGpsWriter), writes them
// to a copy beside the photo (unnamed where the file system allows it, with the photo's permission
// bits), reads the copy back and checks its bytes, its position and its colour recipe, checks that
// the photo did not change meanwhile, and only then names the copy ".mirvak-location-<UUID>.jpg"
// and renames it over the photo. Either the photo keeps its old bytes, or it has the new ones and
// they were verified; the copy is gone on every path (PhotoLocationWrite has the details).
//
// Threads: isLocalJPEG(), coordinate() and write() block on the disk (write() also waits for the
// storage to sync); call them on the I/O pool (TaskPools::io()), never on the GUI thread. The
// ...InBackground() forms do that for a coroutine on the GUI thread. The others are pure.

#include "metadata/ExifProperties.h"
#include "metadata/LocationError.h"
#include "platform/GeoCoordinate.h"
#include "platform/Result.h"

#include <QByteArray>
#include <QPointer>
#include <QString>

#include <QCoro/QCoroTask>

#include <optional>
#include <variant>

namespace mirvak {

class PhotoLocationNotifier;

class PhotoLocation
{
public:
    using LocationError = mirvak::LocationError;

    // Why a write failed: one of the write's own failures, or a system error passed on (a file-system
    // call or the final rename), as its errno.
    struct WriteError {
        enum class Kind { location, system };
        Kind kind = Kind::location;
        LocationError location = LocationError::invalidSource; // for Kind::location
        int code = 0;                                          // for Kind::system: the errno

        static WriteError of(LocationError error) { return {Kind::location, error, 0}; }
        static WriteError system(int code) { return {Kind::system, LocationError::invalidSource, code}; }

        // The message shown to the user: the failure's localized text, or the system's text for the
        // error number ("File too large", "Permission denied", ...).
        QString description() const;

        friend bool operator==(const WriteError &, const WriteError &) = default;
    };
    using WriteResult = Result<std::monostate, WriteError>;

    // Largest photo the write reads into memory (three times): above it the write fails with the
    // system's "file too large" error (EFBIG) before anything is created.
    static constexpr qint64 kMaximumFileBytes = qint64(1) << 30;
    // The temporary file's name: this prefix, a new UUID in upper case, ".jpg".
    static constexpr const char *kTemporaryPrefix = ".mirvak-location-";

    // The localized message of one of the write's own failures.
    static QString description(LocationError error);

    // True when `path` names a regular file (symbolic links followed, as for any open) whose first
    // three bytes are FF D8 FF. The name does not count. Blocking.
    static bool isLocalJPEG(const QString &path);

    // The position recorded in the image at `path` (any readable image, or bytes in memory): the GPS
    // latitude and longitude with their references, "S" and "W" (exactly, case-sensitive) negating
    // them; nothing when any of the four is missing or mistyped, or the result is not valid.
    // coordinate() is blocking.
    static std::optional<GeoCoordinate> coordinate(const QString &path);
    static std::optional<GeoCoordinate> coordinateFromBytes(const QByteArray &bytes);
    static std::optional<GeoCoordinate> coordinateFromProperties(const ExifProperties &properties);

    // The verified write of a new position into the local JPEG at `path`. Blocking; see the class
    // comment. Failures: invalidSource (not a regular file, an invalid coordinate, not a JPEG),
    // metadata, verification, changed, or the errno of the failing file-system call or rename.
    static WriteResult write(double latitude, double longitude, const QString &path);

    // GUI thread: the same operations run on the I/O pool and awaited. A caller that may have moved
    // on to another file compares the path it asked for with the one it shows now.
    static QCoro::Task<std::optional<GeoCoordinate>> coordinateInBackground(QString path);
    // After a successful write, posts the change on `notifier` (when it still exists) on the GUI
    // thread, before the awaiting coroutine resumes.
    static QCoro::Task<WriteResult> writeInBackground(double latitude, double longitude, QString path,
                                                      QPointer<PhotoLocationNotifier> notifier);
};

} // namespace mirvak
