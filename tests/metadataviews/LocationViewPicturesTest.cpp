// Renders the equipment tab and the location sheet with map tiles served on loopback, and checks
// that the tiles, the pin and the centre marker are on screen. With MIRVAK_SCREENSHOT_DIR set, the
// pictures are also saved there as PNG files for a person to look at.

#include "LocationViewFixture.h"
#include "metadata/PhotoFacts.h"
#include "metadataviews/PhotoEquipmentView.h"
#include "metadataviews/PhotoLocationView.h"
#include "metadataviews/TileMapView.h"

#include "metadata/EquipmentBlueprints.h"

#include <QDir>
#include <QPushButton>
#include <QSignalSpy>
#include <QVBoxLayout>

namespace mirvak {
namespace {

using test::LocationViewFixture;

// Must equal the default ground of mapTilePng(), because the tests count exact matches; PNG is
// lossless, so the colour survives the trip through the tile server.
const QColor kGround(236, 229, 214);
// Differs from kGround, so the column's background is never counted as a drawn tile.
const QColor kPaper(225, 232, 237);

// Looks at every second pixel in both directions, about a quarter of the area: 200 by 200 pixels
// give 10000 samples. The thresholds in the tests are therefore samples, not pixels. QRect's right
// and bottom are inclusive, hence the <=.
int countColour(const QImage &image, const QRect &area, const std::function<bool(QColor)> &matches)
{
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); y += 2)
        for (int x = area.left(); x <= area.right(); x += 2)
            count += matches(image.pixelColor(x, y)) ? 1 : 0;
    return count;
}

// The tile's own colours fail this test: ground, white roads and the blue line all have green
// above 200, so red found on the map comes from something drawn over the tiles.
bool isRed(QColor colour)
{
    return colour.red() > 200 && colour.green() < 80 && colour.blue() < 80;
}

class LocationViewPicturesTest : public LocationViewFixture
{
protected:
    void save(const QImage &image, const QString &name)
    {
        const QString folderPath = qEnvironmentVariable("MIRVAK_SCREENSHOT_DIR");
        if (folderPath.isEmpty())
            return;
        QDir().mkpath(folderPath);
        EXPECT_TRUE(image.save(QDir(folderPath).filePath(name)));
    }

    // Runs the event loop until the map is on screen and every tile it shows has arrived.
    static bool tilesArrived(TileMapView *map, MapTileService &tiles)
    {
        return test::spinUntil([&] {
            // all_of is true for an empty list, so a map that is hidden or has no width yet must
            // be turned away first.
            if (!map->isVisible() || map->width() == 0)
                return false;
            // Asked again on each poll, because layout can change which tiles are visible while
            // the loop runs.
            const QList<TileKey> visible = map->visibleTiles();
            return std::all_of(visible.cbegin(), visible.cend(),
                               [&](const TileKey &key) { return !tiles.tile(key).isNull(); });
        });
    }
};

TEST_F(LocationViewPicturesTest, EquipmentTabOfAPhotoWithGps)
{
    // Declared before the column, so it outlives the tab that is given a reference to it. The
    // catalogue address is on the local machine.
    EquipmentBlueprints blueprints(folder.filePath(QStringLiteral("Equipment-v1")),
                                   QUrl(QStringLiteral("http://127.0.0.1:9/equipment/v1/catalog.json")));
    // Filled by hand, since the photo written below carries a GPS position but none of these
    // values; its real size is 64 by 48.
    PhotoEquipment equipment;
    equipment.camera = QStringLiteral("OM-1");
    equipment.lens = QStringLiteral("OLYMPUS M.17mm F1.2");
    equipment.aperture = 2.8;
    equipment.exposure = 0.004;
    equipment.iso = 200;
    equipment.focalLength = 25;
    equipment.captureDate = QStringLiteral("2024:05:01 12:34:56");
    equipment.width = 5184;
    equipment.height = 3888;
    equipment.exposureBias = 0.67;
    const QString path = writeJpegWithGps(QStringLiteral("macau.jpg"), 22.1987, 113.5439);

    QWidget column;
    column.setAutoFillBackground(true);
    QPalette palette = column.palette();
    palette.setColor(QPalette::Window, kPaper);
    column.setPalette(palette);
    auto *layout = new QVBoxLayout(&column);
    layout->setContentsMargins(16, 16, 16, 16);
    const PhotoFacts facts = PhotoFacts::read(QUrl::fromLocalFile(path));
    auto *tab =
        new PhotoEquipmentView(equipment, path, facts.isLocalJPEG, facts.location, blueprints, *sheets);
    layout->addWidget(tab);
    column.resize(340, 900);
    column.show();
    // Found by object name, so renaming the map widget breaks this lookup.
    auto *map = tab->findChild<TileMapView *>(QStringLiteral("locationMap"));
    ASSERT_NE(map, nullptr);
    ASSERT_TRUE(tilesArrived(map, *tiles));
    const QImage picture = column.grab().toImage();
    save(picture, QStringLiteral("equipment-tab-with-gps.png"));

    // Widget coordinates are logical while the grabbed image is in device pixels: at a ratio of 2,
    // the point (16, 100) becomes (32, 200).
    const QRect mapArea(map->mapTo(&column, QPoint(0, 0)) * picture.devicePixelRatio(),
                        map->size() * picture.devicePixelRatio());
    EXPECT_GT(countColour(picture, mapArea, [](QColor c) { return c == kGround; }), 500);
    EXPECT_GT(countColour(picture, mapArea, isRed), 20); // the pin
}

TEST_F(LocationViewPicturesTest, SheetWithoutGpsThenDraggedThenWritten)
{
    const QString path = writeJpeg(QStringLiteral("no-gps.jpg"));
    QWidget host;
    host.resize(760, 680);
    host.show();
    PhotoLocationView *sheet = sheets->open(path, &host);
    // Attached before the event loop runs again, so a signal sent from the loop is not missed.
    QSignalSpy read(sheet, &PhotoLocationView::photoPositionRead);
    ASSERT_TRUE(test::waitForCount(read, 1));
    ASSERT_TRUE(tilesArrived(sheet->map(), *tiles));
    const QImage before = sheet->grab().toImage();
    save(before, QStringLiteral("sheet-without-gps.png"));
    const QRect mapArea(sheet->map()->mapTo(sheet, QPoint(0, 0)) * before.devicePixelRatio(),
                        sheet->map()->size() * before.devicePixelRatio());
    EXPECT_GT(countColour(before, mapArea, [](QColor c) { return c == kGround; }), 2000);
    EXPECT_GT(countColour(before, mapArea, isRed), 50); // the centre marker
    // Without a stored position there is nothing to write until the user moves the map; the drag
    // below enables the button.
    EXPECT_FALSE(sheet->writeButton()->isEnabled());

    sheet->map()->dragBy(QPoint(-180, 90));
    ASSERT_TRUE(tilesArrived(sheet->map(), *tiles));
    const QImage dragged = sheet->grab().toImage();
    save(dragged, QStringLiteral("sheet-after-drag.png"));
    EXPECT_TRUE(sheet->writeButton()->isEnabled());
    EXPECT_NE(dragged, before);

    // Must exist before the click, or a quick finish could go unrecorded.
    QSignalSpy finished(sheet, &PhotoLocationView::writeFinished);
    sheet->writeButton()->click();
    // Grabbed before the test runs the event loop again, to catch the sheet while the write is
    // under way.
    const QImage writing = sheet->grab().toImage();
    save(writing, QStringLiteral("sheet-while-writing.png"));
    ASSERT_TRUE(test::waitForCount(finished, 1));
    // The signal's first argument tells whether the write succeeded.
    EXPECT_TRUE(finished.first().at(0).toBool());

    // After the write: the sheet is gone and a tab for the file shows the new position.
    EquipmentBlueprints blueprints(folder.filePath(QStringLiteral("Equipment-v1")),
                                   QUrl(QStringLiteral("http://127.0.0.1:9/equipment/v1/catalog.json")));
    QWidget column;
    column.setAutoFillBackground(true);
    QPalette palette = column.palette();
    palette.setColor(QPalette::Window, kPaper);
    column.setPalette(palette);
    auto *layout = new QVBoxLayout(&column);
    // Reads the file afresh, so the tab's position comes from what was written to disk and not
    // from the sheet.
    const PhotoFacts written = PhotoFacts::read(QUrl::fromLocalFile(path));
    auto *tab = new PhotoEquipmentView(PhotoEquipment{}, path, written.isLocalJPEG, written.location,
                                       blueprints, *sheets);
    layout->addWidget(tab);
    column.resize(340, 720);
    column.show();
    ASSERT_TRUE(tab->location());
    auto *map = tab->findChild<TileMapView *>(QStringLiteral("locationMap"));
    ASSERT_NE(map, nullptr);
    ASSERT_TRUE(tilesArrived(map, *tiles));
    save(column.grab().toImage(), QStringLiteral("equipment-tab-after-write.png"));
}

} // namespace
} // namespace mirvak
