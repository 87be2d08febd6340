#pragma once
// Small painting helpers shared by the recipe charts. Any thread that owns the painter.

#include <QColor>
#include <QFont>
#include <QPointF>
#include <QString>

class QPainter;

namespace mirvak {

class ChartText
{
public:
    ChartText() = delete;

    // The UI font at `pixelSize` logical pixels and `weight`. The charts draw under a scaling
    // transform, so a size in chart units scales with the chart.
    static QFont font(int pixelSize, QFont::Weight weight);
    // Draws `text` centred horizontally on `centre` and its ink box centred vertically on it.
    static void drawCentred(QPainter &painter, const QString &text, QPointF centre, const QFont &font,
                            const QColor &color);
};

} // namespace mirvak
