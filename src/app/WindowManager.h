#pragma once
// The one registry of viewer windows. Every viewer window is asked for here (and built by the
// ViewerWindowFactory it holds), and the application delegate and the menu commands reach a window
// only through this object: it knows the window controllers in creation order and which one is
// active, performs the menu actions on the active window, publishes what the menus need to enable
// and check their items, saves and restores the session file, and holds the keyboard navigation,
// the recent-documents list and the camera picker sheet.
//
// The active controller is the one whose window last became active or last finished opening an
// image, while it is still open; otherwise the most recently created one; otherwise none.
//
// Qt cannot tell the stacking order of windows, so the manager keeps its own activation order
// (most recently activated first) for the session file.
//
// Main thread only. Controllers are owned here from creation until their window closes; a closed
// controller is deleted on a later turn of the event loop (it is still inside its window's close
// event when it leaves the list). Callbacks handed to windows and controllers hold the manager and
// the controllers through QPointer and do nothing once either is gone.

#include "app/session/SessionStateStore.h"
#include "app/session/SessionWriter.h"
#include "images/ImageNavigationCommand.h"
#include "platform/Clock.h"
#include "platform/Result.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QUrl>

#include <QCoro/QCoroTask>

#include <functional>
#include <memory>
#include <optional>
#include <variant>

class QKeyEvent;
class QWidget;

namespace mirvak {

class AppPreferences;
class CameraBrowser;
class CameraPickerSheet;
class DesktopAccessibility;
class EquipmentBlueprints;
class CameraPicker;
class ImagePreloadCache;
class KeyboardNavigation;
class LaunchDecode;
class LaunchFacts;
struct EarlyPhotoFacts;
class PhotoLocationSheets;
class PublicRecipeCatalog;
class RecentDocuments;
class ThumbnailCache;
class ViewerWindow;
class ViewerWindowController;
class ViewerWindowFactory;
class WindowSessionKeeper;

class WindowManager : public QObject
{
    Q_OBJECT
public:
    using SaveResult = SessionWriter::SaveResult;

    struct Dependencies {
        // Required; must outlive the manager. Its defaults store also keeps the recent documents.
        AppPreferences *preferences = nullptr;
        // A new controller with its window. Default: one with `preferences` and default parts.
        std::function<std::unique_ptr<ViewerWindowController>()> makeController;
        // The session file. Default: SessionStateStore::defaultFilePath().
        QString sessionFilePath;
        // Writes the session file; made by the manager when null (tests pass one of their own).
        SessionWriter *sessionWriter = nullptr;
        // Times the keyboard pause and the recent-documents delay. Default: a SystemClock.
        std::shared_ptr<Clock> clock;
        // Shows a file in the file manager. Default: FileManagerReveal::show.
        std::function<void(const QUrl &)> revealInFileManager;
        // The program's one camera browser, for Open Camera; must outlive the manager. Without it
        // Open Camera does nothing.
        CameraBrowser *cameraBrowser = nullptr;
        // Handed to every window's content (may be null; they must outlive the manager): the
        // desktop's reduce-motion and contrast settings and the equipment catalogue, whose refresh
        // the windows show.
        DesktopAccessibility *accessibility = nullptr;
        EquipmentBlueprints *equipmentCatalogue = nullptr;
        // The public recipe catalogue for every window's inspector column (may be null: no matches
        // shown); must outlive the manager.
        PublicRecipeCatalog *recipeCatalog = nullptr;
        // Opens the location sheet for the header bars and the equipment tabs (may be null: set
        // location does nothing); must outlive the manager.
        PhotoLocationSheets *locationSheets = nullptr;
        // The program's one thumbnail cache, handed to every window's content; must outlive the
        // manager. Without it the windows show no thumbnails.
        ThumbnailCache *thumbnailCache = nullptr;
        // The command-line photo's early decode, taken by the window opened for that photo (may be
        // null); must outlive the manager.
        LaunchDecode *launchDecode = nullptr;
        // The command-line photo's facts read ahead, taken by the window opened for that photo (may
        // be null); must outlive the manager.
        LaunchFacts *launchFacts = nullptr;
    };

    // What the menus read; see updateActiveDocumentState() and updateActiveZoomState().
    struct PublishedState {
        std::optional<QUrl> activeImageURL; // a local file only
        bool activeCanNavigate = false;
        bool activeCanSaveCopy = false;
        bool activeCanClone = false;
        bool hasOpenWindows = false;
        bool activeZoomToFit = false;
        bool activeStickyZoom = false;
        bool activeZoomToFill = false;
        bool activeCanZoom = false;
        friend bool operator==(const PublishedState &, const PublishedState &) = default;
    };

    explicit WindowManager(Dependencies dependencies, QObject *parent = nullptr);
    ~WindowManager() override;

    const PublishedState &state() const { return m_state; }
    const QList<QUrl> &recentDocumentURLs() const;
    RecentDocuments *recentDocuments() const { return m_recentDocuments; }
    KeyboardNavigation *keyboardNavigation() const { return m_keyboard; }
    AppPreferences *preferences() const { return m_preferences; }

    // --- Windows ----------------------------------------------------------------------------------

    // In creation order.
    QList<ViewerWindowController *> windowControllers() const;
    ViewerWindowController *activeWindowController() const;
    ViewerWindowController *lastFocusedWindowController() const;
    // The controller of a window (its top-level widget), or null.
    ViewerWindowController *windowController(const QWidget *window) const;
    // Most recently activated first; only open windows.
    QList<ViewerWindowController *> windowControllersInActivationOrder() const;

    // A new controller from the window factory, watched here, neither registered nor shown. Its
    // window's first folder source uses `launchCache` when one is given (a new cache otherwise, as
    // for every later source).
    std::unique_ptr<ViewerWindowController>
    makeWindowController(std::shared_ptr<ImagePreloadCache> launchCache = nullptr,
                         std::shared_ptr<const EarlyPhotoFacts> launchFacts = nullptr);
    // A new registered window, opening `url` when given, shown centred and active.
    ViewerWindowController *openWindow(const std::optional<QUrl> &url = std::nullopt);
    // A new registered window shown centred and active, for an action that needs one.
    ViewerWindowController *makeAndShowWindowController();

    // --- Menu actions -----------------------------------------------------------------------------

    void showOpenPanel();
    void openInActiveWindow(const QUrl &url);
    // The camera picker as a sheet on the active window (a new window when there is none). One
    // picker at a time, and none on a window that already shows a sheet. Opening an image installs
    // a camera navigator with a new source over the image's session on that window, then opens it.
    void showCameraPicker();
    // The picker while it is shown.
    CameraPicker *cameraPicker() const;
    void duplicateActiveWindow();
    void closeActiveWindow();
    void closeAllWindows();
    void showActiveImageInFinder();
    // A header bar's previous or next: resets the keyboard navigation, then runs the command on the
    // last focused window, else the most recently created one; nothing without a window.
    void performOnActiveController(ImageNavigationCommand command);
    void copyActiveImage();
    void zoomActiveToActualSize();
    void setActiveStickyZoom(bool sticky);
    // The active window (of any kind) enters or leaves full screen.
    void toggleFullScreen();
    void updateActiveDocumentState();
    void updateActiveZoomState();

    // --- Keyboard navigation and recent documents -------------------------------------------------

    bool handleKeyboardNavigation(QKeyEvent *event, QWidget *window);
    void resetKeyboardNavigation();
    void refreshRecentDocuments();
    // Clear Menu: empties the stored list and the menu at once, then refreshes.
    void clearRecentDocuments();

    // --- Session ----------------------------------------------------------------------------------

    // Some window shows a local file, or is still restoring one.
    bool hasSessionContent() const;
    // Writes the session file now when there is session content; otherwise leaves it as it is.
    SaveResult saveSession();
    // The same in the background (after an open): the GUI thread never waits for the disk.
    void saveSessionLater();
    QList<ViewerWindowController *> windowControllersInSessionOrder() const;
    // Recreates the remembered windows next to those that exist. True when at least one window came
    // back; false for a missing, unreadable or undecodable file and for a file without windows, so
    // that the caller opens an empty window rather than leaving the program without any.
    bool restoreSession();
    QString sessionFilePath() const;
    WindowSessionKeeper *sessionKeeper() const { return m_session; }

    // The program is quitting: windows that close from now on do not write the session file (the
    // quit path wrote it with every window; the last one alone must not replace it).
    void beginTermination() { m_isTerminating = true; }
    bool isTerminating() const { return m_isTerminating; }

signals:
    // A value of state() changed.
    void stateChanged();
    void recentDocumentURLsChanged();
    // A controller was made (before it is shown), so that its window gets a menu bar.
    void windowControllerCreated(mirvak::ViewerWindowController *controller);
    // Controllers were added or removed.
    void windowControllersChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    friend class WindowSessionKeeper;
    // Follows a new controller's window (activation, state, closing, keys) and its signals.
    void watch(ViewerWindowController &controller);
    ViewerWindowController *registerController(std::unique_ptr<ViewerWindowController> controller);
    void reveal(const QUrl &url);
    void showCentred(ViewerWindowController &controller);
    void bringToFront(ViewerWindowController *controller);
    void publish(const PublishedState &state);

    void handleDidOpenImage(bool addsToRecentDocuments, ViewerWindowController *controller);
    void handleDocumentStateChanged(ViewerWindowController *controller);
    void handleZoomModeChanged(ViewerWindowController *controller);
    void windowDidBecomeKey(ViewerWindowController *controller);
    void windowDidResignKey(ViewerWindowController *controller);
    void windowWillClose(ViewerWindowController *controller);
    void windowStateDidChange(ViewerWindowController *controller, Qt::WindowStates oldState);

    Dependencies m_dependencies;
    AppPreferences *m_preferences;
    WindowSessionKeeper *m_session;
    std::unique_ptr<ViewerWindowFactory> m_factory;
    CameraPickerSheet *m_cameraPicker;
    PublishedState m_state;
    std::vector<std::unique_ptr<ViewerWindowController>> m_controllers;
    QList<QPointer<ViewerWindowController>> m_activationOrder;
    QPointer<ViewerWindowController> m_lastFocused;
    KeyboardNavigation *m_keyboard;
    RecentDocuments *m_recentDocuments;
    bool m_isTerminating = false;
    // Where the Open dialog was when a choice was last made (for a window showing nothing).
    QString m_lastOpenPanelFolder;
};

} // namespace mirvak
