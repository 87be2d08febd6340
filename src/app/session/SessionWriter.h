#pragma once
// Writes Session.json without holding up the GUI thread. The record is encoded on the caller's
// thread (so a number the file cannot hold fails at once and nothing is written); the bytes are
// written on the I/O pool by a BackgroundFileWriter: one write in flight, the latest waiting one
// wins. saveNow() is for quitting: it writes on the calling thread after any write in flight, and
// an older background write can never replace what it wrote.
//
// GUI thread only.

#include "app/session/SessionStateStore.h"
#include "platform/BackgroundFileWriter.h"
#include "platform/Result.h"

#include <QObject>

#include <functional>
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

    const SessionStateStore &store() const { return m_store; }

    // Encodes now and writes in the background; fails only when the record cannot be encoded.
    SaveResult saveLater(const SessionState &state);
    // Encodes and writes now, after any write in flight; drops a waiting background write.
    SaveResult saveNow(const SessionState &state);

    bool isWriting() const { return m_writer->isWriting(); }
    bool hasWaitingWrite() const { return m_writer->hasWaitingWrite(); }

signals:
    // A background write ended (the next waiting one, if any, has started).
    void backgroundWriteFinished();

private:
    SessionStateStore m_store;
    BackgroundFileWriter *m_writer;
};

} // namespace mirvak
