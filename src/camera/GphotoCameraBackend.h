#pragma once
// Camera discovery over libgphoto2.
//
// Polls the connected cameras on a discovery thread of its own, at start and then about every 2 s
// (on the injected clock): each camera (model and port) is reported once as it appears and once as
// it goes. A detection that fails changes nothing. A file system with a DCIM folder at its root,
// mounted anywhere, is seen as a "Mass Storage Camera" at "disk:<mount point>".
//
// The port list is a seam: tests give a function of their own that returns, say, the "Directory
// Browse" driver on a "disk:" port of a temporary folder. It runs on the discovery thread.
//
// Main thread only.

#include "camera/CameraBackend.h"
#include "camera/GphotoLibrary.h"
#include "platform/Clock.h"

#include <QList>

#include <functional>
#include <memory>
#include <optional>

namespace mirvak {

class CameraWorkerThread;
class GphotoCameraDevice;

class GphotoCameraBackend final : public CameraBackend
{
    Q_OBJECT
public:
    using PortLister = std::function<std::optional<QList<DetectedCamera>>()>;

    static constexpr Clock::Duration kPollInterval = std::chrono::seconds(2);

    // `clock` must outlive the backend.
    explicit GphotoCameraBackend(Clock &clock, PortLister ports = autodetectCameras,
                                 QObject *parent = nullptr);
    ~GphotoCameraBackend() override;

    void start() override;

    // The cameras reported and not yet gone, in the order they appeared.
    QList<DetectedCamera> cameras() const;

signals:
    // One detection has been applied (tests wait on it).
    void polled();

private:
    void poll();
    void apply(const QList<DetectedCamera> &cameras);

    struct Known {
        DetectedCamera camera;
        std::shared_ptr<GphotoCameraDevice> device;
    };

    Clock &m_clock;
    PortLister m_ports;
    CameraWorkerThread *m_worker;
    QList<Known> m_known;
    bool m_started = false;
    std::unique_ptr<Clock::Timer> m_nextPoll;
};

} // namespace mirvak
