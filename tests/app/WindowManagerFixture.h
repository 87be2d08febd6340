#pragma once
// What the window manager's tests share: a manager over the window controllers of
// ControllerFixture (sources that decode from a table), a clock of its own for the keyboard pause
// and the recent-documents delay, a session file in a throw-away folder, and a record of the files
// shown in the file manager.

#include "ControllerFixture.h"

#include "app/KeyboardNavigation.h"
#include "app/RecentDocuments.h"
#include "app/WindowManager.h"
#include "app/WindowSessionKeeper.h"
#include "app/session/SessionStateStore.h"
#include "support/FakeClock.h"

#include <QApplication>
#include <QFile>
#include <QSignalSpy>
#include <QTest>

namespace mirvak::test {

class ManagerFixture
{
public:
    ControllerFixture controllers;
    std::shared_ptr<FakeClock> clock = std::make_shared<FakeClock>();
    QTemporaryDir directory;
    QString sessionPath = directory.filePath(QStringLiteral("Session.json"));
    // Controllers the factory refuses to make from now on (a window that cannot be built).
    int refusals = 0;
    QList<QUrl> revealed;
    std::unique_ptr<WindowManager> manager;

    ManagerFixture() { makeManager(); }
    ~ManagerFixture()
    {
        manager.reset();
        flush();
    }

    void makeManager()
    {
        WindowManager::Dependencies parts;
        parts.preferences = &controllers.preferences;
        parts.makeController = [this]() -> std::unique_ptr<ViewerWindowController> {
            if (refusals > 0) {
                --refusals;
                return nullptr;
            }
            return controllers.make(nullptr, false);
        };
        parts.sessionFilePath = sessionPath;
        parts.clock = clock;
        parts.revealInFileManager = [this](const QUrl &url) { revealed << url; };
        manager = std::make_unique<WindowManager>(std::move(parts));
    }

    // Background session writes end (they run on the I/O pool after every finished open).
    void waitForSessionWrites() const
    {
        SessionWriter *writer = manager->sessionKeeper()->writer();
        QSignalSpy finished(writer, &SessionWriter::backgroundWriteFinished);
        while (writer->isWriting() || writer->hasWaitingWrite()) {
            if (!finished.wait(5000))
                break;
        }
    }

    // The session file as written once background writes have ended, or nothing when there is none.
    std::optional<SessionState> savedSession() const
    {
        waitForSessionWrites();
        Result<SessionState, SessionStateStore::LoadError> loaded = SessionStateStore(sessionPath).load();
        if (!loaded)
            return std::nullopt;
        return std::move(loaded).value();
    }

    // The image paths of the saved windows in file order ("" for an empty window).
    QStringList savedPaths() const
    {
        QStringList paths;
        if (const std::optional<SessionState> session = savedSession()) {
            for (const SessionWindowState &window : session->windows)
                paths << window.imagePath.value_or(QString());
        }
        return paths;
    }

    void writeSession(const SessionState &session) const
    {
        ASSERT_TRUE(SessionStateStore(sessionPath).save(session).ok());
    }

    // A window showing one of the fixture's photos, once it is shown.
    ViewerWindowController *openPhoto(int number)
    {
        ViewerWindowController *controller = manager->openWindow(QUrl::fromLocalFile(photoPath(number)));
        settle(*controller);
        return controller;
    }

    // Waits until the controller's open has ended and what it queued has run.
    static void settle(ViewerWindowController &controller)
    {
        finishOpen(controller);
        flush();
    }
};

inline QString shownPath(const ViewerWindowController &controller)
{
    const std::optional<ImageReference> &reference = controller.imageDocument()->reference();
    return reference ? reference->filePath() : QString();
}

// Makes a window the active one and waits until Qt says it is.
inline bool activate(QWidget *window)
{
    window->show();
    window->activateWindow();
    return QTest::qWaitForWindowActive(window);
}

inline SessionWindowState rememberedWindow(const QString &path, bool minimized = false)
{
    SessionWindowState window;
    window.frame = SessionRect{20, 30, 900, 650};
    if (!path.isEmpty())
        window.imagePath = path;
    window.isMiniaturized = minimized;
    return window;
}

} // namespace mirvak::test
