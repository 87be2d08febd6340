#pragma once
// The recipe tab's cards and their building blocks, built from one photo's ColorRecipeSettings: the
// colour card (RecipeColorCard), the tone card (tone curve and three tone tiles) and the basics card
// (shading, sharpness, contrast and the raw white-balance values). Each builder returns a new
// widget (parent it or delete it); surface() gives a card its rounded, half-transparent backing.
// Cards hold no state but the open state of their disclosure groups; the colour card's wheel/wave
// choice belongs to the panel that hosts it.
//
// Texts are translation keys, looked up when a card is built; numbers appear as computed. Colours
// are the inspector's fixed light-scheme ones, never the desktop theme's. Sizes and fonts are in
// logical pixels.
//
// GUI thread only (the text helpers are pure and may run anywhere).

#include "recipe/ColorRecipeSettings.h"

#include <QFont>
#include <QList>
#include <QPair>
#include <QPixmap>
#include <QString>

#include <optional>

class QLabel;
class QWidget;

namespace mirvak {

class RecipeColorCard;

class RecipeCards
{
public:
    RecipeCards() = delete;

    using Row = QPair<QString, QString>; // title, value

    // Font sizes of the card texts, in logical pixels.
    static constexpr int kCaptionSize = 10;
    static constexpr int kSubheadlineSize = 11;
    static constexpr int kBodySize = 13;

    // The three cards.
    static RecipeColorCard *colorCard(const ColorRecipeSettings &settings, bool wave);
    static QWidget *toneCard(const ColorRecipeSettings &settings);
    static QWidget *basicsCard(const ColorRecipeSettings &settings);
    // Wraps card content in the card surface: padded 15, rounded 10, white at 40 %. Takes content.
    static QWidget *surface(QWidget *content);

    // Building blocks.
    static QWidget *cardHeader(const QString &symbol, const QString &title, const QString &subtitle);
    static QWidget *valueRow(const QString &title, const QString &value);
    static QWidget *toneTile(const QString &title, int64_t value);
    static QWidget *hueValueGrid(const ColorRecipeSettings &settings);
    static QWidget *whiteBalanceRowsWidget(const ColorRecipeSettings &settings);

    // Texts the blocks show.
    // One cell per element of `colors`, in stored order: "色彩 <index + 1>" and the signed step.
    static QList<Row> hueGridCells(const ColorRecipeSettings &settings);
    // 0 none, 1 standard, 2 sepia, 3 blue, 4 purple, 5 green; nothing for other values.
    static std::optional<QString> toningName(int64_t toning);
    // The toning row's value: the toning's name, or "未提供" when absent or unnamed.
    static QString toningValue(const ColorRecipeSettings &settings);
    // Mode, kelvin and bracket as plain integers (bracket joined by " / "), or "白平衡" / "未提供".
    static QList<Row> whiteBalanceRows(const ColorRecipeSettings &settings);

    // Shared look.
    static QFont font(int pixelSize, QFont::Weight weight = QFont::Normal);
    static QColor textColor();
    static QColor secondaryTextColor();
    // A label of plain text in the card colours.
    static QLabel *label(const QString &text, const QFont &font, const QColor &color);
};

} // namespace mirvak
