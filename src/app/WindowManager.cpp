/*
 * Owns the controllers of the viewer windows and carries out the commands that act on them. A new
 * controller is built by the factory, wired up by watch(), put in m_controllers by
 * registerController() and then shown. From there window events come back through eventFilter()
 * and controller signals through the handlers, which keep m_lastFocused and m_activationOrder
 * current. Commands pick their target from these through activeWindowController(). Whatever
 * listeners need to know about the active window is gathered in m_state, and publish() announces
 * it when it differs. windowWillClose() undoes the wiring in a fixed order.
 */
#include "app/WindowManager.h"

#include "app/CameraPickerSheet.h"
#include "app/FileManagerReveal.h"
#include "app/KeyboardNavigation.h"
#include "app/LaunchDecode.h"
#include "app/LaunchFacts.h"
#include "app/OpenPanel.h"
#include "app/RecentDocuments.h"
#include "app/WindowSessionKeeper.h"
#include "app/window/ViewerWindow.h"
#include "app/window/ViewerWindowController.h"
#include "app/window/ViewerWindowFactory.h"
#include "app/window/WindowRestoration.h"
#include "images/AppPreferences.h"
#include "images/ImagePreloadCache.h"
#include "viewer/ImageViewportController.h"

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QScreen>
#include <QWindowStateChangeEvent>

#include <algorithm>

namespace mirvak {
namespace {

// Offers one URL in three forms, so that each kind of receiver finds one it can read. The last
// form is the word copy, a newline and the percent-encoded URL, so a space in a file name arrives
// as %20.
void putOnClipboard(const QUrl &url)
{
    auto *data = new QMimeData;
    data->setUrls({url});
    data->setText(url.toString());
    // File managers of GNOME's lineage paste files from this form.
    data->setData(QStringLiteral("x-special/gnome-copied-files"), QByteArray("copy\n") + url.toEncoded());
    // The clipboard takes ownership of the data, so it must not be deleted here.
    QGuiApplication::clipboard()->setMimeData(data);
}

} // namespace

// The parameter is moved into m_dependencies, so the other initialisers read the member and not
// the emptied parameter. Members are initialised in the order the class declares them, so
// m_dependencies must stay declared ahead of those that read it. An empty sessionFilePath selects
// the default file. The factory's commands lead back into this object, which lets windows ask for
// the open panel, reveal a file or navigate without knowing the manager.
WindowManager::WindowManager(Dependencies dependencies, QObject *parent)
    : QObject(parent), m_dependencies(std::move(dependencies)), m_preferences(m_dependencies.preferences),
      m_session(new WindowSessionKeeper(*this,
                                        SessionStateStore(m_dependencies.sessionFilePath.isEmpty()
                                                              ? SessionStateStore::defaultFilePath()
                                                              : m_dependencies.sessionFilePath),
                                        m_dependencies.sessionWriter)),
      m_factory(std::make_unique<ViewerWindowFactory>(
          ViewerWindowFactory::Services{m_preferences, m_dependencies.makeController,
                                        m_dependencies.accessibility, m_dependencies.equipmentCatalogue,
                                        m_dependencies.recipeCatalog, m_dependencies.locationSheets,
                                        m_dependencies.thumbnailCache},
          ViewerWindowFactory::Commands{
              this, [this] { showOpenPanel(); }, [this](const QUrl &url) { reveal(url); },
              [this](ImageNavigationCommand command) { performOnActiveController(command); }})),
      m_cameraPicker(new CameraPickerSheet(m_dependencies.cameraBrowser, m_preferences, this)),
      m_keyboard(new KeyboardNavigation(m_preferences, m_dependencies.clock, this)),
      m_recentDocuments(new RecentDocuments(m_preferences->defaults(), m_dependencies.clock, this))
{
    connect(m_recentDocuments, &RecentDocuments::urlsChanged, this,
            &WindowManager::recentDocumentURLsChanged);
    refreshRecentDocuments();
}

WindowManager::~WindowManager()
{
    // The controllers go with the manager: nothing of theirs may call back into it meanwhile.
    for (const std::unique_ptr<ViewerWindowController> &controller : m_controllers) {
        // Cuts just the connections that end in this manager; other listeners of the controller
        // keep theirs.
        disconnect(controller.get(), nullptr, this, nullptr);
        if (ViewerWindow *window = controller->window()) {
            window->removeEventFilter(this);
            window->keyboardNavigationHandler = nullptr;
            disconnect(window, nullptr, this, nullptr);
        }
    }
    // Cleared by hand so that the controllers die while the manager's other members still exist.
    m_controllers.clear();
}

const QList<QUrl> &WindowManager::recentDocumentURLs() const
{
    return m_recentDocuments->urls();
}

// --- Windows -------------------------------------------------------------------------------------

QList<ViewerWindowController *> WindowManager::windowControllers() const
{
    QList<ViewerWindowController *> controllers;
    for (const std::unique_ptr<ViewerWindowController> &controller : m_controllers)
        controllers.append(controller.get());
    return controllers;
}

// The last focused controller counts only while it is still in m_controllers, so one that has just
// been taken out is passed over. Otherwise the most recently registered one is used: with A and B
// registered and neither focused, the result is B. Null means that no window is registered.
ViewerWindowController *WindowManager::activeWindowController() const
{
    if (m_lastFocused) {
        for (const std::unique_ptr<ViewerWindowController> &controller : m_controllers) {
            if (controller.get() == m_lastFocused)
                return m_lastFocused;
        }
    }
    return m_controllers.empty() ? nullptr : m_controllers.back().get();
}

// Gives the stored value without the check against m_controllers that activeWindowController()
// makes, and without its fallback, so it can be null while windows are open.
ViewerWindowController *WindowManager::lastFocusedWindowController() const
{
    return m_lastFocused;
}

ViewerWindowController *WindowManager::windowController(const QWidget *window) const
{
    for (const std::unique_ptr<ViewerWindowController> &controller : m_controllers) {
        if (controller->window() == window)
            return controller.get();
    }
    return nullptr;
}

// Most recently activated first. Entries whose controller is gone or no longer registered are
// skipped. A controller that is registered but has not been shown or activated yet is missing
// here, since bringToFront() is what enters it.
QList<ViewerWindowController *> WindowManager::windowControllersInActivationOrder() const
{
    QList<ViewerWindowController *> order;
    for (const QPointer<ViewerWindowController> &controller : m_activationOrder) {
        if (controller && windowController(controller->window()) == controller)
            order.append(controller);
    }
    return order;
}

// Builds and wires a controller but does not register it: when windowControllerCreated is emitted,
// windowControllers() does not list it yet. The caller has to pass the result to
// registerController(), or the controller dies with the returned pointer. Null from the factory is
// handed on without a signal.
std::unique_ptr<ViewerWindowController>
WindowManager::makeWindowController(std::shared_ptr<ImagePreloadCache> launchCache,
                                    std::shared_ptr<const EarlyPhotoFacts> launchFacts)
{
    std::unique_ptr<ViewerWindowController> controller =
        m_factory->make(std::move(launchCache), std::move(launchFacts));
    if (!controller)
        return controller;
    watch(*controller);
    emit windowControllerCreated(controller.get());
    return controller;
}

// Must run once per controller, before it can open anything, or its first signals would be missed.
// windowWillClose() and the destructor take the event filter and the keyboard handler off again,
// so anything installed on the window here needs its counterpart there.
void WindowManager::watch(ViewerWindowController &controller)
{
    // The keyboard handler is a plain function object, not a Qt connection, so Qt does not drop it
    // when the manager is destroyed. The guarded pointer makes it answer false, meaning not
    // handled, in that case.
    const QPointer<WindowManager> self(this);
    const QPointer<ViewerWindowController> weak(&controller);
    if (ViewerWindow *window = controller.window()) {
        window->installEventFilter(this);
        connect(window, &ViewerWindow::willClose, this, [this, weak] {
            if (weak)
                windowWillClose(weak);
        });
        // The window owns its handler, so it is alive whenever the handler runs.
        window->keyboardNavigationHandler = [self, window](QKeyEvent *event) {
            return self ? self->handleKeyboardNavigation(event, window) : false;
        };
    }
    // A raw pointer is enough for these connections, because the controller itself is the sender
    // and exists while its signal is delivered. The willClose connection above has the window as
    // sender and therefore guards the controller.
    ViewerWindowController *made = &controller;
    connect(made, &ViewerWindowController::didOpenImage, this,
            [this, made](bool addsToRecentDocuments) { handleDidOpenImage(addsToRecentDocuments, made); });
    connect(made, &ViewerWindowController::willOpenImage, this, &WindowManager::resetKeyboardNavigation);
    connect(made, &ViewerWindowController::documentStateChanged, this,
            [this, made] { handleDocumentStateChanged(made); });
    connect(made, &ViewerWindowController::zoomModeChanged, this,
            [this, made] { handleZoomModeChanged(made); });
}

// Takes ownership and returns a plain pointer that stays valid until the window closes. Accepts
// null, so callers can pass the result of makeWindowController() straight in and check once. The
// controller is in the list before either signal goes out, so listeners already find it there.
ViewerWindowController *WindowManager::registerController(std::unique_ptr<ViewerWindowController> controller)
{
    if (!controller)
        return nullptr;
    ViewerWindowController *registered = controller.get();
    m_controllers.push_back(std::move(controller));
    PublishedState state = m_state;
    state.hasOpenWindows = true;
    publish(state);
    emit windowControllersChanged();
    return registered;
}

void WindowManager::showCentred(ViewerWindowController &controller)
{
    ViewerWindow *window = controller.window();
    if (!window)
        return;
    // Centres on the area of the primary screen that panels leave free. With 1920 by 1040
    // available from 0,0 and a window of 800 by 600, the top left corner lands at 560,220. Without
    // a screen the window stays where it is and is still shown.
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        QRect frame = window->geometry();
        frame.moveCenter(screen->availableGeometry().center());
        window->move(frame.topLeft());
    }
    window->show();
    window->raise();
    window->activateWindow();
    bringToFront(&controller);
}

// Removing first keeps one entry per controller: bringing C forward in A, B, C gives C, A, B.
void WindowManager::bringToFront(ViewerWindowController *controller)
{
    m_activationOrder.removeAll(controller);
    m_activationOrder.prepend(controller);
}

ViewerWindowController *WindowManager::openWindow(const std::optional<QUrl> &url)
{
    resetKeyboardNavigation();
    // Stays empty unless there is both a URL and a launch decoder; the factory then gets a null
    // cache. The launch facts below work the same way.
    std::shared_ptr<ImagePreloadCache> launchCache;
    if (url && m_dependencies.launchDecode)
        launchCache = m_dependencies.launchDecode->takeCache(*url);
    std::shared_ptr<const EarlyPhotoFacts> launchFacts;
    if (url && m_dependencies.launchFacts)
        launchFacts = m_dependencies.launchFacts->take(*url);
    ViewerWindowController *controller =
        registerController(makeWindowController(std::move(launchCache), std::move(launchFacts)));
    if (!controller)
        return nullptr;
    // Only starts the listing and decoding: the window shows at once and fills in later.
    if (url)
        controller->open(*url);
    showCentred(*controller);
    return controller;
}

ViewerWindowController *WindowManager::makeAndShowWindowController()
{
    ViewerWindowController *controller = registerController(makeWindowController());
    if (controller)
        showCentred(*controller);
    return controller;
}

// --- Menu actions --------------------------------------------------------------------------------

void WindowManager::showOpenPanel()
{
    // Ends keyboard navigation first, as the other commands that open, close or navigate do, so
    // that a held key does not carry on behind the panel.
    resetKeyboardNavigation();
    ViewerWindowController *target = activeWindowController();
    if (!target)
        target = makeAndShowWindowController();
    ViewerWindow *window = target ? target->window() : nullptr;
    // A window holds one sheet at a time, so a second request while one is attached does nothing.
    if (!window || window->attachedSheet())
        return;
    auto *panel = new OpenPanel(window);
    panel->setWindowModality(Qt::WindowModal);
    panel->setAttribute(Qt::WA_DeleteOnClose);
    const std::optional<ImageReference> &shown = target->imageDocument()->reference();
    panel->setDirectory(OpenPanel::startFolder(shown && shown->isFile() ? shown->filePath() : QString(),
                                               m_lastOpenPanelFolder, OpenPanel::picturesFolder()));
    const QPointer<ViewerWindowController> weak(target);
    // The panel's open() returns at once, so the choice arrives here later. The panel deletes
    // itself on close, but that deletion is deferred, so reading it in this slot is valid.
    // Cancelling leaves the remembered folder as it was, while accepting stores it even if the
    // target window has closed in the meantime.
    connect(panel, &QDialog::finished, this, [this, weak, panel](int result) {
        if (result != QDialog::Accepted)
            return;
        m_lastOpenPanelFolder = panel->directory().absolutePath();
        // A window closed meanwhile opens nothing.
        if (weak && !panel->chosenUrl().isEmpty())
            weak->open(panel->chosenUrl());
    });
    panel->open();
}

void WindowManager::openInActiveWindow(const QUrl &url)
{
    resetKeyboardNavigation();
    ViewerWindowController *target = activeWindowController();
    if (!target)
        target = makeAndShowWindowController();
    if (target)
        target->open(url);
}

void WindowManager::showCameraPicker()
{
    // At most one picker exists for the whole application, not one per window. A second request
    // leaves the first picker and the keyboard navigation untouched.
    if (m_cameraPicker->picker())
        return;
    resetKeyboardNavigation();
    ViewerWindowController *target = activeWindowController();
    if (!target)
        target = makeAndShowWindowController();
    if (target)
        m_cameraPicker->show(*target);
}

CameraPicker *WindowManager::cameraPicker() const
{
    return m_cameraPicker->picker();
}

void WindowManager::duplicateActiveWindow()
{
    // Nothing happens without an active window, when its restoration refuses to be copied, or
    // while a sheet is attached to it.
    ViewerWindowController *source = activeWindowController();
    if (!source || !source->restoration()->canDuplicate() ||
        (source->window() && source->window()->attachedSheet()))
        return;
    resetKeyboardNavigation();
    ViewerWindowController *copy = registerController(makeWindowController());
    if (!copy)
        return;
    copy->restoration()->duplicate(*source->restoration());
    // Not centred: the copy lies exactly on the original.
    if (ViewerWindow *window = copy->window()) {
        window->show();
        window->raise();
        window->activateWindow();
        bringToFront(copy);
    }
}

void WindowManager::closeActiveWindow()
{
    resetKeyboardNavigation();
    // Qt's active window can be a dialog, which is then the one that closes. The viewer window is
    // the fallback for when no window of the application is active.
    QWidget *window = QApplication::activeWindow();
    if (!window) {
        if (ViewerWindowController *active = activeWindowController())
            window = active->window();
    }
    if (window)
        window->close();
}

void WindowManager::closeAllWindows()
{
    resetKeyboardNavigation();
    // Collected first: each close removes its controller from the list.
    QList<QPointer<QWidget>> windows;
    for (const std::unique_ptr<ViewerWindowController> &controller : m_controllers) {
        if (controller->window())
            windows.append(controller->window());
    }
    // The guarded pointers cover windows that are destroyed while an earlier one closes. Windows
    // opened during this loop are not in the collected list and stay open.
    for (const QPointer<QWidget> &window : windows) {
        if (window)
            window->close();
    }
}

void WindowManager::showActiveImageInFinder()
{
    const ViewerWindowController *active = activeWindowController();
    const std::optional<QUrl> url = active ? active->imageDocument()->url() : std::nullopt;
    if (url)
        reveal(*url);
}

void WindowManager::reveal(const QUrl &url)
{
    if (m_dependencies.revealInFileManager)
        m_dependencies.revealInFileManager(url);
    else
        FileManagerReveal::show(url);
}

void WindowManager::performOnActiveController(ImageNavigationCommand command)
{
    resetKeyboardNavigation();
    ViewerWindowController *target = lastFocusedWindowController();
    if (!target && !m_controllers.empty())
        target = m_controllers.back().get();
    if (target)
        target->navigate(command);
}

void WindowManager::copyActiveImage()
{
    const ViewerWindowController *active = activeWindowController();
    if (const std::optional<QUrl> url = active ? active->imageDocument()->url() : std::nullopt)
        putOnClipboard(*url);
}

void WindowManager::zoomActiveToActualSize()
{
    if (ViewerWindowController *active = activeWindowController()) {
        active->viewportController()->zoomToActualSize();
    }
    updateActiveZoomState();
}

void WindowManager::setActiveStickyZoom(bool sticky)
{
    // The controller tells its owner (zoomModeChanged) when the value changes.
    if (ViewerWindowController *active = activeWindowController())
        active->setStickyZoom(sticky);
    updateActiveZoomState();
}

void WindowManager::toggleFullScreen()
{
    // The exclusive or flips the full-screen bit alone, so a maximised window keeps its maximised
    // flag and returns to that state afterwards.
    if (QWidget *window = QApplication::activeWindow())
        window->setWindowState(window->windowState() ^ Qt::WindowFullScreen);
}

// Starts from a copy of m_state and replaces just the document fields, so the zoom fields survive.
// Without an active window the URL is empty and the flags are false. Saving a copy asks for more
// than navigating: the document must not be loading and no other copy may be in progress.
void WindowManager::updateActiveDocumentState()
{
    const ViewerWindowController *active = activeWindowController();
    PublishedState state = m_state;
    state.activeImageURL = active ? active->imageDocument()->url() : std::nullopt;
    state.activeCanNavigate = active && active->canNavigate();
    state.activeCanSaveCopy =
        active && active->canNavigate() && !active->imageDocument()->isLoading() && !active->isSavingCopy();
    state.activeCanClone = active && active->restoration()->canDuplicate();
    publish(state);
}

void WindowManager::updateActiveZoomState()
{
    const ViewerWindowController *active = activeWindowController();
    PublishedState state = m_state;
    state.activeStickyZoom = active && active->isStickyZoom();
    state.activeCanZoom =
        active && !active->imageDocument()->image().isNull() && !active->imageDocument()->isLoading();
    const ViewportZoomMode mode =
        active ? active->viewportController()->zoomMode() : ViewportZoomMode::manual;
    // Fit and fill also depend on activeCanZoom. While an image is loading in fit mode, both
    // activeCanZoom and activeZoomToFit are false, and the true value is published once loading is
    // over and this runs again.
    state.activeZoomToFit = state.activeCanZoom && mode == ViewportZoomMode::fit;
    state.activeZoomToFill = state.activeCanZoom && mode == ViewportZoomMode::fill;
    publish(state);
}

// Sends stateChanged only for a real difference, so the update methods may be called freely.
// m_state is replaced before the signal, so a listener that reads the state gets the new values.
void WindowManager::publish(const PublishedState &state)
{
    if (state == m_state)
        return;
    m_state = state;
    emit stateChanged();
}

// --- Controller and window callbacks -------------------------------------------------------------

void WindowManager::handleDidOpenImage(bool addsToRecentDocuments, ViewerWindowController *controller)
{
    // Camera images have no file URL and never enter the list.
    if (addsToRecentDocuments) {
        if (const std::optional<QUrl> url = controller->imageDocument()->url()) {
            m_recentDocuments->noteNewRecentDocument(*url);
            refreshRecentDocuments();
        }
    }
    // A background window that finished opening becomes the active one, even if it is not key.
    m_lastFocused = controller;
    // Both updates look up activeWindowController(), so m_lastFocused has to be set before them.
    // The activation order is left alone, because the window has not really been activated.
    updateActiveDocumentState();
    updateActiveZoomState();
    // Errors are not reported here: the next write tries again, and quitting reports them.
    if (!m_isTerminating)
        saveSessionLater();
}

void WindowManager::handleDocumentStateChanged(ViewerWindowController *controller)
{
    // The published state describes the active window, so changes in background windows are
    // dropped here. They are picked up when that window becomes active.
    if (controller != activeWindowController())
        return;
    updateActiveDocumentState();
    updateActiveZoomState();
}

void WindowManager::handleZoomModeChanged(ViewerWindowController *controller)
{
    if (controller == activeWindowController())
        updateActiveZoomState();
}

// Observes and never consumes: the result is false on every path, so the window still handles the
// event itself. Checking the type first spares the search through the controllers for the many
// other events.
bool WindowManager::eventFilter(QObject *watched, QEvent *event)
{
    const auto type = event->type();
    if (type != QEvent::WindowActivate && type != QEvent::WindowDeactivate &&
        type != QEvent::WindowStateChange)
        return false;
    ViewerWindowController *controller = windowController(qobject_cast<QWidget *>(watched));
    if (!controller)
        return false;
    if (type == QEvent::WindowActivate)
        windowDidBecomeKey(controller);
    else if (type == QEvent::WindowDeactivate)
        windowDidResignKey(controller);
    else
        windowStateDidChange(controller, static_cast<QWindowStateChangeEvent *>(event)->oldState());
    return false;
}

void WindowManager::windowDidBecomeKey(ViewerWindowController *controller)
{
    m_lastFocused = controller;
    bringToFront(controller);
    updateActiveDocumentState();
    updateActiveZoomState();
}

void WindowManager::windowDidResignKey(ViewerWindowController *controller)
{
    // The held key does not follow the focus to another window.
    if (m_keyboard->controller() == controller)
        resetKeyboardNavigation();
}

// Reacts to entering or leaving full screen, not to other state changes. Minimising a window that
// keeps its full-screen flag has the flag set before and after, so neither branch runs and the
// remembered frame stays.
void WindowManager::windowStateDidChange(ViewerWindowController *controller, Qt::WindowStates oldState)
{
    const ViewerWindow *window = controller->window();
    const bool wasFullScreen = oldState.testFlag(Qt::WindowFullScreen);
    const bool isFullScreen = window->windowState().testFlag(Qt::WindowFullScreen);
    if (isFullScreen && !wasFullScreen) {
        // The frame to remember while in full screen: the one the window goes back to.
        if (!controller->restoration()->frameBeforeFullScreen()) {
            const QRect normal = window->normalGeometry();
            controller->restoration()->setFrameBeforeFullScreen(normal.isValid() ? normal
                                                                                 : window->geometry());
        }
    } else if (wasFullScreen && !isFullScreen) {
        controller->restoration()->setFrameBeforeFullScreen(std::nullopt);
    }
}

void WindowManager::windowWillClose(ViewerWindowController *controller)
{
    const auto position = std::find_if(
        m_controllers.begin(), m_controllers.end(),
        [controller](const std::unique_ptr<ViewerWindowController> &c) { return c.get() == controller; });
    // Not in the list means that this controller has already been taken out, so a repeated close
    // ends here.
    if (position == m_controllers.end())
        return;
    // The picker on the closing window goes with it, without its cancel callback.
    m_cameraPicker->windowWillClose(*controller);
    if (m_keyboard->controller() == controller)
        resetKeyboardNavigation();
    // The last window is still in the list, so the session file remembers it. Not while quitting:
    // the quit path wrote every window, and the last one to close must not replace that.
    if (m_controllers.size() == 1 && !m_isTerminating)
        saveSessionLater();
    // Runs while the controller is still registered, and after the picker and the keyboard
    // navigation have let go of it.
    controller->tearDown();

    // Ownership is moved out before the entry is erased. Erasing it with the pointer still inside
    // would delete the controller at once, although it is used below.
    std::unique_ptr<ViewerWindowController> closing = std::move(*position);
    m_controllers.erase(position);
    m_activationOrder.removeAll(controller);
    if (ViewerWindow *window = controller->window()) {
        window->removeEventFilter(this);
        window->keyboardNavigationHandler = nullptr;
    }
    // Still inside the window's close event: deleted on a later turn.
    closing.release()->deleteLater();

    // From here on the controller is out of the list. Listeners to the two signals below already
    // get another window from activeWindowController(), even though m_lastFocused is corrected
    // after them.
    PublishedState state = m_state;
    state.hasOpenWindows = !m_controllers.empty();
    publish(state);
    emit windowControllersChanged();
    // The successor is the window registered last, not the one used last. If A, B and C were
    // opened in that order and the focused C closes, B takes over until another window is
    // activated.
    if (m_lastFocused == controller)
        m_lastFocused = m_controllers.empty() ? nullptr : m_controllers.back().get();
    updateActiveDocumentState();
    updateActiveZoomState();
}

// --- Keyboard navigation and recent documents ----------------------------------------------------

bool WindowManager::handleKeyboardNavigation(QKeyEvent *event, QWidget *window)
{
    // The window is turned into its controller here, which is null for a window that is no longer
    // registered. The result tells the window whether the key was handled.
    return m_keyboard->handle(event, windowController(window));
}

void WindowManager::resetKeyboardNavigation()
{
    m_keyboard->reset();
}

void WindowManager::refreshRecentDocuments()
{
    m_recentDocuments->refresh();
}

void WindowManager::clearRecentDocuments()
{
    // Empties both the stored list and the one in memory, so that neither keeps entries the other
    // has lost.
    m_recentDocuments->clearStored();
    m_recentDocuments->setURLs({});
    refreshRecentDocuments();
}

// --- Session -------------------------------------------------------------------------------------

bool WindowManager::hasSessionContent() const
{
    return m_session->hasContent();
}

WindowManager::SaveResult WindowManager::saveSession()
{
    // The caller gets the outcome of the write, unlike with saveSessionLater(), which returns
    // nothing to check.
    return m_session->saveNow();
}

void WindowManager::saveSessionLater()
{
    m_session->saveLater();
}

QString WindowManager::sessionFilePath() const
{
    return m_session->filePath();
}

QList<ViewerWindowController *> WindowManager::windowControllersInSessionOrder() const
{
    return m_session->windowControllersInSessionOrder();
}

bool WindowManager::restoreSession()
{
    return m_session->restore();
}

} // namespace mirvak
