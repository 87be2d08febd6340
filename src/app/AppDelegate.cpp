#include "app/AppDelegate.h"

#include "app/FirstFrameGate.h"
#include "app/WindowManager.h"
#include "app/window/ViewerWindow.h"
#include "app/window/ViewerWindowController.h"
#include "images/AppPreferences.h"
#include "metadata/EquipmentBlueprints.h"
#include "platform/DefaultsStore.h"
#include "platform/Localization.h"
#include "resources/BundledResources.h"

#include <QApplication>
#include <QIcon>
#include <QMessageBox>
#include <QPointer>
#include <QSessionManager>

namespace mirvak {
namespace {

void showAlertBox(const QString &message, const QString &informativeText)
{
    // Nothing waits for its answer: the quit it reports has been cancelled already.
    auto *alert = new QMessageBox(QMessageBox::Warning, QGuiApplication::applicationDisplayName(), message,
                                  QMessageBox::Ok);
    alert->setInformativeText(informativeText);
    alert->setWindowModality(Qt::ApplicationModal);
    alert->setAttribute(Qt::WA_DeleteOnClose);
    alert->open();
}

QString describe(const SessionStateStore::SaveError &error)
{
    if (!error.detail.isEmpty())
        return error.detail;
    return localized("A window’s frame or zoom is not a number that the session file can hold.");
}

// A window of the program (viewer, settings, About) that the user can see now.
QWidget *visibleWindow(WindowManager &windowManager)
{
    if (const ViewerWindowController *active = windowManager.activeWindowController()) {
        QWidget *window = active->window();
        if (window && window->isVisible() && !window->isMinimized())
            return window;
    }
    for (QWidget *window : QApplication::topLevelWidgets()) {
        const Qt::WindowType type = window->windowType();
        if ((type == Qt::Window || type == Qt::Dialog) && window->isVisible() && !window->isMinimized())
            return window;
    }
    return nullptr;
}

void bringForward(QWidget *window)
{
    if (window->isMinimized())
        window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    window->show();
    window->raise();
    window->activateWindow();
}

} // namespace

AppDelegate::AppDelegate(Dependencies dependencies, QObject *parent)
    : QObject(parent), m_dependencies(std::move(dependencies)), m_windowManager(m_dependencies.windowManager)
{
    if (!m_dependencies.showAlert)
        m_dependencies.showAlert = &showAlertBox;
    if (!m_dependencies.terminate)
        m_dependencies.terminate = [] { QCoreApplication::quit(); };
}

AppDelegate::~AppDelegate()
{
    if (QCoreApplication *application = QCoreApplication::instance())
        application->removeEventFilter(this);
}

void AppDelegate::install()
{
    auto *application = qobject_cast<QGuiApplication *>(QCoreApplication::instance());
    if (!application)
        return;
    // Whether the program ends with its last window is asked at that moment (a preference).
    QGuiApplication::setQuitOnLastWindowClosed(false);
    connect(application, &QGuiApplication::lastWindowClosed, this, &AppDelegate::lastWindowDidClose);
    connect(application, &QGuiApplication::applicationStateChanged, this,
            [this, previous = QGuiApplication::applicationState()](Qt::ApplicationState state) mutable {
                if (state == Qt::ApplicationActive && previous != Qt::ApplicationActive)
                    applicationDidBecomeActive();
                else if (state != Qt::ApplicationActive && previous == Qt::ApplicationActive)
                    applicationWillResignActive();
                previous = state;
            });
#ifndef QT_NO_SESSIONMANAGER
    // X11 session managers ask before the session ends; Wayland sends only SIGTERM.
    connect(application, &QGuiApplication::commitDataRequest, this,
            [this](QSessionManager &) { sessionWillEnd(); });
#endif
    application->installEventFilter(this);
}

void AppDelegate::applicationWillFinishLaunching()
{
    // A missing or broken font or icon only leaves the system's defaults.
    BundledResources::displayFontFamily();
    // The window icon is drawn at several sizes from its drawing when a window is made; at launch
    // that waits until the first frame is on screen (windows made before then get it with the rest).
    auto setIcon = [] {
        const QIcon icon(BundledResources::brandLogoPath());
        if (!icon.isNull())
            QGuiApplication::setWindowIcon(icon);
    };
    if (m_dependencies.firstFrame)
        m_dependencies.firstFrame->defer(std::move(setIcon));
    else
        setIcon();
}

void AppDelegate::openURLs(const QList<QUrl> &urls)
{
    if (!m_didFinishLaunching) {
        m_pendingLaunchURLs.append(urls);
        return;
    }
    for (const QUrl &url : urls)
        m_windowManager->openWindow(url);
}

void AppDelegate::applicationDidFinishLaunching()
{
    if (EquipmentBlueprints *catalogue = m_dependencies.equipmentCatalogue) {
        // Runs to its end on its own; launch does not wait for it (nor the first frame for its
        // start).
        const QPointer<EquipmentBlueprints> refreshed(catalogue);
        auto refresh = [refreshed] {
            if (refreshed)
                refreshed->refresh();
        };
        if (m_dependencies.firstFrame)
            m_dependencies.firstFrame->defer(std::move(refresh));
        else
            refresh();
    }
    const bool restored = m_windowManager->restoreSession();
    m_didFinishLaunching = true;
    QMetaObject::invokeMethod(
        this, [this, restored] { openPendingLaunchURLs(restored); }, Qt::QueuedConnection);
}

void AppDelegate::openPendingLaunchURLs(bool restored)
{
    FirstFrameGate *gate = m_dependencies.firstFrame;
    if (!m_pendingLaunchURLs.isEmpty()) {
        const QList<QUrl> urls = std::exchange(m_pendingLaunchURLs, {});
        for (const QUrl &url : urls) {
            ViewerWindowController *controller = m_windowManager->openWindow(url);
            if (gate && controller && url == urls.first())
                gate->watch(controller, true);
        }
    } else if (!restored && m_windowManager->windowControllers().isEmpty()) {
        if (ViewerWindowController *controller = m_windowManager->openWindow(); gate && controller)
            gate->watch(controller, false);
    } else if (gate && !m_windowManager->windowControllers().isEmpty()) {
        // The first restored window reopens its photo.
        gate->watch(m_windowManager->windowControllers().first(), true);
    }
}

void AppDelegate::reopen()
{
    // A window in view: the program comes to the front, nothing else.
    if (QWidget *window = visibleWindow(*m_windowManager)) {
        bringForward(window);
        return;
    }
    // Every viewer window minimised: one comes back. Restoring the session again would put a second
    // copy of every window next to the minimised ones.
    if (ViewerWindowController *active = m_windowManager->activeWindowController()) {
        if (QWidget *window = active->window()) {
            bringForward(window);
            return;
        }
    }
    if (!m_windowManager->restoreSession())
        m_windowManager->openWindow();
}

void AppDelegate::applicationDidBecomeActive()
{
    // The settings file may have been changed by another program meanwhile: read the file itself.
    m_dependencies.preferences->defaults()->reload();
    m_dependencies.preferences->reload();
    m_windowManager->refreshRecentDocuments();
}

void AppDelegate::applicationWillResignActive()
{
    // A folder may change while the program is in the background: its next step lists it again.
    for (ViewerWindowController *controller : m_windowManager->windowControllers())
        controller->navigator()->applicationDidResignActive();
    m_windowManager->resetKeyboardNavigation();
}

AppDelegate::TerminateReply AppDelegate::applicationShouldTerminate()
{
    // Nothing to remember (only empty or camera windows): the previous file stays as it is.
    if (!m_windowManager->hasSessionContent())
        return TerminateReply::now;
    const WindowManager::SaveResult saved = m_windowManager->saveSession();
    if (saved)
        return TerminateReply::now;
    m_dependencies.showAlert(localized("The session couldn’t be remembered."), describe(saved.error()));
    return TerminateReply::cancel;
}

bool AppDelegate::applicationShouldTerminateAfterLastWindowClosed() const
{
    return m_dependencies.preferences->quitOnLastWindowClosed();
}

void AppDelegate::sessionWillEnd()
{
    [[maybe_unused]] const WindowManager::SaveResult saved = m_windowManager->saveSession();
}

void AppDelegate::terminationRequested()
{
    [[maybe_unused]] const WindowManager::SaveResult saved = m_windowManager->saveSession();
    approveQuit();
    m_dependencies.terminate();
}

void AppDelegate::requestQuit()
{
    if (m_quitApproved)
        return;
    if (applicationShouldTerminate() == TerminateReply::cancel)
        return;
    approveQuit();
    m_dependencies.terminate();
}

void AppDelegate::approveQuit()
{
    m_quitApproved = true;
    // The windows that close from now on must not write the session file again.
    m_windowManager->beginTermination();
}

void AppDelegate::lastWindowDidClose()
{
    // The windows a quit closes end here too; the quit has been decided already.
    if (m_quitApproved)
        return;
    if (applicationShouldTerminateAfterLastWindowClosed())
        requestQuit();
}

bool AppDelegate::eventFilter(QObject *watched, QEvent *event)
{
    // A quit request from elsewhere (the session manager, a platform command) takes the quit path.
    if (event->type() != QEvent::Quit || watched != QCoreApplication::instance() || m_quitApproved)
        return false;
    if (applicationShouldTerminate() == TerminateReply::cancel) {
        event->ignore();
        return true;
    }
    approveQuit();
    return false;
}

} // namespace mirvak
