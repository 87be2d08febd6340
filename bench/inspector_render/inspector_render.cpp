// inspector_render DIR: paints the recipe cards for the colour and the monochrome fixture recipe,
// the brand mark and the loading card as it looks 0.45 s after it appeared, each into a PNG file in
// DIR, on the inspector's paper colour. For looking at by eye; run it offscreen
// (QT_QPA_PLATFORM=offscreen).
#include "inspector/DisclosureGroup.h"
#include "inspector/RecipeCards.h"
#include "inspector/RecipeColorCard.h"
#include "platform/Localization.h"
#include "recipe/ColorRecipeSettings.h"
#include "recipe/OMRecipeJPEG.h"
#include "support/FakeClock.h"
#include "support/JpegFixtureBuilder.h"
#include "ui/AppPalette.h"
#include "ui/TinvaSpectrumMark.h"
#include "viewer/TinvaLoadingView.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QVBoxLayout>

#include <cstdio>
#include <optional>

using namespace mirvak;

namespace {

constexpr int kColumnWidth = 340;

std::optional<ColorRecipeSettings> settingsOf(const test::RecipeFixture &fixture)
{
    const QByteArray bytes = test::JpegFixtureBuilder(fixture).build();
    auto recipe = OMRecipeJPEG::fromData(
        std::span(reinterpret_cast<const uint8_t *>(bytes.constData()), size_t(bytes.size())));
    if (!recipe)
        return std::nullopt;
    return ColorRecipeSettings::fromRecipe(recipe.value());
}

bool save(const QImage &image, const QDir &dir, const char *name)
{
    const QString path = dir.filePath(QString::fromLatin1(name));
    if (!image.save(path)) {
        std::fprintf(stderr, "inspector_render: cannot write %s\n", qPrintable(path));
        return false;
    }
    std::printf("%s\n", qPrintable(path));
    return true;
}

// The card on its surface in an inspector column of paper, at twice the pixels.
bool saveCard(QWidget *content, const QDir &dir, const char *name)
{
    QWidget column;
    column.setAutoFillBackground(true);
    QPalette palette = column.palette();
    palette.setColor(QPalette::Window, AppPalette::paper());
    column.setPalette(palette);
    auto *layout = new QVBoxLayout(&column);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->addWidget(RecipeCards::surface(content));
    column.setFixedWidth(kColumnWidth);
    column.show();
    column.adjustSize();
    QImage image(column.size() * 2, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    image.fill(AppPalette::paper());
    column.render(&image);
    return save(image, dir, name);
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: inspector_render DIR\n");
        return 2;
    }
    const QDir dir(QString::fromLocal8Bit(argv[1]));
    if (!dir.mkpath(QStringLiteral("."))) {
        std::fprintf(stderr, "inspector_render: cannot create %s\n", argv[1]);
        return 1;
    }
    const std::optional<ColorRecipeSettings> colour = settingsOf(test::RecipeFixture::colourRecipe());
    const std::optional<ColorRecipeSettings> mono = settingsOf(test::RecipeFixture::monochromeRecipe());
    if (!colour || !mono) {
        std::fprintf(stderr, "inspector_render: the fixture recipes do not read\n");
        return 1;
    }

    bool ok = true;
    ok &= saveCard(RecipeCards::colorCard(*colour, false), dir, "colour-card-wheel.png");
    RecipeColorCard *wave = RecipeCards::colorCard(*colour, true);
    wave->hueValueGroup()->setExpanded(true);
    ok &= saveCard(wave, dir, "colour-card-wave-grid.png");
    ok &= saveCard(RecipeCards::toneCard(*colour), dir, "colour-tone-card.png");
    QWidget *basics = RecipeCards::basicsCard(*colour);
    basics->findChild<DisclosureGroup *>()->setExpanded(true);
    ok &= saveCard(basics, dir, "colour-basics-card.png");
    ok &= saveCard(RecipeCards::colorCard(*mono, false), dir, "mono-colour-card.png");
    ok &= saveCard(RecipeCards::toneCard(*mono), dir, "mono-tone-card.png");
    QWidget *monoBasics = RecipeCards::basicsCard(*mono);
    monoBasics->findChild<DisclosureGroup *>()->setExpanded(true);
    ok &= saveCard(monoBasics, dir, "mono-basics-card.png");

    // The mark at eight times its size, on the welcome screen's ink.
    QImage mark(QSize(48, 46) * 8, QImage::Format_ARGB32_Premultiplied);
    mark.setDevicePixelRatio(8);
    mark.fill(AppPalette::ink());
    {
        QPainter painter(&mark);
        painter.translate(8, 8);
        TinvaSpectrumMark::paintMark(painter, TinvaSpectrumMark::defaultPalette());
    }
    ok &= save(mark, dir, "spectrum-mark.png");

    // The loading card 0.45 s after it appeared, on the viewer's slate, at twice the pixels.
    FakeClock clock;
    TinvaLoadingView loading(localized("正在檢查器材資料更新⋯"), clock, nullptr);
    QImage card(loading.sizeHint() * 2, QImage::Format_ARGB32_Premultiplied);
    card.setDevicePixelRatio(2);
    card.fill(AppPalette::slate());
    {
        QPainter painter(&card);
        loading.paintCard(painter, 0.45);
    }
    ok &= save(card, dir, "loading-card-0.45s.png");
    return ok ? 0 : 1;
}
