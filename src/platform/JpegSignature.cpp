/*
 * Tests for the three signature bytes; the array and file forms both hand their bytes to the span
 * form.
 */
#include "platform/JpegSignature.h"

#include "platform/ByteCursor.h"
#include "platform/OpenedFile.h"

namespace mirvak {

bool JpegSignature::startsWith(std::span<const uint8_t> bytes)
{
    return ByteCursor(bytes).matches(0, kBytes);
}

bool JpegSignature::startsWith(const QByteArray &bytes)
{
    return startsWith(
        std::span<const uint8_t>(reinterpret_cast<const uint8_t *>(bytes.constData()), size_t(bytes.size())));
}

bool JpegSignature::startsFile(OpenedFile &file)
{
    char head[sizeof kBytes] = {};
    // A short file or a read error (a negative result) fails the count comparison and gives false.
    return file.readAt(0, head, qint64(sizeof head)) == qint64(sizeof head) &&
           startsWith(QByteArray::fromRawData(head, qsizetype(sizeof head)));
}

} // namespace mirvak
