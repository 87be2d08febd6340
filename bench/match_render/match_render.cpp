// match_render DIR: paints the match card into PNG files in DIR, at twice the pixels, on the
// inspector's paper colour: one file per line of the card's state table (loading, not loaded with
// the failure text, settings without a fingerprint, one match, no match), the one-match card once
// the launch's download has failed, and one with three matches and the method note open, without
// and with the other-matches menu open below its button. For looking at
// by eye; run it offscreen (QT_QPA_PLATFORM=offscreen). The catalogue's cache file is written to a
// temporary folder; its downloads go to a closed loopback port and fail at once.
#include "inspector/CardButton.h"
#include "inspector/DisclosureGroup.h"
#include "inspector/RecipeMatchView.h"
#include "recipe/PublicRecipeCatalog.h"
#include "recipe/SettingsFingerprint.h"
#include "ui/AppPalette.h"

#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QEventLoop>
#include <QFile>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMenu>
#include <QPainter>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include <cstdio>
#include <memory>

using namespace mirvak;

namespace {

constexpr int kColumnWidth = 340;
const QUrl kClosedService(QStringLiteral("http://127.0.0.1:9"));

ColorRecipeSettings colour(int64_t lastHue = -1)
{
    ColorRecipeSettings settings;
    for (int64_t i = 0; i < 12; ++i)
        settings.colors.push_back({i, i == 0 ? 2 : i == 11 ? lastHue : 0});
    settings.tone = {1, -1, 0};
    settings.contrast = 0;
    settings.sharpness = 1;
    settings.shading = 2;
    settings.whiteBalance = ColorRecipeSettings::WB{2, 5300, {0, 0}};
    return settings;
}

PublicRecipe entry(const QString &id, const QString &title, const QString &author, int64_t revision,
                   const ColorRecipeSettings &settings)
{
    PublicRecipe recipe;
    recipe.id = id;
    recipe.title = title;
    PublicRecipe::Source source;
    source.sourceId = id;
    source.versionId = QStringLiteral("v") + QString::number(revision);
    source.revision = revision;
    source.author.name = author;
    source.settingsFingerprint = {QStringLiteral("om-profile-settings-raw-v1"), QStringLiteral("sha256"),
                                  QStringLiteral("validated-profile-settings"), QStringLiteral("available"),
                                  fingerprintDigest(settings)};
    recipe.source = source;
    recipe.settings = settings;
    return recipe;
}

void waitFor(PublicRecipeCatalog &catalog)
{
    QEventLoop loop;
    QObject::connect(&catalog, &PublicRecipeCatalog::cacheLoaded, &loop, &QEventLoop::quit);
    QObject::connect(&catalog, &PublicRecipeCatalog::loadingChanged, &loop, &QEventLoop::quit);
    while (catalog.cacheLoading() || catalog.loading())
        loop.exec();
}

std::unique_ptr<PublicRecipeCatalog> catalogue(const QTemporaryDir &dir, const QList<PublicRecipe> &recipes)
{
    const QString path = dir.filePath(QStringLiteral("PublicRecipes-v1.json"));
    QFile::remove(path);
    if (!recipes.isEmpty()) {
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write(QJsonDocument(
                           QJsonObject{{"updatedAt", 100.0}, {"recipes", PublicRecipe::listToJson(recipes)}})
                           .toJson(QJsonDocument::Compact));
    }
    auto catalog = std::make_unique<PublicRecipeCatalog>(kClosedService, path);
    waitFor(*catalog);
    return catalog;
}

bool save(RecipeMatchView &card, const QDir &dir, const char *name, bool openMenu = false)
{
    QWidget column;
    column.setAutoFillBackground(true);
    QPalette palette = column.palette();
    palette.setColor(QPalette::Window, AppPalette::paper());
    column.setPalette(palette);
    auto *layout = new QVBoxLayout(&column);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->addWidget(&card);
    column.setFixedWidth(kColumnWidth);
    column.show();
    // Lay out what showing changed (the content is rebuilt when the download starts), without
    // running the event loop, which would let the download end.
    for (int pass = 0; pass < 3; ++pass)
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    column.adjustSize();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);

    QSize size = column.size();
    QPoint menuAt;
    QImage menuImage;
    if (openMenu && card.otherMatchesButton() && card.otherMatchesMenu()) {
        CardButton *button = card.otherMatchesButton();
        menuAt = button->mapTo(&column, QPoint(0, button->height() + 2));
        card.otherMatchesMenu()->popup(button->mapToGlobal(QPoint(0, button->height() + 2)));
        menuImage = card.otherMatchesMenu()->grab().toImage();
        card.otherMatchesMenu()->hide();
        size = size.expandedTo(QSize(menuAt.x() + menuImage.width() / int(menuImage.devicePixelRatio()),
                                     menuAt.y() + menuImage.height() / int(menuImage.devicePixelRatio())) +
                               QSize(12, 12));
    }
    QImage image(size * 2, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    image.fill(AppPalette::paper());
    column.render(&image);
    if (!menuImage.isNull()) {
        QPainter painter(&image);
        painter.drawImage(menuAt, menuImage);
    }
    layout->removeWidget(&card);
    card.setParent(nullptr);

    const QString path = dir.filePath(QString::fromLatin1(name));
    if (!image.save(path)) {
        std::fprintf(stderr, "match_render: cannot write %s\n", qPrintable(path));
        return false;
    }
    std::printf("%s\n", qPrintable(path));
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: match_render DIR\n");
        return 2;
    }
    const QDir dir(QString::fromLocal8Bit(argv[1]));
    QTemporaryDir temporary;
    bool ok = temporary.isValid();

    const QList<PublicRecipe> three{
        entry(QStringLiteral("kodachrome"), QStringLiteral("Kodachrome Summer"), QStringLiteral("Mei Lin"), 3,
              colour()),
        entry(QStringLiteral("harbour"), QStringLiteral("Harbour Light & Rain"), QStringLiteral("Jonas"), 1,
              colour()),
        entry(QStringLiteral("teal"), QStringLiteral("Quiet Teal"), QStringLiteral("A. Sato"), 12, colour())};

    {
        // Never loaded: the shown card starts the download, which fails at once.
        auto catalog = catalogue(temporary, {});
        RecipeMatchView card(colour(), catalog.get());
        card.show(); // starts the automatic download
        ok = save(card, dir, "match-1-loading.png") && ok;
        waitFor(*catalog);
        ok = save(card, dir, "match-2-not-loaded-error.png") && ok;
    }
    {
        auto catalog = catalogue(temporary, three.mid(0, 1));
        ColorRecipeSettings mono;
        mono.monochrome = ColorRecipeSettings::Mono{2, 1, 0, std::nullopt};
        mono.tone = {0, 0, 0};
        mono.contrast = mono.sharpness = mono.shading = 0;
        RecipeMatchView incomplete(mono, catalog.get());
        ok = save(incomplete, dir, "match-3-incomplete.png") && ok;
        RecipeMatchView one(colour(), catalog.get());
        ok = save(one, dir, "match-4-one-match.png") && ok;
        RecipeMatchView none(colour(4), catalog.get());
        ok = save(none, dir, "match-5-no-match.png") && ok;
        // The launch's download has failed meanwhile: the cached list stays, with the failure text
        // under it and the refresh button enabled again.
        waitFor(*catalog);
        ok = save(one, dir, "match-4b-one-match-after-failed-refresh.png") && ok;
    }
    {
        auto catalog = catalogue(temporary, three);
        RecipeMatchView card(colour(), catalog.get());
        card.selectIdentity(three.at(1).matchIdentity());
        card.methodNote()->setExpanded(true);
        ok = save(card, dir, "match-6-three-matches-note-open.png") && ok;
        ok = save(card, dir, "match-7-three-matches-menu.png", true) && ok;
    }
    return ok ? 0 : 1;
}
