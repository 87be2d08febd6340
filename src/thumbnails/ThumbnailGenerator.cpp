#include "thumbnails/ThumbnailGenerator.h"

#include "images/ImageDecoder.h"
#include "images/ImageDownscaler.h"
#include "images/ImageFileTypes.h"
#include "images/ImageReaderOpening.h"
#include "images/JpegDecoder.h"
#include "images/RawImageDecoder.h"
#include "platform/OpenedFile.h"
#include "thumbnails/ExifThumbnail.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageIOHandler>
#include <QImageReader>
#include <QSemaphore>
#include <QTransform>

#include <libraw.h>

#include <sys/stat.h>

#include <cstring>
#include <memory>

namespace mirvak {
namespace {

bool cancelled(const ThumbnailGenerator::CancelCheck &isCancelled)
{
    return isCancelled && isCancelled();
}

// Whole-image decodes hold the largest buffers of all; a few at a time, process-wide.
QSemaphore &wholeImageGate()
{
    static QSemaphore gate(ThumbnailGenerator::wholeImageDecodes);
    return gate;
}

// Exif 2.3, Orientation: 2 mirrored, 3 turned 180°, 4 flipped, 5 transposed, 6 turned 90° clockwise,
// 7 transverse, 8 turned 90° anticlockwise.
QImage oriented(const QImage &image, int orientation)
{
    switch (orientation) {
    case 2:
        return image.mirrored(true, false);
    case 3:
        return image.transformed(QTransform().rotate(180));
    case 4:
        return image.mirrored(false, true);
    case 5:
        return image.transformed(QTransform().rotate(90)).mirrored(true, false);
    case 6:
        return image.transformed(QTransform().rotate(90));
    case 7:
        return image.transformed(QTransform().rotate(90)).mirrored(false, true);
    case 8:
        return image.transformed(QTransform().rotate(270));
    default:
        return image;
    }
}

// The finished thumbnail: bounded, in a format drawing needs no conversion for.
std::optional<QImage> finished(QImage image)
{
    if (image.isNull())
        return std::nullopt;
    const QImage::Format format =
        image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32;
    // Both on this thread: Qt would hand a large conversion or reduction to its global pool, which
    // also draws the GUI thread's larger fills.
    image = ImageDownscaler::converted(image, format);
    const QSize bounded = ThumbnailGenerator::boundedSize(image.size());
    if (!image.isNull() && bounded != image.size())
        image = ImageDownscaler::downscaled(image, bounded);
    if (image.isNull())
        return std::nullopt;
    return image;
}

std::optional<QImage> fromEmbeddedJpeg(const ExifThumbnail::Found &found)
{
    JpegDecoder::Decoded decoded =
        JpegDecoder::decodeScaled(found.jpeg, maxDecodedPixels, ThumbnailGenerator::maxPixelSize);
    if (decoded.outcome != JpegDecoder::Outcome::decoded)
        return std::nullopt;
    return finished(oriented(decoded.image, found.orientation));
}

std::optional<QImage> fromScaledJpeg(const QByteArray &bytes, bool *unsupported)
{
    JpegDecoder::Decoded decoded =
        JpegDecoder::decodeScaled(bytes, maxDecodedPixels, ThumbnailGenerator::maxPixelSize);
    *unsupported = decoded.outcome == JpegDecoder::Outcome::unsupported;
    if (decoded.outcome != JpegDecoder::Outcome::decoded)
        return std::nullopt;
    return finished(std::move(decoded.image));
}

void ignoreDataError(void *, const char *, const int)
{
}

struct MemImageDeleter {
    void operator()(libraw_processed_image_t *image) const { LibRaw::dcraw_clear_mem(image); }
};

// LibRaw's flip: 3 turned 180°, 5 turned 90° anticlockwise, 6 turned 90° clockwise.
int exifOrientationOfFlip(int flip)
{
    switch (flip) {
    case 3:
        return 3;
    case 5:
        return 8;
    case 6:
        return 6;
    default:
        return 1;
    }
}

std::unique_ptr<LibRaw> makeLibRaw()
{
    auto raw = std::make_unique<LibRaw>(LIBRAW_OPTIONS_NONE);
    raw->set_dataerror_handler(ignoreDataError, nullptr);
    return raw;
}

// The preview a RAW file carries (a JPEG or a bitmap), upright, from a LibRaw that has opened a
// file of `fileSize` bytes.
std::optional<QImage> fromOpenedRawPreview(const std::unique_ptr<LibRaw> &raw, qint64 fileSize,
                                           const ThumbnailGenerator::CancelCheck &isCancelled)
{
    const libraw_thumbnail_t &thumbnail = raw->imgdata.thumbnail;
    if (thumbnail.tlength == 0 || qint64(thumbnail.tlength) > fileSize ||
        qint64(thumbnail.twidth) * qint64(thumbnail.theight) > maxDecodedPixels || cancelled(isCancelled))
        return std::nullopt;
    if (raw->unpack_thumb() != LIBRAW_SUCCESS)
        return std::nullopt;
    int error = LIBRAW_SUCCESS;
    const std::unique_ptr<libraw_processed_image_t, MemImageDeleter> made(raw->dcraw_make_mem_thumb(&error));
    if (!made || error != LIBRAW_SUCCESS)
        return std::nullopt;
    const int orientation = exifOrientationOfFlip(raw->imgdata.sizes.flip);

    if (made->type == LIBRAW_IMAGE_JPEG) {
        const QByteArray jpeg(reinterpret_cast<const char *>(made->data), qsizetype(made->data_size));
        // A preview with an orientation of its own is upright once decoded; otherwise the RAW's
        // orientation applies.
        int ownOrientation = 1;
        if (const std::optional<QByteArray> payload = ExifThumbnail::exifPayload(jpeg))
            ownOrientation = JpegDecoder::exifOrientation(*payload);
        JpegDecoder::Decoded decoded =
            JpegDecoder::decodeScaled(jpeg, maxDecodedPixels, ThumbnailGenerator::maxPixelSize);
        if (decoded.outcome != JpegDecoder::Outcome::decoded)
            return std::nullopt;
        return finished(ownOrientation == 1 ? oriented(decoded.image, orientation) : decoded.image);
    }
    if (made->type == LIBRAW_IMAGE_BITMAP && made->colors == 3 && made->bits == 8) {
        const int width = made->width;
        const int height = made->height;
        const qint64 rowBytes = qint64(width) * 3;
        if (width <= 0 || height <= 0 || qint64(width) * height > maxDecodedPixels ||
            qint64(made->data_size) < rowBytes * height)
            return std::nullopt;
        QImage image(width, height, QImage::Format_RGB888);
        if (image.isNull())
            return std::nullopt;
        for (int row = 0; row < height; ++row)
            std::memcpy(image.scanLine(row), made->data + rowBytes * row, size_t(rowBytes));
        return finished(oriented(image, orientation));
    }
    return std::nullopt;
}

std::optional<QImage> fromRawPreview(const QByteArray &bytes,
                                     const ThumbnailGenerator::CancelCheck &isCancelled)
{
    const std::unique_ptr<LibRaw> raw = makeLibRaw();
    // LibRaw only reads the buffer; its interface predates const.
    if (raw->open_buffer(const_cast<char *>(bytes.constData()), size_t(bytes.size())) != LIBRAW_SUCCESS)
        return std::nullopt;
    return fromOpenedRawPreview(raw, bytes.size(), isCancelled);
}

// The preview read by LibRaw from the file itself: only the headers and the preview's own bytes,
// through its buffered stream reader (plain reads, no mapping). Only regular files: a FIFO named
// like a photo would block the open.
std::optional<QImage> fromRawFilePreview(const QString &path,
                                         const ThumbnailGenerator::CancelCheck &isCancelled)
{
    const QByteArray nativePath = QFile::encodeName(path);
    struct stat status {
    };
    if (::stat(nativePath.constData(), &status) != 0 || !S_ISREG(status.st_mode) || status.st_size <= 0 ||
        status.st_size > maxEncodedBytes)
        return std::nullopt;
    const std::unique_ptr<LibRaw> raw = makeLibRaw();
    if (raw->open_file(nativePath.constData()) != LIBRAW_SUCCESS)
        return std::nullopt;
    return fromOpenedRawPreview(raw, qint64(status.st_size), isCancelled);
}

std::optional<QImage> fromImageReader(const QByteArray &bytes, const QString &fileName,
                                      const ThumbnailGenerator::CancelCheck &isCancelled)
{
    raiseImageAllocationLimit();
    QBuffer buffer;
    buffer.setData(bytes);
    if (!buffer.open(QIODevice::ReadOnly))
        return std::nullopt;
    const std::unique_ptr<QImageReader> reader =
        openImageReader(buffer, QFileInfo(fileName).suffix().toLower().toLatin1());
    const QSize size = reader->size();
    if (size.isValid() && qint64(size.width()) * qint64(size.height()) > maxDecodedPixels)
        return std::nullopt;
    reader->setAutoTransform(true);
    if (cancelled(isCancelled))
        return std::nullopt;
    if (size.isValid() && !size.isEmpty() && reader->supportsOption(QImageIOHandler::ScaledSize)) {
        // The format decodes reduced itself: no whole image in memory.
        reader->setScaledSize(ThumbnailGenerator::boundedSize(size));
        return finished(reader->read());
    }
    // Only the whole image: one of a few at a time.
    QSemaphoreReleaser releaser;
    wholeImageGate().acquire();
    releaser = QSemaphoreReleaser(wholeImageGate());
    if (cancelled(isCancelled))
        return std::nullopt;
    return finished(reader->read());
}

// A RAW file developed whole (no usable preview).
std::optional<QImage> developedRaw(const QByteArray &bytes,
                                   const ThumbnailGenerator::CancelCheck &isCancelled)
{
    if (cancelled(isCancelled))
        return std::nullopt;
    QSemaphoreReleaser releaser;
    wholeImageGate().acquire();
    releaser = QSemaphoreReleaser(wholeImageGate());
    if (cancelled(isCancelled))
        return std::nullopt;
    std::optional<QImage> developed = RawImageDecoder::decode(bytes, maxDecodedPixels);
    if (!developed)
        return std::nullopt;
    return finished(std::move(*developed));
}

std::optional<QImage> fromNonRawBytes(const QByteArray &bytes, const QString &fileName,
                                      const ThumbnailGenerator::CancelCheck &isCancelled, bool exifTried)
{
    if (JpegDecoder::looksLikeJpeg(bytes)) {
        if (!exifTried) {
            if (const std::optional<ExifThumbnail::Found> found = ExifThumbnail::find(bytes)) {
                if (std::optional<QImage> embedded = fromEmbeddedJpeg(*found))
                    return embedded;
            }
        }
        if (cancelled(isCancelled))
            return std::nullopt;
        bool unsupported = false;
        std::optional<QImage> scaled = fromScaledJpeg(bytes, &unsupported);
        if (scaled || !unsupported)
            return scaled; // decoded, or refused by the pixel limit
        // libjpeg could not decode it (CMYK, damaged): Qt's reader may.
    }
    return fromImageReader(bytes, fileName, isCancelled);
}

} // namespace

QSize ThumbnailGenerator::boundedSize(QSize size)
{
    if (size.isEmpty())
        return size;
    const int longSide = qMax(size.width(), size.height());
    if (longSide <= maxPixelSize)
        return size;
    return size.scaled(QSize(maxPixelSize, maxPixelSize), Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
}

std::optional<QImage> ThumbnailGenerator::fromImage(const QImage &image)
{
    return finished(image);
}

std::optional<QImage> ThumbnailGenerator::fromBytes(const QByteArray &bytes, const QString &fileName,
                                                    const CancelCheck &isCancelled)
{
    if (bytes.isEmpty() || cancelled(isCancelled))
        return std::nullopt;
    if (isRawImageFile(fileName)) {
        if (std::optional<QImage> preview = fromRawPreview(bytes, isCancelled))
            return preview;
        return developedRaw(bytes, isCancelled);
    }
    return fromNonRawBytes(bytes, fileName, isCancelled, false);
}

ByteBudgetGate &ThumbnailGenerator::wholeFileReadGate()
{
    static ByteBudgetGate gate(wholeFileReadBytes);
    return gate;
}

namespace {

// A place in the read budget for the whole of `file`, waited for; nothing when the file is empty or
// too large to decode, or when the wait is cancelled.
std::optional<ByteBudgetGate::Pass> admittedWhole(const OpenedFile &file,
                                                  const ThumbnailGenerator::CancelCheck &isCancelled)
{
    if (file.size() <= 0 || file.size() > maxEncodedBytes)
        return std::nullopt;
    return ThumbnailGenerator::wholeFileReadGate().enter(file.size(), isCancelled);
}

// `head` followed by the rest of the file, no more than the size the budget admitted (a file that
// grew since is not read past it); empty when the read fails.
QByteArray readRest(OpenedFile &file, QByteArray head)
{
    Result<QByteArray, OpenedFile::Error> rest = file.readToEnd(file.size() - head.size(), head.size());
    if (!rest)
        return {};
    head.append(*rest);
    return head;
}

} // namespace

std::optional<QImage> ThumbnailGenerator::fromFile(const QString &path, const CancelCheck &isCancelled)
{
    if (cancelled(isCancelled))
        return std::nullopt;
    const QString fileName = QFileInfo(path).fileName();
    const bool isRaw = isRawImageFile(fileName);
    bool exifTried = false;
    // The whole file's bytes hold their place in the read budget until they are freed: the pass is
    // made before the bytes and so outlives them.
    std::optional<ByteBudgetGate::Pass> pass;
    QByteArray bytes;
    if (isRaw) {
        // LibRaw reads the preview from the file; the whole file only when there is none.
        if (std::optional<QImage> preview = fromRawFilePreview(path, isCancelled))
            return preview;
        Result<OpenedFile, OpenedFile::Error> opened = OpenedFile::open(path);
        if (!opened || cancelled(isCancelled))
            return std::nullopt;
        OpenedFile &file = opened.value();
        pass = admittedWhole(file, isCancelled);
        if (!pass)
            return std::nullopt;
        bytes = readRest(file, {});
    } else {
        // One open serves the head and, where it gives no thumbnail, the rest of the file.
        Result<OpenedFile, OpenedFile::Error> opened = OpenedFile::open(path);
        if (!opened)
            return std::nullopt;
        OpenedFile &file = opened.value();
        // The head first: a JPEG's Exif thumbnail lies in its first segments.
        QByteArray head(int(std::min<qint64>(headBytes, file.size())), Qt::Uninitialized);
        const qint64 headRead = file.readAt(0, head.data(), head.size());
        if (headRead < 0)
            return std::nullopt;
        head.truncate(int(headRead));
        if (JpegDecoder::looksLikeJpeg(head)) {
            if (const std::optional<ExifThumbnail::Found> found = ExifThumbnail::find(head)) {
                if (std::optional<QImage> embedded = fromEmbeddedJpeg(*found))
                    return embedded;
                exifTried = true;
            }
        }
        if (cancelled(isCancelled))
            return std::nullopt;
        if (headRead >= file.size()) {
            bytes = std::move(head);
        } else {
            pass = admittedWhole(file, isCancelled);
            if (!pass)
                return std::nullopt;
            bytes = readRest(file, std::move(head));
        }
    }
    if (bytes.isEmpty())
        return std::nullopt;
    if (isRaw)
        return developedRaw(bytes, isCancelled);
    return fromNonRawBytes(bytes, fileName, isCancelled, exifTried);
}

} // namespace mirvak
