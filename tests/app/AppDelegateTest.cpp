/*
 * Drives AppDelegate through launch, file requests, reopening, quitting and moves to and from the
 * background, over the window manager of ManagerFixture. Alerts and terminations are recorded by
 * callbacks, so no dialog opens and the test process keeps running. Many tests prepare a session
 * file, call the delegate and then compare the photo paths of the open windows or those saved in
 * the file. Files requested before launch open on a later event-loop turn, so such tests flush the
 * loop before they look at the windows.
 */
#include "WindowManagerFixture.h"

#include "app/AppDelegate.h"
#include "app/FirstFrameGate.h"

#include <QGuiApplication>
#include <QIcon>

namespace mirvak {
namespace {

using test::ManagerFixture;
using test::photoPath;
using test::rememberedWindow;
using test::shownPath;

QUrl photoUrl(int number)
{
    return QUrl::fromLocalFile(photoPath(number));
}

// The assertion leaves only this helper, not the test that called it. The file is closed when the
// helper returns, so the bytes are there for the next reader.
void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// A file that can't be opened reads the same as an empty one.
QByteArray readBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A delegate over the fixture's manager that records its alerts and its terminations.
class AppDelegateTest : public ::testing::Test
{
protected:
    // Declared before the delegate, which holds plain pointers to the manager and the preferences
    // in here: members are destroyed in reverse order, so the delegate goes first.
    ManagerFixture f;
    QStringList alerts;
    QStringList alertDetails;
    int terminations = 0;
    std::unique_ptr<AppDelegate> delegate;

    void SetUp() override { makeDelegate(); }

    // Has to run again whenever the fixture makes a new manager, because the delegate keeps the
    // pointer it was given here.
    void makeDelegate()
    {
        AppDelegate::Dependencies parts;
        parts.windowManager = f.manager.get();
        parts.preferences = &f.controllers.preferences;
        parts.showAlert = [this](const QString &message, const QString &detail) {
            alerts << message;
            alertDetails << detail;
        };
        parts.terminate = [this] { ++terminations; };
        delegate = std::make_unique<AppDelegate>(std::move(parts));
    }

    // A session file that cannot be written: its folder would have to be where a file is.
    void blockTheSessionFile()
    {
        const QString blocker = f.directory.filePath(QStringLiteral("blocker"));
        writeBytes(blocker, "file");
        f.sessionPath = blocker + QStringLiteral("/Session.json");
        // The delegate goes before the manager it points to is replaced, and a new one is then
        // built on the new manager.
        delegate.reset();
        f.makeManager();
        makeDelegate();
    }

    // The whole launch as a test sees it: restored windows appear during the call, requested files
    // during the flush. Only after that does the list hold every window to settle.
    void launch()
    {
        delegate->applicationDidFinishLaunching();
        test::flush();
        for (ViewerWindowController *controller : f.manager->windowControllers())
            f.settle(*controller);
    }

    // One entry per window in the manager's order; a window without a photo gives an empty string,
    // so one empty window differs from no window.
    QStringList shownPaths() const
    {
        QStringList paths;
        for (const ViewerWindowController *controller : f.manager->windowControllers())
            paths << shownPath(*controller);
        return paths;
    }
};

// With a first-frame gate: the equipment catalogue's refresh starts once, after the window opened
// at launch has shown what it opened, whichever way the launch went.
TEST_F(AppDelegateTest, TheEquipmentRefreshWaitsForTheFirstFrame)
{
    enum class Launch { photo, empty, restored };
    for (const Launch kind : {Launch::photo, Launch::empty, Launch::restored}) {
        SCOPED_TRACE(int(kind));
        // The session the last round wrote in the background is not this round's.
        f.waitForSessionWrites();
        // The old manager is gone before its session file is removed, so the new one starts
        // without a session; only the restored round writes one.
        f.manager.reset();
        QFile::remove(f.sessionPath);
        f.makeManager();
        if (kind == Launch::restored) {
            SessionState session;
            session.windows = {rememberedWindow(photoPath(3))};
            f.writeSession(session);
        }
        // Decodes now wait until the test answers them, which keeps a window painted but without
        // its photo for as long as the checks need.
        f.controllers.holdsDecodes = true;
        FirstFrameGate gate;
        AppDelegate::Dependencies parts;
        parts.windowManager = f.manager.get();
        parts.preferences = &f.controllers.preferences;
        // A catalogue of its own each time: a catalogue refreshes once in its life.
        EquipmentBlueprints equipment(f.directory.filePath(QStringLiteral("Equipment-%1").arg(int(kind))),
                                      QUrl(QStringLiteral("http://127.0.0.1:9/equipment/v1/catalog.json")));
        parts.equipmentCatalogue = &equipment;
        parts.firstFrame = &gate;
        parts.terminate = [] {};
        AppDelegate gated(std::move(parts));
        QSignalSpy refreshing(&equipment, &EquipmentBlueprints::isRefreshingChanged);
        QSignalSpy opened(&gate, &FirstFrameGate::opened);

        // Requested before the launch has finished, so the photo is queued and opened by the
        // launch itself.
        if (kind == Launch::photo)
            gated.openURLs({photoUrl(1)});
        gated.applicationDidFinishLaunching();
        EXPECT_TRUE(refreshing.isEmpty());
        test::flush();
        ASSERT_EQ(f.manager->windowControllers().size(), 1);
        ViewerWindowController *window = f.manager->windowControllers().first();
        if (kind != Launch::empty) {
            // Painted, but still waiting for its photo.
            EXPECT_TRUE(refreshing.isEmpty());
            EXPECT_FALSE(gate.isOpen());
            ASSERT_EQ(test::ControllerFixture::sourceOf(*window).heldDecodes(), 1);
            test::ControllerFixture::sourceOf(*window).answerDecode();
        }
        // An empty window's first paint is its first frame.
        if (opened.isEmpty()) {
            // wait() returns only for a signal emitted after it is called, so it is skipped when
            // the gate has already opened; otherwise it would run into its time limit.
            ASSERT_TRUE(opened.wait(10'000));
        }
        ASSERT_FALSE(refreshing.isEmpty());
        // The first argument of the first emission: the refresh has begun.
        EXPECT_TRUE(refreshing.first().first().toBool());
        // The refresh (to a service nobody answers) ends; nothing starts it again.
        if (equipment.isRefreshing()) {
            ASSERT_TRUE(refreshing.wait(10'000));
        }
        test::flush();
        // One emission for the start and one for the end; a second refresh would add more.
        EXPECT_EQ(refreshing.size(), 2);
        f.controllers.holdsDecodes = false;
        window->window()->close();
        test::flush();
    }
}

// The window icon is drawn from its drawing at several sizes whenever a window is made: with a
// first-frame gate it is set once that frame is on screen, without one at once.
TEST_F(AppDelegateTest, TheWindowIconIsSetAfterTheFirstFrame)
{
    for (const bool gated : {true, false}) {
        SCOPED_TRACE(gated);
        // The icon belongs to the whole application, so the one set in the round before has to be
        // cleared first.
        QGuiApplication::setWindowIcon(QIcon());
        FirstFrameGate gate;
        AppDelegate::Dependencies parts;
        parts.windowManager = f.manager.get();
        parts.preferences = &f.controllers.preferences;
        parts.firstFrame = gated ? &gate : nullptr;
        parts.terminate = [] {};
        AppDelegate delegate(std::move(parts));
        delegate.applicationWillFinishLaunching();
        // With the gate the icon is still missing here; without it the icon is already set.
        EXPECT_EQ(QGuiApplication::windowIcon().isNull(), gated);
        // In the second round the delegate doesn't know this gate, so opening it changes nothing
        // and the icon simply stays.
        gate.open();
        EXPECT_FALSE(QGuiApplication::windowIcon().isNull());
    }
    QGuiApplication::setWindowIcon(QIcon());
}

TEST_F(AppDelegateTest, ALaunchWithoutSessionOrFilesOpensOneEmptyWindow)
{
    launch();
    // A list with one empty path: one window that shows no photo, not an empty list.
    EXPECT_EQ(shownPaths(), QStringList{QString()});
}

TEST_F(AppDelegateTest, ASessionWithoutWindowsStillLeavesOneWindow)
{
    // A readable session that names no window restores nothing, so the launch has to open the
    // empty window itself.
    writeBytes(f.sessionPath, R"({"formatVersion": 2, "windows": []})");
    launch();
    EXPECT_EQ(shownPaths(), QStringList{QString()});
}

TEST_F(AppDelegateTest, ASessionOfAnotherVersionCountsAsNone)
{
    writeBytes(f.sessionPath, R"({"formatVersion": 1, "windows": []})");
    launch();
    EXPECT_EQ(shownPaths(), QStringList{QString()});
}

TEST_F(AppDelegateTest, RememberedWindowsComeFirstThenEachFileInANewWindow)
{
    SessionState session;
    session.windows = {rememberedWindow(photoPath(1))};
    f.writeSession(session);
    // Before the launch has finished the URLs are only kept; no window opens yet.
    delegate->openURLs({photoUrl(4), photoUrl(2)});
    EXPECT_TRUE(f.manager->windowControllers().isEmpty());
    delegate->applicationDidFinishLaunching();
    // Restored now, the files on a later turn.
    EXPECT_EQ(f.manager->windowControllers().size(), 1);
    EXPECT_TRUE(delegate->didFinishLaunching());
    test::flush();
    for (ViewerWindowController *controller : f.manager->windowControllers())
        f.settle(*controller);
    // The restored photo 1 leads, then 4 and 2 in the order they were requested, not sorted.
    EXPECT_EQ(shownPaths(), (QStringList{photoPath(1), photoPath(4), photoPath(2)}));
    EXPECT_TRUE(delegate->pendingLaunchURLs().isEmpty());

    // After launch a request opens at once.
    delegate->openURLs({photoUrl(5)});
    // One restored, two from the launch and this one make four, with no flush in between.
    EXPECT_EQ(f.manager->windowControllers().size(), 4);
}

TEST_F(AppDelegateTest, ALaunchWithARestoredSessionOpensNoEmptyWindow)
{
    SessionState session;
    session.windows = {rememberedWindow(photoPath(3))};
    f.writeSession(session);
    launch();
    EXPECT_EQ(shownPaths(), QStringList{photoPath(3)});
}

TEST_F(AppDelegateTest, ReopenWithEveryWindowMinimisedBringsOneBack)
{
    SessionState session;
    // The second argument remembers the window as minimised.
    session.windows = {rememberedWindow(photoPath(1), true), rememberedWindow(photoPath(2), true)};
    f.writeSession(session);
    launch();
    ASSERT_EQ(f.manager->windowControllers().size(), 2);
    delegate->reopen();
    test::flush();
    // No second copy of the session: the active window is shown again.
    ASSERT_EQ(f.manager->windowControllers().size(), 2);
    // Only the last window comes back; the first stays minimised.
    EXPECT_FALSE(f.manager->windowControllers().last()->window()->isMinimized());
    EXPECT_TRUE(f.manager->windowControllers().first()->window()->isMinimized());
}

TEST_F(AppDelegateTest, ReopenWithoutWindowsRestoresTheSessionOrOpensAnEmptyWindow)
{
    delegate->reopen();
    test::flush();
    EXPECT_EQ(shownPaths(), QStringList{QString()});
    // Closed before the session is written below, because closing windows can write the session
    // file too.
    f.manager->closeAllWindows();

    SessionState session;
    session.windows = {rememberedWindow(photoPath(5))};
    f.writeSession(session);
    delegate->reopen();
    // A session is restored within the call, so its window is counted without a flush.
    ASSERT_EQ(f.manager->windowControllers().size(), 1);
    f.settle(*f.manager->windowControllers().first());
    EXPECT_EQ(shownPaths(), QStringList{photoPath(5)});

    // A window in view: nothing new.
    delegate->reopen();
    EXPECT_EQ(f.manager->windowControllers().size(), 1);
}

TEST_F(AppDelegateTest, QuittingWithoutALocalFileLeavesTheSessionFileAlone)
{
    // These bytes are no valid session, so any save at all would show as a difference.
    writeBytes(f.sessionPath, "previous");
    f.manager->openWindow();
    delegate->requestQuit();
    EXPECT_EQ(terminations, 1);
    EXPECT_TRUE(alerts.isEmpty());
    EXPECT_EQ(readBytes(f.sessionPath), QByteArray("previous"));
}

TEST_F(AppDelegateTest, QuittingSavesEveryWindowAndTheClosingWindowsChangeNothing)
{
    f.openPhoto(1);
    f.openPhoto(2);
    // Replaces whatever was saved while the photos opened, so the paths read below can only come
    // from the save at quit.
    writeBytes(f.sessionPath, "stale");
    delegate->requestQuit();
    EXPECT_EQ(terminations, 1);
    EXPECT_TRUE(f.manager->isTerminating());
    EXPECT_EQ(f.savedPaths(), (QStringList{photoPath(1), photoPath(2)}));
    // The application closes its windows one by one as it quits.
    f.manager->closeAllWindows();
    EXPECT_EQ(f.savedPaths(), (QStringList{photoPath(1), photoPath(2)}));
}

TEST_F(AppDelegateTest, AFailedSaveAtQuitAlertsAndKeepsRunning)
{
    blockTheSessionFile();
    f.openPhoto(1);
    delegate->requestQuit();
    EXPECT_EQ(alerts, QStringList{QStringLiteral("The session couldn’t be remembered.")});
    // Our own detail goes through the translation table: the interface's language, not a fixed
    // English sentence.
    ASSERT_EQ(alertDetails.size(), 1);
    EXPECT_TRUE(alertDetails.first().startsWith(QStringLiteral("無法建立資料夾「")))
        << alertDetails.first().toStdString();
    EXPECT_TRUE(alertDetails.first().contains(f.directory.filePath(QStringLiteral("blocker"))));
    // A failed save calls the quit off completely: nothing is terminated, neither flag is left set
    // and the window stays, so a later request starts afresh.
    EXPECT_EQ(terminations, 0);
    EXPECT_FALSE(delegate->isQuitApproved());
    EXPECT_FALSE(f.manager->isTerminating());
    EXPECT_EQ(f.manager->windowControllers().size(), 1);
}

TEST_F(AppDelegateTest, AQuitRequestFromElsewhereTakesTheSamePath)
{
    blockTheSessionFile();
    // Puts the delegate in the path of the application's own events; the other tests call its
    // methods directly.
    delegate->install();
    f.openPhoto(1);
    QEvent quit(QEvent::Quit);
    // Accepted beforehand, so that finding it not accepted afterwards shows that the delegate
    // refused the quit.
    quit.accept();
    QCoreApplication::sendEvent(QCoreApplication::instance(), &quit);
    EXPECT_FALSE(quit.isAccepted());
    EXPECT_EQ(alerts.size(), 1);
    EXPECT_EQ(f.manager->windowControllers().size(), 1);
    EXPECT_TRUE(f.manager->windowControllers().first()->window()->isVisible());
}

// The same blocked file that stops requestQuit() doesn't stop this path: the failed save raises no
// alert and the termination goes ahead.
TEST_F(AppDelegateTest, TerminationSavesIgnoringFailureAndEnds)
{
    blockTheSessionFile();
    f.openPhoto(1);
    delegate->terminationRequested();
    EXPECT_TRUE(alerts.isEmpty());
    EXPECT_EQ(terminations, 1);
    EXPECT_TRUE(f.manager->isTerminating());
}

TEST_F(AppDelegateTest, TheSessionEndingSavesWithoutQuitting)
{
    f.openPhoto(3);
    // Overwritten so that the saved path below must come from sessionWillEnd(). Unlike a quit,
    // that call leaves the manager out of its terminating state, so the program can go on as
    // before.
    writeBytes(f.sessionPath, "stale");
    delegate->sessionWillEnd();
    EXPECT_EQ(f.savedPaths(), QStringList{photoPath(3)});
    EXPECT_EQ(terminations, 0);
    EXPECT_FALSE(f.manager->isTerminating());
}

TEST_F(AppDelegateTest, TheLastWindowClosingQuitsOnlyWhenThePreferenceSaysSo)
{
    ViewerWindowController *controller = f.openPhoto(1);
    controller->window()->close();
    // The test reports the last close itself; with the preference not set, nothing is terminated.
    delegate->lastWindowDidClose();
    EXPECT_EQ(terminations, 0);

    // Stored after the delegate was built, so the preference has to be looked up when the last
    // window closes, not once at the start.
    f.controllers.defaults.setValue(QString::fromLatin1(AppPreferences::quitOnLastWindowClosedKey), true);
    controller = f.openPhoto(2);
    controller->window()->close();
    delegate->lastWindowDidClose();
    EXPECT_EQ(terminations, 1);
    // The window wrote the session as it closed.
    EXPECT_EQ(f.savedPaths(), QStringList{photoPath(2)});
}

TEST_F(AppDelegateTest, GoingToTheBackgroundMarksFolderListingsAndForgetsTheHeldKey)
{
    ViewerWindowController *controller = f.openPhoto(1);
    const qint64 before = controller->navigator()->listingDirtyGeneration();
    QKeyEvent right(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier);
    // The key is pressed and not released, which leaves a held command for the delegate to clear.
    // Its release might go to another program once this one is in the background.
    ASSERT_TRUE(f.manager->handleKeyboardNavigation(&right, controller->window()));
    delegate->applicationWillResignActive();
    // One step up marks the folder listing as out of date.
    EXPECT_EQ(controller->navigator()->listingDirtyGeneration(), before + 1);
    EXPECT_FALSE(f.manager->keyboardNavigation()->heldCommand().has_value());
    // The key press has started a move to another photo; it is allowed to finish before the
    // fixture is torn down.
    f.settle(*controller);
}

TEST_F(AppDelegateTest, ComingBackReadsTheRecentDocumentsAgain)
{
    f.clock->advance(std::chrono::milliseconds(500));
    // Written by something else than this program's windows.
    f.manager->recentDocuments()->noteNewRecentDocument(photoUrl(2));
    // The manager keeps its own copy of the list, which doesn't follow the change until the
    // program becomes active.
    EXPECT_TRUE(f.manager->recentDocumentURLs().isEmpty());
    delegate->applicationDidBecomeActive();
    // The fixture's clock is moved by hand, so timed work gets its 500 ms without real waiting.
    f.clock->advance(std::chrono::milliseconds(500));
    EXPECT_EQ(f.manager->recentDocumentURLs(), QList<QUrl>{photoUrl(2)});
}

TEST_F(AppDelegateTest, ComingBackReadsTheSettingsFileItself)
{
    ASSERT_EQ(f.controllers.preferences.zoomStepPercent(), 25);
    // Equal to the value already in force, but now stored: memory and file both hold 25, so a
    // later 60 can only have been read from the file.
    f.controllers.defaults.setValue(QString::fromLatin1(AppPreferences::zoomStepKey), 25);
    // Written out now, so that no pending save of our own replaces the outside change that
    // follows.
    f.controllers.defaults.flush();
    // Another program (or a text editor) changes the file while this one is in the background.
    writeBytes(f.controllers.defaults.filePath(), QByteArray("{\n    \"zoomStep\": 60\n}\n"));
    delegate->applicationDidBecomeActive();
    EXPECT_EQ(f.controllers.preferences.zoomStepPercent(), 60);
}

} // namespace
} // namespace mirvak
