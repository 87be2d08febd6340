#include "app/session/SessionWriter.h"

#include "platform/TaskPools.h"

#include <QMutex>
#include <QMutexLocker>
#include <QtConcurrent/QtConcurrentRun>

namespace mirvak {

// What the background writes share with saveNow(): one write at a time, and the generation of
// the newest bytes written, so an older write that starts late leaves the file alone.
struct SessionWriter::Shared {
    WriteBytes write;
    QMutex mutex;
    quint64 writtenGeneration = 0;

    SaveResult writeIfNewest(const QByteArray &bytes, quint64 generation)
    {
        const QMutexLocker lock(&mutex);
        if (generation <= writtenGeneration)
            return std::monostate{};
        writtenGeneration = generation;
        return write(bytes);
    }
};

SessionWriter::SessionWriter(SessionStateStore store, QObject *parent)
    : SessionWriter(
          store, [store](const QByteArray &bytes) { return store.writeBytes(bytes); }, parent)
{
}

SessionWriter::SessionWriter(SessionStateStore store, WriteBytes write, QObject *parent)
    : QObject(parent), m_store(std::move(store)), m_shared(std::make_shared<Shared>())
{
    m_shared->write = std::move(write);
    connect(&m_watcher, &QFutureWatcher<SaveResult>::finished, this, &SessionWriter::writeFinished);
}

SessionWriter::~SessionWriter()
{
    // A write in flight finishes on its own: it holds what it needs.
    m_watcher.disconnect(this);
}

SessionWriter::SaveResult SessionWriter::saveLater(const SessionState &state)
{
    const Result<QByteArray, SessionState::EncodeError> bytes = state.toJson();
    if (!bytes)
        return fail(
            SessionStateStore::SaveError{SessionStateStore::SaveError::Kind::nonFiniteNumber, QString()});
    if (m_isWriting) {
        m_waiting = *bytes;
        return std::monostate{};
    }
    startWrite(*bytes, ++m_generation);
    return std::monostate{};
}

SessionWriter::SaveResult SessionWriter::saveNow(const SessionState &state)
{
    const Result<QByteArray, SessionState::EncodeError> bytes = state.toJson();
    if (!bytes)
        return fail(
            SessionStateStore::SaveError{SessionStateStore::SaveError::Kind::nonFiniteNumber, QString()});
    m_waiting.reset();
    // Taking the lock waits for a write in flight; the newer generation makes a background write
    // that has not started yet skip itself.
    return m_shared->writeIfNewest(*bytes, ++m_generation);
}

void SessionWriter::startWrite(QByteArray bytes, quint64 generation)
{
    m_isWriting = true;
    const std::shared_ptr<Shared> shared = m_shared;
    m_watcher.setFuture(QtConcurrent::run(TaskPools::io(), [shared, bytes = std::move(bytes), generation] {
        return shared->writeIfNewest(bytes, generation);
    }));
}

void SessionWriter::writeFinished()
{
    m_isWriting = false;
    const SaveResult result = m_watcher.future().result();
    if (m_waiting) {
        QByteArray next = std::move(*m_waiting);
        m_waiting.reset();
        startWrite(std::move(next), ++m_generation);
    }
    emit backgroundWriteFinished(result);
}

} // namespace mirvak
