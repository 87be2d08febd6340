/*
 * Stores files in memory and answers reads from them, unless a test installs its own reader.
 */
#include "FakeCameraDevice.h"

#include "camera/CameraError.h"

namespace mirvak::test {

CameraFileInfo FakeCameraDevice::addFile(const QByteArray &folder, const QByteArray &name,
                                         const QByteArray &bytes)
{
    // The date grows by one second per listed file, so neighbours can be told apart.
    CameraFileInfo file{folder, name, bytes.size(),
                        QDateTime::fromSecsSinceEpoch(1700000000 + files.size(), Qt::UTC), std::nullopt};
    files.append(file);
    contents.insert(file.key(), bytes);
    return file;
}

QCoro::Task<CameraDevice::ReadResult> FakeCameraDevice::read(CameraFileInfo file, qint64 offset,
                                                             qint64 length)
{
    // Recorded first, so failed and suspended reads count too.
    readCalls.append({file, offset, length});
    if (reader) {
        auto reading = reader(file, offset, length);
        co_return co_await reading;
    }
    const auto found = contents.constFind(file.key());
    if (found == contents.constEnd())
        co_return fail(toImageSourceError(CameraError::missingFile));
    // Reading 200 bytes at offset 4900 of 5000 gives 100; an offset past the end gives empty data,
    // not an error.
    const qint64 available = std::max<qint64>(0, found->size() - offset);
    // A copy, as a transfer from a camera would make.
    co_return QByteArray(found->constData() + std::min<qint64>(offset, found->size()),
                         qsizetype(std::min(length, available)));
}

} // namespace mirvak::test
