/*
 * Drives the location sheet as a user would: it is opened on a photo, a position is chosen by
 * dragging the map, asking for the current location or reading a reference photo, and then written
 * or cancelled. Reads and writes finish later, so tests attach a signal spy before starting one
 * and wait on it before checking. Position requests go to a fake provider and a clock the tests
 * control, and results are confirmed by reading the photo's coordinate back from disk. A separate
 * table test covers the choice of message for a reference photo.
 */
#include "metadataviews/PhotoLocationView.h"

#include "LocationViewFixture.h"
#include "metadata/CurrentLocation.h"
#include "metadataviews/TileMapView.h"
#include "resources/BundledResources.h"
#include "support/DigitWidths.h"
#include "support/TestNames.h"
#include "ui/AppPalette.h"
#include "ui/LightPanelPalette.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <cerrno>

namespace mirvak {
namespace {

using test::FakePositionProvider;
using test::LocationViewFixture;

// Holds what the sheet tests share: a host window, a way to open the sheet ready for use and a way
// to answer its alert.
class PhotoLocationViewTest : public LocationViewFixture
{
protected:
    // Opens the sheet through the opener, as the equipment tab does, and waits for the photo's own
    // position to be read.
    PhotoLocationView *openSheet(const QString &path)
    {
        // A second call replaces the host and deletes the one before it, so a sheet from an
        // earlier call should not be used afterwards.
        host = std::make_unique<QWidget>();
        host->resize(800, 700);
        host->show();
        PhotoLocationView *sheet = sheets->open(path, host.get());
        // The spy is attached after open() returns, which relies on the position being reported
        // later, from the event loop.
        QSignalSpy read(sheet, &PhotoLocationView::photoPositionRead);
        // EXPECT, because GoogleTest's ASSERT macros return without a value and cannot be used in
        // a function that returns one.
        EXPECT_TRUE(test::waitForCount(read, 1));
        return sheet;
    }

    // Waits for the alert the sheet shows and answers its "確定".
    static QString dismissAlert(PhotoLocationView *sheet)
    {
        // Takes the alert that is up at this moment, so callers first make sure there is one.
        // Without one the result is a null string, and a comparison with the expected text fails
        // instead of crashing.
        QMessageBox *alert = sheet->alert();
        if (!alert)
            return {};
        // Copied before the click, since answering the alert ends it and the pointer may not
        // outlive that.
        const QString text = alert->informativeText();
        alert->buttons().first()->click();
        return text;
    }

    // Owned by the fixture, so that the window outlives openSheet and stays up while the test uses
    // the sheet.
    std::unique_ptr<QWidget> host;
};

TEST_F(PhotoLocationViewTest, APhotoWithoutGpsWaitsForTheUserToMoveTheMap)
{
    PhotoLocationView *sheet = openSheet(writeJpeg(QStringLiteral("plain.jpg")));
    EXPECT_EQ(sheet->windowModality(), Qt::WindowModal);
    // The map needs some centre to show, but that starting point does not count as a choice:
    // nothing can be written until the user acts.
    EXPECT_FALSE(sheet->hasSelection());
    EXPECT_EQ(sheet->readoutText(), QStringLiteral("請拖動地圖選擇位置"));
    EXPECT_FALSE(sheet->writeButton()->isEnabled());
    EXPECT_NEAR(sheet->map()->centre().latitude, 22.1987, 1e-9);
    EXPECT_NEAR(sheet->map()->centre().longitude, 113.5439, 1e-9);

    sheet->map()->dragBy(QPoint(-40, 25)); // map moves left and down: the centre goes east and north
    EXPECT_TRUE(sheet->hasSelection());
    EXPECT_TRUE(sheet->writeButton()->isEnabled());
    EXPECT_GT(sheet->coordinate().longitude, 113.5439);
    EXPECT_GT(sheet->coordinate().latitude, 22.1987);
    // Compared through the same formatting function, because the exact coordinate after a drag
    // depends on the zoom.
    EXPECT_EQ(sheet->readoutText(), PhotoLocationView::coordinateText(sheet->coordinate()));
}

TEST_F(PhotoLocationViewTest, TheReadoutUsesSixDecimalsWhateverTheLocale)
{
    // A default-constructed QLocale is a copy of the current default, which makes it possible to
    // put it back below.
    const QLocale previous;
    // German writes a decimal comma, so formatting by locale would give -33,868800 and fail the
    // comparison.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const QString text = PhotoLocationView::coordinateText({-33.8688, 151.2093});
    // The default locale belongs to the whole process, so it is restored as soon as the text has
    // been made.
    QLocale::setDefault(previous);
    EXPECT_EQ(text, QStringLiteral("緯度 -33.868800　經度 151.209300"));
}

TEST_F(PhotoLocationViewTest, TheReadoutDrawsTabularDigitsUnderAProportionalDesktopFont)
{
    QFont handwriting(BundledResources::displayFontFamily());
    handwriting.setPixelSize(13);
    // Makes sure that the font really has digits of different widths, without which the last check
    // would prove nothing.
    ASSERT_GT(test::digitAdvances(handwriting).size(), 1);
    // Set before the sheet is opened, so that the readout is created under this font.
    const test::ApplicationFontScope scope(handwriting);
    PhotoLocationView *sheet = openSheet(writeJpeg(QStringLiteral("plain.jpg")));
    const auto *readout = sheet->findChild<QLabel *>(QStringLiteral("coordinateReadout"));
    ASSERT_NE(readout, nullptr);
    EXPECT_EQ(test::digitAdvances(readout->font()).size(), 1);
}

TEST_F(PhotoLocationViewTest, APhotoWithGpsOpensOnItsPositionAndWritesItAgain)
{
    // A southern latitude, so the minus sign has to survive being stored in the file, read, shown
    // and written again.
    const QString path = writeJpegWithGps(QStringLiteral("placed.jpg"), -33.8688, 151.2093);
    PhotoLocationView *sheet = openSheet(path);
    // The photo's own position counts as a selection, so the sheet can be written without moving
    // the map.
    ASSERT_TRUE(sheet->hasSelection());
    EXPECT_NEAR(sheet->coordinate().latitude, -33.8688, 1e-6);
    EXPECT_NEAR(sheet->map()->centre().longitude, 151.2093, 1e-6);
    EXPECT_EQ(sheet->readoutText(), QStringLiteral("緯度 -33.868800　經度 151.209300"));

    QSignalSpy changed(&notifier, &PhotoLocationNotifier::locationChanged);
    QSignalSpy finished(sheet, &PhotoLocationView::writeFinished);
    QSignalSpy closed(sheet, &QDialog::accepted);
    // The click only starts the write. The checks that follow look at the state in between, before
    // the event loop has delivered the result.
    sheet->writeButton()->click();
    EXPECT_TRUE(sheet->isWriting());
    EXPECT_FALSE(sheet->writeButton()->isEnabled());
    EXPECT_FALSE(sheet->cancelButton()->isEnabled());
    sheet->reject(); // Escape while writing: the write is awaited, the sheet stays
    EXPECT_TRUE(sheet->isVisible());
    ASSERT_TRUE(test::waitForCount(finished, 1));
    // The signal's first argument tells whether the write succeeded.
    EXPECT_TRUE(finished.first().at(0).toBool());
    // Neither this spy nor the next is waited for: the sheet must have closed and the change been
    // posted by the time the wait for the finished write is over.
    EXPECT_EQ(closed.size(), 1);
    ASSERT_EQ(changed.size(), 1);
    EXPECT_EQ(changed.first().at(0).toString(), path);
    const std::optional<GeoCoordinate> written = PhotoLocation::coordinate(path);
    ASSERT_TRUE(written);
    EXPECT_NEAR(written->latitude, -33.8688, 1e-6);
}

TEST_F(PhotoLocationViewTest, ADragPastTheDateLineWritesANormalisedLongitude)
{
    const QString path = writeJpegWithGps(QStringLiteral("dateline.jpg"), 10, 179.99);
    PhotoLocationView *sheet = openSheet(path);
    // Far to the east: several worlds' width at this zoom.
    for (int i = 0; i < 50; ++i)
        sheet->map()->dragBy(QPoint(-600, 0));
    const GeoCoordinate chosen = sheet->coordinate();
    // Longitude runs from -180 to 180, so a step from 179.99 to 181 degrees must come out as -179.
    // The limits below would catch a value left to grow with each drag.
    EXPECT_LT(chosen.longitude, 0); // across the date line, brought back into the world
    EXPECT_GE(chosen.longitude, -180.0);
    EXPECT_LE(chosen.longitude, 180.0);
    EXPECT_TRUE(chosen.isValid());
    QSignalSpy finished(sheet, &PhotoLocationView::writeFinished);
    sheet->writeButton()->click();
    ASSERT_TRUE(test::waitForCount(finished, 1));
    EXPECT_TRUE(finished.first().at(0).toBool());
    const std::optional<GeoCoordinate> written = PhotoLocation::coordinate(path);
    ASSERT_TRUE(written);
    // The file must hold the wrapped longitude and not the distance dragged.
    EXPECT_NEAR(written->longitude, chosen.longitude, 1e-6);
}

TEST_F(PhotoLocationViewTest, AFailedWriteStaysInTheSheetWithItsMessage)
{
    const QString path = writeJpeg(QStringLiteral("gone.jpg"));
    PhotoLocationView *sheet = openSheet(path);
    // A position has to be chosen first, or the write button would be disabled and the failure
    // never reached.
    sheet->map()->dragBy(QPoint(10, 10));
    // QFile::copy does not overwrite an existing file, so the JPEG has to go before the PNG can
    // take its name.
    ASSERT_TRUE(QFile::remove(path));
    ASSERT_TRUE(QFile::copy(writePng(QStringLiteral("other.png")), path)); // now a PNG named .jpg
    QSignalSpy finished(sheet, &PhotoLocationView::writeFinished);
    // Listens for the posted change, which must not come: other views read the photo again on it,
    // and here nothing was written.
    QSignalSpy changed(&notifier, &PhotoLocationNotifier::locationChanged);
    sheet->writeButton()->click();
    ASSERT_TRUE(test::waitForCount(finished, 1));
    EXPECT_FALSE(finished.first().at(0).toBool());
    ASSERT_TRUE(sheet->alert());
    EXPECT_EQ(sheet->alert()->text(), QStringLiteral("無法儲存位置"));
    // The alert's main text is the heading checked above, while dismissAlert returns the
    // informative text, which gives the cause.
    EXPECT_EQ(dismissAlert(sheet), QStringLiteral("請選擇可寫入的本機 JPEG 檔案。"));
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_TRUE(sheet->hasSelection()); // the chosen coordinate stays
    EXPECT_TRUE(sheet->writeButton()->isEnabled());
    EXPECT_TRUE(changed.isEmpty());
    // A failed write must leave no temporary file beside the photo. The Hidden flag matters, since
    // names starting with a dot are otherwise left out of the listing and the check would pass
    // regardless.
    EXPECT_TRUE(QDir(folder.path())
                    .entryList({QStringLiteral(".mirvak-location-*")}, QDir::Hidden | QDir::Files)
                    .isEmpty());
}

TEST_F(PhotoLocationViewTest, EscapeCancelsAndReturnWritesOnlyWhenEnabled)
{
    const QString path = writeJpeg(QStringLiteral("keys.jpg"));
    PhotoLocationView *sheet = openSheet(path);
    QSignalSpy finished(sheet, &PhotoLocationView::writeFinished);
    QTest::keyClick(sheet, Qt::Key_Return); // nothing chosen yet: the write button is disabled
    EXPECT_TRUE(finished.isEmpty());
    EXPECT_TRUE(sheet->isVisible());

    sheet->map()->dragBy(QPoint(5, 5));
    QTest::keyClick(sheet, Qt::Key_Return);
    ASSERT_TRUE(test::waitForCount(finished, 1));
    // Once a position is chosen, Return does the same as a click on the write button, as the file
    // now shows.
    EXPECT_TRUE(PhotoLocation::coordinate(path));

    const QString second = writeJpeg(QStringLiteral("escape.jpg"));
    PhotoLocationView *other = openSheet(second);
    QSignalSpy rejected(other, &QDialog::rejected);
    // There must be a choice to throw away, otherwise the missing coordinate at the end would not
    // show that Escape discards it.
    other->map()->dragBy(QPoint(5, 5));
    QTest::keyClick(other, Qt::Key_Escape);
    EXPECT_EQ(rejected.size(), 1);
    // The check is on the file itself: cancelling must leave the photo without a position.
    EXPECT_FALSE(PhotoLocation::coordinate(second));
}

TEST_F(PhotoLocationViewTest, TheCurrentPositionMovesTheMapAndWaitsWithTheButtonsDisabled)
{
    PhotoLocationView *sheet = openSheet(writeJpeg(QStringLiteral("here.jpg")));
    ASSERT_TRUE(lastProvider);
    sheet->currentLocationButton()->click();
    // While a position is awaited, both ways of asking for one are disabled as well as writing, so
    // that no second request or write can cross the first.
    EXPECT_TRUE(sheet->currentLocation().isLoading());
    EXPECT_FALSE(sheet->currentLocationButton()->isEnabled());
    EXPECT_FALSE(sheet->referenceButton()->isEnabled());
    EXPECT_FALSE(sheet->writeButton()->isEnabled());
    // The fake provider answers on the spot, so the results are checked without waiting.
    lastProvider->deliver({{{64.1466, -21.9426}, 80}});
    EXPECT_TRUE(sheet->hasSelection());
    EXPECT_NEAR(sheet->coordinate().latitude, 64.1466, 1e-9);
    EXPECT_NEAR(sheet->map()->centre().longitude, -21.9426, 1e-9);
    EXPECT_TRUE(sheet->writeButton()->isEnabled());
    EXPECT_TRUE(sheet->currentLocationButton()->isEnabled());
}

TEST_F(PhotoLocationViewTest, ACurrentPositionFailureShowsItsAlertAndClearsOnDismiss)
{
    PhotoLocationView *sheet = openSheet(writeJpeg(QStringLiteral("nowhere.jpg")));
    // Set before the click, because a refusal is answered at once, without any position request to
    // wait for.
    lastProvider->status = PositionProvider::Authorization::denied;
    sheet->currentLocationButton()->click();
    ASSERT_TRUE(sheet->alert());
    EXPECT_EQ(sheet->alert()->text(), QStringLiteral("無法取得目前位置"));
    EXPECT_EQ(dismissAlert(sheet), CurrentLocation::permissionMessage());
    // The error is cleared through the event loop after the alert is answered. Waiting for it here
    // lets the second half start from a sheet without an old error.
    EXPECT_TRUE(test::spinUntil([&] { return !sheet->currentLocation().errorMessage().has_value(); }));

    // A request nobody answers ends after thirty seconds with the retry message.
    lastProvider->status = PositionProvider::Authorization::notDetermined;
    sheet->currentLocationButton()->click();
    // The test moves the fixture's clock forward, so the time limit is reached without really
    // waiting.
    clock.advance(CurrentLocation::kTimeout);
    ASSERT_TRUE(sheet->alert());
    EXPECT_EQ(dismissAlert(sheet), CurrentLocation::retryMessage());
    // A failed request must not count as a choice, and the button must be free for another try.
    EXPECT_FALSE(sheet->hasSelection());
    EXPECT_TRUE(sheet->currentLocationButton()->isEnabled());
}

// Under a dark desktop scheme the sheet is light all through: its own background, its buttons and
// the alerts it shows (a message box is a window of its own and inherits no palette).
TEST_F(PhotoLocationViewTest, TheSheetAndItsAlertsStayLightUnderADarkDesktop)
{
    const QPalette original = QApplication::palette();
    QPalette dark(QColor(45, 45, 48), QColor(20, 20, 22)); // dark buttons, dark window
    dark.setColor(QPalette::Base, QColor(15, 15, 15));
    dark.setColor(QPalette::Text, Qt::white);
    dark.setColor(QPalette::ButtonText, Qt::white);
    dark.setColor(QPalette::WindowText, Qt::white);
    // Applied before the sheet exists, so that the sheet and its alert are both created under the
    // dark palette.
    QApplication::setPalette(dark);

    PhotoLocationView *sheet = openSheet(writeJpeg(QStringLiteral("dark.jpg")));
    // The denied request is simply a quick way to get an alert on screen.
    lastProvider->status = PositionProvider::Authorization::denied;
    sheet->currentLocationButton()->click();
    QMessageBox *alert = sheet->alert();
    ASSERT_TRUE(alert);

    const QPalette light = LightPanelPalette::palette();
    std::vector<std::pair<const char *, QWidget *>> widgets = {
        {"sheet", sheet},
        {"write button", sheet->writeButton()},
        {"cancel button", sheet->cancelButton()},
        {"reference button", sheet->referenceButton()},
        {"current-location button", sheet->currentLocationButton()},
        {"alert", alert}};
    // The alert's buttons are added one by one, since they too could take their colours from the
    // desktop.
    for (QAbstractButton *button : alert->buttons())
        widgets.emplace_back("alert button", button);
    for (const auto &[name, widget] : widgets) {
        // Each widget is compared in 3 groups by 9 roles, 27 colours in all. The inactive and
        // disabled groups are included because a palette set for the active group alone would look
        // right only until the window loses focus.
        for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
            for (QPalette::ColorRole role :
                 {QPalette::Window, QPalette::WindowText, QPalette::Button, QPalette::ButtonText,
                  QPalette::Base, QPalette::Text, QPalette::Light, QPalette::Dark, QPalette::Highlight})
                EXPECT_EQ(widget->palette().color(group, role), light.color(group, role))
                    << name << " group " << int(group) << " role " << int(role);
        }
    }
    EXPECT_EQ(sheet->palette().color(QPalette::Window), AppPalette::paper());
    EXPECT_EQ(sheet->palette().color(QPalette::ButtonText), AppPalette::panel());

    // Drawn, too: the faces of a sheet button and of the alert's button, and the alert's ground.
    const auto lightness = [](QWidget *widget) {
        const QImage image = widget->grab().toImage();
        return QColor(image.pixel(image.width() / 2, image.height() - 4)).lightness();
    };
    // The dark button colour set above, (45, 45, 48), has a lightness of about 46, so a limit of
    // 170 separates the two schemes clearly whatever shading the style adds.
    EXPECT_GT(lightness(sheet->cancelButton()), 170);
    EXPECT_GT(lightness(alert->buttons().first()), 170);
    const QImage alertImage = alert->grab().toImage();
    // A point in the bottom left corner, away from the text and buttons, shows the alert's own
    // background.
    EXPECT_EQ(QColor(alertImage.pixel(2, alertImage.height() - 2)), AppPalette::paper());

    // The palette is shared by the whole application and would otherwise carry over into later
    // tests.
    QApplication::setPalette(original);
    dismissAlert(sheet);
}

// One outcome of reading a reference photo and the message it should give.
struct ReferenceCase {
    const char *label;
    // Zero when the read itself succeeded.
    int readErrno;
    bool empty;
    bool hasPosition;
    const char *message; // "" for none
};

// Needs no sheet or window, as the message is worked out by a static function from its three
// arguments.
class ReferenceMessageTest : public testing::TestWithParam<ReferenceCase>
{
};

TEST_P(ReferenceMessageTest, MapsTheReadOutcome)
{
    const ReferenceCase &c = GetParam();
    // An outcome without a message comes back as an empty optional. value_or turns that into an
    // empty string, so one comparison serves the whole table.
    EXPECT_EQ(PhotoLocationView::referenceMessage(c.readErrno, c.empty, c.hasPosition).value_or(QString()),
              QString::fromUtf8(c.message));
}

// The order of the cases follows the decision: a read that worked with or without a position, an
// empty file, then failed reads. Errors that point to a lost network share, such as EHOSTDOWN and
// ESTALE, ask the user to check the connection, while ENOENT and EACCES get the general message.
// The labels go through nameFromLabel because GoogleTest allows no spaces in test names.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReferenceMessageTest,
    testing::Values(
        ReferenceCase{"position", 0, false, true, ""},
        ReferenceCase{"no gps", 0, false, false,
                      "所選照片沒有可讀取的 GPS 資料。請選擇其他照片，並確認選取時允許分享位置。"},
        ReferenceCase{"empty file", 0, true, false, "無法讀取所選照片，請重試。"},
        ReferenceCase{"missing", ENOENT, false, false, "無法讀取所選照片，請重試。"},
        ReferenceCase{"permission", EACCES, false, false, "無法讀取所選照片，請重試。"},
        ReferenceCase{"network share gone", EHOSTDOWN, false, false,
                      "無法讀取所選照片，請檢查網絡連線後重試。"},
        ReferenceCase{"stale handle", ESTALE, false, false, "無法讀取所選照片，請檢查網絡連線後重試。"}),
    [](const auto &info) { return test::nameFromLabel(info.param.label); });

TEST_F(PhotoLocationViewTest, AReferencePhotoGivesItsPositionOrItsMessage)
{
    PhotoLocationView *sheet = openSheet(writeJpeg(QStringLiteral("target.jpg")));
    const QString withGps = writeJpegWithGps(QStringLiteral("reference.jpg"), 35.6586, 139.7454);
    const QString withoutGps = writePng(QStringLiteral("reference.png"));

    QSignalSpy loaded(sheet, &PhotoLocationView::referenceLoaded);
    sheet->loadReferencePhoto(withoutGps);
    // The read may be over by the time the call returns, so the state in between is checked only
    // while no result has been reported.
    if (loaded.isEmpty()) {
        EXPECT_TRUE(sheet->isLoadingReference());
        EXPECT_FALSE(sheet->referenceButton()->isEnabled());
        EXPECT_FALSE(sheet->currentLocationButton()->isEnabled());
    }
    // The spy is never cleared, so the count waited for goes up by one with each load: 1, 2, 3,
    // then 4.
    ASSERT_TRUE(test::waitForCount(loaded, 1));
    ASSERT_TRUE(sheet->alert());
    EXPECT_EQ(sheet->alert()->text(), QStringLiteral("無法讀取照片位置"));
    EXPECT_EQ(dismissAlert(sheet),
              QStringLiteral("所選照片沒有可讀取的 GPS 資料。請選擇其他照片，並確認選取時允許分享位置。"));
    EXPECT_FALSE(sheet->hasSelection());

    // The same photo again is read again.
    sheet->loadReferencePhoto(withoutGps);
    ASSERT_TRUE(test::waitForCount(loaded, 2));
    ASSERT_TRUE(sheet->alert());
    dismissAlert(sheet);

    sheet->loadReferencePhoto(folder.filePath(QStringLiteral("missing.jpg")));
    ASSERT_TRUE(test::waitForCount(loaded, 3));
    // A file that does not exist gives the general message, as in the ENOENT case of the table
    // above.
    EXPECT_EQ(dismissAlert(sheet), QStringLiteral("無法讀取所選照片，請重試。"));

    // The last alert must be gone before the next load, so that finding none afterwards says
    // something about that load.
    ASSERT_TRUE(test::spinUntil([&] { return !sheet->alert(); }));
    sheet->loadReferencePhoto(withGps);
    ASSERT_TRUE(test::waitForCount(loaded, 4));
    EXPECT_FALSE(sheet->alert());
    // A reference photo's position becomes the selection at once, with no drag needed.
    EXPECT_TRUE(sheet->hasSelection());
    EXPECT_NEAR(sheet->coordinate().latitude, 35.6586, 1e-6);
    EXPECT_NEAR(sheet->map()->centre().longitude, 139.7454, 1e-6);
    EXPECT_TRUE(sheet->referenceButton()->isEnabled());
}

} // namespace
} // namespace mirvak
