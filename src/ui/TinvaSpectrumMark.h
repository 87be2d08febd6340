#pragma once
// The sister service's brand mark: five thin upright rounded bars in its spectrum colours, 4 wide,
// 3 apart, 16/24/30/24/16 high, centred on each other vertically, 32 x 30 in all. It stands before
// the product name on the welcome screen and, at 0.65, beside the inspector's tabs. Decorative:
// no input, no accessible name. Drawn once per size and pixel ratio and blitted after that.
//
// GUI thread only.

#include "ui/WidgetPicture.h"

#include <QColor>
#include <QList>
#include <QPixmap>
#include <QRectF>
#include <QWidget>

namespace mirvak {

class TinvaSpectrumMark : public QWidget
{
    Q_OBJECT
public:
    static constexpr double kBarWidth = 4.0;
    static constexpr double kBarSpacing = 3.0;
    static constexpr double kBarRadius = 2.0;
    static constexpr double kWidth = 32.0;
    static constexpr double kHeight = 30.0;

    // Pink, yellow, cyan, blue, orange: a new list on each call.
    static QList<QColor> defaultPalette();
    // Bar i's rectangle in the mark's own 32 x 30 space.
    static QRectF barRect(int index);

    explicit TinvaSpectrumMark(QWidget *parent = nullptr);
    TinvaSpectrumMark(QList<QColor> palette, double scale, QWidget *parent = nullptr);

    const QList<QColor> &palette() const { return m_palette; }
    double scale() const { return m_scale; }
    QSize sizeHint() const override;

    // Paints the mark with its top-left corner at the painter's origin, in the mark's own units.
    static void paintMark(QPainter &painter, const QList<QColor> &palette);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QList<QColor> m_palette;
    double m_scale = 1.0;
    WidgetPicture m_picture; // the mark as last drawn, for this size and pixel ratio
};

} // namespace mirvak
