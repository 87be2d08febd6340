#pragma once
// The menu bar of the viewer windows: File, Edit, View, Go, Window and Help.
//
// Every item is one QAction shared by the menu bars of all viewer windows (each window has a menu
// bar of its own). An item calls an action of the window manager, a command of the active viewer
// window's controller, the About panel, the settings window or the quit path. Items are enabled and
// checked from the window manager's published state only, and follow it whenever it changes.
//
// Commands that act on the active window use one of three forms:
//   A (navigation, Save a Copy, Set Zoom Level): forget the held navigation key, then the command;
//   B (Zoom In, Zoom Out): the command, then refresh the published zoom state;
//   C (Zoom to Fit, Zoom to Fill): the opposite of the check mark to the viewport, then refresh.
// With no viewer window, only the refresh of forms B and C happens.
//
// The arrow keys and R are also menu shortcuts; a viewer window's keyboard navigation takes them
// first whenever the window can navigate (holding them repeats at the navigation pace), and the menu
// gets them only otherwise. Quit, Settings, Open, New Window and the two Close items work in every
// window of the program (application shortcuts); the others in viewer windows.
//
// Key equivalents: Ctrl stands for Command and Alt for Option; full screen is F11. Main thread only.

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QUrl>

#include <functional>

class QAction;
class QMenu;
class QMenuBar;
class QWidget;

namespace mirvak {

class ViewerWindowController;
class WindowManager;

class BriskletCommands : public QObject
{
    Q_OBJECT
public:
    // What the menus reach outside the window manager.
    struct Handlers {
        std::function<void()> showAbout;
        std::function<void()> showSettings;
        std::function<void()> quit;
    };

    // `windowManager` must outlive the commands. Every viewer window the manager makes from now on
    // gets a menu bar.
    BriskletCommands(WindowManager *windowManager, Handlers handlers, QObject *parent = nullptr);
    ~BriskletCommands() override;

    // A new menu bar over the shared actions; the window takes ownership.
    QMenuBar *makeMenuBar(QWidget *window);

    // An item by its object name ("open", "zoomToFit", "previous", ...; see the .cpp), or null.
    QAction *action(const QString &name) const;
    // The items of Open Recent, in the published order.
    QList<QAction *> recentDocumentActions() const { return m_recentActions; }
    // Items whose shortcuts work in any window of the program; other windows add them to
    // themselves (QWidget::addActions) so that the shortcuts reach them.
    QList<QAction *> applicationActions() const;

    // The window manager's active controller.
    ViewerWindowController *activeWindowController() const;

    // Applies the published state to every item now (also done on every change).
    void update();

    // Gives the items and menus their theme icons (and the recent files their type's icon); done
    // when a menu is first about to show, as nothing else shows them. Until then they have none:
    // looking icons up in the theme (every folder of it, on a system without the icons) and the
    // file types in the MIME database took ~15 ms of the GUI thread. Once; later calls do nothing.
    void loadIcons();
    bool hasLoadedIcons() const { return m_iconsLoaded; }

private:
    QAction *makeAction(const char *name, const QString &text, const QString &icon);
    void buildActions();
    void connectActions();
    // Form A.
    void dispatch(void (ViewerWindowController::*command)());
    // Form B.
    void dispatchZoom(void (ViewerWindowController::*command)());
    void rebuildRecentDocuments();
    void fillRecentMenu(QMenu *menu) const;
    void fillWindowMenu(QMenu *menu);

    WindowManager *m_windowManager;
    Handlers m_handlers;
    QList<QAction *> m_actions;
    QList<QAction *> m_recentActions;
    QAction *m_recentSeparator = nullptr;
    QList<QPointer<QMenu>> m_recentMenus;
    QHash<QAction *, QString> m_iconNames;
    bool m_iconsLoaded = false;
};

} // namespace mirvak
