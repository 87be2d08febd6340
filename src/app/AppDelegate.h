#pragma once
// The application delegate: turns the program's life-cycle events into calls on the window
// manager, the preferences and the equipment catalogue. It owns no windows.
//
// Launch: applicationWillFinishLaunching() (display font, icon), then open requests are queued
// until applicationDidFinishLaunching(), which starts the equipment catalogue's refresh, restores
// the session and, on a later turn of the event loop, opens the queued files each in a new window,
// or one empty window when nothing was restored and no window exists. With a first-frame gate the
// refresh waits there until the first of those windows is on screen, and the gate watches that
// window.
//
// Quit: the session file is written first when some window shows a local file; when that fails an
// alert says so and the quit is cancelled. The same decision is taken for every quit request that
// reaches the application (install() watches QEvent::Quit), so the desktop session manager's quit
// takes the ordinary path too. Once a quit is decided, the window manager stops writing the session
// as the windows close one by one. SIGTERM (and the session manager's request to save) write the
// session under the same condition and ignore a failure; SIGTERM then ends the program.
//
// Main thread only.

#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>

namespace mirvak {

class AppPreferences;
class EquipmentBlueprints;
class FirstFrameGate;
class WindowManager;

class AppDelegate : public QObject
{
    Q_OBJECT
public:
    enum class TerminateReply { now, cancel };

    struct Dependencies {
        // Required; must outlive the delegate.
        WindowManager *windowManager = nullptr;
        AppPreferences *preferences = nullptr;
        // Refreshed once at launch; null: no refresh.
        EquipmentBlueprints *equipmentCatalogue = nullptr;
        // Holds the launch work the first frame does not need; null: it runs at once.
        FirstFrameGate *firstFrame = nullptr;
        // Shows the warning for a failed quit, application-modal. Default: a QMessageBox.
        std::function<void(const QString &message, const QString &informativeText)> showAlert;
        // Ends the program once a quit was decided. Default: QCoreApplication::quit().
        std::function<void()> terminate;
    };

    explicit AppDelegate(Dependencies dependencies, QObject *parent = nullptr);
    ~AppDelegate() override;

    // Connects the application's signals (state changes, last window closed, the session manager)
    // and watches its quit requests.
    void install();

    void applicationWillFinishLaunching();
    // Files and folders to open, each in a new window (queued until launch has finished).
    void openURLs(const QList<QUrl> &urls);
    void applicationDidFinishLaunching();
    void openPendingLaunchURLs(bool restored);
    // Another launch without paths: bring back a window (see the .cpp for which).
    void reopen();
    void applicationDidBecomeActive();
    void applicationWillResignActive();
    // The quit decision; never leaves the program running half-quit.
    TerminateReply applicationShouldTerminate();
    bool applicationShouldTerminateAfterLastWindowClosed() const;
    // The desktop session is ending (the session manager asks to save): save, ignore failure.
    void sessionWillEnd();
    // SIGTERM or SIGINT: save, ignore failure, end.
    void terminationRequested();
    // The Quit command: the quit path.
    void requestQuit();
    // The last window of the program closed: the quit path when the preference says so.
    void lastWindowDidClose();

    bool didFinishLaunching() const { return m_didFinishLaunching; }
    const QList<QUrl> &pendingLaunchURLs() const { return m_pendingLaunchURLs; }
    bool isQuitApproved() const { return m_quitApproved; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void approveQuit();

    Dependencies m_dependencies;
    WindowManager *m_windowManager;
    bool m_didFinishLaunching = false;
    QList<QUrl> m_pendingLaunchURLs;
    bool m_quitApproved = false;
};

} // namespace mirvak
