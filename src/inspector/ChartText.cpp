/*
 * Builds chart fonts from the application font and centres single strings on a point by font
 * metrics.
 */
#include "inspector/ChartText.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QPainter>

namespace mirvak {

QFont ChartText::font(int pixelSize, QFont::Weight weight)
{
    QFont font = QApplication::font();
    // QFont rejects pixel sizes of 0 or less, hence the floor of 1.
    font.setPixelSize(std::max(1, pixelSize));
    font.setWeight(weight);
    return font;
}

void ChartText::drawCentred(QPainter &painter, const QString &text, QPointF centre, const QFont &font,
                            const QColor &color)
{
    if (text.isEmpty())
        return;
    const QFontMetricsF metrics(font);
    const double width = metrics.horizontalAdvance(text);
    // Centres the font's ascent-to-descent box, whatever the letters: ascent 10, descent 4 and
    // centre 50 put the baseline at 53 and the box from 43 to 57.
    const double baseline = centre.y() + (metrics.ascent() - metrics.descent()) / 2;
    painter.save();
    painter.setFont(font);
    painter.setPen(color);
    painter.drawText(QPointF(centre.x() - width / 2, baseline), text);
    painter.restore();
}

} // namespace mirvak
