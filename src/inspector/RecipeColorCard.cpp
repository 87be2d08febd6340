/*
 * Lays out one of two cards, chosen once in the constructor by whether the recipe has a monochrome
 * part. The monochrome card is static, whereas the colour card can switch its hue chart between
 * wheel and wave. Both ways of switching meet in setWave(), which keeps m_wave, the two buttons
 * and the chart's style and height in step. A press goes through select(), which also tells the
 * host, while a call from the host stays silent.
 */
#include "inspector/RecipeColorCard.h"

#include "inspector/ChartStyleButton.h"
#include "inspector/DisclosureGroup.h"
#include "inspector/InspectorColors.h"
#include "inspector/RecipeCards.h"
#include "inspector/RecipeHueChart.h"
#include "inspector/RecipeMonoChart.h"
#include "inspector/RoundedPanel.h"
#include "platform/Localization.h"
#include "ui/AppPalette.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace mirvak {

RecipeColorCard::RecipeColorCard(const ColorRecipeSettings &settings, bool wave, QWidget *parent)
    : QWidget(parent), m_wave(wave)
{
    setObjectName(QStringLiteral("colorCard"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    const bool monochrome = settings.monochrome.has_value();
    column->addWidget(RecipeCards::cardHeader(QStringLiteral("camera.aperture"),
                                              monochrome ? localized("黑白配置") : localized("色彩配置"),
                                              localized("相機原始設定")));

    if (monochrome) {
        RecipeMonoChart::Options options;
        options.mono = *settings.monochrome;
        options.showsLabels = true;
        options.filterNames = RecipeMonoChart::localizedFilterNames();
        options.noneLabel = localized("無濾鏡");
        options.unknownLabel = localized("未知");
        options.strengthLabel = localized("濾鏡強度（0–3）");
        options.grainLabel = localized("膠片顆粒");
        options.grainNames = RecipeMonoChart::localizedGrainNames();
        m_monoChart = new RecipeMonoChart(std::move(options));
        m_monoChart->setFixedHeight(kMonoHeight);
        column->addWidget(m_monoChart);
        column->addWidget(RecipeCards::valueRow(localized("調色"), RecipeCards::toningValue(settings)));
        // Returning here leaves the hue chart, both buttons and the value group null, which
        // setWave() relies on to recognise this kind of card.
        return;
    }

    auto *toggle = new RoundedPanel(InspectorColors::withOpacity(AppPalette::panel(), 0.08), 8);
    toggle->setObjectName(QStringLiteral("chartStyleToggle"));
    auto *buttons = new QHBoxLayout(toggle);
    buttons->setContentsMargins(3, 3, 3, 3);
    buttons->setSpacing(4);
    m_wheelButton = new ChartStyleButton(localized("色輪"), false);
    m_waveButton = new ChartStyleButton(localized("展開波形"), true);
    for (ChartStyleButton *button : {m_wheelButton, m_waveButton}) {
        buttons->addWidget(button);
        // The connection is to clicked, which setChecked() does not emit, so the setChecked()
        // calls in setWave() cannot lead back into select().
        connect(button, &QAbstractButton::clicked, this, [this, button] { select(button->wave()); });
    }
    column->addWidget(toggle);

    RecipeHueChart::Options options;
    options.settings = settings;
    options.wave = wave;
    options.compact = false;
    options.local = false;
    // Hue 0 is drawn emphasised, with a circle of radius 13 instead of 12, and the wheel shows its
    // step and name in the centre.
    options.selected = 0;
    options.showsLabels = true;
    options.hueNames = RecipeHueChart::localizedHueNames();
    m_hueChart = new RecipeHueChart(std::move(options));
    column->addWidget(m_hueChart);

    m_hueValueGroup = new DisclosureGroup(localized("12 色區數值"), RecipeCards::hueValueGrid(settings),
                                          RecipeCards::font(RecipeCards::kCaptionSize));
    m_hueValueGroup->setObjectName(QStringLiteral("hueValueGroup"));
    column->addWidget(m_hueValueGroup);

    // This must come last, as it uses the chart and both buttons. The chart already has this
    // style, so the call's effect is to check the right button and set the height.
    setWave(wave);
}

void RecipeColorCard::setWave(bool wave)
{
    // Without a hue chart there are no buttons either, so only the choice is stored and wave()
    // still reports it.
    if (!m_hueChart) {
        m_wave = wave;
        return;
    }
    m_wave = wave;
    m_wheelButton->setChecked(!wave);
    m_waveButton->setChecked(wave);
    m_hueChart->setWave(wave);
    m_hueChart->setFixedHeight(wave ? kWaveHeight : kWheelHeight);
}

void RecipeColorCard::select(bool wave)
{
    // The comparison has to precede setWave(), which overwrites m_wave. With the wheel showing,
    // pressing wave emits waveChanged(true) and pressing wheel again emits nothing. Emitting last
    // means a listener that reads wave() gets the new style.
    const bool changed = wave != m_wave;
    setWave(wave); // also puts a pressed, already selected button back to checked
    if (changed)
        emit waveChanged(wave);
}

} // namespace mirvak
