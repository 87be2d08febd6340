/*
 * Makes one set of named actions, connects them to the window manager, the active viewer window's
 * controller or the three handlers, and puts the same actions into a new menu bar for each viewer
 * window. A click or shortcut runs from the action to its handler; state comes back through
 * stateChanged into update(), which sets the enabled flags and check marks. The recent-file items
 * are made afresh whenever the published list changes and are then put into each Open Recent menu
 * still alive. The name given in buildActions() is the key by which the rest finds an action, so
 * the actions must exist before anything is connected, updated or put in a menu.
 */
#include "app/BriskletCommands.h"

#include "app/KeyboardNavigation.h"
#include "app/RecentDocuments.h"
#include "app/WindowManager.h"
#include "app/window/ViewerWindow.h"
#include "app/window/ViewerWindowController.h"
#include "platform/Localization.h"
#include "ui/AppPalette.h"
#include "viewer/ImageViewportController.h"
#include "viewer/ZoomableImageView.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QIcon>
#include <QMenu>
#include <QMenuBar>
#include <QMimeDatabase>

namespace mirvak {
namespace {

// Menu texts treat '&' as a mnemonic marker; a file name is shown as it stands.
QString plainMenuText(const QString &text)
{
    // replace() changes the string in place, hence the copy. "A&B.jpg" becomes "A&&B.jpg", which
    // the menu draws as "A&B.jpg"; unescaped, the "&" would vanish and the B would be underlined.
    QString escaped = text;
    return escaped.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

// The file's type icon from its name extension, else the generic image icon.
QIcon iconForFile(const QUrl &url)
{
    const QIcon generic = QIcon::fromTheme(QStringLiteral("image-x-generic"));
    // MatchExtension judges by the name alone, so the file is never opened: one that has been
    // deleted or sits on an absent drive still gets an icon.
    const QMimeType type = QMimeDatabase().mimeTypeForFile(url.fileName(), QMimeDatabase::MatchExtension);
    // An extension the MIME database does not know yields the default type
    // (application/octet-stream), which is valid, so both tests are needed.
    if (!type.isValid() || type.isDefault())
        return generic;
    // Three steps: the type's own icon, the icon of its family, then the generic image icon. For
    // "a.png" that is image-png, then image-x-generic.
    return QIcon::fromTheme(type.iconName(), QIcon::fromTheme(type.genericIconName(), generic));
}

} // namespace

// The manager must not be null, as it is read at once. The actions are built first because the
// later steps look them up by name and use the result untested.
BriskletCommands::BriskletCommands(WindowManager *windowManager, Handlers handlers, QObject *parent)
    : QObject(parent), m_windowManager(windowManager), m_handlers(std::move(handlers))
{
    buildActions();
    connectActions();
    connect(m_windowManager, &WindowManager::stateChanged, this, &BriskletCommands::update);
    connect(m_windowManager, &WindowManager::recentDocumentURLsChanged, this,
            &BriskletCommands::rebuildRecentDocuments);
    // The bar is made when the manager announces a controller, so a controller that exists before
    // this connection gets none here. One without a window is passed over.
    connect(m_windowManager, &WindowManager::windowControllerCreated, this,
            [this](ViewerWindowController *controller) {
                if (ViewerWindow *window = controller->window())
                    window->installMenuBar(makeMenuBar(window));
            });
    rebuildRecentDocuments();
    update();
}

// The shared actions and the recent-file items are children of this object and go with it; the
// menu bars belong to their windows.
BriskletCommands::~BriskletCommands() = default;

void BriskletCommands::loadIcons()
{
    if (m_iconsLoaded)
        return;
    // Set before the work, because rebuildRecentDocuments() below reads the flag to decide whether
    // to look up file icons; set afterwards, the recent items would come back without any.
    m_iconsLoaded = true;
    for (auto named = m_iconNames.cbegin(); named != m_iconNames.cend(); ++named)
        named.key()->setIcon(QIcon::fromTheme(named.value()));
    // A menu dies with its window and leaves a null QPointer behind; these must go before the
    // loop, which uses each pointer untested.
    m_recentMenus.removeAll(nullptr);
    for (const QPointer<QMenu> &menu : std::as_const(m_recentMenus))
        menu->setIcon(QIcon::fromTheme(QStringLiteral("document-open-recent")));
    // A recent item gets its icon only when it is constructed, so the items are made again instead
    // of being changed.
    rebuildRecentDocuments();
}

// The object name is the lookup key for action(), so it must be unique. The icon name is only
// noted until loadIcons() has run; an action made after that gets its icon at once.
QAction *BriskletCommands::makeAction(const char *name, const QString &text, const QString &icon)
{
    auto *item = new QAction(text, this);
    item->setObjectName(QString::fromLatin1(name));
    if (!icon.isEmpty()) {
        m_iconNames.insert(item, icon);
        if (m_iconsLoaded)
            item->setIcon(QIcon::fromTheme(icon));
    }
    m_actions.append(item);
    return item;
}

void BriskletCommands::buildActions()
{
    struct Item {
        const char *name;
        QString text;
        QList<QKeySequence> keys;
        const char *icon;
    };
    using K = QKeySequence;
    // An empty key list means no shortcut, and an empty icon name means no icon is ever looked up,
    // as for fullScreen. Renaming an entry means renaming it in connectActions(), update() and
    // makeMenuBar() too, since action() answers null for an unknown name.
    const Item items[] = {
        {"about", localized("關於 MIRVAK.qx"), {}, "help-about"},
        {"open", localized("開啟相片或資料夾⋯"), {K(Qt::CTRL | Qt::Key_O)}, "document-open"},
        {"openCamera", localized("開啟相機⋯"), {}, "camera-photo"},
        {"newWindow", localized("新增視窗"), {K(Qt::CTRL | Qt::Key_N)}, "window-new"},
        {"duplicateWindow", localized("複製視窗"), {K(Qt::CTRL | Qt::SHIFT | Qt::Key_N)}, "window-new"},
        {"closeWindow", localized("關閉視窗"), {K(Qt::CTRL | Qt::Key_W)}, "window-close"},
        {"closeAll", localized("關閉全部"), {K(Qt::CTRL | Qt::ALT | Qt::Key_W)}, "window-close"},
        {"showInFinder",
         localized("在檔案管理員中顯示"),
         {K(Qt::CTRL | Qt::Key_Return)},
         "system-file-manager"},
        {"saveCopy", localized("儲存副本⋯"), {K(Qt::CTRL | Qt::SHIFT | Qt::Key_S)}, "document-save-as"},
        {"quit", localized("結束 MIRVAK.qx"), {K(Qt::CTRL | Qt::Key_Q)}, "application-exit"},
        {"copy", localized("複製"), {K(Qt::CTRL | Qt::Key_C)}, "edit-copy"},
        {"settings", localized("設定⋯"), {K(Qt::CTRL | Qt::Key_Comma)}, "preferences-system"},
        {"zoomToFit", localized("符合視窗"), {K(Qt::CTRL | Qt::Key_9)}, "zoom-fit-best"},
        {"zoomToFill", localized("填滿視窗"), {K(Qt::CTRL | Qt::Key_8)}, "zoom-fit-best"},
        {"actualSize", localized("實際大小"), {K(Qt::CTRL | Qt::Key_0)}, "zoom-original"},
        // Ctrl+= too: on most layouts "+" needs Shift.
        {"zoomIn", localized("放大"), {K(Qt::CTRL | Qt::Key_Plus), K(Qt::CTRL | Qt::Key_Equal)}, "zoom-in"},
        {"zoomOut", localized("縮小"), {K(Qt::CTRL | Qt::Key_Minus)}, "zoom-out"},
        {"zoomLevel", localized("設定縮放比例⋯"), {K(Qt::Key_L)}, "zoom-select"},
        {"stickyZoom", localized("保持縮放比例"), {K(Qt::Key_Z)}, "object-locked"},
        {"fullScreen", localized("切換全螢幕"), {K(Qt::Key_F11)}, ""},
        {"previous", localized("上一張"), {K(Qt::Key_Left)}, "go-previous"},
        {"jumpBack", localized("向後跳轉"), {K(Qt::ALT | Qt::Key_Left)}, "media-seek-backward"},
        {"next", localized("下一張"), {K(Qt::Key_Right)}, "go-next"},
        {"jumpForward", localized("向前跳轉"), {K(Qt::ALT | Qt::Key_Right)}, "media-seek-forward"},
        {"first", localized("第一張"), {K(Qt::Key_Home)}, "go-first"},
        {"last", localized("最後一張"), {K(Qt::Key_End)}, "go-last"},
        {"random", localized("隨機相片"), {K(Qt::Key_R)}, "media-playlist-shuffle"},
        {"clearRecent", localized("清除選單"), {}, "edit-clear-history"},
        {"minimize", localized("最小化"), {K(Qt::CTRL | Qt::Key_M)}, "window-minimize"},
    };
    for (const Item &item : items) {
        QAction *created = makeAction(item.name, item.text, QString::fromLatin1(item.icon));
        // The first key is the one the menu displays: zoomIn shows Ctrl++ while Ctrl+= triggers it
        // as well.
        created->setShortcuts(item.keys);
    }
    // update() sets check marks on these three, and an action shows a mark only if it is
    // checkable.
    for (const char *name : {"zoomToFit", "zoomToFill", "stickyZoom"})
        action(QString::fromLatin1(name))->setCheckable(true);
    // The other actions keep Qt's default window context, so their shortcuts work only in a window
    // whose menu bar or action list holds them.
    for (QAction *item : applicationActions())
        item->setShortcutContext(Qt::ApplicationShortcut);
    // On macOS Qt moves items with these roles into the application menu. Stating the role keeps
    // Qt from guessing it from the item's text.
    action(QStringLiteral("about"))->setMenuRole(QAction::AboutRole);
    action(QStringLiteral("quit"))->setMenuRole(QAction::QuitRole);
    action(QStringLiteral("settings"))->setMenuRole(QAction::PreferencesRole);
}

QAction *BriskletCommands::action(const QString &name) const
{
    // A linear search with an exact, case-sensitive match; the list is short.
    for (QAction *item : m_actions) {
        if (item->objectName() == name)
            return item;
    }
    return nullptr;
}

QList<QAction *> BriskletCommands::applicationActions() const
{
    QList<QAction *> items;
    // buildActions() takes its application-wide shortcuts from this same list, so a name added
    // here gets the context and is also handed to the other windows.
    for (const char *name : {"open", "newWindow", "closeWindow", "closeAll", "quit", "settings"})
        items.append(action(QString::fromLatin1(name)));
    return items;
}

ViewerWindowController *BriskletCommands::activeWindowController() const
{
    return m_windowManager->activeWindowController();
}

void BriskletCommands::dispatch(void (ViewerWindowController::*command)())
{
    // Done before the controller is asked for, so the held key is forgotten even when no window is
    // active.
    m_windowManager->resetKeyboardNavigation();
    if (ViewerWindowController *active = activeWindowController())
        (active->*command)();
}

void BriskletCommands::dispatchZoom(void (ViewerWindowController::*command)())
{
    if (ViewerWindowController *active = activeWindowController())
        (active->*command)();
    // Comes after the command so that the published state reflects the new zoom; it runs without
    // an active window too.
    m_windowManager->updateActiveZoomState();
}

void BriskletCommands::connectActions()
{
    WindowManager *manager = m_windowManager;
    // With this object as context, the connections end when it is destroyed. The handlers hold the
    // manager as a plain pointer, which is why it has to live longer.
    const auto on = [this](const char *name, auto handler) {
        connect(action(QString::fromLatin1(name)), &QAction::triggered, this, handler);
    };
    on("about", [this] {
        // Calling an empty std::function throws, so a handler left unset makes its item do
        // nothing.
        if (m_handlers.showAbout)
            m_handlers.showAbout();
    });
    on("settings", [this] {
        if (m_handlers.showSettings)
            m_handlers.showSettings();
    });
    on("quit", [this] {
        if (m_handlers.quit)
            m_handlers.quit();
    });
    on("open", [manager] { manager->showOpenPanel(); });
    on("openCamera", [manager] { manager->showCameraPicker(); });
    on("newWindow", [manager] { manager->openWindow(); });
    on("duplicateWindow", [manager] { manager->duplicateActiveWindow(); });
    on("closeWindow", [manager] { manager->closeActiveWindow(); });
    on("closeAll", [manager] { manager->closeAllWindows(); });
    on("showInFinder", [manager] { manager->showActiveImageInFinder(); });
    on("copy", [manager] { manager->copyActiveImage(); });
    on("saveCopy", [this] { dispatch(&ViewerWindowController::saveCopy); });

    // Toggles pass the opposite of the published value, whatever Qt did to the check mark.
    on("zoomToFit", [this, manager] {
        // Qt has already flipped the check mark when triggered arrives, so the mark is no guide.
        // If the published value is true, false is passed, and the other way round.
        if (ViewerWindowController *active = activeWindowController())
            active->viewportController()->setZoomToFit(!manager->state().activeZoomToFit);
        manager->updateActiveZoomState();
        // Called outright, not left to stateChanged: if the published value did not change, the
        // mark Qt flipped would otherwise stay wrong.
        update();
    });
    on("zoomToFill", [this, manager] {
        if (ViewerWindowController *active = activeWindowController())
            active->viewportController()->setZoomToFill(!manager->state().activeZoomToFill);
        manager->updateActiveZoomState();
        update();
    });
    on("stickyZoom", [this, manager] {
        // The manager applies this one itself, so there is no viewport call or zoom refresh here;
        // update() still puts the check mark right.
        manager->setActiveStickyZoom(!manager->state().activeStickyZoom);
        update();
    });
    on("actualSize", [manager] { manager->zoomActiveToActualSize(); });
    on("zoomIn", [this] { dispatchZoom(&ViewerWindowController::zoomIn); });
    on("zoomOut", [this] { dispatchZoom(&ViewerWindowController::zoomOut); });
    on("zoomLevel", [this] { dispatch(&ViewerWindowController::showZoomLevelSheet); });
    on("fullScreen", [manager] { manager->toggleFullScreen(); });

    on("previous", [this] { dispatch(&ViewerWindowController::showPrevious); });
    on("jumpBack", [this] { dispatch(&ViewerWindowController::jumpBack); });
    on("next", [this] { dispatch(&ViewerWindowController::showNext); });
    on("jumpForward", [this] { dispatch(&ViewerWindowController::jumpForward); });
    on("first", [this] { dispatch(&ViewerWindowController::showFirst); });
    on("last", [this] { dispatch(&ViewerWindowController::showLast); });
    on("random", [this] { dispatch(&ViewerWindowController::showRandom); });

    on("clearRecent", [manager] { manager->clearRecentDocuments(); });
    on("minimize", [] {
        // Takes the window Qt regards as active, not the manager's active controller; it is null
        // while another program has the focus.
        if (QWidget *window = QApplication::activeWindow())
            window->showMinimized();
    });
}

void BriskletCommands::update()
{
    const WindowManager::PublishedState &state = m_windowManager->state();
    const auto set = [this](const char *name, bool enabled) {
        // Disabling an action also silences its shortcut. Items not named in this method, such as
        // open, newWindow, settings and quit, stay enabled.
        action(QString::fromLatin1(name))->setEnabled(enabled);
    };
    const auto check = [this](const char *name, bool checked) {
        // setChecked() emits toggled but not triggered, and the handlers listen to triggered, so
        // applying the state here cannot start a command.
        action(QString::fromLatin1(name))->setChecked(checked);
    };
    set("duplicateWindow", state.activeCanClone);
    // stickyZoom needs just an open window, unlike the zoom items below, which also need something
    // that can be zoomed.
    for (const char *name : {"closeWindow", "closeAll", "fullScreen", "stickyZoom", "minimize"})
        set(name, state.hasOpenWindows);
    set("showInFinder", state.activeImageURL.has_value());
    set("copy", state.activeImageURL.has_value());
    set("saveCopy", state.activeCanSaveCopy);
    for (const char *name : {"zoomToFit", "zoomToFill", "actualSize", "zoomIn", "zoomOut", "zoomLevel"})
        set(name, state.activeCanZoom);
    for (const char *name : {"previous", "jumpBack", "next", "jumpForward", "first", "last", "random"})
        set(name, state.activeCanNavigate);
    check("zoomToFit", state.activeZoomToFit);
    check("zoomToFill", state.activeZoomToFill);
    check("stickyZoom", state.activeStickyZoom);
    set("clearRecent", !m_windowManager->recentDocumentURLs().isEmpty());
}

void BriskletCommands::rebuildRecentDocuments()
{
    // Destroying a QAction takes it out of the menus that show it. The list keeps the dead
    // pointers until clear().
    qDeleteAll(m_recentActions);
    m_recentActions.clear();
    WindowManager *manager = m_windowManager;
    for (const QUrl &url : m_windowManager->recentDocumentURLs()) {
        auto *item = new QAction(m_iconsLoaded ? iconForFile(url) : QIcon(),
                                 plainMenuText(QFileInfo(url.toLocalFile()).fileName()), this);
        // The URL travels with the action for users of recentDocumentActions(); the handler below
        // has its own copy.
        item->setData(url);
        connect(item, &QAction::triggered, this, [manager, url] { manager->openInActiveWindow(url); });
        m_recentActions.append(item);
    }
    m_recentMenus.removeAll(nullptr);
    for (const QPointer<QMenu> &menu : std::as_const(m_recentMenus))
        fillRecentMenu(menu);
    // clearRecent is enabled only while the list has entries, so a change of the list must reach
    // the enabled flags.
    update();
}

void BriskletCommands::fillRecentMenu(QMenu *menu) const
{
    // clear() deletes only actions the menu itself owns, here the old separator. The recent items
    // and clearRecent belong to this object and survive to be added again.
    menu->clear();
    menu->addActions(m_recentActions);
    menu->addSeparator();
    menu->addAction(action(QStringLiteral("clearRecent")));
}

void BriskletCommands::fillWindowMenu(QMenu *menu)
{
    // The window items of the last filling are owned by the menu, so they are deleted here along
    // with their connections; the shared minimize action is not.
    menu->clear();
    menu->addAction(action(QStringLiteral("minimize")));
    const QList<ViewerWindowController *> controllers = m_windowManager->windowControllers();
    if (controllers.isEmpty())
        return;
    menu->addSeparator();
    const ViewerWindowController *active = activeWindowController();
    for (ViewerWindowController *controller : controllers) {
        // A QPointer, because the window may be destroyed between the filling of the menu and the
        // click; the handler then finds null and returns.
        const QPointer<ViewerWindow> window = controller->window();
        if (!window)
            continue;
        QAction *item = menu->addAction(plainMenuText(window->windowTitle()));
        item->setCheckable(true);
        item->setChecked(controller == active);
        connect(item, &QAction::triggered, menu, [window] {
            if (!window)
                return;
            // Raising does not restore a minimised window. showNormal() is kept to that case
            // because it would also take a maximised or full-screen window out of its state.
            if (window->isMinimized())
                window->showNormal();
            window->raise();
            window->activateWindow();
        });
    }
}

QMenuBar *BriskletCommands::makeMenuBar(QWidget *window)
{
    auto *bar = new QMenuBar(window);
    // The bar sits on the window's slate background: light text on it. The menus keep the
    // platform's look.
    QPalette palette = bar->palette();
    // Both pairs of roles are set, so the colours hold whether the style paints the bar as a
    // window or as a button.
    palette.setColor(QPalette::Window, AppPalette::slate());
    palette.setColor(QPalette::Button, AppPalette::slate());
    palette.setColor(QPalette::WindowText, AppPalette::paper());
    palette.setColor(QPalette::ButtonText, AppPalette::paper());
    bar->setPalette(palette);
    const auto add = [this](QMenu *menu, const char *name) {
        menu->addAction(action(QString::fromLatin1(name)));
    };

    QMenu *file = bar->addMenu(localized("檔案"));
    add(file, "open");
    QMenu *recent = file->addMenu(localized("最近開啟"));
    // loadIcons() does its work just once, so a bar made after it must set this icon itself; an
    // earlier one receives it through m_recentMenus.
    if (m_iconsLoaded)
        recent->setIcon(QIcon::fromTheme(QStringLiteral("document-open-recent")));
    recent->setObjectName(QStringLiteral("openRecent"));
    fillRecentMenu(recent);
    // Registering the menu is what lets rebuildRecentDocuments() refill it later; the filling
    // above covers only the list as it is now.
    m_recentMenus.append(recent);
    add(file, "openCamera");
    file->addSeparator();
    for (const char *name : {"newWindow", "duplicateWindow", "closeWindow", "closeAll"})
        add(file, name);
    file->addSeparator();
    add(file, "showInFinder");
    file->addSeparator();
    add(file, "saveCopy");
    file->addSeparator();
    add(file, "quit");

    QMenu *edit = bar->addMenu(localized("編輯"));
    add(edit, "copy");
    edit->addSeparator();
    add(edit, "settings");

    QMenu *view = bar->addMenu(localized("顯示方式"));
    for (const char *name :
         {"zoomToFit", "zoomToFill", "actualSize", "zoomIn", "zoomOut", "zoomLevel", "stickyZoom"})
        add(view, name);
    view->addSeparator();
    add(view, "fullScreen");

    QMenu *go = bar->addMenu(localized("前往"));
    for (const char *name : {"previous", "jumpBack", "next", "jumpForward", "first", "last", "random"})
        add(go, name);

    QMenu *windows = bar->addMenu(localized("視窗"));
    windows->setObjectName(QStringLiteral("windowMenu"));
    fillWindowMenu(windows);
    // Titles, the set of windows and the active one can all change after the first filling, so the
    // menu is filled again each time it opens.
    connect(windows, &QMenu::aboutToShow, this, [this, windows] { fillWindowMenu(windows); });

    QMenu *help = bar->addMenu(localized("輔助說明"));
    add(help, "about");

    // Nothing shows an item's icon before a menu opens.
    for (QMenu *menu : {file, recent, edit, view, go, windows, help})
        connect(menu, &QMenu::aboutToShow, this, &BriskletCommands::loadIcons);
    return bar;
}

} // namespace mirvak
