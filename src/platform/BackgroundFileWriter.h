#pragma once
// Writes one small file of the program's own (the session, the settings) without holding up the
// GUI thread: bytes handed to writeLater() are written on the I/O pool. At most one write is in
// flight; a write requested meanwhile waits, and a later one replaces it (the latest wins), so a
// burst of changes coalesces into few writes. writeNow() writes on the calling thread after any
// write in flight; an older background write that has not started yet is skipped, so it can never
// replace what writeNow() wrote.
//
// GUI thread (every member function); the write function runs on the I/O pool or in writeNow(),
// one call at a time.

#include "platform/Result.h"

#include <QByteArray>
#include <QFutureWatcher>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <variant>

namespace mirvak {

class BackgroundFileWriter : public QObject
{
    Q_OBJECT
public:
    struct Error {
        enum class Kind {
            folderNotCreated, // the containing folder could not be made
            writeFailed,      // opening, writing or replacing the file failed
        };
        Kind kind;
        QString detail; // the description of the failure, for an alert
    };
    using WriteResult = Result<std::monostate, Error>;
    using WriteBytes = std::function<WriteResult(const QByteArray &bytes)>;

    explicit BackgroundFileWriter(WriteBytes write, QObject *parent = nullptr);
    ~BackgroundFileWriter() override;

    // Writes `bytes` to `path` atomically (a temporary file put in place at once), making the
    // folder when it is missing. Thread-safe: it keeps no state.
    static WriteResult writeAtomically(const QString &path, const QByteArray &bytes);

    void writeLater(QByteArray bytes);
    WriteResult writeNow(const QByteArray &bytes);

    // A background write has not ended yet (its end may still be on its way to this thread).
    bool isWriting() const
    {
        return m_isWriting && !m_inFlightSuperseded && !m_watcher.future().isFinished();
    }
    // A write waits for the one in flight; it starts when that one's end reaches this thread.
    bool hasWaitingWrite() const { return m_waiting.has_value(); }

signals:
    // A background write ended (the next waiting one, if any, has started).
    void backgroundWriteFinished(const mirvak::BackgroundFileWriter::WriteResult &result);

private:
    struct Shared;
    void startWrite(QByteArray bytes, quint64 generation);
    void writeFinished();

    std::shared_ptr<Shared> m_shared;
    QFutureWatcher<WriteResult> m_watcher;
    bool m_isWriting = false;
    // writeNow() wrote newer bytes: the write in flight, if it has not started, skips itself.
    bool m_inFlightSuperseded = false;
    std::optional<QByteArray> m_waiting;
    quint64 m_generation = 0;
};

} // namespace mirvak
