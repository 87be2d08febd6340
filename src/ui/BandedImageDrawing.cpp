/*
 * Cuts the image into full-width strips and draws them from the top down.
 */
#include "ui/BandedImageDrawing.h"

#include <algorithm>

namespace mirvak::BandedImageDrawing {

void draw(QPainter &painter, const QPointF &origin, const QImage &image)
{
    const qreal ratio = image.devicePixelRatio();
    for (int top = 0; top < image.height(); top += kBandRows) {
        const int rows = std::min(kBandRows, image.height() - top);
        // Rows count image pixels but the origin is logical, so at ratio 2 the band from row 64
        // starts 32 lower.
        painter.drawImage(origin + QPointF(0, top / ratio), image, QRectF(0, top, image.width(), rows));
    }
}

} // namespace mirvak::BandedImageDrawing
