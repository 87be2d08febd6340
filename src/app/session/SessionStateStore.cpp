/*
 * Connects SessionState's encoding with the file on disk. save() encodes and passes the bytes to
 * writeBytes(), which leaves the replacing of the file to BackgroundFileWriter; load() reads the
 * whole file and has SessionState decode it. Errors from either helper are translated into the
 * store's own kinds. The path is the only member and is not changed by these methods.
 */
#include "app/session/SessionStateStore.h"

#include "platform/AppPaths.h"
#include "platform/BackgroundFileWriter.h"

#include <QFile>

namespace mirvak {

SessionStateStore::SessionStateStore(const QString &filePath) : m_filePath(filePath)
{
}

QString SessionStateStore::defaultFilePath()
{
    return appDataDirectory() + QStringLiteral("/Session.json");
}

Result<std::monostate, SessionStateStore::SaveError> SessionStateStore::save(const SessionState &state) const
{
    // Encoding first: nothing touches the disk when a number cannot be written.
    const Result<QByteArray, SessionState::EncodeError> bytes = state.toJson();
    if (!bytes)
        return fail(SaveError{SaveError::Kind::nonFiniteNumber, QString()});
    return writeBytes(*bytes);
}

Result<std::monostate, SessionStateStore::SaveError>
SessionStateStore::writeBytes(const QByteArray &bytes) const
{
    const BackgroundFileWriter::WriteResult written =
        BackgroundFileWriter::writeAtomically(m_filePath, bytes);
    if (written)
        return std::monostate{};
    // Just the folder failure keeps its own kind; any other one becomes writeFailed, with the
    // detail text passed on unchanged.
    const bool noFolder = written.error().kind == BackgroundFileWriter::Error::Kind::folderNotCreated;
    return fail(SaveError{noFolder ? SaveError::Kind::folderNotCreated : SaveError::Kind::writeFailed,
                          written.error().detail});
}

Result<SessionState, SessionStateStore::LoadError> SessionStateStore::load() const
{
    QFile file(m_filePath);
    if (!file.open(QIODevice::ReadOnly))
        return fail(LoadError::unreadable);
    const QByteArray bytes = file.readAll();
    // readAll() has no way to report an error in its return value, so a read that broke off could
    // pass for a short file and be blamed on its JSON.
    if (file.error() != QFileDevice::NoError)
        return fail(LoadError::unreadable);

    Result<SessionState, SessionState::DecodeError> state = SessionState::fromJson(bytes);
    if (state)
        return std::move(state).value();
    switch (state.error()) {
    case SessionState::DecodeError::invalidJson:
        return fail(LoadError::invalidJson);
    case SessionState::DecodeError::unsupportedVersion:
        return fail(LoadError::unsupportedVersion);
    case SessionState::DecodeError::invalidContent:
        break;
    }
    // Reached through the break above, and it also gives the compiler a return after the switch.
    return fail(LoadError::invalidContent);
}

} // namespace mirvak
