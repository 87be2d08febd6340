// inspector_panel_render DIR: shows the inspector panel for two generated photos, one with a colour
// recipe and one with a monochrome recipe (each with camera, lens and exposure data), and writes
// both tabs of each into PNG files in DIR at twice the pixels. The recipe catalogue is served on
// loopback and lists the colour recipe, so its match card shows a match. Also the panel before any
// photo and for a PNG (no recipe), and the two reading states. The application runs with a dark
// palette, as under a dark desktop theme, which the panel must not show. For looking at by eye;
// run it offscreen (QT_QPA_PLATFORM=offscreen).
#include "support/AwaitTask.h"
#include "support/Deferred.h"
#include "support/ImageFixtures.h"
#include "support/JpegFixtureBuilder.h"
#include "support/LoopbackHttpResponder.h"

#include "images/ImageDocument.h"
#include "inspector/RecipeInspector.h"
#include "metadata/EquipmentBlueprints.h"
#include "metadata/ExifPropertyReader.h"
#include "metadata/PhotoFacts.h"
#include "metadata/PhotoLocationNotifier.h"
#include "metadataviews/PhotoEquipmentView.h"
#include "metadataviews/PhotoLocationSheets.h"
#include "platform/MapTileService.h"
#include "platform/SystemClock.h"
#include "recipe/ColorRecipeSettings.h"
#include "recipe/PublicRecipe.h"
#include "recipe/PublicRecipeCatalog.h"
#include "recipe/SettingsFingerprint.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QTimer>

#include <atomic>

#include <cstdio>
#include <functional>

using namespace mirvak;

namespace {

constexpr int kColumnWidth = 340;
constexpr int kColumnHeight = 1500;
constexpr int kStateHeight = 260;

// A photo of a landscape-like gradient with the recipe in its maker note and shooting data in its
// Exif block.
bool writePhoto(const QString &path, const test::RecipeFixture &recipe, const QByteArray &model,
                const QByteArray &lens)
{
    QImage pixels(1200, 900, QImage::Format_RGB32);
    for (int y = 0; y < pixels.height(); ++y)
        for (int x = 0; x < pixels.width(); ++x)
            pixels.setPixel(x, y, qRgb(40 + x * 160 / 1200, 90 + y * 100 / 900, 160));
    test::JpegFixtureBuilder builder(recipe);
    builder.setImage(test::encodeJpeg(pixels));
    using Entry = test::TiffIfd::Entry;
    builder.ifd0().set(Entry::ascii(0x0110, model));
    test::TiffIfd &exif = builder.exifIfd();
    exif.set(Entry::rational(0x829A, 1, 250));                     // ExposureTime
    exif.set(Entry::rational(0x829D, 28, 10));                     // FNumber
    exif.set(Entry::shorts(0x8827, {200}));                        // ISO
    exif.set(Entry::ascii(0x9003, "2024:05:01 12:34:56"));         // DateTimeOriginal
    exif.set(Entry::numeric(0x9204, test::tiffSRational, {2, 3})); // ExposureBiasValue
    exif.set(Entry::rational(0x920A, 25, 1));                      // FocalLength
    exif.set(Entry::ascii(0xA434, lens));                          // LensModel
    return builder.writeTo(path);
}

// Waits, running the event loop, until `done` holds or 20 s have passed.
bool waitUntil(const std::function<bool()> &done)
{
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    QTimer::singleShot(20'000, &loop, &QEventLoop::quit);
    poll.start(10);
    if (!done())
        loop.exec();
    return done();
}

// Opens the file in the document and decodes it, as a window would; `whileDecoding` runs while
// the decode is still under way.
void open(ImageDocument &document, const QString &path, const std::function<void()> &whileDecoding = {})
{
    test::Deferred<std::optional<ImageReference>> resolver;
    test::Deferred<ImageResult> loader;
    auto task = document.open(
        false, ImageDecodeMode::standard, [resolver] { return resolver.wait(); }, {},
        [loader](ImageReference, ImageDecodeMode) { return loader.wait(); });
    resolver.resolve(ImageReference::file(path));
    if (whileDecoding) {
        waitUntil([&] { return !document.isResolvingImage(); });
        whileDecoding();
    }
    loader.resolve(ImageResult(DecodedImage::prepare(QImage(path))));
    test::awaitTask(std::move(task));
}

bool save(QWidget &widget, const QDir &dir, const QString &name)
{
    QImage image(widget.size() * 2, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    image.fill(Qt::transparent);
    widget.render(&image);
    const QString path = dir.filePath(name);
    if (!image.save(path)) {
        std::fprintf(stderr, "inspector_panel_render: cannot write %s\n", qPrintable(path));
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
        std::fprintf(stderr, "usage: inspector_panel_render DIR\n");
        return 2;
    }
    const QDir dir(QString::fromLocal8Bit(argv[1]));
    QTemporaryDir work;
    if (!dir.mkpath(QStringLiteral(".")) || !work.isValid()) {
        std::fprintf(stderr, "inspector_panel_render: cannot create the folders\n");
        return 1;
    }
    ExifPropertyReader::initialize();
    // A dark desktop theme: the panel must not show it.
    QPalette dark(QColor(45, 45, 48), QColor(30, 30, 32));
    dark.setColor(QPalette::WindowText, QColor(235, 235, 235));
    dark.setColor(QPalette::Text, QColor(235, 235, 235));
    dark.setColor(QPalette::ButtonText, QColor(235, 235, 235));
    dark.setColor(QPalette::Base, QColor(20, 20, 22));
    QApplication::setPalette(dark);

    const QString colourPhoto = work.filePath(QStringLiteral("P5010001.JPG"));
    const QString monoPhoto = work.filePath(QStringLiteral("P5010002.JPG"));
    // The colour photo's body and lens are in the built-in equipment catalogue; the monochrome
    // photo's lens is not (its row shows the placeholder symbol).
    if (!writePhoto(colourPhoto, test::RecipeFixture::colourRecipe(), "OM-1", "OLYMPUS M.12-45mm F4.0") ||
        !writePhoto(monoPhoto, test::RecipeFixture::monochromeRecipe(), "E-M5MarkIII",
                    "OLYMPUS M.25mm F1.8")) {
        std::fprintf(stderr, "inspector_panel_render: cannot write the photos\n");
        return 1;
    }

    // The catalogue lists the colour recipe under a title of its own.
    const RecipeReadResult colour = RecipeReadResult::fromFile(QUrl::fromLocalFile(colourPhoto));
    if (!colour.settings) {
        std::fprintf(stderr, "inspector_panel_render: the colour photo has no recipe\n");
        return 1;
    }
    PublicRecipe entry;
    entry.id = QStringLiteral("r1");
    entry.title = QStringLiteral("Harbour Morning");
    PublicRecipe::Source source;
    source.sourceId = QStringLiteral("src-r1");
    source.versionId = QStringLiteral("v3");
    source.revision = 3;
    source.author.name = QStringLiteral("Mei");
    source.settingsFingerprint.schemaVersion = QStringLiteral("om-profile-settings-raw-v1");
    source.settingsFingerprint.algorithm = QStringLiteral("sha256");
    source.settingsFingerprint.scope = QStringLiteral("validated-profile-settings");
    source.settingsFingerprint.status = QStringLiteral("available");
    source.settingsFingerprint.digest = fingerprintDigest(*colour.settings);
    entry.source = source;
    entry.settings = colour.settings;
    test::LoopbackHttpResponder server;
    if (!server.listen()) {
        std::fprintf(stderr, "inspector_panel_render: cannot listen on loopback\n");
        return 1;
    }
    const QJsonObject page{{QStringLiteral("items"), PublicRecipe::listToJson({entry})}};
    server.setFallback(
        test::LoopbackHttpResponder::Response::json(QJsonDocument(page).toJson(QJsonDocument::Compact)));
    PublicRecipeCatalog catalog(server.baseUrl(), work.filePath(QStringLiteral("PublicRecipes-v1.json")));

    ImageDocument document;
    RecipeInspector::Services services;
    services.recipeCatalog = &catalog;
    // The equipment view's needs: the built-in equipment catalogue (an empty snapshot folder, no
    // refresh), and the location sheets over map tiles that the photos, which have no position,
    // never ask for.
    EquipmentBlueprints blueprints(work.filePath(QStringLiteral("Equipment-v1")), QUrl());
    SystemClock clock;
    PhotoLocationNotifier notifier;
    MapTileService tiles(nullptr, QString(), clock);
    PhotoLocationSheets sheets(notifier, tiles, clock, {});
    services.equipmentCatalogue = &blueprints;
    services.locationSheets = &sheets;
    RecipeInspector inspector(&document, services);
    inspector.resize(kColumnWidth, kColumnHeight);
    inspector.show();

    bool ok = true;
    // Before any photo: the prompt.
    inspector.resize(kColumnWidth, kStateHeight);
    ok &= save(inspector, dir, QStringLiteral("no-photo.png"));
    // A PNG: no recipe, the reader's message.
    const QString png = work.filePath(QStringLiteral("plain.png"));
    QImage(QSize(320, 240), QImage::Format_RGB32).save(png);
    // The window hands the panel the photo's facts once it has read them: until then, the reading
    // state.
    open(document, png, [&] { ok &= save(inspector, dir, QStringLiteral("reading-photo.png")); });
    ok &= save(inspector, dir, QStringLiteral("reading-recipe.png"));
    inspector.showFacts(PhotoFacts::read(QUrl::fromLocalFile(png)));
    if (!waitUntil([&] { return inspector.content() == RecipeInspector::Content::details; })) {
        std::fprintf(stderr, "inspector_panel_render: no details for %s\n", qPrintable(png));
        return 1;
    }
    ok &= save(inspector, dir, QStringLiteral("png-recipe-tab.png"));
    inspector.resize(kColumnWidth, kColumnHeight);

    for (const auto &[path, name] :
         {std::pair{colourPhoto, QStringLiteral("colour")}, std::pair{monoPhoto, QStringLiteral("mono")}}) {
        open(document, path);
        inspector.showFacts(PhotoFacts::read(QUrl::fromLocalFile(path)));
        if (!waitUntil([&] { return inspector.content() == RecipeInspector::Content::details; })) {
            std::fprintf(stderr, "inspector_panel_render: no details for %s\n", qPrintable(path));
            return 1;
        }
        inspector.selectTab(RecipeInspector::Tab::recipe);
        // The match card's first download has ended.
        waitUntil([&] { return catalog.attempted() && !catalog.loading(); });
        ok &= save(inspector, dir, name + QStringLiteral("-recipe-tab.png"));
        inspector.selectTab(RecipeInspector::Tab::equipment);
        ok &= save(inspector, dir, name + QStringLiteral("-equipment-tab.png"));
    }
    return ok ? 0 : 1;
}
