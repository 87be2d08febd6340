#pragma once
// The camera's own failures, thrown by the camera image source when it reads or copies an item and
// shown by the image document as its error text.

#include "images/ImageSourceError.h"

#include <QString>

namespace mirvak {

enum class CameraError {
    disconnected, // the camera is gone or its session is closed
    missingFile,  // the item is no longer listed
    invalidData,  // the camera returned incomplete or invalid data
};

// The error's text for the user, translated.
QString localizedDescription(CameraError error);

// The error as an image source reports it: kind `source`, the case as its code, the text above.
ImageSourceError toImageSourceError(CameraError error);

} // namespace mirvak
