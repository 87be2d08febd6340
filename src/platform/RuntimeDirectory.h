#pragma once
// The private per-user folder that holds the single-instance socket and its lock.
//
// $XDG_RUNTIME_DIR when it names a private folder of ours (the XDG base-directory rules require
// owner-only access). Otherwise a folder "MIRVAK.qx-<uid>" under the temporary root, created with
// mode 0700 when missing; an existing one is used only when it is a real folder (not a symbolic link)
// owned by us that nobody else may enter, since anyone can create names under /tmp.

#include "platform/Result.h"

#include <QByteArray>
#include <QString>

#include <optional>
#include <sys/stat.h>
#include <sys/types.h>

namespace mirvak {

enum class RuntimeDirectoryError {
    cannotCreate,  // mkdir failed for another reason than an existing entry
    cannotInspect, // lstat failed
    notADirectory, // a file or a symbolic link stands there
    wrongOwner,    // another user owns it
    openToOthers,  // group or others have some access
};

class RuntimeDirectory
{
public:
    // From the environment: $XDG_RUNTIME_DIR, else a folder under /tmp, for the effective user.
    static Result<QString, RuntimeDirectoryError> locate();

    // The same with every input given.
    static Result<QString, RuntimeDirectoryError> locate(const QByteArray &xdgRuntimeDir,
                                                         const QString &temporaryRoot, uid_t uid);

    // Why an entry with this lstat record is not a private folder of `uid`; nothing when it is.
    static std::optional<RuntimeDirectoryError> check(const struct stat &status, uid_t uid);
};

} // namespace mirvak
