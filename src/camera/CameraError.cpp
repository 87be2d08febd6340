/*
 * Gives each camera failure its translated text and wraps it as an image source error. The code is
 * the enumerator's position, so missingFile travels as 1 and reordering the enum changes the
 * codes.
 */
#include "camera/CameraError.h"

#include "platform/Localization.h"

namespace mirvak {

QString localizedDescription(CameraError error)
{
    switch (error) {
    case CameraError::disconnected:
        return localized("The camera is disconnected or its session is closed.");
    case CameraError::missingFile:
        return localized("This image is no longer available on the camera.");
    case CameraError::invalidData:
        return localized("The camera returned incomplete or invalid image data.");
    }
    return QString();
}

ImageSourceError toImageSourceError(CameraError error)
{
    return {ImageSourceError::Kind::source, int(error), localizedDescription(error)};
}

} // namespace mirvak
