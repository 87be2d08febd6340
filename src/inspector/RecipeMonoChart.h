#pragma once
// The monochrome chart: a ring of eight colour-filter arcs with the active one wide and opaque,
// three dashed strength rings, an indicator from the centre towards the active filter at the
// strength's distance, a centre disc naming the filter, and readouts of strength and grain below
// (MonoChartGeometry has the shapes and texts). The toning colour is not drawn here.
//
// It scales uniformly and centres itself in whatever frame it is given. With showsLabels off it
// draws no text; a filterNames list shorter than eight leaves the missing labels out. No input.
//
// GUI thread (render() may run on any thread that owns the painter).

#include "recipe/ColorRecipeSettings.h"

#include <QColor>
#include <QStringList>
#include <QWidget>

#include <optional>

namespace mirvak {

class RecipeMonoChart : public QWidget
{
    Q_OBJECT
public:
    struct Options {
        ColorRecipeSettings::Mono mono;
        bool showsLabels = true;
        QStringList filterNames; // index 0 names filter 1
        QString noneLabel;       // centre label without a filter
        QString unknownLabel;    // centre label of an unknown filter, grain readout of an unknown grain
        QString strengthLabel;
        QString grainLabel;
        QStringList grainNames; // index = grain
    };

    // The colour of filter 1 to 8; nothing for other values.
    static std::optional<QColor> filterColor(int64_t filter);
    // The eight filter name keys and the four grain name keys, translated.
    static QStringList localizedFilterNames();
    static QStringList localizedGrainNames();

    explicit RecipeMonoChart(Options options, QWidget *parent = nullptr);

    const Options &options() const { return m_options; }

    static void render(QPainter &painter, QSizeF size, const Options &options);

    QSize sizeHint() const override { return {280, 220}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Options m_options;
};

} // namespace mirvak
