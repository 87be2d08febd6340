#pragma once
// A camera reached through libgphoto2: the main-thread face of a GphotoCameraConnection.
//
// Every libgphoto2 call of this camera runs on the camera's own worker thread, in the order the
// requests were made; results come back to the main thread as the CameraDevice signals. While the
// session is open the camera's events are polled every second (on the injected clock); a change
// walks the file system again before itemsAdded()/itemsChanged() is emitted, so that mediaFiles()
// is current when the session rebuilds its catalogue.
//
// Main thread only. Destroying the device closes the camera on its worker and lets the worker end
// by itself; nothing waits for it.

#include "camera/CameraBackend.h"
#include "platform/Clock.h"

#include <memory>

namespace mirvak {

class CameraWorkerThread;
class GphotoCameraConnection;

class GphotoCameraDevice final : public CameraDevice
{
    Q_OBJECT
public:
    static constexpr Clock::Duration kEventPollInterval = std::chrono::seconds(1);

    // `model` is libgphoto2's model name ("Directory Browse", "Mass Storage Camera", ...), `port`
    // its port path ("usb:001,004", "disk:/media/card"). `clock` must outlive the device.
    GphotoCameraDevice(QString model, QString port, Clock &clock);
    ~GphotoCameraDevice() override;

    QString name() const override { return m_model; }
    QString port() const override { return m_port; }
    void requestOpenSession() override;
    void requestCloseSession() override;
    QList<CameraFileInfo> mediaFiles() const override { return m_files; }
    int contentCatalogPercentCompleted() const override { return m_percent; }
    QCoro::Task<ReadResult> read(CameraFileInfo file, qint64 offset, qint64 length,
                                 char *destination) override;

private:
    void scheduleEventPoll();
    void pollEvents();

    const QString m_model;
    const QString m_port;
    Clock &m_clock;
    std::shared_ptr<GphotoCameraConnection> m_connection;
    CameraWorkerThread *m_worker;
    QList<CameraFileInfo> m_files;
    int m_percent = 0;
    // Counts open and close requests: an event poll answered after a newer request is dropped.
    quint64 m_sessionGeneration = 0;
    bool m_open = false;
    std::unique_ptr<Clock::Timer> m_eventPoll;
};

} // namespace mirvak
