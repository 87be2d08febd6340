#pragma once
// Reduces an image by area averaging, entirely on the calling thread.
//
// QImage::scaled with smooth transformation splits a large image across Qt's global thread pool and
// waits for it, and that pool also draws the GUI thread's larger fills. Work that runs beside the
// GUI thread on all cores (thumbnails) reduces through here instead, so that a paint never waits
// behind a queue of its reductions.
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
};

} // namespace mirvak
