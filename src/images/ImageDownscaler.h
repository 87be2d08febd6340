#pragma once
// Reduces an image by area averaging, and converts its format, entirely on the calling thread.
//
// QImage::scaled with smooth transformation and QImage::convertToFormat split a large image across
// Qt's global thread pool and wait for it, and that pool also draws the GUI thread's larger fills.
// Work that runs beside the GUI thread on all cores (thumbnails) reduces and converts through here
// instead, so that a paint never waits behind a queue of its pieces.
//
// Any thread; no state.

#include <QImage>
#include <QSize>

namespace mirvak {

class ImageDownscaler
{
public:
    // `image` reduced to `size`: each target pixel is the mean of the source area it covers,
    // weighted by how much of each source pixel it covers. Format_RGB32 stays Format_RGB32 and
    // Format_ARGB32_Premultiplied stays so (premultiplied means keep transparent edges clean);
    // other formats are converted to one of the two first. A size larger than the image on either
    // side gets QImage::scaled's smooth result instead; an empty size or image gives a null image.
    static QImage downscaled(const QImage &image, const QSize &size);

    // `image` in `format`, the same pixels as QImage::convertToFormat gives, converted a row at a
    // time on the calling thread (Qt splits a large conversion over its global pool as well).
    static QImage converted(const QImage &image, QImage::Format format);
};

} // namespace mirvak
