/*
 * Renders a bundled SVG symbol into a square image and recolours it through its alpha; icon()
 * wraps that pixmap at the default ratio.
 */
#include "metadata/SymbolIcon.h"

#include "resources/BundledResources.h"

#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <algorithm>
#include <cmath>

namespace mirvak {

QPixmap SymbolIcon::pixmap(const QString &name, const QColor &color, int size, qreal devicePixelRatio)
{
    // At least one pixel, so the painter has an image even for size 0; size 14 at ratio 2 gives
    // 28.
    const int pixels = std::max(1, int(std::lround(size * devicePixelRatio)));
    QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QSvgRenderer renderer(BundledResources::symbolPath(name));
    if (renderer.isValid()) {
        QPainter painter(&image);
        renderer.render(&painter, QRectF(0, 0, pixels, pixels));
        // SourceIn keeps the alpha just drawn and replaces its colour, so a translucent colour
        // thins the symbol further.
        painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        painter.fillRect(image.rect(), color);
    }
    QPixmap pixmap = QPixmap::fromImage(image);
    pixmap.setDevicePixelRatio(devicePixelRatio);
    return pixmap;
}

QIcon SymbolIcon::icon(const QString &name, const QColor &color, int size)
{
    return QIcon(pixmap(name, color, size));
}

} // namespace mirvak
