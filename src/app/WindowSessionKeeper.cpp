/*
 * Turns the open windows into a session record and builds windows back from one. A save first asks
 * hasContent(), then gathers currentState() in session order and hands it to the writer. A restore
 * loads the state, has the manager make and register a window for each entry, then picks the one
 * to focus. Image preloading stays suspended meanwhile and is released by a coroutine that
 * outlives restore(). Both directions depend on the manager's activation order: saving reads it,
 * restoring rebuilds it.
 */
#include "app/WindowSessionKeeper.h"

#include "app/WindowManager.h"
#include "app/session/SessionLayout.h"
#include "app/window/ImageOpening.h"
#include "app/window/ViewerWindow.h"
#include "app/window/ViewerWindowController.h"
#include "app/window/WindowRestoration.h"
#include "images/ImageDocument.h"

namespace mirvak {

// A writer made here is a child of this object and goes with it; one passed in is not taken over,
// and `store` is then unused.
WindowSessionKeeper::WindowSessionKeeper(WindowManager &windows, SessionStateStore store,
                                         SessionWriter *writer)
    : QObject(&windows), m_windows(windows),
      m_writer(writer ? writer : new SessionWriter(std::move(store), this))
{
}

bool WindowSessionKeeper::hasContent() const
{
    for (const ViewerWindowController *controller : m_windows.windowControllers()) {
        const std::optional<ImageReference> &reference = controller->imageDocument()->reference();
        if (reference && reference->isFile())
            return true;
        // A window still being restored may have no reference yet, so its pending record counts
        // too. Without this, a save during the restore could find nothing to write.
        const std::optional<SessionWindowState> &pending = controller->restoration()->pendingRecord();
        if (pending && pending->imagePath)
            return true;
    }
    return false;
}

SessionState WindowSessionKeeper::currentState() const
{
    SessionState session;
    for (const ViewerWindowController *controller : windowControllersInSessionOrder()) {
        // A window that yields no record is left out, so the session can hold fewer windows than
        // are open.
        if (std::optional<SessionWindowState> window = controller->restoration()->sessionWindowState())
            session.windows.append(*window);
    }
    return session;
}

void WindowSessionKeeper::saveLater()
{
    if (hasContent()) {
        // The state is gathered here, before the writer is called, so the background write needs
        // no access to the windows.
        [[maybe_unused]] const SaveResult encoded = m_writer->saveLater(currentState());
    }
}

WindowSessionKeeper::SaveResult WindowSessionKeeper::saveNow()
{
    if (!hasContent())
        return std::monostate{};
    return m_writer->saveNow(currentState());
}

QList<ViewerWindowController *> WindowSessionKeeper::windowControllersInSessionOrder() const
{
    const QList<ViewerWindowController *> controllers = m_windows.windowControllers();
    QList<SessionLayout::Window> windows;
    for (const ViewerWindowController *controller : controllers) {
        const ViewerWindow *window = controller->window();
        SessionLayout::Window facts;
        facts.hasWindow = window != nullptr;
        facts.isVisible = window && window->isVisible();
        facts.isMinimized = window && window->isMinimized();
        // Either sign is enough: a remembered frame from before full screen, or the window's own
        // state.
        facts.isFullScreen = controller->restoration()->frameBeforeFullScreen().has_value() ||
                             (window && window->isFullScreen());
        windows.append(facts);
    }
    QList<int> frontToBack;
    // SessionLayout works with positions in `controllers`, not pointers. With A, B, C created in
    // that order and C activated after A, this gives 2, 0.
    for (ViewerWindowController *controller : m_windows.windowControllersInActivationOrder())
        frontToBack.append(int(controllers.indexOf(controller)));

    QList<ViewerWindowController *> order;
    for (int index : SessionLayout::sessionOrder(windows, frontToBack))
        order.append(controllers[index]);
    return order;
}

bool WindowSessionKeeper::restore()
{
    Result<SessionState, SessionStateStore::LoadError> loaded = m_writer->store().load();
    if (!loaded)
        return false;
    // Reached only after a successful load; a failed one returns with the manager untouched.
    m_windows.resetKeyboardNavigation();

    const QList<SessionLayout::Screen> screens = SessionLayout::currentScreens();
    const std::optional<SessionLayout::Screen> mainScreen = SessionLayout::currentMainScreen();
    QList<QPointer<ViewerWindowController>> restored;
    for (const SessionWindowState &entry : loaded->windows) {
        std::unique_ptr<ViewerWindowController> made = m_windows.makeWindowController();
        if (!made || !made->window())
            continue;
        ViewerWindowController *controller = m_windows.registerController(std::move(made));
        // No neighbours are preloaded until every restored window has opened its image.
        controller->setImagePreloadingSuspended(true);
        ViewerWindow *window = controller->window();
        window->setGeometry(
            SessionLayout::restoredFrame(entry.frame, screens, mainScreen, window->geometry()));
        window->show();
        controller->restoration()->restore(entry);
        // Entries are raised in file order, so the last one that is not minimised ends up in
        // front. A minimised one is not brought forward.
        if (entry.isMiniaturized) {
            window->showMinimized();
        } else {
            window->raise();
            m_windows.bringToFront(controller);
        }
        restored.append(controller);
    }

    // The frontmost restored window that is not minimised, else the last one, gets the focus.
    ViewerWindowController *focus = nullptr;
    // Walks back from the last entry. For A, B and a minimised C it passes over C and takes B; if
    // all are minimised, C is taken by the fallback below.
    for (auto it = restored.crbegin(); it != restored.crend(); ++it) {
        if (*it && !(*it)->window()->isMinimized()) {
            focus = *it;
            break;
        }
    }
    if (!focus && !restored.isEmpty())
        focus = restored.last();
    // Set before the two updates below, which publish the state of the active window. It becomes
    // null when nothing was restored.
    m_windows.m_lastFocused = focus;
    // A minimised choice is remembered as last focused but stays minimised.
    if (focus && !focus->window()->isMinimized()) {
        focus->window()->raise();
        focus->window()->activateWindow();
        m_windows.bringToFront(focus);
    }
    m_windows.updateActiveDocumentState();
    m_windows.updateActiveZoomState();
    // Not awaited: restore() returns while the images may still be opening.
    resumePreloadingAfterRestore(restored);
    return !restored.isEmpty();
}

// The list is taken by value because the coroutine resumes after the caller's own list is gone. A
// window closed during a wait reads as null and is skipped.
QCoro::Task<>
WindowSessionKeeper::resumePreloadingAfterRestore(QList<QPointer<ViewerWindowController>> controllers)
{
    // One after another: the step ends when every restored window has finished its first open.
    for (const QPointer<ViewerWindowController> &controller : controllers) {
        if (controller && controller->opening()->hasOpenTask()) {
            auto opening = controller->opening()->waitForOpenTask();
            co_await opening;
        }
    }
    for (const QPointer<ViewerWindowController> &controller : controllers) {
        if (controller && controller->isImagePreloadingSuspended()) {
            controller->setImagePreloadingSuspended(false);
            controller->preloadAdjacentImagesIfNeeded();
        }
    }
}

} // namespace mirvak
