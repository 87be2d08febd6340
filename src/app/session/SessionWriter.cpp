/*
 * Saves session states through one BackgroundFileWriter, either later or at once. Both ways encode
 * on the calling thread, so the writer receives finished bytes and never looks at the live state.
 * The writer calls back into the WriteBytes function given at construction, normally
 * SessionStateStore::writeBytes(). Errors cross between two types on the way: fileError() converts
 * them for the writer, and storeError() converts them back for the caller of saveNow().
 */
#include "app/session/SessionWriter.h"

namespace mirvak {
namespace {

using StoreError = SessionStateStore::SaveError;
using FileError = BackgroundFileWriter::Error;

StoreError storeError(const FileError &error)
{
    return StoreError{error.kind == FileError::Kind::folderNotCreated ? StoreError::Kind::folderNotCreated
                                                                      : StoreError::Kind::writeFailed,
                      error.detail};
}

FileError fileError(const StoreError &error)
{
    // The writer's type has no counterpart for nonFiniteNumber here, so that kind would become
    // writeFailed. Encoding failures do not come this way, since they are returned before the
    // writer is called.
    return FileError{error.kind == StoreError::Kind::folderNotCreated ? FileError::Kind::folderNotCreated
                                                                      : FileError::Kind::writeFailed,
                     error.detail};
}

SessionWriter::SaveResult notEncodable()
{
    return fail(StoreError{StoreError::Kind::nonFiniteNumber, QString()});
}

} // namespace

// The lambda captures its own copy of the store, so a write depends neither on m_store nor on this
// object.
SessionWriter::SessionWriter(SessionStateStore store, QObject *parent)
    : SessionWriter(
          store, [store](const QByteArray &bytes) { return store.writeBytes(bytes); }, parent)
{
}

SessionWriter::SessionWriter(SessionStateStore store, WriteBytes write, QObject *parent)
    : QObject(parent), m_store(std::move(store)),
      m_writer(new BackgroundFileWriter(
          [write = std::move(write)](const QByteArray &bytes) -> BackgroundFileWriter::WriteResult {
              const SaveResult written = write(bytes);
              if (!written)
                  return fail(fileError(written.error()));
              return std::monostate{};
          },
          this))
{
    // The writer is a child of this object and is deleted with it. The signal is passed on without
    // a result, so a listener learns that a write ended, not whether it succeeded.
    connect(m_writer, &BackgroundFileWriter::backgroundWriteFinished, this,
            [this] { emit backgroundWriteFinished(); });
}

SessionWriter::SaveResult SessionWriter::saveLater(const SessionState &state)
{
    Result<QByteArray, SessionState::EncodeError> bytes = state.toJson();
    if (!bytes)
        return notEncodable();
    // Success from here on means that the state was encoded and handed over, not that it is on
    // disk.
    m_writer->writeLater(std::move(bytes).value());
    return std::monostate{};
}

SessionWriter::SaveResult SessionWriter::saveNow(const SessionState &state)
{
    const Result<QByteArray, SessionState::EncodeError> bytes = state.toJson();
    if (!bytes)
        return notEncodable();
    // Uses the same writer as saveLater() instead of m_store.save(), so both kinds of save go
    // through one object.
    const BackgroundFileWriter::WriteResult written = m_writer->writeNow(*bytes);
    if (!written)
        return fail(storeError(written.error()));
    return std::monostate{};
}

} // namespace mirvak
