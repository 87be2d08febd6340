#include "camera/CameraFileInfo.h"

namespace mirvak {

QByteArray CameraFileInfo::key() const
{
    // A NUL separates the parts: it can be in neither a folder nor a file name.
    QByteArray result = folder;
    result.append('\0');
    result.append(name);
    return result;
}

QString CameraFileInfo::displayName() const
{
    return QString::fromUtf8(name);
}

QString CameraFileInfo::path() const
{
    QString result = QString::fromUtf8(folder);
    if (!result.endsWith(QLatin1Char('/')))
        result.append(QLatin1Char('/'));
    if (!result.startsWith(QLatin1Char('/')))
        result.prepend(QLatin1Char('/'));
    return result + displayName();
}

} // namespace mirvak
