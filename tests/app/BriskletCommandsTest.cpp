/*
 * Looks the program's shared menu actions up by name and checks when they are enabled or checked,
 * what triggering them does, and how the menus of each window show them. Every test has its own
 * window manager and one BriskletCommands over it; windows and photos come from the manager
 * fixture, and the actions are read back afterwards. Opening and navigation finish on the event
 * loop, so a test settles the window before it reads the result. The recent files also wait for
 * the fixture's manual clock, and the icons for the first opening of a menu.
 */
#include "WindowManagerFixture.h"

#include "app/BriskletCommands.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>

namespace mirvak {
namespace {

using test::ManagerFixture;
using test::photoPath;
using test::shownPath;

class BriskletCommandsTest : public ::testing::Test
{
protected:
    ManagerFixture f;
    // These counters are raised by the handlers from SetUp, so triggering quit only counts and
    // leaves the test process running.
    int abouts = 0;
    int settings = 0;
    int quits = 0;
    std::unique_ptr<BriskletCommands> commands;

    void SetUp() override
    {
        // The handlers capture `this`, which holds because `commands` is a member and goes away
        // with the test object.
        BriskletCommands::Handlers handlers;
        handlers.showAbout = [this] { ++abouts; };
        handlers.showSettings = [this] { ++settings; };
        handlers.quit = [this] { ++quits; };
        commands = std::make_unique<BriskletCommands>(f.manager.get(), std::move(handlers));
    }
    void TearDown() override
    {
        // The windows (with their menu bars) go before the shared actions.
        f.manager.reset();
        // Members are destroyed only after TearDown, so what the closing windows queued runs here
        // while `commands` still exists.
        test::flush();
    }

    // ASSERT_NE needs a void function, so an unknown name is recorded as a failure and null is
    // returned. Pass only names that exist, since the callers use the result directly.
    QAction *item(const char *name) const
    {
        QAction *found = commands->action(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    // Names of the enabled items among `names`.
    QStringList enabled(const QStringList &names) const
    {
        // The result keeps the order of `names` and QStringList compares in order, so expected
        // lists must follow `everyItem`: "quit" comes before "settings" there.
        QStringList on;
        for (const QString &name : names) {
            // The temporary byte array lives until the end of the full expression, so the pointer
            // stays valid during the call.
            if (item(name.toLatin1().constData())->isEnabled())
                on << name;
        }
        return on;
    }

    // Qt ignores trigger() on an action switched off with setEnabled(false), so a test of a window
    // command has to open a window first.
    void trigger(const char *name) { item(name)->trigger(); }
};

// The tests of the enabled state look only at these names. A new command has to be added here to
// be covered.
const QStringList everyItem{"about",       "open",     "openCamera",   "newWindow",   "duplicateWindow",
                            "closeWindow", "closeAll", "showInFinder", "saveCopy",    "quit",
                            "copy",        "settings", "zoomToFit",    "zoomToFill",  "actualSize",
                            "zoomIn",      "zoomOut",  "zoomLevel",    "stickyZoom",  "fullScreen",
                            "previous",    "jumpBack", "next",         "jumpForward", "first",
                            "last",        "random",   "clearRecent",  "minimize"};

TEST_F(BriskletCommandsTest, WithoutAWindowOnlyTheWindowlessCommandsAreEnabled)
{
    EXPECT_EQ(enabled(everyItem),
              (QStringList{"about", "open", "openCamera", "newWindow", "quit", "settings"}));
}

TEST_F(BriskletCommandsTest, AnEmptyWindowEnablesTheWindowCommandsButNotTheImageOnes)
{
    f.manager->openWindow();
    test::flush();
    // "stickyZoom" belongs to the window and is on without an image, while the other zoom items
    // wait for a photo.
    EXPECT_EQ(enabled(everyItem),
              (QStringList{"about", "open", "openCamera", "newWindow", "closeWindow", "closeAll", "quit",
                           "settings", "stickyZoom", "fullScreen", "minimize"}));
}

TEST_F(BriskletCommandsTest, AShownPhotoEnablesEverythingButAnEmptyRecentMenu)
{
    f.openPhoto(2);
    QStringList expected = everyItem;
    // The opened photo enters the recent list only when the manual clock moves on. This test
    // leaves the clock alone, so there is nothing to clear yet.
    expected.removeAll(QStringLiteral("clearRecent"));
    EXPECT_EQ(enabled(everyItem), expected);
    EXPECT_TRUE(item("zoomToFit")->isChecked());
    EXPECT_FALSE(item("zoomToFill")->isChecked());
    EXPECT_FALSE(item("stickyZoom")->isChecked());
}

TEST_F(BriskletCommandsTest, TheZoomTogglesFollowThePublishedState)
{
    ViewerWindowController *controller = f.openPhoto(1);
    ZoomableImageView &view = test::imageViewOf(*controller);
    const double fitted = view.magnification();

    // Fit while fit is on: manual zoom at the same magnification.
    trigger("zoomToFit");
    EXPECT_EQ(controller->viewportController()->zoomMode(), ViewportZoomMode::manual);
    EXPECT_DOUBLE_EQ(view.magnification(), fitted);
    EXPECT_FALSE(item("zoomToFit")->isChecked());

    trigger("zoomToFill");
    EXPECT_EQ(controller->viewportController()->zoomMode(), ViewportZoomMode::fill);
    EXPECT_TRUE(item("zoomToFill")->isChecked());
    // Fit is chosen while fill is on, so the mode goes straight to fit. The mark on zoomToFill has
    // to go as well, though that item was not triggered.
    trigger("zoomToFit");
    EXPECT_EQ(controller->viewportController()->zoomMode(), ViewportZoomMode::fit);
    EXPECT_TRUE(item("zoomToFit")->isChecked());
    EXPECT_FALSE(item("zoomToFill")->isChecked());

    trigger("stickyZoom");
    EXPECT_TRUE(controller->isStickyZoom());
    EXPECT_TRUE(item("stickyZoom")->isChecked());
    trigger("stickyZoom");
    EXPECT_FALSE(controller->isStickyZoom());
    EXPECT_FALSE(item("stickyZoom")->isChecked());

    // Starting at exactly 1.0 gives round numbers: one step in is 1.25, one step out is 1.0 again.
    // Adding 0.25 and multiplying by 1.25 agree here, so this pins the values but not the rule.
    trigger("actualSize");
    EXPECT_DOUBLE_EQ(view.magnification(), 1.0);
    trigger("zoomIn");
    EXPECT_DOUBLE_EQ(view.magnification(), 1.25);
    trigger("zoomOut");
    EXPECT_DOUBLE_EQ(view.magnification(), 1.0);
}

TEST_F(BriskletCommandsTest, NavigationItemsActOnTheActiveWindowAndForgetTheHeldKey)
{
    ViewerWindowController *controller = f.openPhoto(1);
    // Only the press is sent, never a release, so the key still counts as held when the menu item
    // is triggered.
    QKeyEvent right(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier);
    ASSERT_TRUE(f.manager->handleKeyboardNavigation(&right, controller->window()));
    f.settle(*controller);
    trigger("last");
    // Checked before settling: the held command has to be gone as soon as trigger() returns. After
    // that the photos go 5 for last, 4 for previous and 1 for first.
    EXPECT_FALSE(f.manager->keyboardNavigation()->heldCommand().has_value());
    f.settle(*controller);
    EXPECT_EQ(shownPath(*controller), photoPath(5));
    trigger("previous");
    f.settle(*controller);
    EXPECT_EQ(shownPath(*controller), photoPath(4));
    trigger("first");
    f.settle(*controller);
    EXPECT_EQ(shownPath(*controller), photoPath(1));
}

TEST_F(BriskletCommandsTest, TheHandlersOfTheProgramAreCalled)
{
    trigger("about");
    trigger("settings");
    trigger("quit");
    EXPECT_EQ(abouts, 1);
    EXPECT_EQ(settings, 1);
    EXPECT_EQ(quits, 1);
    // This one has no handler and acts on the manager, which had no window until now, hence a
    // count of 1.
    trigger("newWindow");
    EXPECT_EQ(f.manager->windowControllers().size(), 1);
}

TEST_F(BriskletCommandsTest, EveryViewerWindowHasItsOwnMenuBarOverTheSameItems)
{
    ViewerWindowController *first = f.openPhoto(1);
    ViewerWindowController *second = f.manager->openWindow();
    QMenuBar *bar = first->window()->menuBar();
    ASSERT_NE(bar, second->window()->menuBar());
    QStringList titles;
    for (QAction *menu : bar->actions())
        titles << menu->text();
    EXPECT_EQ(titles, (QStringList{"檔案", "編輯", "顯示方式", "前往", "視窗", "輔助說明"}));

    // The lists hold pointers, and `item` returns the shared object. Finding it in both bars shows
    // that one QAction serves both windows, so a change of its state appears in each.
    const QList<QAction *> firstFile = bar->actions().first()->menu()->actions();
    const QList<QAction *> secondFile = second->window()->menuBar()->actions().first()->menu()->actions();
    EXPECT_TRUE(firstFile.contains(item("open")));
    EXPECT_TRUE(secondFile.contains(item("open")));
    EXPECT_TRUE(firstFile.contains(item("quit")));

    // Key equivalents for Linux.
    EXPECT_EQ(item("quit")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Q));
    EXPECT_EQ(item("settings")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Comma));
    EXPECT_EQ(item("fullScreen")->shortcut(), QKeySequence(Qt::Key_F11));
    EXPECT_EQ(item("closeAll")->shortcut(), QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_W));
    EXPECT_EQ(item("jumpBack")->shortcut(), QKeySequence(Qt::ALT | Qt::Key_Left));
    // An application shortcut works whichever of the program's windows is active; a window
    // shortcut needs an active window that holds the action.
    EXPECT_EQ(item("quit")->shortcutContext(), Qt::ApplicationShortcut);
    EXPECT_EQ(item("next")->shortcutContext(), Qt::WindowShortcut);
}

// The menus' icons wait until the program asks for them (after the first frame): then every item
// and menu gets its theme icon once, also in a menu bar made before, and the menus made later get
// theirs at once.
// An icon theme of a few plain icons, in force while it lives.
struct TestIconTheme {
    explicit TestIconTheme(const QStringList &names)
    {
        // Creates the theme folder and its size folder in one go; the index and the images below
        // need both.
        QDir(folder.path()).mkpath(QStringLiteral("probe/16x16"));
        QFile index(folder.filePath(QStringLiteral("probe/index.theme")));
        if (index.open(QIODevice::WriteOnly))
            index.write("[Icon Theme]\nName=Probe\nDirectories=16x16\n\n[16x16]\nSize=16\n");
        index.close();
        QImage square(16, 16, QImage::Format_ARGB32);
        square.fill(Qt::red);
        for (const QString &name : names)
            square.save(folder.filePath(QStringLiteral("probe/16x16/%1.png").arg(name)));
        // Replaces the search paths instead of adding to them, so the result does not depend on
        // the themes installed under the usual paths.
        QIcon::setThemeSearchPaths({folder.path()});
        QIcon::setThemeName(QStringLiteral("probe"));
    }
    ~TestIconTheme()
    {
        // Theme settings belong to the whole process, so they are put back for the tests that
        // follow. The folder is deleted after this body, when nothing points to it any more.
        QIcon::setThemeSearchPaths(searchPaths);
        QIcon::setThemeName(name);
    }
    QTemporaryDir folder;
    // Member initialisers run before the constructor body, so these two hold the settings from
    // before the switch.
    QStringList searchPaths = QIcon::themeSearchPaths();
    QString name = QIcon::themeName();
};

TEST_F(BriskletCommandsTest, TheIconsComeWhenAMenuFirstOpensAndStay)
{
    // Declared first, so the theme is in force before any window is made and until the last check.
    const TestIconTheme theme({"about", "document-open", "help-about", "window-close", "application-exit",
                               "zoom-in", "document-open-recent", "image-x-generic"});
    ViewerWindowController *before = f.openPhoto(1);
    f.settle(*before);
    f.clock->advance(std::chrono::milliseconds(500)); // the photo enters Open Recent
    ASSERT_EQ(commands->recentDocumentActions().size(), 1);
    const auto recentMenu = [](ViewerWindowController *controller) {
        return controller->window()->menuBar()->findChild<QMenu *>(QStringLiteral("openRecent"));
    };
    ASSERT_NE(recentMenu(before), nullptr);
    EXPECT_FALSE(commands->hasLoadedIcons());
    const char *withIcons[] = {"about", "open", "closeWindow", "quit", "zoomIn"};
    // An icon that does not come from a theme has an empty name, which serves here as the sign
    // that none was loaded.
    for (const char *name : withIcons)
        EXPECT_TRUE(item(name)->icon().name().isEmpty()) << name;
    EXPECT_TRUE(recentMenu(before)->icon().name().isEmpty());
    EXPECT_TRUE(commands->recentDocumentActions().first()->icon().name().isEmpty());

    // Opening any menu of the bar, here View, brings every item's icon.
    auto *viewMenu = item("zoomIn")->associatedObjects().isEmpty()
                         ? nullptr
                         : qobject_cast<QMenu *>(item("zoomIn")->associatedObjects().first());
    // The menu is found through the objects that hold the zoomIn action. If there is none, or the
    // first is not a QMenu, the pointer is null and the test stops here.
    ASSERT_NE(viewMenu, nullptr);
    // QMenu sends this signal just before it appears; emitting it directly needs no popup on the
    // screen.
    emit viewMenu->aboutToShow();
    EXPECT_TRUE(commands->hasLoadedIcons());
    EXPECT_EQ(item("open")->icon().name(), QStringLiteral("document-open"));
    EXPECT_EQ(item("about")->icon().name(), QStringLiteral("help-about"));
    for (const char *name : withIcons)
        EXPECT_FALSE(item(name)->icon().name().isEmpty()) << name;
    EXPECT_EQ(recentMenu(before)->icon().name(), QStringLiteral("document-open-recent"));
    ASSERT_EQ(commands->recentDocumentActions().size(), 1);
    EXPECT_FALSE(commands->recentDocumentActions().first()->icon().name().isEmpty());
    EXPECT_EQ(recentMenu(before)->actions().first(), commands->recentDocumentActions().first());

    // No menu is opened from here on, so the icon checked below cannot come from another
    // aboutToShow.
    ViewerWindowController *after = f.openPhoto(2);
    f.settle(*after);
    ASSERT_NE(recentMenu(after), nullptr);
    EXPECT_EQ(recentMenu(after)->icon().name(), QStringLiteral("document-open-recent"));
    commands->loadIcons(); // a second time changes nothing
    EXPECT_EQ(item("open")->icon().name(), QStringLiteral("document-open"));
}

TEST_F(BriskletCommandsTest, OpenRecentListsThePublishedFilesAndClearMenuEmptiesItAtOnce)
{
    ViewerWindowController *controller = f.openPhoto(1);
    controller->open(QUrl::fromLocalFile(QStringLiteral("/photos/R&D.JPG")));
    f.settle(*controller);
    // Only opened files enter the list (the second one failed to decode).
    f.clock->advance(std::chrono::milliseconds(500));
    QStringList titles;
    for (QAction *recent : commands->recentDocumentActions())
        titles << recent->text();
    EXPECT_EQ(titles, QStringList{"P1.JPG"});
    EXPECT_TRUE(item("clearRecent")->isEnabled());

    auto *menu = controller->window()->menuBar()->findChild<QMenu *>(QStringLiteral("openRecent"));
    ASSERT_NE(menu, nullptr);
    // One recent file, the separator and one entry after it; clearing takes away the file and
    // leaves 2.
    ASSERT_EQ(menu->actions().size(), 3);
    EXPECT_EQ(menu->actions().first(), commands->recentDocumentActions().first());
    EXPECT_TRUE(menu->actions()[1]->isSeparator());

    // The clock stands still until the checks below are done, so clearing may not wait for it as a
    // newly opened file does.
    trigger("clearRecent");
    EXPECT_TRUE(commands->recentDocumentActions().isEmpty());
    EXPECT_EQ(menu->actions().size(), 2);
    EXPECT_FALSE(item("clearRecent")->isEnabled());
    // Moves past the delay to show that no late update brings the old list back.
    f.clock->advance(std::chrono::milliseconds(500));
    EXPECT_TRUE(commands->recentDocumentActions().isEmpty());
}

TEST_F(BriskletCommandsTest, ARecentItemOpensInTheActiveWindowAndEscapesItsName)
{
    // Noted directly, without opening anything, so the manager has to be told to refresh before
    // the clock publishes the list.
    f.manager->recentDocuments()->noteNewRecentDocument(QUrl::fromLocalFile(photoPath(3)));
    f.manager->recentDocuments()->noteNewRecentDocument(
        QUrl::fromLocalFile(QStringLiteral("/photos/R&D.JPG")));
    f.manager->refreshRecentDocuments();
    f.clock->advance(std::chrono::milliseconds(500));
    const QList<QAction *> recents = commands->recentDocumentActions();
    ASSERT_EQ(recents.size(), 2);
    // The newest file comes first, so index 0 is the one noted last. Qt takes a single & in an
    // action's text as a mnemonic mark, and doubling it makes the menu show "R&D.JPG".
    EXPECT_EQ(recents[0]->text(), QStringLiteral("R&&D.JPG"));

    // Index 1 is the older entry, photo 3. No window is open yet, so triggering it has to create
    // the one counted next.
    recents[1]->trigger();
    ASSERT_EQ(f.manager->windowControllers().size(), 1);
    ViewerWindowController *controller = f.manager->windowControllers().first();
    f.settle(*controller);
    EXPECT_EQ(shownPath(*controller), photoPath(3));
}

} // namespace
} // namespace mirvak
