#pragma once
// The JPEG half of decodeImage(): libjpeg-turbo decodes straight into the upright image.
//
// Qt's reader decodes the stored image and then rotates the finished 24-megapixel picture in a
// second pass over ~100 MB; here the orientation (the first Exif APP1 segment's, as Qt reads it)
// is applied band by band while the image decodes, while each band is still in the cache. Any
// thread; one libjpeg instance per call.

#include <QByteArray>
#include <QImage>
#include <QSize>

#include <optional>

namespace mirvak {

class JpegDecoder
{
public:
    enum class Outcome {
        decoded,
        refused,    // a size over the limit: nothing is decoded, by anyone
        unsupported // libjpeg could not decode it (CMYK, damaged, not a JPEG): try another reader
    };

    struct Decoded {
        Outcome outcome = Outcome::unsupported;
        QImage image; // upright; set when decoded
        // The upright size of the stored image (before any scaling); set when decoded.
        QSize fullSize;
    };

    // True when the bytes start like a JPEG file (SOI followed by a marker).
    static bool looksLikeJpeg(const QByteArray &bytes);

    // The Exif orientation (1-8) in an APP1 payload ("Exif\0\0" and a TIFF structure); 1 when there
    // is none or it is malformed.
    static int exifOrientation(const QByteArray &app1Payload);

    enum class Threads {
        one,                 // the calling thread alone
        idleDecodingThreads, // also the TaskPools::decoding() threads that are free right then
                             // (speculative() ones for a lowered caller)
    };
    // An image of at least this many pixels stored in one scan (not progressive) is decoded in
    // bands side by side when threads are free: each band's libjpeg skips the rows above it (their
    // data is read, not turned into pixels). Same pixels either way.
    static constexpr qint64 parallelDecodePixels = qint64(4) << 20;
    // At launch the eighth decodes while the application object and the window are made, and the
    // display server answers them: it borrows no more threads than leave them a core or two each.
    static int dcHelpers();

    // The full image in Format_RGB888: a photo kept decoded (the shown one and its neighbours)
    // takes three bytes a pixel, not four.
    static Decoded decode(const QByteArray &bytes, qint64 maxPixels,
                          Threads threads = Threads::idleDecodingThreads);
    // A reduced decode for thumbnails, in Format_RGB32: libjpeg's DCT scaling by the smallest eighth
    // (1/8 ... 8/8) whose longer side is still at least `minimumLongSide` (the full size when the
    // image is not larger), orientation applied the same way. `maxPixels` bounds the stored (full)
    // size.
    static Decoded decodeScaled(const QByteArray &bytes, qint64 maxPixels, int minimumLongSide);
    // The same at 1/8 only (the size three halvings give, within a pixel of rounding), when its
    // longer side is at least `minimumLongSide`; otherwise unsupported, and nothing is decoded.
    // Larger scales are not offered: their one-thread decode takes as long as decode()'s banded one
    // of the whole image. An image of parallelDecodePixels or more is made from its blocks' DC
    // coefficients (JpegDcImage), read by this thread and up to dcHelpers() free decoding threads.
    static Decoded decodeEighth(const QByteArray &bytes, qint64 maxPixels, int minimumLongSide);
    // The scale decodeScaled() picks, in eighths (1 to 8), for a stored image whose longer side is
    // `longSide`.
    static int scaleEighths(qint64 longSide, int minimumLongSide);

private:
    enum class Scaling { none, eighths, eighthOnly };
    static Decoded decodeInto(const QByteArray &bytes, qint64 maxPixels, int minimumLongSide, Scaling scaling,
                              QImage::Format format, Threads threads);
};

} // namespace mirvak
