#pragma once
// The hue chart: a colour recipe's twelve hue steps as a wheel (each hue on its own spoke of a
// colour wheel, its step moving it outwards or inwards, with a centre readout of the selected hue)
// or as a wave (the hues side by side, the steps as heights on a value grid), joined by a smooth
// curve; each hue has a dot with its step and a label (HueChartGeometry has the shapes).
//
// It scales uniformly and centres itself in whatever frame it is given. `selected` outside 0...11
// emphasises nothing and leaves the centre readout without dot and texts; labels missing from a
// short `hueNames` list are left out. No input.
//
// GUI thread (render() may run on any thread that owns the painter).

#include "recipe/ColorRecipeSettings.h"

#include <QColor>
#include <QStringList>
#include <QWidget>

#include <array>

namespace mirvak {

class RecipeHueChart : public QWidget
{
    Q_OBJECT
public:
    struct Options {
        ColorRecipeSettings settings;
        bool wave = false;
        bool compact = false;
        // Off: the hues are labelled with hueNames and the readout with the selected hue's name;
        // on: with their numbers 1 to 12 and with selectedLabel.
        bool local = false;
        int selected = 0;
        bool showsLabels = true;
        QStringList hueNames;
        QString selectedLabel;
    };

    // The twelve hue colours, in hue order.
    static const std::array<QColor, 12> &palette();
    // The twelve hue name keys, translated.
    static QStringList localizedHueNames();

    explicit RecipeHueChart(Options options, QWidget *parent = nullptr);

    const Options &options() const { return m_options; }
    void setWave(bool wave);

    static void render(QPainter &painter, QSizeF size, const Options &options);
    // The wheel's background, in a layer of its own composited onto the painter: twelve gradient
    // sectors, kept only where a radial mask is opaque (clear inside 26 % of the radius), laid out
    // as the wheel (not the wave) of a chart of `size`.
    static void drawHueWheel(QPainter &painter, QSizeF size);
    // How many rings have been drawn so far, by any thread.
    static int wheelLayersDrawn();

    QSize sizeHint() const override { return {380, 260}; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // Draws the ring for a chart of `size` at pixel `ratio` on a pool thread, ahead of the paint
    // that will use it.
    static void prepareHueWheel(QSizeF size, qreal ratio);

    Options m_options;
    bool m_painted = false;
};

} // namespace mirvak
