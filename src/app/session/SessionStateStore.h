#pragma once
// Session.json in the program's data folder: written whole and atomically (a temporary file that
// replaces the old one in one step), so a reader sees the old file or the new one, never a mixture;
// a failed save leaves the old file as it was. Reading is strict (see SessionState).
// save() and load() are synchronous; writeBytes() keeps no state and may run on any thread
// (SessionWriter runs it on the I/O pool).

#include "app/session/SessionState.h"
#include "platform/Result.h"

#include <QString>

#include <variant>

namespace mirvak {

class SessionStateStore
{
public:
    struct SaveError {
        enum class Kind {
            folderNotCreated, // the containing folder could not be made
            nonFiniteNumber,  // a frame, magnification or centre is not a finite number
            writeFailed,      // opening, writing or replacing the file failed
        };
        Kind kind;
        QString detail; // the file system's description, for the alert; empty for nonFiniteNumber
    };
    enum class LoadError {
        unreadable,         // missing, no permission, not a file
        invalidJson,        // not a JSON object
        unsupportedVersion, // formatVersion is not 2
        invalidContent,     // any other decoding failure
    };

    // A store over the given file (tests pass their own); created with its folder on first save.
    explicit SessionStateStore(const QString &filePath = defaultFilePath());

    // <data folder>/Session.json
    static QString defaultFilePath();

    QString filePath() const { return m_filePath; }

    // Encodes, then writes.
    Result<std::monostate, SaveError> save(const SessionState &state) const;
    // Writes encoded bytes: the folder is made when missing, then the file is replaced at once.
    Result<std::monostate, SaveError> writeBytes(const QByteArray &bytes) const;
    Result<SessionState, LoadError> load() const;

private:
    QString m_filePath;
};

} // namespace mirvak
