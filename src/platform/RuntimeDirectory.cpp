/*
 * Settles on one private folder by testing candidates in order. The short locate() gathers the
 * environment value, /tmp and the effective uid for the longer one, which tries the environment's
 * folder and then a per-uid name under the temporary root. Both candidates pass through inspect(),
 * which takes the lstat record and leaves the verdict to check(), so the same rules hold for
 * either.
 */
#include "platform/RuntimeDirectory.h"

#include <QFile>
#include <QtGlobal>

#include <cerrno>
#include <unistd.h>

namespace mirvak {
namespace {

std::optional<RuntimeDirectoryError> inspect(const QString &path, uid_t uid)
{
    struct stat status {
    };
    // lstat describes a symbolic link itself, so a link to a suitable folder still ends as
    // notADirectory.
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0)
        return RuntimeDirectoryError::cannotInspect;
    return RuntimeDirectory::check(status, uid);
}

} // namespace

std::optional<RuntimeDirectoryError> RuntimeDirectory::check(const struct stat &status, uid_t uid)
{
    if (!S_ISDIR(status.st_mode))
        return RuntimeDirectoryError::notADirectory;
    if (status.st_uid != uid)
        return RuntimeDirectoryError::wrongOwner;
    // Mode 0700 leaves no bits here; 0750 leaves 0050 and is refused.
    if ((status.st_mode & (S_IRWXG | S_IRWXO)) != 0)
        return RuntimeDirectoryError::openToOthers;
    return std::nullopt;
}

Result<QString, RuntimeDirectoryError> RuntimeDirectory::locate()
{
    return locate(qgetenv("XDG_RUNTIME_DIR"), QStringLiteral("/tmp"), ::geteuid());
}

Result<QString, RuntimeDirectoryError> RuntimeDirectory::locate(const QByteArray &xdgRuntimeDir,
                                                                const QString &temporaryRoot, uid_t uid)
{
    const QString runtime = QFile::decodeName(xdgRuntimeDir);
    // An unset variable decodes to an empty string and, like a relative path, goes to the fallback
    // without the warning.
    if (runtime.startsWith(u'/')) {
        const std::optional<RuntimeDirectoryError> problem = inspect(runtime, uid);
        if (!problem)
            return runtime;
        qWarning("XDG_RUNTIME_DIR is not a private folder of this user; using one under %s instead",
                 qPrintable(temporaryRoot));
    }

    const QString fallback = temporaryRoot + QStringLiteral("/MIRVAK.qx-") + QString::number(uid);
    // An existing entry is no failure yet: inspect() below judges whatever stands there.
    if (::mkdir(QFile::encodeName(fallback).constData(), 0700) != 0 && errno != EEXIST)
        return fail(RuntimeDirectoryError::cannotCreate);
    if (const std::optional<RuntimeDirectoryError> problem = inspect(fallback, uid))
        return fail(*problem);
    return fallback;
}

} // namespace mirvak
