/*
 * Serves a fake camera's files from memory. Adding a file puts its listing in one container and
 * its bytes in another under the listing's key, and a read finds the bytes by that same key unless
 * the test has set a reader, which then answers instead. Each read is logged before it is
 * answered, so that pending and failed reads show up too.
 */
#include "support/camera/FakeCameraDevice.h"

#include "camera/CameraError.h"

#include <algorithm>
#include <cstring>

namespace mirvak::test {

CameraFileInfo FakeCameraDevice::addFile(const QByteArray &folder, const QByteArray &name,
                                         const QByteArray &bytes)
{
    // The date is 1700000000 seconds plus the number of files already listed: the third file added
    // gets 1700000002.
    CameraFileInfo file{folder, name, bytes.size(),
                        QDateTime::fromSecsSinceEpoch(1700000000 + files.size(), Qt::UTC), std::nullopt};
    files.append(file);
    contents.insert(file.key(), bytes);
    return file;
}

QCoro::Task<CameraDevice::ReadResult> FakeCameraDevice::read(CameraFileInfo file, qint64 offset,
                                                             qint64 length, char *destination)
{
    readCalls.append({file, offset, length});
    if (reader) {
        auto reading = reader(file, offset, length);
        const Chunk chunk = co_await reading;
        if (!chunk.ok())
            co_return fail(chunk.error());
        std::memcpy(destination, chunk->constData(), size_t(std::min<qint64>(chunk->size(), length)));
        co_return qint64(chunk->size());
    }
    const auto found = contents.constFind(file.key());
    if (found == contents.constEnd())
        co_return fail(toImageSourceError(CameraError::missingFile));
    // Reading past the end gives fewer bytes or none, not an error: of 10 bytes, offset 8 with
    // length 4 gives 2, offset 12 gives 0.
    const qint64 count = std::min(length, std::max<qint64>(0, found->size() - offset));
    // A copy, as a transfer from a camera would make.
    if (count > 0)
        std::memcpy(destination, found->constData() + offset, size_t(count));
    co_return count;
}

} // namespace mirvak::test
