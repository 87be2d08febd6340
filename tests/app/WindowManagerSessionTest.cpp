#include "WindowManagerFixture.h"

namespace mirvak {
namespace {

using test::activate;
using test::ManagerFixture;
using test::photoPath;
using test::rememberedWindow;
using test::shownPath;

void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QByteArray readBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(WindowManagerSessionTest, OnlyWindowsShowingLocalFilesMakeTheSessionWorthWriting)
{
    ManagerFixture f;
    writeBytes(f.sessionPath, "previous");
    f.manager->openWindow();
    test::flush();
    EXPECT_FALSE(f.manager->hasSessionContent());
    EXPECT_TRUE(f.manager->saveSession().ok());
    // Closing the last window, an empty one, leaves the file as it was too.
    f.manager->closeAllWindows();
    EXPECT_EQ(readBytes(f.sessionPath), QByteArray("previous"));

    f.openPhoto(2);
    f.manager->openWindow();
    test::flush();
    EXPECT_TRUE(f.manager->hasSessionContent());
    EXPECT_TRUE(f.manager->saveSession().ok());
    // The empty window is remembered as an empty window.
    EXPECT_EQ(f.savedPaths(), (QStringList{photoPath(2), QString()}));
}

TEST(WindowManagerSessionTest, EveryFinishedOpenRewritesTheSession)
{
    ManagerFixture f;
    ViewerWindowController *controller = f.openPhoto(1);
    EXPECT_EQ(f.savedPaths(), QStringList{photoPath(1)});
    controller->showNext();
    f.settle(*controller);
    EXPECT_EQ(f.savedPaths(), QStringList{photoPath(2)});
}

TEST(WindowManagerSessionTest, TheFileListsWindowsFromBackToFrontAfterTheMinimisedOnes)
{
    ManagerFixture f;
    ViewerWindowController *a = f.openPhoto(1);
    ViewerWindowController *b = f.openPhoto(2);
    ViewerWindowController *c = f.openPhoto(3);
    ViewerWindowController *d = f.openPhoto(4);
    d->window()->showMinimized();
    test::flush();
    // Activation order, front first: A, C, B (D is minimised).
    ASSERT_TRUE(activate(b->window()));
    ASSERT_TRUE(activate(c->window()));
    ASSERT_TRUE(activate(a->window()));

    EXPECT_EQ(f.manager->windowControllersInSessionOrder(), (QList<ViewerWindowController *>{d, b, c, a}));
    ASSERT_TRUE(f.manager->saveSession().ok());
    EXPECT_EQ(f.savedPaths(), (QStringList{photoPath(4), photoPath(2), photoPath(3), photoPath(1)}));
    const std::optional<SessionState> saved = f.savedSession();
    ASSERT_TRUE(saved.has_value());
    EXPECT_TRUE(saved->windows[0].isMiniaturized);
    EXPECT_FALSE(saved->windows[3].isMiniaturized);
}

TEST(WindowManagerSessionTest, ClosingTheLastWindowRemembersIt)
{
    ManagerFixture f;
    ViewerWindowController *a = f.openPhoto(1);
    ViewerWindowController *b = f.openPhoto(2);
    ASSERT_TRUE(f.manager->saveSession().ok());
    a->window()->close();
    // One of two windows closing writes nothing.
    EXPECT_EQ(f.savedPaths(), (QStringList{photoPath(1), photoPath(2)}));
    b->window()->close();
    EXPECT_EQ(f.savedPaths(), QStringList{photoPath(2)});
}

TEST(WindowManagerSessionTest, WindowsClosingWhileQuittingDoNotReplaceTheSession)
{
    ManagerFixture f;
    f.openPhoto(1);
    f.openPhoto(2);
    f.openPhoto(3);
    ASSERT_TRUE(f.manager->saveSession().ok());
    const QStringList remembered = f.savedPaths();
    ASSERT_EQ(remembered.size(), 3);

    f.manager->beginTermination();
    f.manager->closeAllWindows();
    test::flush();
    EXPECT_EQ(f.savedPaths(), remembered);
}

TEST(WindowManagerSessionTest, AFailedWriteLeavesThePreviousFile)
{
    ManagerFixture f;
    // A regular file where the session's folder should be: the write cannot succeed, for root too.
    const QString blocker = f.directory.filePath(QStringLiteral("blocker"));
    writeBytes(blocker, "not a folder");
    f.sessionPath = blocker + QStringLiteral("/Session.json");
    f.makeManager();
    f.openPhoto(1);
    const WindowManager::SaveResult saved = f.manager->saveSession();
    ASSERT_FALSE(saved.ok());
    EXPECT_EQ(saved.error().kind, SessionStateStore::SaveError::Kind::folderNotCreated);
    EXPECT_EQ(readBytes(blocker), QByteArray("not a folder"));
}

TEST(WindowManagerSessionTest, RestoreRecreatesTheWindowsInFileOrder)
{
    ManagerFixture f;
    SessionState session;
    SessionWindowState zoomed = rememberedWindow(photoPath(2));
    zoomed.viewport = ViewportSessionState{ViewportZoomMode::manual, 2.0, 0.25, 0.75};
    zoomed.stickyZoom = true;
    zoomed.browseMode = 1;
    session.windows = {rememberedWindow(photoPath(4), true), rememberedWindow(QString()), zoomed};
    f.writeSession(session);

    ASSERT_TRUE(f.manager->restoreSession());
    const QList<ViewerWindowController *> restored = f.manager->windowControllers();
    ASSERT_EQ(restored.size(), 3);
    for (ViewerWindowController *controller : restored)
        f.settle(*controller);
    EXPECT_EQ(shownPath(*restored[0]), photoPath(4));
    EXPECT_TRUE(restored[0]->window()->isMinimized());
    EXPECT_FALSE(restored[1]->imageDocument()->reference().has_value());
    EXPECT_EQ(shownPath(*restored[2]), photoPath(2));
    EXPECT_TRUE(restored[2]->isStickyZoom());
    EXPECT_EQ(restored[2]->presentation()->browseMode(), 1);
    EXPECT_TRUE(test::sameViewport(restored[2]->viewportController()->sessionState(), *zoomed.viewport));
    // The last window that is not minimised is the active one; restores add no recent documents.
    EXPECT_EQ(f.manager->lastFocusedWindowController(), restored[2]);
    EXPECT_EQ(f.manager->state().activeImageURL, QUrl::fromLocalFile(photoPath(2)));
    EXPECT_TRUE(f.manager->recentDocuments()->storedURLs().isEmpty());
}

TEST(WindowManagerSessionTest, WhenEveryRestoredWindowIsMinimisedTheLastIsActive)
{
    ManagerFixture f;
    SessionState session;
    session.windows = {rememberedWindow(photoPath(1), true), rememberedWindow(photoPath(2), true)};
    f.writeSession(session);
    ASSERT_TRUE(f.manager->restoreSession());
    EXPECT_EQ(f.manager->lastFocusedWindowController(), f.manager->windowControllers().last());
    for (ViewerWindowController *controller : f.manager->windowControllers())
        f.settle(*controller);
}

TEST(WindowManagerSessionTest, PreloadingWaitsUntilEveryRestoredWindowHasOpened)
{
    ManagerFixture f;
    f.controllers.holdsDecodes = true;
    SessionState session;
    session.windows = {rememberedWindow(photoPath(1)), rememberedWindow(photoPath(3))};
    f.writeSession(session);
    ASSERT_TRUE(f.manager->restoreSession());
    const QList<ViewerWindowController *> restored = f.manager->windowControllers();
    ASSERT_EQ(restored.size(), 2);
    auto &first = test::ControllerFixture::sourceOf(*restored[0]);
    auto &second = test::ControllerFixture::sourceOf(*restored[1]);
    ASSERT_TRUE(QTest::qWaitFor([&] { return first.heldDecodes() == 1 && second.heldDecodes() == 1; }));

    first.answerDecode();
    test::finishOpen(*restored[0]);
    EXPECT_EQ(shownPath(*restored[0]), photoPath(1));
    EXPECT_TRUE(restored[0]->isImagePreloadingSuspended());
    EXPECT_TRUE(first.preloadedFor.isEmpty());

    second.answerDecode();
    test::finishOpen(*restored[1]);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !restored[1]->isImagePreloadingSuspended(); }));
    EXPECT_FALSE(restored[0]->isImagePreloadingSuspended());
    EXPECT_EQ(first.preloadedFor, QList<ImageReference>{test::photo(1)});
    EXPECT_EQ(second.preloadedFor, QList<ImageReference>{test::photo(3)});
}

TEST(WindowManagerSessionTest, QuittingDuringASlowRestoreKeepsTheRememberedWindows)
{
    ManagerFixture f;
    f.controllers.holdsDecodes = true;
    SessionState session;
    SessionWindowState zoomed = rememberedWindow(photoPath(5));
    zoomed.viewport = ViewportSessionState{ViewportZoomMode::manual, 3.0, 0.5, 0.5};
    session.windows = {zoomed};
    f.writeSession(session);
    ASSERT_TRUE(f.manager->restoreSession());
    EXPECT_TRUE(f.manager->hasSessionContent());
    ASSERT_TRUE(f.manager->saveSession().ok());
    const std::optional<SessionState> saved = f.savedSession();
    ASSERT_TRUE(saved.has_value());
    ASSERT_EQ(saved->windows.size(), 1);
    EXPECT_EQ(saved->windows[0].imagePath, photoPath(5));
    EXPECT_EQ(saved->windows[0].viewport, zoomed.viewport);
    ViewerWindowController *controller = f.manager->windowControllers().first();
    while (test::ControllerFixture::sourceOf(*controller).answerDecode())
        test::flush();
    f.settle(*controller);
}

TEST(WindowManagerSessionTest, NothingIsRestoredFromAnUnusableOrEmptyFile)
{
    const struct {
        const char *name;
        QByteArray bytes;
    } cases[] = {
        {"not JSON", "{"},
        {"another format version", R"({"formatVersion": 3, "windows": []})"},
        {"a window without a frame", R"({"formatVersion": 2, "windows": [{"isMiniaturized": false}]})"},
        // A program without a window is lost to the user: the caller opens an empty one.
        {"no windows", R"({"formatVersion": 2, "windows": []})"},
    };
    for (const auto &c : cases) {
        ManagerFixture f;
        writeBytes(f.sessionPath, c.bytes);
        EXPECT_FALSE(f.manager->restoreSession()) << c.name;
        EXPECT_TRUE(f.manager->windowControllers().isEmpty()) << c.name;
        EXPECT_EQ(readBytes(f.sessionPath), c.bytes) << c.name;
    }
    ManagerFixture missing;
    EXPECT_FALSE(missing.manager->restoreSession());
}

TEST(WindowManagerSessionTest, ARestoreWhereNoWindowComesBackReportsFailure)
{
    ManagerFixture f;
    SessionState session;
    session.windows = {rememberedWindow(photoPath(1)), rememberedWindow(photoPath(2))};
    f.writeSession(session);
    f.refusals = 2;
    EXPECT_FALSE(f.manager->restoreSession());
    EXPECT_TRUE(f.manager->windowControllers().isEmpty());

    // One window that comes back is enough.
    f.refusals = 1;
    EXPECT_TRUE(f.manager->restoreSession());
    ASSERT_EQ(f.manager->windowControllers().size(), 1);
    f.settle(*f.manager->windowControllers().first());
    EXPECT_EQ(shownPath(*f.manager->windowControllers().first()), photoPath(2));
}

TEST(WindowManagerSessionTest, AWindowWhoseFileIsGoneStillComesBack)
{
    ManagerFixture f;
    SessionState session;
    session.windows = {rememberedWindow(QStringLiteral("/photos/gone.JPG"))};
    f.writeSession(session);
    ASSERT_TRUE(f.manager->restoreSession());
    ViewerWindowController *controller = f.manager->windowControllers().first();
    f.settle(*controller);
    EXPECT_TRUE(controller->imageDocument()->image().isNull());
    EXPECT_FALSE(controller->restoration()->pendingRecord().has_value());
}

} // namespace
} // namespace mirvak
