/*
 * Builds the equipment tab on small generated photos and checks what it shows by looking up its
 * child widgets by object name and text. The fixture's tabFor is the usual way in: the photo's
 * kind and position come from the file on disk, while the exposure, camera and lens values are
 * handed in as a struct, so a plain PNG can stand under any equipment. The tab shares the sheets
 * and the notifier with the base fixture, and the last test follows that path from the location
 * button, through the sheet, to the posted change and the rewritten file.
 */
#include "metadataviews/PhotoEquipmentView.h"

#include "LocationViewFixture.h"
#include "metadata/EquipmentBlueprints.h"
#include "metadata/PhotoFacts.h"
#include "metadata/PhotoLocationNotifier.h"
#include "metadataviews/PhotoLocationView.h"
#include "metadataviews/TileMapView.h"
#include "resources/BundledResources.h"
#include "support/DigitWidths.h"

#include <QAccessible>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>

namespace mirvak {
namespace {

using test::LocationViewFixture;

// A loopback address keeps any catalogue request on this machine, so no result here depends on an
// outside server.
const QUrl kNowhere(QStringLiteral("http://127.0.0.1:9/equipment/v1/catalog.json"));

// Adds the equipment catalogue to the base fixture, which supplies the folder, the photo writers,
// the location sheets and the notifier.
class PhotoEquipmentViewTest : public LocationViewFixture
{
protected:
    void SetUp() override
    {
        // The base set-up comes first because the catalogue's path below is made from the base
        // fixture's folder.
        LocationViewFixture::SetUp();
        blueprints =
            std::make_unique<EquipmentBlueprints>(folder.filePath(QStringLiteral("Equipment-v1")), kNowhere);
    }

    // A tab for the photo, shown, with the photo's kind and position as the window reads them.
    std::unique_ptr<PhotoEquipmentView> tabFor(const QString &path, PhotoEquipment equipment = {})
    {
        // The facts are taken from the file as it is now, so the photo must be written before this
        // call. A later write to the file does not reach the tab by itself.
        const PhotoFacts facts = PhotoFacts::read(QUrl::fromLocalFile(path));
        // The catalogue and the sheets are passed by dereferencing fixture members, so SetUp must
        // have run. Tests hold the returned tab in a local variable, which ends before the fixture
        // and so before both of these.
        auto tab = std::make_unique<PhotoEquipmentView>(equipment, path, facts.isLocalJPEG, facts.location,
                                                        *blueprints, *sheets);
        tab->resize(320, 900);
        tab->show();
        return tab;
    }

    // Gathers the text of labels at any depth, then of buttons. Labels without text, such as those
    // holding only a picture, are skipped. The result is meant for contains(), which matches whole
    // strings, so a trailing space in an expected text counts.
    static QStringList texts(const QWidget *root)
    {
        QStringList all;
        for (const QLabel *label : root->findChildren<QLabel *>())
            if (!label->text().isEmpty())
                all.append(label->text());
        for (const QPushButton *button : root->findChildren<QPushButton *>())
            all.append(button->text());
        return all;
    }

    // Keeps the order in which findChildren returns the labels, so comparing with a full list
    // checks the order and number of cells as well as their text. Unlike texts(), it keeps empty
    // labels, which would show up as a mismatch.
    static QStringList valuesNamed(const QWidget *root, const QString &name)
    {
        QStringList values;
        for (const QLabel *label : root->findChildren<QLabel *>(name))
            values.append(label->text());
        return values;
    }

    // GoogleTest makes a new fixture object for each test, so no catalogue state carries over from
    // one test to the next.
    std::unique_ptr<EquipmentBlueprints> blueprints;
};

TEST_F(PhotoEquipmentViewTest, ExposureCellsFollowTheNumberRules)
{
    PhotoEquipment equipment;
    // 1 / 0.004 = 250, hence the "1/250 s" expected below.
    equipment.exposure = 0.004;
    equipment.aperture = 2.8;
    equipment.iso = 200;
    equipment.focalLength = 25;
    const auto tab = tabFor(writePng(QStringLiteral("exposure.png")), equipment);
    // The expected order is aperture, time, ISO, focal length, which is not the order in which the
    // fields are set above.
    EXPECT_EQ(valuesNamed(tab.get(), QStringLiteral("exposureValue")),
              (QStringList{QStringLiteral("ƒ/2.8"), QStringLiteral("1/250 s"), QStringLiteral("200"),
                           QStringLiteral("25 mm")}));
    EXPECT_TRUE(texts(tab.get()).contains(QStringLiteral("曝光設定")));
}

TEST_F(PhotoEquipmentViewTest, ExposureCellsDrawTabularDigitsUnderAProportionalDesktopFont)
{
    QFont handwriting(BundledResources::displayFontFamily());
    handwriting.setPixelSize(13);
    // A precondition for the test: the font's digits must differ in width. With a font whose
    // digits are already equal, the check at the end would pass without proving anything.
    ASSERT_GT(test::digitAdvances(handwriting).size(), 1);
    // The scope has to start before the tab is made, so that the cells are built under the
    // proportional font, and it lasts until the test ends.
    const test::ApplicationFontScope scope(handwriting);
    PhotoEquipment equipment;
    equipment.exposure = 0.004;
    equipment.aperture = 2.8;
    equipment.iso = 200;
    equipment.focalLength = 25;
    const auto tab = tabFor(writePng(QStringLiteral("exposure.png")), equipment);
    const QList<QLabel *> values = tab->findChildren<QLabel *>(QStringLiteral("exposureValue"));
    // Without this count an empty list would pass the loop below unnoticed.
    ASSERT_EQ(values.size(), 4);
    // One distinct advance means that all digits of the cell's own font are equally wide.
    for (const QLabel *value : values)
        EXPECT_EQ(test::digitAdvances(value->font()).size(), 1) << value->text().toStdString();
}

TEST_F(PhotoEquipmentViewTest, TheExposureCardShowsOnlyWithAnExposureValue)
{
    const auto none = tabFor(writePng(QStringLiteral("none.png")));
    EXPECT_EQ(none->findChild<QWidget *>(QStringLiteral("exposureCard")), nullptr);
    PhotoEquipment zeroTime;
    // Zero is a value that is present, unlike the unset field in the first case. The card
    // therefore appears, but a time of 0 has no reciprocal to print and gives no cell.
    zeroTime.exposure = 0;
    const auto zero = tabFor(writePng(QStringLiteral("zero.png")), zeroTime);
    // Asserted, not just expected, because an absent card would also have no cells and the next
    // check would then say nothing.
    ASSERT_NE(zero->findChild<QWidget *>(QStringLiteral("exposureCard")), nullptr);
    EXPECT_TRUE(valuesNamed(zero.get(), QStringLiteral("exposureValue")).isEmpty());
}

TEST_F(PhotoEquipmentViewTest, InformationRowsAndTheNoExifNote)
{
    PhotoEquipment full;
    full.captureDate = QStringLiteral("2024:05:01 12:34:56");
    full.width = 5184;
    full.height = 3888;
    full.exposureBias = 0.67;
    const auto tab = tabFor(writePng(QStringLiteral("info.png")), full);
    // Only the colons of the date part become hyphens, those of the time stay. The bias is rounded
    // to one decimal and carries its sign: 0.67 becomes "+0.7 EV".
    EXPECT_EQ(valuesNamed(tab.get(), QStringLiteral("informationValue")),
              (QStringList{QStringLiteral("2024-05-01 12:34:56"), QStringLiteral("5184 × 3888 px"),
                           QStringLiteral("+0.7 EV")}));
    EXPECT_FALSE(texts(tab.get()).contains(QStringLiteral("相片未提供其他 EXIF 資料。 ")));

    // A height without a width still leads to the note that there is no other EXIF data.
    PhotoEquipment heightOnly;
    heightOnly.height = 3888;
    const auto noted = tabFor(writePng(QStringLiteral("height.png")), heightOnly);
    EXPECT_TRUE(texts(noted.get()).contains(QStringLiteral("相片未提供其他 EXIF 資料。 ")));

    // A width without a height gives neither a row nor the note, so the two halves of the size are
    // not treated alike. Keep both cases when changing the condition for the note.
    PhotoEquipment widthOnly;
    widthOnly.width = 5184;
    const auto neither = tabFor(writePng(QStringLiteral("width.png")), widthOnly);
    EXPECT_TRUE(valuesNamed(neither.get(), QStringLiteral("informationValue")).isEmpty());
    EXPECT_FALSE(texts(neither.get()).contains(QStringLiteral("相片未提供其他 EXIF 資料。 ")));
}

TEST_F(PhotoEquipmentViewTest, CatalogueEntriesGivePicturesAndUnknownModelsTheSymbol)
{
    PhotoEquipment equipment;
    // This model has an entry in the catalogue and gets a picture, while the lens below has none
    // and falls back to a symbol. The exact counts of one also catch a picture and a symbol shown
    // together for one item.
    equipment.camera = QStringLiteral("OM-1");
    equipment.lens = QStringLiteral("Some Unknown Lens 50mm");
    const auto tab = tabFor(writePng(QStringLiteral("gear.png")), equipment);
    EXPECT_EQ(tab->findChildren<QLabel *>(QStringLiteral("catalogPicture")).size(), 1);
    EXPECT_EQ(tab->findChildren<QLabel *>(QStringLiteral("symbol:camera.metering.center.weighted")).size(),
              1);
    // The model names are shown as given, whether or not the catalogue knows them.
    EXPECT_EQ(valuesNamed(tab.get(), QStringLiteral("cameraModel")), QStringList{QStringLiteral("OM-1")});
    EXPECT_EQ(valuesNamed(tab.get(), QStringLiteral("lensModel")),
              QStringList{QStringLiteral("Some Unknown Lens 50mm")});
    EXPECT_EQ(tab->findChild<QPushButton *>(QStringLiteral("equipmentLink")), nullptr);

    // With no camera name at all the row stays and says that the photo gives none.
    const auto missing = tabFor(writePng(QStringLiteral("bare.png")));
    EXPECT_EQ(valuesNamed(missing.get(), QStringLiteral("cameraModel")),
              QStringList{QStringLiteral("相片未提供")});
    EXPECT_EQ(missing->findChildren<QLabel *>(QStringLiteral("symbol:camera")).size(), 2); // header + row
}

TEST_F(PhotoEquipmentViewTest, APngWithoutGpsOffersNoButton)
{
    const auto tab = tabFor(writePng(QStringLiteral("picture.png")));
    EXPECT_FALSE(tab->isLocalJPEG());
    const QStringList shown = texts(tab.get());
    // Two separate messages are needed: one says that the position is missing, the other why it
    // cannot be added here.
    EXPECT_TRUE(shown.contains(QStringLiteral("相片未提供 GPS 位置。")));
    EXPECT_TRUE(shown.contains(QStringLiteral("目前僅支援為本機 JPEG 新增位置。 ")));
    EXPECT_EQ(tab->findChild<QPushButton *>(QStringLiteral("locationButton")), nullptr);
}

TEST_F(PhotoEquipmentViewTest, AJpegNamedOtherwiseIsStillAJpeg)
{
    // The name ends in .png but the content is JPEG, so the test fails if the kind is ever judged
    // by the extension.
    const QString path = writeJpeg(QStringLiteral("really-a-jpeg.png"));
    const auto tab = tabFor(path);
    EXPECT_TRUE(tab->isLocalJPEG());
    auto *button = tab->findChild<QPushButton *>(QStringLiteral("locationButton"));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->text(), QStringLiteral("新增位置"));
    EXPECT_FALSE(texts(tab.get()).contains(QStringLiteral("目前僅支援為本機 JPEG 新增位置。 ")));
}

TEST_F(PhotoEquipmentViewTest, APositionShowsTheFixedMapItsTextAndThePageLink)
{
    const auto tab = tabFor(writeJpegWithGps(QStringLiteral("gps.jpg"), 22.1987, 113.5439));
    ASSERT_TRUE(tab->location());
    auto *map = tab->findChild<TileMapView *>(QStringLiteral("locationMap"));
    ASSERT_NE(map, nullptr);
    EXPECT_FALSE(map->isInteractive());
    EXPECT_EQ(map->accessibleName(), QStringLiteral("拍攝位置地圖"));
    EXPECT_EQ(map->height(), 150);
    map->dragBy(QPoint(50, 50)); // a fixed map ignores the user
    // The tolerance allows for the rounding of a position that has been stored in the photo's GPS
    // fields and read back.
    EXPECT_NEAR(map->centre().latitude, 22.1987, 1e-6);
    // The text is padded to six decimals, while the link below uses the short form: 22.198700
    // here, 22.1987 there.
    EXPECT_EQ(valuesNamed(tab.get(), QStringLiteral("positionText")),
              QStringList{QStringLiteral("22.198700, 113.543900")});
    auto *link = tab->findChild<QPushButton *>(QStringLiteral("mapPageLink"));
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->text(), QStringLiteral("在地圖中查看"));
    // The address is read from the button's property, not by clicking, so no browser is opened. It
    // gives the position twice, once for the marker and once for the centre of the page's map at
    // zoom 16.
    EXPECT_EQ(
        link->property("url").toUrl().toString(),
        QStringLiteral("https://www.openstreetmap.org/?mlat=22.1987&mlon=113.5439#map=16/22.1987/113.5439"));
    EXPECT_EQ(tab->findChild<QPushButton *>(QStringLiteral("locationButton"))->text(),
              QStringLiteral("編輯"));
}

// The map's marker is titled: its tool tip and its name for assistive technology, on the pin.
TEST_F(PhotoEquipmentViewTest, TheMapsMarkerIsTitledWhereThePinIsDrawn)
{
    const auto tab = tabFor(writeJpegWithGps(QStringLiteral("marker.jpg"), 48.8584, 2.2945));
    auto *map = tab->findChild<TileMapView *>(QStringLiteral("locationMap"));
    ASSERT_NE(map, nullptr);
    QWidget *marker = map->pinMarker();
    ASSERT_NE(marker, nullptr);
    EXPECT_EQ(marker->toolTip(), QStringLiteral("拍攝位置"));
    EXPECT_EQ(marker->accessibleName(), QStringLiteral("拍攝位置"));
    EXPECT_TRUE(marker->isVisibleTo(map));

    // An element of the map for assistive technology.
    QAccessibleInterface *mapElement = QAccessible::queryAccessibleInterface(map);
    // Must not be null, since the lines below call through it.
    ASSERT_NE(mapElement, nullptr);
    EXPECT_EQ(mapElement->text(QAccessible::Name), QStringLiteral("拍攝位置地圖"));
    QStringList childNames;
    for (int i = 0; i < mapElement->childCount(); ++i)
        childNames << mapElement->child(i)->text(QAccessible::Name);
    // Comparing the whole list shows that the marker is the map's one accessible child.
    EXPECT_EQ(childNames, QStringList{QStringLiteral("拍攝位置")});

    // Over the red pin, which points at the photo's position in the middle of the map (drawn first,
    // so that the map has its laid-out size).
    const QImage drawn = map->grab().toImage();
    // Equal sizes mean that one image pixel is one widget unit, which lets the widget coordinates
    // below be used as pixel positions.
    ASSERT_EQ(drawn.size(), map->size());
    const QPoint middle(map->width() / 2, map->height() / 2);
    const QRect over = marker->geometry();
    // The pin's tip is at the middle, so the point one pixel above it must lie within the marker.
    EXPECT_TRUE(over.contains(middle - QPoint(0, 1))) << over.x() << "," << over.y();
    // A point 6 to the left and 19 above the tip falls in the pin's head. The red and green limits
    // are loose, so the test asks for a clearly red pixel and not for one exact shade.
    const QRgb head = drawn.pixel(middle.x() - 6, middle.y() - 19);
    EXPECT_GT(qRed(head), 180);
    EXPECT_LT(qGreen(head), 90);
    EXPECT_TRUE(over.contains(middle - QPoint(6, 19)));
}

// A position read again after a write changes the location card: the map, its text and the edit
// button appear.
TEST_F(PhotoEquipmentViewTest, ANewPositionRebuildsTheLocationCard)
{
    const QString path = writeJpeg(QStringLiteral("shown.jpg"));
    const auto tab = tabFor(path);
    EXPECT_FALSE(tab->location());
    EXPECT_EQ(tab->findChild<QPushButton *>(QStringLiteral("locationButton"))->text(),
              QStringLiteral("新增位置"));

    // The spy has to be in place before setLocation, as the count is checked directly afterwards
    // without waiting.
    QSignalSpy changed(tab.get(), &PhotoEquipmentView::locationChanged);
    tab->setLocation(true, GeoCoordinate{48.8584, 2.2945});
    EXPECT_EQ(changed.count(), 1);
    ASSERT_TRUE(tab->location());
    EXPECT_NEAR(tab->location()->latitude, 48.8584, 1e-6);
    // The button is looked up again by name, because a pointer taken before the change might
    // belong to the card that was replaced.
    EXPECT_EQ(tab->findChild<QPushButton *>(QStringLiteral("locationButton"))->text(),
              QStringLiteral("編輯"));
    EXPECT_NE(tab->findChild<TileMapView *>(QStringLiteral("locationMap")), nullptr);
    // A list of exactly one text also shows that no earlier position text is left beside the new
    // one.
    EXPECT_EQ(valuesNamed(tab.get(), QStringLiteral("positionText")),
              QStringList{QStringLiteral("48.858400, 2.294500")});
}

// The button opens the sheet for this photo; the sheet's write is posted on the notifier, which the
// window hears to read the photo again (the tab itself reads no file).
TEST_F(PhotoEquipmentViewTest, TheButtonOpensTheSheetWhoseWriteIsPosted)
{
    const QString path = writeJpeg(QStringLiteral("tab-sheet.jpg"));
    const auto tab = tabFor(path);
    PhotoLocationView *sheet = nullptr;
    // The sheet is caught through the opener's signal, which must arrive during the click: the
    // pointer is checked on the very next line.
    QObject::connect(sheets.get(), &PhotoLocationSheets::sheetOpened, tab.get(),
                     [&](PhotoLocationView *opened) { sheet = opened; });
    tab->findChild<QPushButton *>(QStringLiteral("locationButton"))->click();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->windowModality(), Qt::WindowModal);
    EXPECT_EQ(sheet->photoPath(), path);
    QSignalSpy read(sheet, &PhotoLocationView::photoPositionRead);
    // The sheet first reads the photo's own position, and the drag must come after that, so the
    // position chosen below is the user's.
    ASSERT_TRUE(test::waitForCount(read, 1));
    sheet->map()->dragBy(QPoint(30, -30));
    // Kept before the write, to compare with what the file holds afterwards.
    const GeoCoordinate chosen = sheet->coordinate();
    QSignalSpy posted(&notifier, &PhotoLocationNotifier::locationChanged);
    sheet->writeButton()->click();
    ASSERT_TRUE(test::waitForCount(posted, 1));
    EXPECT_EQ(posted.first().at(0).toString(), path);
    // Reading the file anew proves that the position reached the disk and that the signal was not
    // merely sent.
    const PhotoFacts after = PhotoFacts::read(QUrl::fromLocalFile(path));
    ASSERT_TRUE(after.location);
    EXPECT_NEAR(after.location->latitude, chosen.latitude, 1e-6);
    EXPECT_NEAR(after.location->longitude, chosen.longitude, 1e-6);
}

} // namespace
} // namespace mirvak
