/*
 * Raises Qt's decode limit and builds readers that borrow the caller's buffer, which must outlive
 * them.
 */
#include "images/ImageReaderOpening.h"

#include "images/ImageDecoder.h"

#include <QBuffer>
#include <QImageReader>

#include <mutex>

namespace mirvak {

void raiseImageAllocationLimit()
{
    static std::once_flag once;
    // Four bytes per pixel, divided down to megabytes, the unit of the limit.
    std::call_once(once, [] { QImageReader::setAllocationLimit(int(maxDecodedPixels * 4 / (1024 * 1024))); });
}

std::unique_ptr<QImageReader> openImageReader(QBuffer &buffer, const QByteArray &suffix)
{
    if (!suffix.isEmpty()) {
        auto reader = std::make_unique<QImageReader>(&buffer, suffix);
        const bool recognised = reader->canRead();
        // Probing may have moved the position; whichever reader follows starts at byte 0.
        buffer.seek(0);
        if (recognised)
            return reader;
    }
    return std::make_unique<QImageReader>(&buffer);
}

} // namespace mirvak
