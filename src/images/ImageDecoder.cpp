#include "images/ImageDecoder.h"
#include "images/ImageReaderOpening.h"

#include "images/ImageFileTypes.h"
#include "images/JpegDecoder.h"
#include "images/RawImageDecoder.h"
#include "platform/BoundedFileReader.h"
#include "platform/StartupTrace.h"

#include <QBuffer>
#include <QImageReader>
#include <QScopeGuard>
#include <QSize>

#include <memory>

namespace mirvak {
namespace {

std::optional<QImage> read(QImageReader &reader)
{
    QImage image;
    if (!reader.read(&image) || image.isNull())
        return std::nullopt;
    return image;
}

std::optional<QImage> decodeWithImageReader(const QByteArray &bytes, const QByteArray &suffix)
{
    QBuffer buffer;
    buffer.setData(bytes); // shares the bytes, copies nothing
    if (!buffer.open(QIODevice::ReadOnly))
        return std::nullopt;
    {
        const std::unique_ptr<QImageReader> reader = openImageReader(buffer, suffix);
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
    // not apply the orientation. Same bytes, read again from the start.
    buffer.seek(0);
    const std::unique_ptr<QImageReader> reader = openImageReader(buffer, suffix);
    reader->setAutoTransform(false);
    return read(*reader);
}

// The name's suffix in lower case, as QImageReader keys its formats ("" without one).
QByteArray suffixOf(const QString &fileName)
{
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QByteArray() : fileName.mid(dot + 1).toLower().toLatin1();
}

} // namespace

std::optional<QImage> decodeImage(const std::optional<EncodedImage> &source, ImageDecodeMode mode)
{
    // Both modes decode the same pixels; see the header.
    Q_UNUSED(mode);
    if (!source)
        return std::nullopt;
    raiseImageAllocationLimit();
    StartupTrace::mark("decode starts");
    const auto traced = qScopeGuard([] { StartupTrace::mark("decode ends"); });

    // The one read of the file; every decoder below works on these bytes.
    QByteArray bytes;
    if (source->isFile()) {
        Result<QByteArray, BoundedFileReader::Error> read =
            BoundedFileReader::readWholeFile(source->filePath(), maxEncodedBytes);
        if (!read)
            return std::nullopt;
        bytes = std::move(read).value();
    } else {
        bytes = source->data();
    }

    const QString fileName = source->fileName();
    if (isRawImageFile(fileName))
        return RawImageDecoder::decode(bytes, maxDecodedPixels);

    // JPEG (by content, whatever the name says) decodes through libjpeg-turbo directly; what it
    // cannot decode (CMYK, damaged data) is left to Qt's reader, from the same bytes.
    if (JpegDecoder::looksLikeJpeg(bytes)) {
        JpegDecoder::Decoded decoded = JpegDecoder::decode(bytes, maxDecodedPixels);
        if (decoded.outcome == JpegDecoder::Outcome::decoded)
            return std::move(decoded.image);
        if (decoded.outcome == JpegDecoder::Outcome::refused)
            return std::nullopt;
    }
    // A file's name suggests its format as it would if Qt opened the file; bytes from a camera are
    // recognised by content alone, as before.
    return decodeWithImageReader(bytes, source->isFile() ? suffixOf(fileName) : QByteArray());
}

std::optional<ReducedDecode> decodeReducedJpegIgnoringName(const QString &path, int minimumLongSide)
{
    if (path.isEmpty() || minimumLongSide <= 0)
        return std::nullopt;
    raiseImageAllocationLimit();
    StartupTrace::mark("reduced decode starts");
    const auto traced = qScopeGuard([] { StartupTrace::mark("reduced decode ends"); });
    Result<QByteArray, BoundedFileReader::Error> read =
        BoundedFileReader::readWholeFile(path, maxEncodedBytes);
    if (!read)
        return std::nullopt;
    const QByteArray bytes = std::move(read).value();
    if (!JpegDecoder::looksLikeJpeg(bytes))
        return std::nullopt;
    JpegDecoder::Decoded decoded = JpegDecoder::decodeEighth(bytes, maxDecodedPixels, minimumLongSide);
    if (decoded.outcome != JpegDecoder::Outcome::decoded || decoded.image.isNull() ||
        decoded.image.size() == decoded.fullSize)
        return std::nullopt;
    return ReducedDecode{std::move(decoded.image), decoded.fullSize};
}

std::optional<ReducedDecode> decodeReducedJpeg(const QString &path, int minimumLongSide)
{
    std::optional<ReducedDecode> reduced = decodeReducedJpegIgnoringName(path, minimumLongSide);
    // A RAW file by name is developed from its raw data, whatever its bytes begin with. Asked
    // last: the first question loads the MIME database and the image formats (several
    // milliseconds), which by then others have usually done.
    if (!reduced || isRawImageFile(path))
        return std::nullopt;
    return reduced;
}

} // namespace mirvak
