/*
 * Builds the recipe cards bottom-up from small static helpers that keep nothing between calls.
 * font(), the colour helpers and label() set the look; cardHeader(), valueRow(), toneTile() and
 * the hue grid assemble labels from them; toneCard() and basicsCard() stack those blocks in a
 * column, while colorCard() hands over to RecipeColorCard. Texts are worked out apart from
 * widgets, so hueGridCells(), toningValue() and whiteBalanceRows() return strings that the widget
 * builders only lay out. Parts are created without a parent and get one when their layout is
 * attached to a widget. The labels are filled once, so a changed recipe needs newly built blocks.
 */
#include "inspector/RecipeCards.h"

#include "inspector/DisclosureGroup.h"
#include "inspector/InspectorColors.h"
#include "inspector/RecipeColorCard.h"
#include "inspector/RecipeToneChart.h"
#include "inspector/RoundedPanel.h"
#include "inspector/SignedValueText.h"
#include "platform/Localization.h"
#include "ui/AppPalette.h"
#include "ui/SymbolIcon.h"
#include "ui/TabularDigits.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <limits>

namespace mirvak {
namespace {

QColor panelAt(double opacity)
{
    return InspectorColors::withOpacity(AppPalette::panel(), opacity);
}

// A plain number: minus sign for negatives, no plus sign, no grouping.
QString plainNumber(int64_t value)
{
    return QString::number(value);
}

} // namespace

QFont RecipeCards::font(int pixelSize, QFont::Weight weight)
{
    // Starting from the application font keeps its family; only size and weight are replaced. A
    // pixel size overrides any point size the application font carried.
    QFont font = QApplication::font();
    font.setPixelSize(pixelSize);
    font.setWeight(weight);
    return font;
}

QColor RecipeCards::textColor()
{
    return AppPalette::panel();
}

QColor RecipeCards::secondaryTextColor()
{
    return InspectorColors::secondaryLabel();
}

QLabel *RecipeCards::label(const QString &text, const QFont &font, const QColor &color)
{
    auto *label = new QLabel(text);
    // Plain text is forced because QLabel otherwise guesses the format, and a text that looks like
    // markup would be rendered instead of shown as written.
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    QPalette palette = label->palette();
    // The colour goes into the label's own palette under both text roles, so it does not follow
    // the palette inherited from the parent or the desktop theme.
    palette.setColor(QPalette::WindowText, color);
    palette.setColor(QPalette::Text, color);
    label->setPalette(palette);
    return label;
}

QWidget *RecipeCards::surface(QWidget *content)
{
    auto *card = new RoundedPanel(QColor::fromRgbF(1, 1, 1, 0.4f), 10);
    card->setObjectName(QStringLiteral("recipeCardSurface"));
    auto *layout = new QVBoxLayout(card);
    layout->setContentsMargins(15, 15, 15, 15);
    // Adding the content to the card's layout makes the card its parent, so deleting the card
    // deletes the content too.
    layout->addWidget(content);
    return card;
}

QWidget *RecipeCards::cardHeader(const QString &symbolName, const QString &title, const QString &subtitle)
{
    auto *header = new QWidget;
    header->setObjectName(QStringLiteral("cardHeader"));
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);

    auto *badge = new RoundedPanel(panelAt(0.07), 7);
    badge->setFixedSize(32, 32);
    // The icon is a direct child of the badge with no layout between them. Its geometry therefore
    // has to repeat the badge's fixed 32 by 32, or the centred symbol would drift off the middle.
    auto *icon = new QLabel(badge);
    icon->setObjectName(QStringLiteral("symbol:") + symbolName);
    icon->setAlignment(Qt::AlignCenter);
    icon->setGeometry(0, 0, 32, 32);
    // The pixmap is rendered once, at the application-wide pixel ratio, because the header has no
    // parent yet and so no window whose ratio could be asked for.
    icon->setPixmap(SymbolIcon::pixmap(symbolName, textColor(), 16, qApp->devicePixelRatio()));
    row->addWidget(badge, 0, Qt::AlignVCenter);

    // This layout has no widget of its own yet; the labels added to it become children of the
    // header when addLayout() attaches it to the row below.
    auto *texts = new QVBoxLayout;
    texts->setSpacing(3);
    QLabel *titleLabel = label(title, font(kBodySize, QFont::DemiBold), textColor());
    titleLabel->setObjectName(QStringLiteral("cardTitle"));
    QLabel *subtitleLabel = label(subtitle, font(kCaptionSize), secondaryTextColor());
    subtitleLabel->setObjectName(QStringLiteral("cardSubtitle"));
    texts->addWidget(titleLabel);
    texts->addWidget(subtitleLabel);
    row->addLayout(texts);
    // The stretch takes the spare width, which keeps badge and texts together at the left edge.
    row->addStretch();
    return header;
}

QWidget *RecipeCards::valueRow(const QString &title, const QString &value)
{
    auto *rowWidget = new QWidget;
    rowWidget->setObjectName(QStringLiteral("valueRow"));
    auto *row = new QHBoxLayout(rowWidget);
    // Callers stack these rows with a spacing of 0, so the gap between two rows comes from here: 3
    // below one plus 3 above the next gives 6.
    row->setContentsMargins(0, 3, 0, 3);
    QLabel *titleLabel = label(title, font(kSubheadlineSize), secondaryTextColor());
    titleLabel->setObjectName(QStringLiteral("valueRowTitle"));
    QLabel *valueLabel =
        label(value, TabularDigits::font(font(kSubheadlineSize, QFont::DemiBold)), textColor());
    valueLabel->setObjectName(QStringLiteral("valueRowValue"));
    for (QLabel *l : {titleLabel, valueLabel})
        l->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Near one baseline: both fill the row and sit at its bottom. Centred, a title drawn in the
    // fallback CJK face (taller ascent) would sit visibly lower than the digits.
    titleLabel->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
    valueLabel->setAlignment(Qt::AlignRight | Qt::AlignBottom);
    row->addWidget(titleLabel);
    row->addStretch();
    row->addWidget(valueLabel);
    return rowWidget;
}

QWidget *RecipeCards::toneTile(const QString &title, int64_t value)
{
    auto *tile = new RoundedPanel(panelAt(0.05), 7);
    tile->setObjectName(QStringLiteral("toneTile"));
    // Expanding sideways lets tiles placed in one row grow to fill its width instead of staying as
    // narrow as their texts.
    tile->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto *column = new QVBoxLayout(tile);
    column->setContentsMargins(0, 9, 0, 9);
    column->setSpacing(5);
    QLabel *titleLabel = label(title, font(kCaptionSize), secondaryTextColor());
    titleLabel->setObjectName(QStringLiteral("toneTileTitle"));
    QLabel *valueLabel =
        label(signedValueText(value), TabularDigits::font(font(17, QFont::DemiBold)), textColor());
    valueLabel->setObjectName(QStringLiteral("toneTileValue"));
    column->addWidget(titleLabel, 0, Qt::AlignHCenter);
    column->addWidget(valueLabel, 0, Qt::AlignHCenter);
    return tile;
}

// Cells follow the stored list as it is: nothing is sorted or merged, so an index stored twice
// gives two cells and an empty list gives none.
QList<RecipeCards::Row> RecipeCards::hueGridCells(const ColorRecipeSettings &settings)
{
    QList<Row> cells;
    for (const ColorRecipeSettings::Hue &hue : settings.colors) {
        // index + 1 in 64 bits as text: no overflow for any stored index.
        const QString number = hue.index == std::numeric_limits<int64_t>::max()
                                   ? QStringLiteral("9223372036854775808")
                                   : QString::number(hue.index + 1);
        // The number is passed as text because the largest case does not fit an int64_t. An index
        // of 0 with value 2 is titled with number 1 and shows the signed form of 2.
        cells.append({localizedFormat("色彩 %d", {number}), signedValueText(hue.value)});
    }
    return cells;
}

QWidget *RecipeCards::hueValueGrid(const ColorRecipeSettings &settings)
{
    auto *gridWidget = new QWidget;
    gridWidget->setObjectName(QStringLiteral("hueValueGrid"));
    auto *grid = new QGridLayout(gridWidget);
    grid->setContentsMargins(0, 10, 0, 0);
    grid->setVerticalSpacing(8);
    constexpr int columns = 4;
    for (int c = 0; c < columns; ++c) {
        // Equal stretch gives the four columns the same share of the spare width, even when the
        // last row is not full.
        grid->setColumnStretch(c, 1);
        grid->setColumnMinimumWidth(c, 10);
    }
    const QList<Row> cells = hueGridCells(settings);
    for (qsizetype i = 0; i < cells.size(); ++i) {
        auto *cell = new QWidget;
        cell->setObjectName(QStringLiteral("hueCell"));
        auto *column = new QVBoxLayout(cell);
        column->setContentsMargins(0, 0, 0, 0);
        QLabel *title = label(cells[i].first, font(kCaptionSize), secondaryTextColor());
        QLabel *value = label(cells[i].second, TabularDigits::font(font(kCaptionSize)), textColor());
        column->addWidget(title, 0, Qt::AlignHCenter);
        column->addWidget(value, 0, Qt::AlignHCenter);
        // Cells fill row by row: with four columns, cell 5 lands in row 1, column 1, and twelve
        // cells make three rows.
        grid->addWidget(cell, int(i / columns), int(i % columns), Qt::AlignHCenter);
    }
    return gridWidget;
}

std::optional<QString> RecipeCards::toningName(int64_t toning)
{
    switch (toning) {
    case 0:
        return localized("無");
    case 1:
        return localized("標準");
    case 2:
        return localized("棕褐色");
    case 3:
        return localized("藍色");
    case 4:
        return localized("紫色");
    case 5:
        return localized("綠色");
    default:
        // An unlisted value gives no name rather than a made-up one; the caller picks the fallback
        // text.
        return std::nullopt;
    }
}

QString RecipeCards::toningValue(const ColorRecipeSettings &settings)
{
    // The name stays empty in three cases that all end in the same fallback: no monochrome part, a
    // monochrome part without a colour, and a colour such as 6 that toningName() does not know.
    std::optional<QString> name;
    if (settings.monochrome && settings.monochrome->color)
        name = toningName(*settings.monochrome->color);
    return name.value_or(localized("未提供"));
}

QList<RecipeCards::Row> RecipeCards::whiteBalanceRows(const ColorRecipeSettings &settings)
{
    if (!settings.whiteBalance)
        return {{localized("白平衡"), localized("未提供")}};
    const ColorRecipeSettings::WB &wb = *settings.whiteBalance;
    // Bracket values keep their stored order and any minus sign: 1 and -2 become "1 / -2". A
    // single value has no separator, and an empty bracket leaves the row's value blank.
    QStringList bracket;
    for (int64_t value : wb.bracket)
        bracket.append(plainNumber(value));
    return {{localized("白平衡模式（原始值）"), plainNumber(wb.mode)},
            {localized("色溫（原始值）"), plainNumber(wb.kelvin)},
            {localized("白平衡偏移（原始值）"), bracket.join(QStringLiteral(" / "))}};
}

QWidget *RecipeCards::whiteBalanceRowsWidget(const ColorRecipeSettings &settings)
{
    auto *rows = new QWidget;
    rows->setObjectName(QStringLiteral("whiteBalanceRows"));
    auto *column = new QVBoxLayout(rows);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    for (const Row &row : whiteBalanceRows(settings))
        column->addWidget(valueRow(row.first, row.second));
    return rows;
}

RecipeColorCard *RecipeCards::colorCard(const ColorRecipeSettings &settings, bool wave)
{
    return new RecipeColorCard(settings, wave);
}

QWidget *RecipeCards::toneCard(const ColorRecipeSettings &settings)
{
    auto *card = new QWidget;
    card->setObjectName(QStringLiteral("toneCard"));
    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    column->addWidget(cardHeader(QStringLiteral("waveform.path"), localized("影調曲線"),
                                 localized("亮部 · 中間調 · 暗部")));
    auto *chart = new RecipeToneChart(settings, false);
    // The height is fixed, so only the chart's width follows the panel.
    chart->setFixedHeight(150);
    column->addWidget(chart);
    auto *tiles = new QHBoxLayout;
    // Left to right as the chart's anchors: shadow, midtone, highlight.
    tiles->addWidget(toneTile(localized("暗部"), settings.tone.shadow));
    tiles->addWidget(toneTile(localized("中間調"), settings.tone.midtone));
    tiles->addWidget(toneTile(localized("亮部"), settings.tone.highlight));
    column->addLayout(tiles);
    return card;
}

QWidget *RecipeCards::basicsCard(const ColorRecipeSettings &settings)
{
    auto *card = new QWidget;
    card->setObjectName(QStringLiteral("basicsCard"));
    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    column->addWidget(
        cardHeader(QStringLiteral("slider.horizontal.3"), localized("基本設定"), localized("相機設定")));
    auto *rows = new QVBoxLayout;
    rows->setSpacing(0);
    rows->addWidget(valueRow(localized("暗角"), signedValueText(settings.shading)));
    rows->addWidget(valueRow(localized("銳度"), signedValueText(settings.sharpness)));
    rows->addWidget(valueRow(localized("對比度"), signedValueText(settings.contrast)));
    column->addLayout(rows);
    // The raw rows are built right away, not when the group is first opened, so they show the same
    // settings as the rows above.
    auto *group = new DisclosureGroup(localized("白平衡 · 原始資料"), whiteBalanceRowsWidget(settings),
                                      font(kSubheadlineSize));
    group->setObjectName(QStringLiteral("whiteBalanceGroup"));
    column->addWidget(group);
    return card;
}

} // namespace mirvak
