#pragma once
// Process-wide facts about libgphoto2.
//
// libgphoto2 loads its camera and port drivers through libltdl, which is not thread-safe, and
// libgphoto2 2.5.30 takes no lock of its own around it. Every call that may load or unload drivers
// (driver and port list loading, autodetection, gp_camera_init, gp_camera_exit and the final unref
// of a camera) therefore runs under the one lock below, whichever camera's thread makes it. It is
// the only process-wide state of the camera subsystem, and exists because the library is.

#include <QList>
#include <QString>

#include <mutex>
#include <optional>

namespace mirvak {

struct DetectedCamera {
    QString model; // e.g. "Mass Storage Camera"
    QString port;  // e.g. "usb:001,004" or "disk:/media/card"
    friend bool operator==(const DetectedCamera &, const DetectedCamera &) = default;
};

std::mutex &gphotoDriverLock();

// The text libgphoto2 gives for one of its result codes.
QString gphotoErrorText(int result);

// The cameras libgphoto2 can see now (blocking: a camera thread or the discovery thread only);
// nothing when detection itself failed.
std::optional<QList<DetectedCamera>> autodetectCameras();

} // namespace mirvak
