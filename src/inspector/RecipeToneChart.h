#pragma once
// The tone chart: a schematic tone curve of a recipe's shadow, midtone and highlight steps over a
// 4 x 4 grid and a dashed neutral diagonal (ToneChartGeometry has the shapes). It fills whatever
// frame it is given, stretching each axis; line widths stay in points, and so do the anchor dots
// outside compact mode. An illustration of the values, not the camera's response. No input.
//
// GUI thread (render() may run on any thread that owns the painter).

#include "recipe/ColorRecipeSettings.h"

#include <QWidget>

namespace mirvak {

class RecipeToneChart : public QWidget
{
    Q_OBJECT
public:
    RecipeToneChart(ColorRecipeSettings settings, bool compact, QWidget *parent = nullptr);

    static void render(QPainter &painter, QSizeF size, const ColorRecipeSettings &settings, bool compact);

    QSize sizeHint() const override { return {280, 150}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    ColorRecipeSettings m_settings;
    bool m_compact;
};

} // namespace mirvak
