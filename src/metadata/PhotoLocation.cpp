/*
 * Reads, writes and describes a photo's position by delegating the real work. The path and byte
 * readers both end in coordinateFromProperties(), so they share one interpretation of the GPS
 * tags. The background forms run their blocking counterparts on the I/O pool, and a successful
 * background write is also announced through the notifier.
 */
#include "metadata/PhotoLocation.h"

#include "metadata/ExifGpsCoordinate.h"
#include "metadata/ExifPropertyReader.h"
#include "metadata/PhotoLocationNotifier.h"
#include "metadata/PhotoLocationWrite.h"
#include "platform/BoundedFileReader.h"
#include "platform/JpegSignature.h"
#include "platform/Localization.h"
#include "platform/TaskPools.h"

namespace mirvak {

QString PhotoLocation::WriteError::description() const
{
    // `kind` decides which field is meaningful; the other holds only a filler value.
    if (kind == Kind::location)
        return PhotoLocation::description(location);
    return qt_error_string(code);
}

QString PhotoLocation::description(LocationError error)
{
    switch (error) {
    case LocationError::invalidSource:
        return localized("請選擇可寫入的本機 JPEG 檔案。");
    case LocationError::metadata:
        return localized("無法寫入位置資料。");
    case LocationError::verification:
        return localized("位置或配方資料驗證失敗，原始檔案未更改。");
    case LocationError::changed:
        return localized("相片在儲存期間已被更改，請重新開啟後再試。");
    }
    // Reached only by a value outside the enumerators. Without a default label, compilers can warn
    // when a new enumerator lacks a message.
    return QString();
}

bool PhotoLocation::isLocalJPEG(const QString &path)
{
    // Three bytes are enough for the signature, so a large photo is not loaded; a failed read
    // counts as not a JPEG.
    const auto head = BoundedFileReader::readHead(path, 3);
    return head && JpegSignature::startsWith(head->bytes);
}

std::optional<GeoCoordinate> PhotoLocation::coordinate(const QString &path)
{
    const std::optional<ExifProperties> properties = ExifPropertyReader::readFile(path);
    if (!properties)
        return std::nullopt;
    return coordinateFromProperties(*properties);
}

std::optional<GeoCoordinate> PhotoLocation::coordinateFromBytes(const QByteArray &bytes)
{
    const std::optional<ExifProperties> properties = ExifPropertyReader::readBytes(bytes);
    if (!properties)
        return std::nullopt;
    return coordinateFromProperties(*properties);
}

std::optional<GeoCoordinate> PhotoLocation::coordinateFromProperties(const ExifProperties &properties)
{
    return ExifGpsCoordinate::fromProperties(properties);
}

PhotoLocation::WriteResult PhotoLocation::write(double latitude, double longitude, const QString &path)
{
    return PhotoLocationWrite::run(latitude, longitude, path);
}

QCoro::Task<std::optional<GeoCoordinate>> PhotoLocation::coordinateInBackground(QString path)
{
    // The lambda keeps its own copy of the path because it runs on a pool thread.
    auto reading = runInBackground(TaskPools::io(), [path] { return coordinate(path); });
    co_return co_await reading;
}

QCoro::Task<PhotoLocation::WriteResult>
PhotoLocation::writeInBackground(double latitude, double longitude, QString path,
                                 QPointer<PhotoLocationNotifier> notifier)
{
    auto writing = runInBackground(TaskPools::io(),
                                   [latitude, longitude, path] { return write(latitude, longitude, path); });
    WriteResult result = co_await writing;
    // The QPointer is tested after the await because the notifier may be destroyed while the write
    // runs. A failed write posts nothing.
    if (result && notifier)
        notifier->post(path);
    co_return result;
}

} // namespace mirvak
