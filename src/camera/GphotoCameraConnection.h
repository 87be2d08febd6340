#pragma once
// One camera's libgphoto2 handle and every call made on it.
//
// Used only on its camera's worker thread (CameraWorkerThread), one call at a time; every member
// blocks on the camera. Calls that load or unload drivers take the process-wide driver lock
// (GphotoLibrary.h). After exit(), reads fail with CameraError::disconnected without touching the
// freed camera.
//
// Reads are ranged (gp_camera_file_read). A driver that does not support ranged reads (it answers
// GP_ERROR_NOT_SUPPORTED, as the "Directory Browse" driver does) is read whole once per file with
// gp_camera_file_get, and the ranges are copied from that copy straight into the caller's buffer; a
// whole file whose length differs from its listed size is invalid data. Nothing is ever allocated
// from a size the camera reports.

#include "camera/CameraBackend.h"
#include "camera/CameraFileInfo.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>

typedef struct _Camera Camera;
typedef struct _GPContext GPContext;
typedef struct _CameraFile CameraFile;
typedef struct _CameraAbilitiesList CameraAbilitiesList;

namespace mirvak {

class GphotoCameraConnection
{
public:
    using Files = Result<QList<CameraFileInfo>, QString>;

    // Folders deeper than this are not walked: camera file systems are a few levels deep, and a
    // folder loop (a symbolic link on a card) must not walk for ever.
    static constexpr int kMaximumFolderDepth = 16;

    GphotoCameraConnection(QByteArray model, QByteArray port);
    ~GphotoCameraConnection();
    GphotoCameraConnection(const GphotoCameraConnection &) = delete;
    GphotoCameraConnection &operator=(const GphotoCameraConnection &) = delete;

    bool isOpen() const { return m_camera != nullptr; }

    // Connects (gp_camera_init) and walks the whole file system from "/", reporting the percentage
    // walked. Fails with libgphoto2's text when the camera cannot be reached or any listing fails;
    // the camera is then closed again.
    Files open(const std::function<void(int percent)> &progress);
    // Disconnects (gp_camera_exit) and frees the camera; nothing when not open.
    void exit();

    // Walks the file system again (after a change on the camera).
    Files walk(const std::function<void(int percent)> &progress = {});

    // Reads up to `length` bytes of `file` from `offset` into `destination` (room for `length`
    // bytes) and answers how many it wrote.
    CameraDevice::ReadResult read(const CameraFileInfo &file, qint64 offset, qint64 length,
                                  char *destination);

    // Drains the camera's pending events; true when files or folders were added or changed.
    // A driver without events answers false from then on.
    bool pollEvents();

private:
    CameraDevice::ReadResult readFromWholeFile(const CameraFileInfo &file, qint64 offset, qint64 length,
                                               char *destination);
    void dropWholeFile();
    QString errorText(int result) const;

    const QByteArray m_model;
    const QByteArray m_port;
    GPContext *m_context = nullptr;
    Camera *m_camera = nullptr;
    CameraAbilitiesList *m_abilities = nullptr;
    bool m_rangedReadsUnsupported = false;
    bool m_eventsUnsupported = false;
    // The whole-file copy that ranges are served from.
    QByteArray m_wholeFileKey;
    CameraFile *m_wholeFile = nullptr;
};

} // namespace mirvak
