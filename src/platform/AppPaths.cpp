/*
 * GenericDataLocation carries no application name, so the program's folder is appended here.
 */
#include "platform/AppPaths.h"

#include <QStandardPaths>

namespace mirvak {

QString appDataDirectory()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/MIRVAK.qx");
}

} // namespace mirvak
