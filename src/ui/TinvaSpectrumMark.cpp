/*
 * Draws a row of rounded bars from fixed heights and a list of colours. Painting goes through a
 * cached picture, and only when that is stale does the mark get drawn, in its own units under a
 * translation and a scale. Palette and scale are set at construction alone, so the cache need not
 * watch them.
 */
#include "ui/TinvaSpectrumMark.h"

#include <QPainter>
#include <QPainterPath>

#include <array>
#include <cmath>

namespace mirvak {
namespace {

constexpr std::array<double, 5> kBarHeights = {16, 24, 30, 24, 16};

} // namespace

QList<QColor> TinvaSpectrumMark::defaultPalette()
{
    return {QColor(255, 0, 127), QColor(255, 223, 0), QColor(0, 229, 255), QColor(0, 112, 255),
            QColor(255, 77, 0)};
}

QRectF TinvaSpectrumMark::barRect(int index)
{
    if (index < 0 || index >= int(kBarHeights.size()))
        return {};
    const double height = kBarHeights[size_t(index)];
    // Bar 1 starts at 1 * (4 + 3) = 7 and, being 24 high, at (30 - 24) / 2 = 3. Bar 4 starts at 28
    // and ends at 32, the mark's full width.
    return {index * (kBarWidth + kBarSpacing), (kHeight - height) / 2, kBarWidth, height};
}

TinvaSpectrumMark::TinvaSpectrumMark(QWidget *parent) : TinvaSpectrumMark(defaultPalette(), 1.0, parent)
{
}

// A scale of zero or less falls back to 1.0, which keeps the size hint positive.
TinvaSpectrumMark::TinvaSpectrumMark(QList<QColor> palette, double scale, QWidget *parent)
    : QWidget(parent), m_palette(std::move(palette)), m_scale(scale > 0 ? scale : 1.0)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize TinvaSpectrumMark::sizeHint() const
{
    // Rounded up so that the mark is not cut off: 0.65 gives 20.8 x 19.5, hence 21 x 20.
    return {int(std::ceil(kWidth * m_scale)), int(std::ceil(kHeight * m_scale))};
}

void TinvaSpectrumMark::paintMark(QPainter &painter, const QList<QColor> &palette)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    // The shorter of the two lists decides: a palette of three colours paints three bars, and
    // surplus colours are ignored.
    for (int i = 0; i < int(kBarHeights.size()) && i < palette.size(); ++i) {
        painter.setBrush(palette[i]);
        painter.drawRoundedRect(barRect(i), kBarRadius, kBarRadius);
    }
    painter.restore();
}

void TinvaSpectrumMark::paintEvent(QPaintEvent *)
{
    const QPixmap &picture = m_picture.of(*this, [this](QPainter &painter) {
        // Centred in whatever the layout gives.
        painter.translate((width() - kWidth * m_scale) / 2, (height() - kHeight * m_scale) / 2);
        // Scaling comes after the translation, so the centring offset stays in widget units.
        painter.scale(m_scale, m_scale);
        paintMark(painter, m_palette);
    });
    QPainter painter(this);
    painter.drawPixmap(0, 0, picture);
}

} // namespace mirvak
