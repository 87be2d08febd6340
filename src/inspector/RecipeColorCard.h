#pragma once
// The colour card. For a colour recipe: the header "色彩配置", the wheel/wave switch, the hue chart
// (260 high as a wheel, 170 as a wave) and the collapsed "12 色區數值" group with the hue value grid.
// For a monochrome recipe: the header "黑白配置", the monochrome chart (220 high) and the toning
// row.
//
// The wheel/wave choice belongs to the panel hosting the card: it hands it in (constructor,
// setWave) and hears of a press through waveChanged; the card shows a pressed choice at once.
// GUI thread only.

#include "recipe/ColorRecipeSettings.h"

#include <QWidget>

namespace mirvak {

class ChartStyleButton;
class DisclosureGroup;
class RecipeHueChart;
class RecipeMonoChart;

class RecipeColorCard : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kWheelHeight = 260;
    static constexpr int kWaveHeight = 170;
    static constexpr int kMonoHeight = 220;

    RecipeColorCard(const ColorRecipeSettings &settings, bool wave, QWidget *parent = nullptr);

    bool wave() const { return m_wave; }
    // Shows the given style; emits nothing.
    void setWave(bool wave);

    // Parts, null where the recipe kind has none.
    RecipeHueChart *hueChart() const { return m_hueChart; }
    RecipeMonoChart *monoChart() const { return m_monoChart; }
    ChartStyleButton *wheelButton() const { return m_wheelButton; }
    ChartStyleButton *waveButton() const { return m_waveButton; }
    DisclosureGroup *hueValueGroup() const { return m_hueValueGroup; }

signals:
    // A switch button was pressed and changed the style.
    void waveChanged(bool wave);

private:
    void select(bool wave);

    bool m_wave;
    RecipeHueChart *m_hueChart = nullptr;
    RecipeMonoChart *m_monoChart = nullptr;
    ChartStyleButton *m_wheelButton = nullptr;
    ChartStyleButton *m_waveButton = nullptr;
    DisclosureGroup *m_hueValueGroup = nullptr;
};

} // namespace mirvak
