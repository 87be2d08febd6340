/*
 * Renders a bundled SVG symbol into a square pixmap in one colour; icon() does so twice, for the
 * normal and the disabled look. Nothing is cached, so each call loads and renders the symbol
 * again.
 */
#include "viewer/SymbolIcon.h"

#include "resources/BundledResources.h"

#include <QPainter>
#include <QSvgRenderer>

#include <algorithm>
#include <cmath>

namespace mirvak {

QPixmap SymbolIcon::pixmap(const QString &name, const QColor &color, int size, qreal devicePixelRatio)
{
    // Size 16 at ratio 1.25 gives 20 pixels. The floor of 1 avoids a null image, which a painter
    // cannot draw on.
    const int pixels = std::max(1, int(std::lround(size * devicePixelRatio)));
    QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QSvgRenderer renderer(BundledResources::symbolPath(name));
    // A symbol that does not load leaves a transparent pixmap of the full size.
    if (renderer.isValid()) {
        QPainter painter(&image);
        renderer.render(&painter, QRectF(0, 0, pixels, pixels));
        // Drawn black: keep the coverage, take the colour.
        painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        painter.fillRect(image.rect(), color);
    }
    QPixmap result = QPixmap::fromImage(image);
    result.setDevicePixelRatio(devicePixelRatio);
    return result;
}

QIcon SymbolIcon::icon(const QString &name, const QColor &color, int size, qreal devicePixelRatio)
{
    QIcon icon;
    icon.addPixmap(pixmap(name, color, size, devicePixelRatio), QIcon::Normal);
    QColor dimmed = color;
    // Scales the colour's own alpha, so a half-transparent colour dims to 0.175.
    dimmed.setAlphaF(color.alphaF() * 0.35f);
    icon.addPixmap(pixmap(name, dimmed, size, devicePixelRatio), QIcon::Disabled);
    return icon;
}

} // namespace mirvak
