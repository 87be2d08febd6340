// The recipe cards as built, read without a translation table: the texts are the keys.
#include "inspector/RecipeCards.h"
#include "inspector/ChartStyleButton.h"
#include "inspector/DisclosureGroup.h"
#include "inspector/RecipeColorCard.h"
#include "inspector/RecipeHueChart.h"
#include "inspector/RecipeMonoChart.h"
#include "inspector/RecipeToneChart.h"
#include "inspector/SignedValueText.h"
#include "resources/BundledResources.h"
#include "support/DigitWidths.h"
#include "ui/SymbolIcon.h"

#include <QLabel>
#include <QSignalSpy>
#include <QToolButton>

#include <gtest/gtest.h>

#include <limits>
#include <memory>

namespace mirvak {
namespace {

// The basis of most colour tests below, which expect its numbers literally: the first two steps
// become the grid cells -5 and +3, and the twelve entries are what make 24 grid labels. A changed
// value here has to be followed in those expectations.
ColorRecipeSettings colourRecipe()
{
    ColorRecipeSettings settings;
    const int64_t steps[12] = {-5, 3, 0, 1, 2, 4, -1, -2, -3, -4, 5, 0};
    for (int64_t i = 0; i < 12; ++i)
        settings.colors.push_back({i, steps[i]});
    // Filled by position as highlight, shadow, midtone, which is not the order in which the tone
    // card shows its tiles. The three values differ, so a tile reading the wrong field cannot
    // pass.
    settings.tone = {/*highlight*/ -7, /*shadow*/ 3, /*midtone*/ 0};
    settings.contrast = -2;
    settings.sharpness = 1;
    settings.shading = 0;
    // These come back in the basics card as the raw rows 2, 5300 and "0 / -1", without a plus
    // sign.
    settings.whiteBalance = ColorRecipeSettings::WB{2, 5300, {0, -1}};
    return settings;
}

// Only the monochrome part is set and the colour list stays empty. An absent toning (nullopt) is
// kept apart from toning 0, because the card words the two differently.
ColorRecipeSettings monochromeRecipe(std::optional<int64_t> toning)
{
    ColorRecipeSettings settings;
    settings.monochrome = ColorRecipeSettings::Mono{3, 2, 1, toning};
    return settings;
}

// findChildren searches the whole subtree and ignores visibility, so labels in collapsed or
// unshown parts are included. The hue grid test relies on the order it returns: title, value,
// title, value.
QStringList labelTexts(const QWidget *root)
{
    QStringList texts;
    for (const QLabel *label : root->findChildren<QLabel *>())
        texts.append(label->text());
    return texts;
}

// A missing label yields "<missing>" instead of a null dereference, so a comparison fails with a
// readable text, and a label that exists but is empty can still be told apart.
QString text(const QWidget *root, const char *objectName)
{
    const auto *label = root->findChild<QLabel *>(QString::fromLatin1(objectName));
    return label ? label->text() : QStringLiteral("<missing>");
}

// The two limits matter because the magnitude of the smallest int64_t does not fit in int64_t:
// formatting by negating the value and adding a sign would overflow there. Zero carries no sign at
// all.
TEST(SignedValueTextTest, PlusOnlyBeforePositiveNumbers)
{
    const struct {
        int64_t value;
        const char *text;
    } cases[] = {{0, "0"},
                 {3, "+3"},
                 {-5, "-5"},
                 {std::numeric_limits<int64_t>::max(), "+9223372036854775807"},
                 {std::numeric_limits<int64_t>::min(), "-9223372036854775808"}};
    for (const auto &c : cases)
        EXPECT_EQ(signedValueText(c.value), QString::fromLatin1(c.text)) << c.value;
}

TEST(RecipeCardsTest, ValuesDrawTabularDigitsUnderAProportionalDesktopFont)
{
    QFont handwriting(BundledResources::displayFontFamily());
    handwriting.setPixelSize(13);
    // The test needs a font whose digits differ in width. With equal digits from the start, the
    // expectations on the value labels would hold without tabular figures being requested.
    ASSERT_GT(test::digitAdvances(handwriting).size(), 1);
    // Declared ahead of the widgets, so the font is in force while they are built and the scope
    // ends only after they are destroyed.
    const test::ApplicationFontScope scope(handwriting);
    const std::unique_ptr<QWidget> row(RecipeCards::valueRow(QStringLiteral("銳度"), QStringLiteral("+1")));
    const std::unique_ptr<QWidget> tile(RecipeCards::toneTile(QStringLiteral("高光"), -7));
    const std::unique_ptr<QWidget> grid(RecipeCards::hueValueGrid(colourRecipe()));
    QList<const QLabel *> values{row->findChild<QLabel *>(QStringLiteral("valueRowValue")),
                                 tile->findChild<QLabel *>(QStringLiteral("toneTileValue"))};
    for (const QLabel *label : grid->findChildren<QLabel *>()) {
        // The grid mixes titles and values in plain labels. The titles begin with this word, so
        // leaving them out keeps the twelve values.
        if (!label->text().startsWith(QStringLiteral("色彩")))
            values.append(label);
    }
    // One row value, one tile value and twelve grid values. Without the count, a grid with no
    // labels would let the loop pass after looking at just two.
    ASSERT_EQ(values.size(), 2 + 12);
    for (const QLabel *value : values) {
        // The first two entries come from findChild and are null if the object name is not found;
        // they count towards the size above all the same.
        ASSERT_NE(value, nullptr);
        EXPECT_EQ(test::digitAdvances(value->font()).size(), 1) << value->text().toStdString();
    }
    // The titles are no numbers: they keep the desktop's face.
    EXPECT_GT(test::digitAdvances(row->findChild<QLabel *>(QStringLiteral("valueRowTitle"))->font()).size(),
              1);
}

TEST(RecipeColorCardTest, AColourRecipeShowsTheWheelSelectedAndTheCollapsedGrid)
{
    auto card = std::unique_ptr<RecipeColorCard>(RecipeCards::colorCard(colourRecipe(), false));
    EXPECT_EQ(text(card.get(), "cardTitle"), "色彩配置");
    EXPECT_EQ(text(card.get(), "cardSubtitle"), "相機原始設定");
    // Asserted rather than expected, since all four pointers are dereferenced below.
    ASSERT_TRUE(card->wheelButton() && card->waveButton() && card->hueChart() && card->hueValueGroup());
    EXPECT_EQ(card->monoChart(), nullptr);
    EXPECT_TRUE(card->wheelButton()->isChecked());
    EXPECT_FALSE(card->waveButton()->isChecked());
    EXPECT_EQ(card->waveButton()->text(), "展開波形");
    EXPECT_FALSE(card->hueChart()->options().wave);
    // Minimum and maximum are equal, so the layout cannot stretch or shrink the wheel. The wave
    // uses 170 instead, which is why the height has to change together with the mode.
    EXPECT_EQ(card->hueChart()->minimumHeight(), 260);
    EXPECT_EQ(card->hueChart()->maximumHeight(), 260);
    const RecipeHueChart::Options &o = card->hueChart()->options();
    EXPECT_FALSE(o.compact);
    EXPECT_FALSE(o.local);
    // An index into the hue list, so 0 selects the first hue; the value is not "nothing selected".
    EXPECT_EQ(o.selected, 0);
    EXPECT_TRUE(o.showsLabels);
    EXPECT_EQ(o.hueNames, RecipeHueChart::localizedHueNames());
    EXPECT_TRUE(o.selectedLabel.isEmpty());
    EXPECT_FALSE(card->hueValueGroup()->isExpanded());
    EXPECT_EQ(card->hueValueGroup()->button()->text(), "12 色區數值");
    EXPECT_EQ(card->hueValueGroup()->font().pixelSize(), RecipeCards::kCaptionSize);
}

// Follows one press through everything that depends on the mode: the signal, the chart option, the
// chart height and both buttons, which have to stay exclusive. A second card then starts from the
// first one's choice.
TEST(RecipeColorCardTest, PressingTheWaveButtonSwitchesAndReportsOnce)
{
    auto card = std::unique_ptr<RecipeColorCard>(RecipeCards::colorCard(colourRecipe(), false));
    // The spy has to exist before the click, as it records only signals sent after it is
    // connected.
    QSignalSpy changes(card.get(), &RecipeColorCard::waveChanged);
    card->waveButton()->click();
    // The next line reads the first record, so the test stops here if nothing was sent.
    ASSERT_EQ(changes.size(), 1);
    EXPECT_EQ(changes.at(0).at(0).toBool(), true);
    EXPECT_TRUE(card->hueChart()->options().wave);
    EXPECT_EQ(card->hueChart()->maximumHeight(), 170);
    EXPECT_TRUE(card->waveButton()->isChecked());
    EXPECT_FALSE(card->wheelButton()->isChecked());
    // Pressing the selected button again keeps it selected and reports nothing.
    card->waveButton()->click();
    EXPECT_TRUE(card->waveButton()->isChecked());
    EXPECT_EQ(changes.size(), 1);
    // The panel hands the choice to the next photo's card.
    auto next = std::unique_ptr<RecipeColorCard>(RecipeCards::colorCard(colourRecipe(), card->wave()));
    EXPECT_TRUE(next->hueChart()->options().wave);
    EXPECT_EQ(next->hueChart()->maximumHeight(), 170);
    // Here the mode changes by a direct call instead of a press; the buttons and the height must
    // follow just the same.
    next->setWave(false);
    EXPECT_TRUE(next->wheelButton()->isChecked());
    EXPECT_EQ(next->hueChart()->maximumHeight(), 260);
}

TEST(RecipeColorCardTest, TheHueGridListsTheStoredElementsInOrder)
{
    ColorRecipeSettings settings;
    settings.colors = {{0, -5}, {1, 3}, {2, 0}};
    const QList<RecipeCards::Row> expected = {{"色彩 1", "-5"}, {"色彩 2", "+3"}, {"色彩 3", "0"}};
    EXPECT_EQ(RecipeCards::hueGridCells(settings), expected);

    // The grid neither sorts, merges nor drops entries. The number shown is the stored index plus
    // one, so 11 reads 12, the two entries with index 3 both appear as 4, and the out-of-range
    // index -1 reads 0.
    settings.colors = {{11, 1}, {3, -2}, {3, 4}, {-1, 0}};
    const QList<RecipeCards::Row> stored = {
        {"色彩 12", "+1"}, {"色彩 4", "-2"}, {"色彩 4", "+4"}, {"色彩 0", "0"}};
    EXPECT_EQ(RecipeCards::hueGridCells(settings), stored);

    auto grid = std::unique_ptr<QWidget>(RecipeCards::hueValueGrid(colourRecipe()));
    const QStringList texts = labelTexts(grid.get());
    // Twelve entries with a title label and a value label each.
    EXPECT_EQ(texts.size(), 24);
    EXPECT_EQ(texts.mid(0, 4), QStringList({"色彩 1", "-5", "色彩 2", "+3"}));
}

// Toning 0 is a real setting with its own word, while 7, -1 and an absent value all end in the
// same "not provided" text. The parts that belong to colour recipes must be null here, not merely
// hidden.
TEST(RecipeColorCardTest, AMonochromeRecipeShowsTheChartAndTheToningRow)
{
    const struct {
        const char *name;
        std::optional<int64_t> toning;
        const char *value;
    } cases[] = {
        {"toning 3", 3, "藍色"},
        {"toning 0", 0, "無"},
        {"toning 1", 1, "標準"},
        {"toning 2", 2, "棕褐色"},
        {"toning 4", 4, "紫色"},
        {"toning 5", 5, "綠色"},
        {"toning 7", 7, "未提供"},
        {"negative toning", -1, "未提供"},
        {"absent toning", std::nullopt, "未提供"},
    };
    for (const auto &c : cases) {
        auto card =
            std::unique_ptr<RecipeColorCard>(RecipeCards::colorCard(monochromeRecipe(c.toning), false));
        EXPECT_EQ(text(card.get(), "cardTitle"), "黑白配置") << c.name;
        EXPECT_EQ(card->wheelButton(), nullptr) << c.name;
        EXPECT_EQ(card->hueChart(), nullptr) << c.name;
        EXPECT_EQ(card->hueValueGroup(), nullptr) << c.name;
        // The chart is dereferenced on the next line and has to exist for every toning, known or
        // not.
        ASSERT_NE(card->monoChart(), nullptr) << c.name;
        EXPECT_EQ(card->monoChart()->maximumHeight(), 220) << c.name;
        EXPECT_EQ(text(card.get(), "valueRowTitle"), "調色") << c.name;
        EXPECT_EQ(text(card.get(), "valueRowValue"), c.value) << c.name;
    }
    auto card = std::unique_ptr<RecipeColorCard>(RecipeCards::colorCard(monochromeRecipe(3), false));
    const RecipeMonoChart::Options &o = card->monoChart()->options();
    // The recipe's filter number is handed on as stored; turning it into a name is left to the
    // chart, which gets the name lists in the same options.
    EXPECT_EQ(o.mono.filter, 3);
    EXPECT_EQ(o.filterNames, RecipeMonoChart::localizedFilterNames());
    // Four words for the grain values 0 to 3, taken by position.
    EXPECT_EQ(o.grainNames, QStringList({"關", "弱", "中", "強"}));
    EXPECT_EQ(o.unknownLabel, "未知");
    EXPECT_EQ(o.strengthLabel, "濾鏡強度（0–3）");
    EXPECT_EQ(o.grainLabel, "膠片顆粒");
    EXPECT_FALSE(o.noneLabel.isEmpty());
}

TEST(RecipeCardsTest, OneColourWordPerColourAcrossTheThreeNameLists)
{
    const QStringList hues = RecipeHueChart::localizedHueNames();
    const QStringList filters = RecipeMonoChart::localizedFilterNames();
    // The sizes are asserted first because the lists are indexed up to 11 below.
    ASSERT_EQ(hues.size(), 12);
    ASSERT_EQ(filters.size(), 8);
    // Twelve different words in the set mean no two hues share a name, so each match below
    // identifies exactly one hue.
    EXPECT_EQ(QSet<QString>(hues.begin(), hues.end()).size(), 12);
    // Filters 1 to 8 are yellow, orange, red, magenta, blue, cyan, green, yellow-green: the hue
    // list's words for the same colours (hues 0, 1, 3, 4, 6, 8, 10, 11).
    EXPECT_EQ(filters,
              QStringList({hues[0], hues[1], hues[3], hues[4], hues[6], hues[8], hues[10], hues[11]}));
    // Toning blue, purple and green are the same words too.
    EXPECT_EQ(RecipeCards::toningName(3), hues[6]);
    // Purple is the one of these three tonings whose hue has no filter: index 5 is missing from
    // the filter list above.
    EXPECT_EQ(RecipeCards::toningName(4), hues[5]);
    EXPECT_EQ(RecipeCards::toningName(5), hues[10]);
    // 6 is the first number past the known tonings 0 to 5. The smallest int64_t makes sure a far
    // negative number gives no name either, instead of being used as an index.
    EXPECT_EQ(RecipeCards::toningName(6), std::nullopt);
    EXPECT_EQ(RecipeCards::toningName(std::numeric_limits<int64_t>::min()), std::nullopt);
}

// The fixture's tone of -7, 3, 0 (highlight, shadow, midtone) must come out as +3, 0, -7. The
// subtitle names the parts in the opposite direction, highlight first, so it is no guide to the
// order of the tiles.
TEST(RecipeCardsTest, TheToneCardShowsShadowMidtoneHighlightLeftToRight)
{
    auto card = std::unique_ptr<QWidget>(RecipeCards::toneCard(colourRecipe()));
    card->resize(320, 300);
    EXPECT_EQ(text(card.get(), "cardTitle"), "影調曲線");
    EXPECT_EQ(text(card.get(), "cardSubtitle"), "亮部 · 中間調 · 暗部");
    const auto *chart = card->findChild<RecipeToneChart *>();
    ASSERT_NE(chart, nullptr);
    EXPECT_EQ(chart->maximumHeight(), 150);
    QStringList titles, values;
    // Every tile uses the same object names for its labels, so the lookups start from the tile;
    // starting from the card would not tell the three apart.
    for (const QWidget *tile : card->findChildren<QWidget *>(QStringLiteral("toneTile"))) {
        titles.append(text(tile, "toneTileTitle"));
        values.append(text(tile, "toneTileValue"));
    }
    EXPECT_EQ(titles, QStringList({"暗部", "中間調", "亮部"}));
    EXPECT_EQ(values, QStringList({"+3", "0", "-7"}));
}

TEST(RecipeCardsTest, TheBasicsCardShowsSignedValuesAndRawWhiteBalance)
{
    auto card = std::unique_ptr<QWidget>(RecipeCards::basicsCard(colourRecipe()));
    EXPECT_EQ(text(card.get(), "cardTitle"), "基本設定");
    EXPECT_EQ(text(card.get(), "cardSubtitle"), "相機設定");
    QStringList rows;
    // This also finds the rows inside the collapsed white balance group, because the search does
    // not depend on visibility. That is why six rows arrive although the group is closed.
    for (const QWidget *row : card->findChildren<QWidget *>(QStringLiteral("valueRow")))
        rows.append(text(row, "valueRowTitle") + "=" + text(row, "valueRowValue"));
    // The order is shading, sharpness, contrast, and these three are signed: 1 reads +1. The white
    // balance rows after them are raw, so 2 stays 2.
    EXPECT_EQ(rows.mid(0, 3), QStringList({"暗角=0", "銳度=+1", "對比度=-2"}));
    EXPECT_EQ(rows.mid(3),
              QStringList({"白平衡模式（原始值）=2", "色溫（原始值）=5300", "白平衡偏移（原始值）=0 / -1"}));
    const auto *group = card->findChild<DisclosureGroup *>(QStringLiteral("whiteBalanceGroup"));
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->button()->text(), "白平衡 · 原始資料");
    EXPECT_FALSE(group->isExpanded());
    EXPECT_EQ(group->font().pixelSize(), RecipeCards::kSubheadlineSize);
    // The value texts can be selected.
    const auto *value = card->findChild<QLabel *>(QStringLiteral("valueRowValue"));
    EXPECT_TRUE(value->textInteractionFlags() & Qt::TextSelectableByMouse);
    // With plain text, a value that happens to contain markup characters is shown as it is and not
    // interpreted.
    EXPECT_EQ(value->textFormat(), Qt::PlainText);
}

// An absent white balance gives a single row, a present one gives three whatever it holds. A
// temperature of 0 is shown as 0, and an empty bracket leaves an empty value instead of the "not
// provided" text. Bracket values are joined with " / " in stored order, however many there are.
TEST(RecipeCardsTest, WhiteBalanceRows)
{
    const struct {
        const char *name;
        std::optional<ColorRecipeSettings::WB> wb;
        QList<RecipeCards::Row> rows;
    } cases[] = {
        {"absent", std::nullopt, {{"白平衡", "未提供"}}},
        {"one bracket value",
         ColorRecipeSettings::WB{1, 0, {7}},
         {{"白平衡模式（原始值）", "1"}, {"色溫（原始值）", "0"}, {"白平衡偏移（原始值）", "7"}}},
        {"empty bracket, negative and large numbers without grouping",
         ColorRecipeSettings::WB{-3, 123456, {}},
         {{"白平衡模式（原始值）", "-3"}, {"色溫（原始值）", "123456"}, {"白平衡偏移（原始值）", ""}}},
        {"three bracket values",
         ColorRecipeSettings::WB{2, 5300, {4, -3, 0}},
         {{"白平衡模式（原始值）", "2"}, {"色溫（原始值）", "5300"}, {"白平衡偏移（原始值）", "4 / -3 / 0"}}},
    };
    for (const auto &c : cases) {
        ColorRecipeSettings settings;
        settings.whiteBalance = c.wb;
        EXPECT_EQ(RecipeCards::whiteBalanceRows(settings), c.rows) << c.name;
    }
}

TEST(RecipeCardsTest, DisclosureGroupsShowAndHideTheirContent)
{
    auto card = std::unique_ptr<RecipeColorCard>(RecipeCards::colorCard(colourRecipe(), false));
    // isVisible is true only when all ancestors are shown too, so without this the content would
    // count as hidden even after opening.
    card->show();
    DisclosureGroup *group = card->hueValueGroup();
    QSignalSpy changes(group, &DisclosureGroup::expandedChanged);
    EXPECT_FALSE(group->content()->isVisible());
    group->button()->click();
    EXPECT_TRUE(group->isExpanded());
    EXPECT_TRUE(group->content()->isVisible());
    group->button()->click();
    EXPECT_FALSE(group->content()->isVisible());
    // One signal for each of the two clicks, opening and closing.
    EXPECT_EQ(changes.size(), 2);
}

// The most opaque pixel of the button, drawn at twice the pixels on a transparent ground.
QColor strongestInk(QToolButton *button)
{
    // Twice the logical size in pixels, matched by the ratio of 2 on the next line, so the button
    // still draws in its own coordinates but with finer strokes.
    QImage image(button->size() * 2, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    image.fill(Qt::transparent);
    // DrawChildren alone leaves out the window background, which would otherwise fill the image
    // and hide how opaque the arrow itself is.
    button->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    // Starts fully transparent. A button that draws nothing therefore returns alpha 0 and fails
    // the strength expectation instead of passing unnoticed.
    QColor strongest(0, 0, 0, 0);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.alpha() > strongest.alpha())
                strongest = c;
        }
    }
    return strongest;
}

// The arrow (the only ink of a group without a label) has the button's text colour at full
// strength, closed and open, and follows a later palette change (the match card turns its note
// white on slate after building it).
TEST(RecipeCardsTest, DisclosureArrowsTakeTheButtonTextColour)
{
    DisclosureGroup group(QString(), new QWidget, RecipeCards::font(RecipeCards::kCaptionSize));
    // The group is not shown, so no layout pass sizes it; group and button get their sizes by hand
    // to have an area to render.
    group.resize(group.sizeHint());
    group.button()->resize(group.button()->sizeHint());
    for (const QColor colour : {QColor(Qt::white), QColor(39, 54, 66), QColor(200, 30, 40)}) {
        QPalette palette = group.button()->palette();
        palette.setColor(QPalette::ButtonText, colour);
        // Both text roles get the colour, so the result does not hinge on which of them the
        // drawing reads.
        palette.setColor(QPalette::WindowText, colour);
        group.button()->setPalette(palette);
        // The same group passes through all three colours in both states, so an arrow kept from
        // the previous colour would be noticed.
        for (const bool open : {false, true}) {
            group.setExpanded(open);
            // Full strength up to the smoothing of a thin stroke (a style's faded arrow peaks at
            // about 160), and the colour up to premultiplication rounding.
            const QColor ink = strongestInk(group.button());
            const std::string what = colour.name().toStdString() + (open ? " open" : " closed");
            EXPECT_GE(ink.alpha(), 220) << what;
            EXPECT_NEAR(ink.red(), colour.red(), 3) << what;
            EXPECT_NEAR(ink.green(), colour.green(), 3) << what;
            EXPECT_NEAR(ink.blue(), colour.blue(), 3) << what;
        }
    }
}

TEST(RecipeCardsTest, HeadersCarryTheirSymbolsTinted)
{
    for (const char *symbol : {"camera.aperture", "waveform.path", "slider.horizontal.3"}) {
        const QImage icon = SymbolIcon::pixmap(symbol, QColor(39, 54, 66), 16, 2.0).toImage();
        // 16 logical units at a ratio of 2.0 give 32 pixels a side.
        ASSERT_EQ(icon.size(), QSize(32, 32)) << symbol;
        int inked = 0;
        for (int y = 0; y < icon.height(); ++y) {
            for (int x = 0; x < icon.width(); ++x) {
                const QColor c = icon.pixelColor(x, y);
                // Only fully opaque pixels are compared: smoothed edge pixels lose colour
                // precision when their premultiplied values are converted back.
                if (c.alpha() == 255) {
                    ++inked;
                    EXPECT_EQ(c.rgb(), QColor(39, 54, 66).rgb()) << symbol;
                }
            }
        }
        // Guards the loop above, which would compare nothing and pass on a blank picture.
        EXPECT_GT(inked, 20) << symbol;
    }
    // A symbol we do not ship is an empty picture, not a failure.
    EXPECT_EQ(SymbolIcon::pixmap("no.such.symbol", Qt::black, 16, 1.0).toImage().pixel(8, 8), 0u);
    auto card = std::unique_ptr<QWidget>(RecipeCards::basicsCard(colourRecipe()));
    // The label's object name contains the symbol's name, which ties this header to the symbol
    // drawn above.
    EXPECT_NE(card->findChild<QLabel *>(QStringLiteral("symbol:slider.horizontal.3")), nullptr);
}

} // namespace
} // namespace mirvak
