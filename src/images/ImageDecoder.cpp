#include "images/ImageDecoder.h"

#include "images/ImageFileTypes.h"
#include "images/JpegDecoder.h"
#include "images/RawImageDecoder.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>

#include <memory>
#include <mutex>

namespace mirvak {
namespace {

// Qt refuses images above 256 MB by default, which stops at about 64 megapixels of 32-bit pixels.
// The limit is process-wide; it is raised once, before the first decode.
void raiseAllocationLimit()
{
    static std::once_flag once;
    std::call_once(once, [] { QImageReader::setAllocationLimit(int(maxDecodedPixels * 4 / (1024 * 1024))); });
}

// A reader over the source; `buffer` holds in-memory bytes for as long as the reader lives.
std::unique_ptr<QImageReader> openReader(const EncodedImage &source, QBuffer &buffer)
{
    if (source.isFile())
        return std::make_unique<QImageReader>(source.filePath());
    buffer.setData(source.data());
    buffer.open(QIODevice::ReadOnly);
    return std::make_unique<QImageReader>(&buffer);
}

std::optional<QImage> read(QImageReader &reader)
{
    QImage image;
    if (!reader.read(&image) || image.isNull())
        return std::nullopt;
    return image;
}

// The whole file when it is a JPEG; nothing for anything else (or an unreadable file), which is
// then left to QImageReader, reading from the file itself.
QByteArray jpegFileBytes(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QByteArray bytes = file.read(3);
    if (!JpegDecoder::looksLikeJpeg(bytes))
        return {};
    bytes += file.readAll();
    return bytes;
}

std::optional<QImage> decodeWithImageReader(const EncodedImage &source)
{
    {
        QBuffer buffer;
        const std::unique_ptr<QImageReader> reader = openReader(source, buffer);
        const QSize size = reader->size();
        if (size.isValid() && qMax(size.width(), size.height()) > 0) {
            if (qint64(size.width()) * qint64(size.height()) > maxDecodedPixels)
                return std::nullopt;
            // The first image at its full stored size, rotated or mirrored as its EXIF orientation says.
            reader->setAutoTransform(true);
            if (std::optional<QImage> image = read(*reader))
                return image;
        }
    }
    // The size is unknown, or the oriented read failed: a plain read of the first image, which does
    // not apply the orientation.
    QBuffer buffer;
    const std::unique_ptr<QImageReader> reader = openReader(source, buffer);
    reader->setAutoTransform(false);
    return read(*reader);
}

} // namespace

std::optional<QImage> decodeImage(const std::optional<EncodedImage> &source, ImageDecodeMode mode)
{
    // Both modes decode the same pixels; see the header.
    Q_UNUSED(mode);
    if (!source)
        return std::nullopt;
    raiseAllocationLimit();
    if (isRawImageFile(source->fileName()))
        return RawImageDecoder::decode(*source, maxDecodedPixels);

    // JPEG (by content, whatever the name says) decodes through libjpeg-turbo directly; what it
    // cannot decode (CMYK, damaged data) is left to Qt's reader.
    const QByteArray jpeg = source->isFile() ? jpegFileBytes(source->filePath()) : source->data();
    if (JpegDecoder::looksLikeJpeg(jpeg)) {
        JpegDecoder::Decoded decoded = JpegDecoder::decode(jpeg, maxDecodedPixels);
        if (decoded.outcome == JpegDecoder::Outcome::decoded)
            return std::move(decoded.image);
        if (decoded.outcome == JpegDecoder::Outcome::refused)
            return std::nullopt;
    }
    return decodeWithImageReader(*source);
}

} // namespace mirvak
