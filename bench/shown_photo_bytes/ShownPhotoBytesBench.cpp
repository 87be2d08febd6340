// How many bytes of the shown photo's file a viewer window reads to show it with its column.
//
// A real viewer window (controller, folder source, decode, window content, recipe inspector with
// the equipment catalogue) under the platform the run is given (offscreen by default) opens one
// camera-like 24-megapixel JPEG carrying a colour recipe, a camera model and a capture date in its
// Exif block. From the open until the column is in and shows the recipe cards and the photo has
// its equipment record and caption date, every byte the program's file readers read is counted by
// the readers themselves (OpenedFile, under the decode's whole-file read, the recipe's head read
// and exiv2's on-demand read; nothing is mapped, which would hide reads). The figure is that count
// over the file's size: one decode plus the headers. The window has no thumbnail cache, so the
// filmstrip reads nothing. Goal: at most 1.3.
#include "app/window/ViewerWindow.h"
#include "app/window/ViewerWindowController.h"
#include "common/CameraLikePhotos.h"
#include "common/EventLoop.h"
#include "images/AppPreferences.h"
#include "images/ImageDocument.h"
#include "inspector/RecipeColorCard.h"
#include "inspector/RecipeInspector.h"
#include "metadata/EquipmentBlueprints.h"
#include "metadata/ExifPropertyReader.h"
#include "metadata/PhotoLocationNotifier.h"
#include "metadataviews/PhotoLocationSheets.h"
#include "platform/DefaultsStore.h"
#include "platform/MapTileService.h"
#include "platform/OpenedFile.h"
#include "platform/SystemClock.h"
#include "support/JpegFixtureBuilder.h"
#include "viewer/ImageStage.h"
#include "viewer/ImageViewerView.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <chrono>
#include <cstdio>

using namespace mirvak;
using namespace std::chrono_literals;

namespace {

using mirvak::bench::runEventLoopUntil;

} // namespace

int main(int argc, char **argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ExifPropertyReader::initialize();

    QTemporaryDir work;
    const QString path = work.filePath(QStringLiteral("P5010001.JPG"));
    {
        test::JpegFixtureBuilder jpeg(test::RecipeFixture::colourRecipe());
        jpeg.setImage(bench::cameraLikeJpeg());
        jpeg.ifd0().set(test::TiffIfd::Entry::ascii(0x0110, "OM-1"));
        jpeg.exifIfd().set(test::TiffIfd::Entry::ascii(0x9003, "2024:05:01 12:34:56"));
        if (!jpeg.writeTo(path)) {
            std::fprintf(stderr, "bench_shown_photo_bytes: cannot write the photo\n");
            return 1;
        }
    }
    const qint64 fileSize = QFile(path).size();

    DefaultsStore defaults(work.filePath(QStringLiteral("settings.json")));
    AppPreferences preferences(&defaults);
    EquipmentBlueprints equipment(work.filePath(QStringLiteral("Equipment-v1")), QUrl());
    SystemClock clock;
    PhotoLocationNotifier notifier;
    MapTileService tiles(nullptr, QString(), clock);
    PhotoLocationSheets sheets(notifier, tiles, clock, {});

    ViewerWindowController::Dependencies dependencies;
    dependencies.preferences = &preferences;
    dependencies.equipmentCatalogue = &equipment;
    dependencies.locationNotifier = &notifier;
    dependencies.makeInspectorColumn = [&](ImageDocument *document) {
        RecipeInspector::Services services;
        services.equipmentCatalogue = &equipment;
        services.locationSheets = &sheets;
        return new RecipeInspector(document, std::move(services));
    };
    ViewerWindowController controller(std::move(dependencies));
    controller.window()->resize(1200, 820);
    controller.window()->show();
    auto *inspector = qobject_cast<RecipeInspector *>(controller.contentView()->inspectorColumn());
    runEventLoopUntil([] { return false; }, 200ms); // the window settles

    const qint64 before = OpenedFile::processBytesRead();
    controller.open(QUrl::fromLocalFile(path));
    const bool shown = runEventLoopUntil([&] {
        return inspector && inspector->isVisible() &&
               inspector->content() == RecipeInspector::Content::details && inspector->tabContent() &&
               inspector->tabContent()->findChild<RecipeColorCard *>() && inspector->equipment() &&
               controller.contentView()->imageStage()->captionDate();
    });
    const qint64 read = OpenedFile::processBytesRead() - before;
    controller.tearDown();
    if (!shown) {
        std::fprintf(stderr, "bench_shown_photo_bytes: the column never showed the photo's details\n");
        return 1;
    }
    std::printf("# file %lld bytes, read %lld bytes until the column showed its recipe and equipment\n",
                qlonglong(fileSize), qlonglong(read));
    std::printf("BENCH viewer_shown_photo_bytes_read value=%.3f goal=<=1.3\n",
                double(read) / double(fileSize));
    return 0;
}
