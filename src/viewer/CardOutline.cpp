#include "viewer/CardOutline.h"

#include <QImage>
#include <QPaintDevice>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <vector>

namespace mirvak {
namespace {

struct OutlineKey {
    QSize size;
    qreal radius = 0;
    QRgb colour = 0;
    qreal width = 0;
    qreal ratio = 0;
    bool operator==(const OutlineKey &) const = default;
};

// A grid has one card size and two pens (plain and selected): a few pictures are enough.
constexpr int kCachedOutlines = 4;

const QImage &outlinePicture(const OutlineKey &key)
{
    static std::vector<std::pair<OutlineKey, QImage>> cache;
    for (auto it = cache.begin(); it != cache.end(); ++it) {
        if (it->first == key) {
            std::rotate(cache.begin(), it, it + 1); // most recently used first
            return cache.front().second;
        }
    }
    const QSize pixels = (QSizeF(key.size) * key.ratio).toSize();
    QImage picture(pixels, QImage::Format_ARGB32_Premultiplied);
    picture.setDevicePixelRatio(key.ratio);
    picture.fill(Qt::transparent);
    {
        QPainter painter(&picture);
        CardOutline::stroke(painter, QRectF(QPointF(0, 0), QSizeF(key.size)), key.radius,
                            QColor::fromRgba(key.colour), key.width);
    }
    if (int(cache.size()) == kCachedOutlines)
        cache.pop_back();
    cache.insert(cache.begin(), {key, std::move(picture)});
    return cache.front().second;
}

bool isWhole(qreal value)
{
    return std::abs(value - std::round(value)) < 1e-9;
}

} // namespace

void CardOutline::stroke(QPainter &painter, const QRectF &card, qreal radius, const QColor &colour, qreal width)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(QPen(colour, width, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(card.adjusted(width / 2, width / 2, -width / 2, -width / 2), radius, radius);
    painter.restore();
}

void CardOutline::paint(QPainter &painter, const QRect &card, qreal radius, const QColor &colour, qreal width)
{
    if (card.isEmpty())
        return;
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    const QTransform &transform = painter.deviceTransform();
    // Copies line up with the stroke only on the same pixel grid: whole pixels apart.
    const bool samePixelGrid = transform.type() <= QTransform::TxTranslate && isWhole(transform.dx()) &&
                               isWhole(transform.dy()) && isWhole(ratio) &&
                               painter.compositionMode() == QPainter::CompositionMode_SourceOver;
    if (!samePixelGrid) {
        stroke(painter, card, radius, colour, width);
        return;
    }
    const QImage &picture = outlinePicture({card.size(), radius, colour.rgba(), width, ratio});

    // The border strips deep enough to hold the corners; the inside stays untouched.
    const int depth = qMin(int(std::ceil(radius + width)) + 1, qMin(card.width(), card.height()) / 2);
    const int w = card.width();
    const int h = card.height();
    const QRect strips[] = {
        QRect(0, 0, w, depth),                     // top, corners included
        QRect(0, h - depth, w, depth),             // bottom, corners included
        QRect(0, depth, depth, h - 2 * depth),     // left between them
        QRect(w - depth, depth, depth, h - 2 * depth), // right between them
    };
    // Pixel for pixel: smoothing would send every copy through the slow scaling path.
    const bool smooth = painter.testRenderHint(QPainter::SmoothPixmapTransform);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    for (const QRect &strip : strips) {
        if (strip.isEmpty())
            continue;
        const QRectF source(QPointF(strip.topLeft()) * ratio, QSizeF(strip.size()) * ratio);
        painter.drawImage(QRectF(strip.translated(card.topLeft())), picture, source);
    }
    painter.setRenderHint(QPainter::SmoothPixmapTransform, smooth);
}

} // namespace mirvak
