#pragma once
// Makes the thumbnail of one local image file: at most `maxPixelSize` (500) pixels on its longer
// side, never larger than the image itself, upright (the Exif or camera orientation applied), in a
// 32-bit format ready to draw.
//
// Where the picture comes from, first choice first:
// 1. a thumbnail the file carries: a JPEG's Exif thumbnail, a RAW file's embedded preview (LibRaw);
// 2. a scaled decode: JPEG through libjpeg-turbo with DCT scaling (the smallest eighth that is not
//    smaller than the target), other formats through QImageReader::setScaledSize (the format's own
//    reduced decode where it has one);
// 3. for formats that can only decode the whole image (and RAW files without a preview), a
//    whole-image decode, of which at most `wholeImageDecodes` run at once in the whole process, so
//    that parallel thumbnails cannot multiply the memory of the largest images.
// Every size a file claims is checked against maxDecodedPixels before anything is allocated. The
// file is opened once (OpenedFile): first its head is read (where Exif thumbnails live), the rest
// only when the head is not enough. A RAW file's preview is read by LibRaw from the file itself
// (headers and preview only); the whole RAW file only when it has no preview. Every whole-file read
// first enters wholeFileReadGate(), a budget of wholeFileReadBytes for the files held in memory at
// once, process-wide: with one thread per core on a folder of large TIFF or RAW files, the bytes
// held stay within the budget plus one file.
//
// `isCancelled` is checked before each expensive step; a cancelled call gives nothing. Every
// failure gives nothing; nothing throws and nothing is logged.
//
// No shared state besides the two gates; any thread, any number at once; slow: never on the
// GUI thread.

#include "platform/ByteBudgetGate.h"

#include <QByteArray>
#include <QImage>
#include <QString>

#include <functional>
#include <optional>

namespace mirvak {

class ThumbnailGenerator
{
public:
    using CancelCheck = std::function<bool()>;

    static constexpr int maxPixelSize = 500;
    // Whole-image decodes in flight at once, process-wide.
    static constexpr int wholeImageDecodes = 2;
    // The head read first: Exif thumbnails sit in the first 64 KiB APP1 segment.
    static constexpr qint64 headBytes = 160 * 1024;
    // Whole files held in memory at once for thumbnails, process-wide (plus one file larger than
    // what is left): eight camera JPEGs of up to 12 MB, one per core, still read side by side.
    static constexpr qint64 wholeFileReadBytes = qint64(96) * 1024 * 1024;

    // The thumbnail of the file at `path`; the name decides whether it is a RAW file.
    static std::optional<QImage> fromFile(const QString &path, const CancelCheck &isCancelled = {});
    // The thumbnail of a file's bytes; `fileName` (its name only) decides whether it is a RAW file
    // and suggests the format to Qt's readers.
    static std::optional<QImage> fromBytes(const QByteArray &bytes, const QString &fileName,
                                           const CancelCheck &isCancelled = {});

    // The thumbnail of an image already decoded whole and upright (a photo the window decodes
    // anyway): bounded and converted like every other thumbnail; nothing for a null image.
    static std::optional<QImage> fromImage(const QImage &image);

    // The gate every whole-file read of fromFile() passes, with a budget of wholeFileReadBytes.
    static ByteBudgetGate &wholeFileReadGate();

    // The size of a `size` image fitted into maxPixelSize on its longer side, never enlarged.
    static QSize boundedSize(QSize size);
};

} // namespace mirvak
