#pragma once
// The session file of the window manager's windows: what it records (the windows in session order,
// each window's record), when it writes (in the background after every finished open, at once when
// the program quits or the desktop session ends), and the restore of the remembered windows at
// launch. A part of the WindowManager, which owns it and whose windows it records and recreates.
//
// Main thread only; the background write runs on the I/O pool (SessionWriter).

#include "app/session/SessionStateStore.h"
#include "app/session/SessionWriter.h"

#include <QList>
#include <QObject>
#include <QPointer>

#include <QCoro/QCoroTask>

namespace mirvak {

class ViewerWindowController;
class WindowManager;

class WindowSessionKeeper : public QObject
{
    Q_OBJECT
public:
    using SaveResult = SessionWriter::SaveResult;

    // Writes through `writer` when given (tests), else through a writer of its own over `store`.
    WindowSessionKeeper(WindowManager &windows, SessionStateStore store, SessionWriter *writer = nullptr);

    SessionWriter *writer() const { return m_writer; }
    QString filePath() const { return m_writer->store().filePath(); }

    // Some window shows a local file, or is still restoring one.
    bool hasContent() const;
    QList<ViewerWindowController *> windowControllersInSessionOrder() const;
    // Writes in the background when there is session content; errors wait for the next write.
    void saveLater();
    // Writes now when there is session content (quit, termination, the end of the desktop session).
    SaveResult saveNow();
    // Recreates the remembered windows; true when at least one came back.
    bool restore();

private:
    SessionState currentState() const;
    static QCoro::Task<> resumePreloadingAfterRestore(QList<QPointer<ViewerWindowController>> controllers);

    WindowManager &m_windows;
    SessionWriter *m_writer;
};

} // namespace mirvak
