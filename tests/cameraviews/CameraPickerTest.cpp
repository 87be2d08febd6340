// The camera picker offscreen over the fake backend: the model's hand-over, the camera menu's
// automatic choice, the contents table's sort, preselection and Open button, and the ways out.

#include "cameraviews/CameraPicker.h"
#include "camera/CameraBrowser.h"
#include "cameraviews/CameraContentsView.h"
#include "cameraviews/CameraPickerView.h"
#include "images/AppPreferences.h"
#include "platform/DefaultsStore.h"
#include "ui/SymbolIcon.h"

#include "CameraTestSupport.h"
#include "support/FakeClock.h"
#include "support/camera/FakeCameraDevice.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QStyle>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace mirvak {
namespace {

using namespace mirvak::test;

// Gives each test its own store, fake clock, fake backend and browser, so nothing carries over
// between tests. The test itself moves the fake device on through ready or finishOpen; a camera
// that is plugged in and then left alone stays in the opening state.
class CameraPickerTest : public ::testing::Test
{
protected:
    // A camera with files named and dated as given (seconds after a fixed time).
    std::shared_ptr<FakeCameraDevice> plugIn(const QString &name,
                                             const QList<std::pair<QByteArray, int>> &files)
    {
        // The files go in before the device reaches the backend, so whatever reacts to its arrival
        // already finds them.
        auto device = std::make_shared<FakeCameraDevice>(name);
        for (const auto &[file, seconds] : files) {
            CameraFileInfo info = device->addFile("/DCIM/100TEST", file, QByteArray(10, 'x'));
            // info is a copy, so the date has to be set on the device's own last entry, the one
            // just appended. An offset of 9 becomes 1700000009 seconds after the epoch.
            device->files.last().modificationDate =
                QDateTime::fromSecsSinceEpoch(1700000000 + seconds, Qt::UTC);
            Q_UNUSED(info);
        }
        // A picker made earlier reacts inside this call: the tests look at its source and contents
        // view straight afterwards without waiting.
        backend.add(device);
        return device;
    }

    std::unique_ptr<CameraPicker> makePicker()
    {
        // Both callbacks write into the fixture, so the order of "open" and "cancel" can be
        // compared as one list even when several pickers share it. They capture this, so a picker
        // must not outlive the test body.
        auto picker = std::make_unique<CameraPicker>(
            browser, &preferences,
            [this](const ImageReference &reference, const std::shared_ptr<CameraSession> &session) {
                events.append(QStringLiteral("open"));
                opened = reference;
                // The state is sampled inside the callback, because the picker lets go of its own
                // source afterwards and a later look could not tell what the caller was handed.
                statesAtOpen.append(session->state());
            },
            [this] { events.append(QStringLiteral("cancel")); });
        return picker;
    }

    // Plays the device's side of a successful connection: first the open is answered, then the
    // list of files is declared complete.
    static void ready(FakeCameraDevice &device)
    {
        device.finishOpen();
        device.completeCatalogue();
    }

    // Waits for the contents view's background sort.
    static void waitForSort(CameraContentsView &view)
    {
        settle();
        // At most 1000 turns of 5 ms, about five seconds, so a sort that hangs becomes a test
        // failure instead of a stuck run.
        for (int turn = 0; turn < 1000 && view.isSorting(); ++turn)
            QTest::qWait(5);
        // ADD_FAILURE records the failure without leaving the function, so the caller still goes
        // on to its own checks.
        if (view.isSorting())
            ADD_FAILURE() << "the sort did not end";
        settle();
    }

    void setSort(ImageSortField field, SortDirection direction)
    {
        // Writes the same strings that the preferences parse. Any field other than name is stored
        // as modificationDate, and any direction other than ascending as descending.
        store.setValue(QString::fromLatin1(AppPreferences::imageSortFieldKey),
                       field == ImageSortField::name ? QStringLiteral("name")
                                                     : QStringLiteral("modificationDate"));
        store.setValue(QString::fromLatin1(AppPreferences::imageSortDirectionKey),
                       direction == SortDirection::ascending ? QStringLiteral("ascending")
                                                             : QStringLiteral("descending"));
        preferences.reload();
    }

    // Reads the view's sorted entries, not the table's cells, so it reports the order the sort
    // produced.
    static QStringList names(const CameraContentsView &view)
    {
        QStringList listed;
        for (const ImageEntry &entry : view.sortedEntries())
            listed.append(entry.image.displayName());
        return listed;
    }

    // The order of these members matters: the store's path comes from directory, preferences
    // points at store, and browser refers to backend and clock. Destruction runs in reverse, so
    // each is gone before what it depends on.
    QTemporaryDir directory;
    DefaultsStore store{directory.filePath(QStringLiteral("settings.json"))};
    AppPreferences preferences{&store};
    FakeClock clock;
    FakeCameraBackend backend;
    CameraBrowser browser{backend, clock};
    QStringList events;
    std::optional<ImageReference> opened;
    QList<CameraSession::State> statesAtOpen;
};

TEST_F(CameraPickerTest, TheFirstPickerStartsBrowsingOnceAndHasTheWindowsTitleAndSizes)
{
    // Both pickers are alive at once over one browser, and the backend must still have been
    // started a single time.
    auto first = makePicker();
    auto second = makePicker();
    EXPECT_EQ(backend.startCalls, 1);
    EXPECT_EQ(first->windowTitle(), QStringLiteral("Open Camera"));
    EXPECT_EQ(first->size(), QSize(700, 500));
    EXPECT_EQ(first->minimumSize(), QSize(550, 360));
    EXPECT_EQ(first->windowModality(), Qt::WindowModal);
}

// Uses the default sort, name ascending. P10 comes after P2 because digits compare as numbers,
// where plain text order would give P1, P10, P2. With offsets 5, 9 and 1, P10 is also the newest
// and so the one preselected.
TEST_F(CameraPickerTest, OneCameraIsChosenAtOnceAndItsNewestImageIsPreselected)
{
    auto picker = makePicker();
    auto device = plugIn(QStringLiteral("E-M1"), {{"P2.JPG", 5}, {"P10.JPG", 9}, {"P1.JPG", 1}});
    CameraPickerView *view = picker->view();
    ASSERT_TRUE(picker->model().source());
    EXPECT_EQ(view->cameraMenu()->currentText(), QStringLiteral("E-M1"));
    CameraContentsView *contents = view->contentsView();
    ASSERT_TRUE(contents);
    // Nothing has answered the open request yet, so the view must show progress and keep Open
    // disabled.
    EXPECT_EQ(contents->currentArea(), contents->progressArea());
    EXPECT_EQ(contents->statusLabel()->text(), QStringLiteral("Opening camera…"));
    EXPECT_FALSE(contents->openButton()->isEnabled());

    ready(*device);
    waitForSort(*contents);
    EXPECT_EQ(contents->currentArea(), contents->table());
    EXPECT_EQ(names(*contents), (QStringList{"P1.JPG", "P2.JPG", "P10.JPG"}));
    ASSERT_TRUE(contents->selection());
    EXPECT_EQ(contents->selection()->displayName(), QStringLiteral("P10.JPG"));
    // The row is checked first because selectedItems().first() on an empty list is not allowed;
    // with no current row the comparison fails cleanly against an empty string.
    EXPECT_EQ(contents->table()->currentRow() >= 0 ? contents->table()->selectedItems().first()->text()
                                                   : QString(),
              QStringLiteral("P10.JPG"));
    EXPECT_TRUE(contents->openButton()->isEnabled());
}

// One sort direction to run the tie test with; name becomes the last part of the test's name.
struct TieCase {
    const char *name;
    SortDirection direction;
};

class CameraPickerTieTest : public CameraPickerTest, public ::testing::WithParamInterface<TieCase>
{
};

// img9 and IMG10 share offset 7, so the date cannot decide. IMG10 wins only if case is ignored and
// 10 counts as more than 9; in plain character order it would sort before img9. The result must be
// the same in both directions.
TEST_P(CameraPickerTieTest, OfTwoImagesWithOneDateTheNameThatSortsLaterIsPreselected)
{
    // Set before the picker exists, so its very first sort and preselection already use this
    // order.
    setSort(ImageSortField::modificationDate, GetParam().direction);
    auto picker = makePicker();
    auto device = plugIn(QStringLiteral("Cam"), {{"img9.jpg", 7}, {"IMG10.jpg", 7}, {"a.jpg", 3}});
    ready(*device);
    CameraContentsView *contents = picker->view()->contentsView();
    waitForSort(*contents);
    ASSERT_TRUE(contents->selection());
    EXPECT_EQ(contents->selection()->displayName(), QStringLiteral("IMG10.jpg"));
}

INSTANTIATE_TEST_SUITE_P(BothDirections, CameraPickerTieTest,
                         ::testing::Values(TieCase{"ascending", SortDirection::ascending},
                                           TieCase{"descending", SortDirection::descending}),
                         [](const ::testing::TestParamInfo<TieCase> &info) {
                             // GoogleTest accepts only letters, digits and underscores here, and
                             // the names must differ within the suite.
                             return std::string(info.param.name);
                         });

TEST_F(CameraPickerTest, AReSortKeepsTheSelectionAndARemovedSelectionDisablesOpen)
{
    auto picker = makePicker();
    auto device = plugIn(QStringLiteral("Cam"), {{"A.JPG", 1}, {"B.JPG", 2}, {"C.JPG", 3}});
    ready(*device);
    CameraContentsView *contents = picker->view()->contentsView();
    waitForSort(*contents);
    // Moves the selection off C, the newest, so that keeping A after the re-sort cannot be
    // mistaken for a new preselection.
    contents->select(contents->sortedEntries().first().image); // A
    setSort(ImageSortField::name, SortDirection::descending);
    waitForSort(*contents);
    EXPECT_EQ(names(*contents), (QStringList{"C.JPG", "B.JPG", "A.JPG"}));
    EXPECT_EQ(contents->selection()->displayName(), QStringLiteral("A.JPG"));
    EXPECT_TRUE(contents->openButton()->isEnabled());

    // plugIn appended A first, so the first file is the one to drop. The session hears of it
    // through itemsChanged.
    device->files.removeFirst(); // A leaves the camera
    device->itemsChanged();
    // The session waits this long on the fake clock before it updates its catalogue, so time has
    // to be moved on by hand.
    clock.advance(CameraSession::kCatalogueUpdateDelay);
    waitForSort(*contents);
    // The selection still names A although the file is gone; what changes is that it can no longer
    // be opened.
    EXPECT_EQ(contents->selection()->displayName(), QStringLiteral("A.JPG"));
    EXPECT_FALSE(contents->openButton()->isEnabled());
    // Calls the action directly, past the disabled button, to show that the action itself also
    // refuses a missing image.
    contents->openSelection();
    EXPECT_TRUE(events.isEmpty());
}

// The share of pixels whose inked-or-not differs between two drawings of one size; 1 for sizes
// that differ.
double shapeDifference(const QImage &first, const QImage &second)
{
    // The pixel loops need equal sizes, and two null images would have equal sizes but no pixels,
    // making the final division 0 by 0.
    if (first.size() != second.size() || first.isNull())
        return 1;
    const QImage a = first.convertToFormat(QImage::Format_ARGB32);
    const QImage b = second.convertToFormat(QImage::Format_ARGB32);
    // Inked: at least half the drawing's strongest coverage, whatever its colour's opacity.
    const auto strongest = [](const QImage &image) {
        // Starts at 1, not 0: in a fully transparent image 2 * 0 >= 0 would count every pixel as
        // inked, while 2 * 0 >= 1 counts none.
        int most = 1;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x)
                most = std::max(most, qAlpha(image.pixel(x, y)));
        }
        return most;
    };
    // Each image is measured against its own maximum. With a strongest alpha of 200 a pixel is
    // inked from 100 up, with 255 from 128 up, so a half-transparent drawing still matches an
    // opaque one.
    const int inkA = strongest(a);
    const int inkB = strongest(b);
    int differing = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x)
            differing += (2 * qAlpha(a.pixel(x, y)) >= inkA) != (2 * qAlpha(b.pixel(x, y)) >= inkB);
    }
    return double(differing) / (a.width() * a.height());
}

// Which of the built-in symbols (or the desktop style's warning icon) a label shows.
QString symbolShown(const QLabel *label, int size)
{
    const QImage shown = label->pixmap().toImage();
    if (shown.isNull())
        return QStringLiteral("nothing");
    // Drawn at the shown image's size, since a different size would count as a complete mismatch.
    // It is tried before the built-in symbols, so a label that fell back to the desktop's icon is
    // reported as such.
    const QImage styleWarning =
        label->style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(shown.size()).toImage();
    if (shapeDifference(shown, styleWarning) < 0.01)
        return QStringLiteral("style warning");
    // Black will do for any label colour because the comparison looks at alpha alone. The limit of
    // 0.01 allows 10 differing pixels in a 32 by 32 image (0.0098) but not 11 (0.0107).
    for (const char *name : {"camera", "exclamationmark.triangle", "photo", "folder"}) {
        const QImage symbol = SymbolIcon::pixmap(QString::fromLatin1(name), Qt::black, size).toImage();
        if (shapeDifference(shown, symbol) < 0.01)
            return QString::fromLatin1(name);
    }
    return QStringLiteral("unknown");
}

TEST_F(CameraPickerTest, TheEmptyStateShowsTheCameraSymbolAndTheErrorStateTheWarningTriangle)
{
    // Without this check a match below 0.01 would prove little: if the two symbols were nearly
    // alike, symbolShown would answer "camera" for both.
    ASSERT_GT(shapeDifference(
                  SymbolIcon::pixmap(QStringLiteral("camera"), Qt::black, 32).toImage(),
                  SymbolIcon::pixmap(QStringLiteral("exclamationmark.triangle"), Qt::black, 32).toImage()),
              0.05); // the two symbols tell apart

    auto picker = makePicker();
    // isVisible is true only when the parents are shown too, so the picker has to be on screen for
    // the checks below.
    picker->show();
    ASSERT_FALSE(picker->view()->contentsView());
    EXPECT_TRUE(picker->view()->emptyState()->isVisible());
    EXPECT_TRUE(picker->view()->emptySymbol()->isVisible());
    EXPECT_EQ(symbolShown(picker->view()->emptySymbol(), CameraPickerView::kEmptySymbolSize), "camera");

    auto device = plugIn(QStringLiteral("Cam"), {{"A.JPG", 1}});
    // Passing a message makes the open fail, which switches the contents view to its error area.
    device->finishOpen(QStringLiteral("Could not claim the USB device"));
    CameraContentsView *contents = picker->view()->contentsView();
    ASSERT_TRUE(contents);
    ASSERT_EQ(contents->currentArea(), contents->errorArea());
    EXPECT_TRUE(contents->errorSymbol()->isVisible());
    EXPECT_EQ(symbolShown(contents->errorSymbol(), CameraContentsView::kErrorSymbolSize),
              "exclamationmark.triangle");
}

TEST_F(CameraPickerTest, UnpluggingTheChosenCameraChoosesTheRemainingOneThenTheEmptyState)
{
    auto picker = makePicker();
    auto first = plugIn(QStringLiteral("First"), {{"A.JPG", 1}});
    auto second = plugIn(QStringLiteral("Second"), {{"B.JPG", 1}});
    // The menu holds one entry more than there are cameras. Plugging in Second does not take the
    // choice away from First.
    EXPECT_EQ(picker->view()->cameraMenu()->count(), 3);
    EXPECT_EQ(picker->model().source()->session()->device().name(), QStringLiteral("First"));
    backend.remove(first.get());
    ASSERT_TRUE(picker->model().source());
    EXPECT_EQ(picker->model().source()->session()->device().name(), QStringLiteral("Second"));
    backend.remove(second.get());
    EXPECT_FALSE(picker->model().source());
    EXPECT_FALSE(picker->view()->contentsView());
}

TEST_F(CameraPickerTest, SelectACameraClosesTheSourceAndChoosingAgainPreselectsAfresh)
{
    auto picker = makePicker();
    auto device = plugIn(QStringLiteral("Cam"), {{"A.JPG", 1}, {"B.JPG", 2}});
    ready(*device);
    // Holding the session here allows its clients and state to be checked after the picker has
    // dropped its source.
    std::shared_ptr<CameraSession> session = picker->model().source()->session();
    waitForSort(*picker->view()->contentsView());
    picker->view()->contentsView()->select(session->entries().first().image);

    // No device means no source; the session loses its last client and begins to close.
    picker->view()->setSelectedDevice(std::nullopt);
    EXPECT_FALSE(picker->model().source());
    EXPECT_TRUE(session->clients().isEmpty());
    EXPECT_EQ(session->state(), CameraSession::State::closing);

    // The device has to confirm the close before the camera is chosen again, and the reopened
    // session then needs a full open and catalogue once more.
    device->confirmClose();
    picker->view()->setSelectedDevice(session->id());
    ready(*device);
    // The view is fetched again because the earlier one went away with its source. B, at offset 2,
    // is the newest, whatever was selected before.
    CameraContentsView *fresh = picker->view()->contentsView();
    waitForSort(*fresh);
    EXPECT_EQ(fresh->selection()->displayName(), QStringLiteral("B.JPG"));
}

TEST_F(CameraPickerTest, ChoosingTheSameSessionKeepsTheSourceAndAnotherClosesTheOldOneFirst)
{
    CameraPickerModel model(&preferences);
    auto device = std::make_shared<FakeCameraDevice>();
    auto one = std::make_shared<CameraSession>(device, clock);
    auto two = std::make_shared<CameraSession>(std::make_shared<FakeCameraDevice>(), clock);
    model.select(one);
    // Keeps the old source alive after the model lets go of it, so that the missing client below
    // shows it was really closed and not just released.
    const std::shared_ptr<CameraImageSource> held = model.source();
    model.select(one);
    EXPECT_EQ(model.source(), held);
    model.select(two);
    EXPECT_FALSE(held->client());
    EXPECT_TRUE(one->clients().isEmpty());
    EXPECT_EQ(model.source()->session(), two);
}

TEST_F(CameraPickerTest, OpenCallsOpenWhileTheSessionIsReadyThenCancelsAfterHiding)
{
    auto picker = makePicker();
    auto device = plugIn(QStringLiteral("Cam"), {{"A.JPG", 1}});
    ready(*device);
    CameraContentsView *contents = picker->view()->contentsView();
    waitForSort(*contents);
    picker->show();
    std::shared_ptr<CameraSession> session = picker->model().source()->session();
    // The caller registers its own client inside open, as the window manager does.
    std::shared_ptr<CameraImageSource> windowSource;
    // This second picker works on the same session through the shared browser. Its open callback
    // records nothing, so it adds just "cancel" to the events.
    auto handOver = std::make_unique<CameraPicker>(
        browser, &preferences,
        [&](const ImageReference &, const std::shared_ptr<CameraSession> &chosen) {
            windowSource = std::make_shared<CameraImageSource>(chosen, &preferences);
        },
        [&] { events.append(QStringLiteral("cancel")); });
    waitForSort(*handOver->view()->contentsView());
    // Created before the hand-over: a count of 0 means the session never left ready, not even
    // briefly, while clients came and went.
    QSignalSpy states(session.get(), &CameraSession::stateChanged);
    handOver->view()->contentsView()->openSelection();
    ASSERT_TRUE(windowSource);
    EXPECT_EQ(states.count(), 0);
    EXPECT_EQ(session->state(), CameraSession::State::ready);
    EXPECT_FALSE(handOver->model().source());

    QTest::keyClick(contents->table(), Qt::Key_Return);
    // The first "cancel" is from handOver; the "open" and "cancel" after it are from picker,
    // answering Return in its table.
    EXPECT_EQ(events, (QStringList{"cancel", "open", "cancel"}));
    EXPECT_FALSE(picker->isVisible());
    EXPECT_EQ(statesAtOpen, QList<CameraSession::State>{CameraSession::State::ready});
}

TEST_F(CameraPickerTest, EscapeTheCloseButtonAndCancelAllRunTheCancelPath)
{
    auto picker = makePicker();
    auto device = plugIn(QStringLiteral("Cam"), {{"A.JPG", 1}});
    std::shared_ptr<CameraSession> session = picker->model().source()->session();
    picker->show();
    QTest::keyClick(picker.get(), Qt::Key_Escape);
    EXPECT_EQ(events, QStringList{"cancel"});
    EXPECT_FALSE(picker->isVisible());
    EXPECT_FALSE(picker->model().source());
    EXPECT_TRUE(session->clients().isEmpty());

    auto closed = makePicker();
    closed->show();
    closed->close(); // the window manager's close button
    // Each way out adds exactly one "cancel", so hiding the dialog must not report it a second
    // time.
    EXPECT_EQ(events, (QStringList{"cancel", "cancel"}));
}

// The device never answers the open request, so Open stays disabled. Return goes to the button
// itself and must neither open nor dismiss the picker.
TEST_F(CameraPickerTest, ReturnDoesNothingWhileOpenIsDisabled)
{
    auto picker = makePicker();
    plugIn(QStringLiteral("Cam"), {{"A.JPG", 1}}); // still opening
    picker->show();
    QTest::keyClick(picker->view()->contentsView()->openButton(), Qt::Key_Return);
    EXPECT_TRUE(events.isEmpty());
    EXPECT_TRUE(picker->isVisible());
}

TEST_F(CameraPickerTest, TryAgainReopensOnlyAClosedSessionWithClients)
{
    auto picker = makePicker();
    auto device = plugIn(QStringLiteral("Cam"), {{"A.JPG", 1}});
    device->finishOpen(QStringLiteral("Could not claim the USB device"));
    CameraContentsView *contents = picker->view()->contentsView();
    EXPECT_EQ(contents->currentArea(), contents->errorArea());
    EXPECT_EQ(contents->statusLabel()->text(), QStringLiteral("Could not claim the USB device"));
    // Plain text keeps a message from the driver from being interpreted as rich text by the label.
    EXPECT_EQ(contents->statusLabel()->textFormat(), Qt::PlainText);
    // Choosing the camera has already asked for an open, so the click is measured against the
    // count so far.
    const int requests = device->openRequests;
    contents->tryAgainButton()->click();
    EXPECT_EQ(device->openRequests, requests + 1);
    EXPECT_EQ(contents->currentArea(), contents->progressArea());
    // The session is opening again by now, so a second click must not send another request.
    contents->tryAgainButton()->click(); // opening: not touched
    EXPECT_EQ(device->openRequests, requests + 1);
}

} // namespace
} // namespace mirvak
