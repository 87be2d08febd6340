#pragma once
// Draws an image unscaled in bands of a few rows. Qt's raster engine shares a blend of 96 rows or
// more out to its own thread pool and waits for it: a picture drawn many times a second on the GUI
// thread (a backdrop's circles) would wake several threads for each drawing and stall the GUI
// thread whenever one of them is slow to get a core. Bands of fewer rows are blended on the
// calling thread alone. The result is the same as one drawImage() of the whole image, as long as
// the origin lies on a whole device pixel (bands of a picture placed between pixels would each be
// filtered on their own).
//
// Any thread that owns the painter.

#include <QImage>
#include <QPainter>
#include <QPointF>

namespace mirvak::BandedImageDrawing {

constexpr int kBandRows = 64;

// `origin` in the painter's logical coordinates; the image's own device pixel ratio applies.
void draw(QPainter &painter, const QPointF &origin, const QImage &image);

} // namespace mirvak::BandedImageDrawing
