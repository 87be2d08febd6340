#pragma once
// The one decoder of every picture a window shows.
//
// decodeImage() returns the first image of the source at its full pixel size, with the EXIF
// orientation applied, or nothing when the data cannot be decoded; it never throws and reports
// nothing else. RAW files (by name: ORF, DNG, NEF, CR2, ARW, RAF, RW2, ...) are developed by LibRaw
// from the full raw data, never from an embedded preview: camera white balance, sRGB, 8 bits per
// channel, the camera's orientation applied. JPEG data (by content) is decoded by libjpeg-turbo
// straight into its upright orientation (JpegDecoder). Everything else, and any JPEG that
// libjpeg-turbo cannot decode, goes through QImageReader.
//
// A file is read once, whole, through BoundedFileReader: a regular file of at most maxEncodedBytes
// bytes, opened non-blocking (a FIFO or device named like a photo gives nothing at once). Every
// decoder then works on those bytes; no decoder opens the file again.
//
// A size claimed by a file is checked before anything is allocated: at most maxDecodedPixels
// pixels (a 50-megapixel photo is far inside; a header claiming 100000 × 100000 is refused).
//
// The mode travels with every request so that cache keys can tell the two apart; both modes decode
// the same pixels here (the screen's extended range is not used).
//
// No shared state: any thread, any number at once. Slow (a full-size decode); never on the main
// thread. Once started it runs to its end; callers check cancellation before calling.

#include "images/EncodedImage.h"
#include "images/PreferenceEnums.h"

#include <QImage>
#include <QSize>
#include <QString>

#include <optional>

namespace mirvak {

// 1 GiB of 32-bit pixels.
inline constexpr qint64 maxDecodedPixels = qint64(1024) * 1024 * 1024 / 4;
// 1 GiB: far above any camera file (the largest RAW files are a few hundred megabytes), and a bound
// on what one decode holds in memory before it decodes.
inline constexpr qint64 maxEncodedBytes = qint64(1024) * 1024 * 1024;

std::optional<QImage> decodeImage(const std::optional<EncodedImage> &source, ImageDecodeMode mode);

// A quick first look at a JPEG file whose full decode is still to come: its picture decoded at an
// eighth of its size (libjpeg's DCT scaling; a size of the image's ImagePyramid chain), upright,
// with the upright size the full decode gives. Nothing for a file that decodeImage() does not
// decode as a JPEG through libjpeg, when an eighth would have a longer side under
// `minimumLongSide` (JpegDecoder::decodeEighth), or when it cannot be decoded. Same limits as
// decodeImage(); any thread.
struct ReducedDecode {
    QImage picture;
    QSize fullSize;
};
std::optional<ReducedDecode> decodeReducedJpeg(const QString &path, int minimumLongSide);

// The same without asking whether the file's name makes it a RAW file, which loads the image format
// plugins and so needs the application object: a decode begun before it exists asks that
// (isRawImageFile) once the application object is there.
std::optional<ReducedDecode> decodeReducedJpegIgnoringName(const QString &path, int minimumLongSide);

} // namespace mirvak
