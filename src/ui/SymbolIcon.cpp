#include "ui/SymbolIcon.h"

#include "resources/BundledResources.h"
#include "ui/SvgPictures.h"

#include <QHash>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <tuple>

namespace mirvak {
namespace {

struct Key {
    QString name;
    QRgba64 color;
    int pixels;
    qreal ratio;
    bool operator==(const Key &other) const
    {
        return std::tie(name, color, pixels, ratio) ==
               std::tie(other.name, other.color, other.pixels, other.ratio);
    }
};

size_t qHash(const Key &key, size_t seed = 0)
{
    return qHashMulti(seed, key.name, quint64(key.color), key.pixels, key.ratio);
}

// The symbol's coverage at `pixels` square, drawn black, made once per symbol and size: each colour
// (an icon's normal and dimmed states among them) is a fill through it.
QImage coverage(const QString &name, int pixels)
{
    static QHash<std::pair<QString, int>, QImage> made;
    const std::pair key(name, pixels);
    if (const auto found = made.constFind(key); found != made.cend())
        return *found;
    QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    const QString path = BundledResources::symbolPath(name);
    if (!SvgPictures::defaultSize(path).isEmpty()) {
        QPainter painter(&image);
        SvgPictures::render(path, painter, QRectF(0, 0, pixels, pixels));
    }
    return *made.insert(key, image);
}

} // namespace

QPixmap SymbolIcon::pixmap(const QString &name, const QColor &color, int size, qreal devicePixelRatio)
{
    // Made once per symbol, colour, size and ratio: views ask again on every rebuild.
    static QHash<Key, QPixmap> made;
    const int pixels = std::max(1, int(std::lround(size * devicePixelRatio)));
    const Key key{name, color.rgba64(), pixels, devicePixelRatio};
    if (const auto found = made.constFind(key); found != made.cend())
        return *found;

    QImage image = coverage(name, pixels).copy();
    {
        // Keep the coverage, take the colour.
        QPainter painter(&image);
        painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        painter.fillRect(image.rect(), color);
    }
    QPixmap result = QPixmap::fromImage(std::move(image));
    result.setDevicePixelRatio(devicePixelRatio);
    made.insert(key, result);
    return result;
}

QIcon SymbolIcon::icon(const QString &name, const QColor &color, int size, qreal devicePixelRatio)
{
    QIcon icon;
    icon.addPixmap(pixmap(name, color, size, devicePixelRatio), QIcon::Normal);
    QColor dimmed = color;
    dimmed.setAlphaF(color.alphaF() * 0.35f);
    icon.addPixmap(pixmap(name, dimmed, size, devicePixelRatio), QIcon::Disabled);
    return icon;
}

} // namespace mirvak
