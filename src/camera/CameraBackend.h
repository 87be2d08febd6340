#pragma once
// What the camera subsystem needs from the service that talks to cameras: discovery of connected
// cameras, and for each camera its session, its catalogue of files and ranged reads.
//
// Two implementations: GphotoCameraBackend over libgphoto2, and a fake in the tests. Everything
// here is used on the main thread, and every signal is emitted there; an implementation does its
// slow work elsewhere. The interface lives with the camera subsystem rather than in platform
// because it speaks the subsystem's own types (CameraFileInfo, the read errors of CameraError),
// and so that only the camera library, not every program, links libgphoto2.

#include "camera/CameraFileInfo.h"
#include "images/ImageSourceError.h"

#include <QList>
#include <QObject>
#include <QString>

#include <QCoro/QCoroTask>

#include <memory>

namespace mirvak {

// One connected camera. Created by its backend; shared by the backend and the camera's session.
//
// Session calls are requests: each is answered later by a signal. requestOpenSession() is
// answered by sessionOpened() (an empty error text means success) and, after a success, by
// catalogueComplete(); itemsAdded() reports catalogue progress while opening. requestCloseSession()
// is answered by sessionClosed(). While open, itemsAdded() and itemsChanged() report changes made
// on the camera, after which mediaFiles() lists the new catalogue.
class CameraDevice : public QObject
{
    Q_OBJECT
public:
    // The number of bytes a read wrote.
    using ReadResult = Result<qint64, ImageSourceError>;

    using QObject::QObject;
    ~CameraDevice() override = default;

    // The camera's model and where it is connected, as plain text for display.
    virtual QString name() const = 0;
    virtual QString port() const = 0;

    virtual void requestOpenSession() = 0;
    virtual void requestCloseSession() = 0;

    // Every file of the last complete catalogue (images or not), in the camera's order; empty
    // before the first one.
    virtual QList<CameraFileInfo> mediaFiles() const = 0;
    // How much of the catalogue has been read while opening, 0 to 100.
    virtual int contentCatalogPercentCompleted() const = 0;

    // Reads `length` bytes of `file` from `offset` into `destination` and answers how many it wrote:
    // possibly fewer when the camera gives fewer, never more than `length`. The caller keeps
    // `destination` (room for `length` bytes) valid and untouched until the returned task has
    // finished; the implementation may write to it from another thread until then, never after.
    // Writing straight into the caller's buffer spares a copy of every byte of a file. Fails with
    // the camera's own error (kind `source`, its code and text), or with
    // CameraError::disconnected when the session is not open.
    virtual QCoro::Task<ReadResult> read(CameraFileInfo file, qint64 offset, qint64 length,
                                         char *destination) = 0;

signals:
    void sessionOpened(const QString &error);
    void sessionClosed();
    void catalogueComplete();
    void itemsAdded();
    void itemsChanged();
};

// Discovery: reports each camera once as it appears and once as it goes.
class CameraBackend : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    ~CameraBackend() override = default;

    // Starts discovery; cameras already connected are reported soon after.
    virtual void start() = 0;

signals:
    void deviceAdded(std::shared_ptr<mirvak::CameraDevice> device);
    void deviceRemoved(mirvak::CameraDevice *device);
};

} // namespace mirvak
