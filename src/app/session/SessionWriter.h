#pragma once
// Writes Session.json without holding up the GUI thread. The record is encoded on the caller's
// thread (so a number the file cannot hold fails at once and nothing is written); the bytes are
// written on the I/O pool. At most one write is in flight: a save requested meanwhile waits, and a
// later one replaces it (the latest wins), so a burst of saves while the user steps through photos
// coalesces into few writes. saveNow() is for quitting: it writes on the calling thread and waits
// for a write in flight first; an older background write that has not started yet is skipped, so
// it can never replace what saveNow() wrote.
//
// GUI thread (every member function); the write itself runs on the I/O pool or in saveNow().

#include "app/session/SessionStateStore.h"
#include "platform/Result.h"

#include <QByteArray>
#include <QFutureWatcher>
#include <QObject>

#include <functional>
#include <memory>
#include <optional>
#include <variant>

namespace mirvak {

class SessionWriter : public QObject
{
    Q_OBJECT
public:
    using SaveResult = Result<std::monostate, SessionStateStore::SaveError>;
    // Writes the encoded file; called on any thread, one call at a time.
    using WriteBytes = std::function<SaveResult(const QByteArray &bytes)>;

    explicit SessionWriter(SessionStateStore store, QObject *parent = nullptr);
    // With a write function of the caller's (tests count, hold or fail writes).
    SessionWriter(SessionStateStore store, WriteBytes write, QObject *parent = nullptr);
    ~SessionWriter() override;

    const SessionStateStore &store() const { return m_store; }

    // Encodes now and writes in the background; fails only when the record cannot be encoded.
    SaveResult saveLater(const SessionState &state);
    // Encodes and writes now, after any write in flight; drops a waiting background write.
    SaveResult saveNow(const SessionState &state);

    bool isWriting() const { return m_isWriting; }
    bool hasWaitingWrite() const { return m_waiting.has_value(); }

signals:
    // A background write ended (the next waiting one, if any, has started).
    void backgroundWriteFinished(const mirvak::SessionWriter::SaveResult &result);

private:
    struct Shared;
    void startWrite(QByteArray bytes, quint64 generation);
    void writeFinished();

    SessionStateStore m_store;
    std::shared_ptr<Shared> m_shared;
    QFutureWatcher<SaveResult> m_watcher;
    bool m_isWriting = false;
    std::optional<QByteArray> m_waiting;
    quint64 m_generation = 0;
};

} // namespace mirvak
