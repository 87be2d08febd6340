#pragma once
// The outline of a rounded card, copied from a cached picture of the same outline.
//
// Stroking a rounded rectangle with antialiasing is slow in the raster engine, and a grid repaints
// dozens of equal cards every frame while it scrolls. The outline is drawn once per card size, pen
// and device pixel ratio; each card then copies that picture's four border strips, never its empty
// inside. Under an integer translation the pixels are those of the stroke itself; under any other
// transform the card is stroked directly.
//
// GUI thread only (the picture cache is not shared).

#include <QColor>
#include <QRect>

class QPainter;

namespace mirvak {

class CardOutline
{
public:
    // Outlines `card` with a pen of `width` inside its edge and corners of `radius`: the pixels of
    // an antialiased drawRoundedRect of `card` inset by half the pen width.
    static void paint(QPainter &painter, const QRect &card, qreal radius, const QColor &colour, qreal width);

    // The same outline stroked directly (what `paint` copies, and its fallback).
    static void stroke(QPainter &painter, const QRectF &card, qreal radius, const QColor &colour, qreal width);
};

} // namespace mirvak
