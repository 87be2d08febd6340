#include "platform/BackgroundFileWriter.h"

#include "platform/Localization.h"
#include "platform/TaskPools.h"

#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QSaveFile>
#include <QtConcurrent/QtConcurrentRun>

namespace mirvak {

// What the background writes share with writeNow(): one write at a time, and the generation of
// the newest bytes written, so an older write that starts late leaves the file alone.
struct BackgroundFileWriter::Shared {
    WriteBytes write;
    QMutex mutex;
    quint64 writtenGeneration = 0;

    WriteResult writeIfNewest(const QByteArray &bytes, quint64 generation)
    {
        const QMutexLocker lock(&mutex);
        if (generation <= writtenGeneration)
            return std::monostate{};
        writtenGeneration = generation;
        return write(bytes);
    }
};

BackgroundFileWriter::BackgroundFileWriter(WriteBytes write, QObject *parent)
    : QObject(parent), m_shared(std::make_shared<Shared>())
{
    m_shared->write = std::move(write);
    connect(&m_watcher, &QFutureWatcher<WriteResult>::finished, this, &BackgroundFileWriter::writeFinished);
}

BackgroundFileWriter::~BackgroundFileWriter()
{
    // A write in flight finishes on its own: it holds what it needs.
    m_watcher.disconnect(this);
}

BackgroundFileWriter::WriteResult BackgroundFileWriter::writeAtomically(const QString &path,
                                                                        const QByteArray &bytes)
{
    const QString folder = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(folder))
        return fail(
            Error{Error::Kind::folderNotCreated, localizedFormat("無法建立資料夾「%@」。", {folder})});
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return fail(Error{Error::Kind::writeFailed, file.errorString()});
    if (file.write(bytes) != bytes.size()) {
        const QString detail = file.errorString();
        file.cancelWriting();
        return fail(Error{Error::Kind::writeFailed, detail});
    }
    if (!file.commit())
        return fail(Error{Error::Kind::writeFailed, file.errorString()});
    return std::monostate{};
}

void BackgroundFileWriter::writeLater(QByteArray bytes)
{
    if (m_isWriting) {
        m_waiting = std::move(bytes);
        return;
    }
    startWrite(std::move(bytes), ++m_generation);
}

BackgroundFileWriter::WriteResult BackgroundFileWriter::writeNow(const QByteArray &bytes)
{
    m_waiting.reset();
    m_inFlightSuperseded = m_isWriting;
    // Taking the lock waits for a write in flight; the newer generation makes a background write
    // that has not started yet skip itself.
    return m_shared->writeIfNewest(bytes, ++m_generation);
}

void BackgroundFileWriter::startWrite(QByteArray bytes, quint64 generation)
{
    m_isWriting = true;
    m_inFlightSuperseded = false;
    const std::shared_ptr<Shared> shared = m_shared;
    m_watcher.setFuture(QtConcurrent::run(TaskPools::io(), [shared, bytes = std::move(bytes), generation] {
        return shared->writeIfNewest(bytes, generation);
    }));
}

void BackgroundFileWriter::writeFinished()
{
    m_isWriting = false;
    const WriteResult result = m_watcher.future().result();
    if (m_waiting) {
        QByteArray next = std::move(*m_waiting);
        m_waiting.reset();
        startWrite(std::move(next), ++m_generation);
    }
    emit backgroundWriteFinished(result);
}

} // namespace mirvak
