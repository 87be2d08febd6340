/*
 * Fills in kind, code and text together: a cancellation carries neither number nor text, and a
 * text-only file-system failure has code 0.
 */
#include "images/ImageSourceError.h"

#include <cstring>

namespace mirvak {

ImageSourceError ImageSourceError::cancelled()
{
    return {Kind::cancelled, 0, QString()};
}

ImageSourceError ImageSourceError::fromErrno(int errorNumber)
{
    return {Kind::fileSystem, errorNumber, QString::fromLocal8Bit(std::strerror(errorNumber))};
}

ImageSourceError ImageSourceError::fileSystem(const QString &message)
{
    return {Kind::fileSystem, 0, message};
}

} // namespace mirvak
