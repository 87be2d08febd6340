/*
 * Detection runs as a chain of single rounds: poll() posts the port lister to the worker, the
 * answer returns to the main thread, apply() compares it with m_known, and only then is the timer
 * for the next round started. Two detections therefore never overlap, however slow one is.
 * Everything but the lister call touches the backend on the main thread.
 */
#include "camera/GphotoCameraBackend.h"

#include "camera/CameraWorkerThread.h"
#include "camera/GphotoCameraDevice.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QPointer>

namespace mirvak {

GphotoCameraBackend::GphotoCameraBackend(Clock &clock, PortLister ports, QObject *parent)
    : CameraBackend(parent), m_clock(clock), m_ports(std::move(ports)),
      m_worker(new CameraWorkerThread(QStringLiteral("camera discovery")))
{
}

GphotoCameraBackend::~GphotoCameraBackend()
{
    m_worker->finish();
}

void GphotoCameraBackend::start()
{
    if (m_started)
        return;
    m_started = true;
    poll();
}

QList<DetectedCamera> GphotoCameraBackend::cameras() const
{
    QList<DetectedCamera> result;
    for (const Known &known : m_known)
        result.append(known.camera);
    return result;
}

void GphotoCameraBackend::poll()
{
    const QPointer<GphotoCameraBackend> self(this);
    const PortLister ports = m_ports;
    m_worker->post([self, ports] {
        std::optional<QList<DetectedCamera>> cameras = ports();
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, cameras = std::move(cameras)] {
                // The backend may have been destroyed while the detection ran; the round then ends
                // here and no further one is started.
                if (!self)
                    return;
                if (cameras)
                    self->apply(*cameras);
                self->m_nextPoll =
                    self->m_clock.startTimer(kPollInterval, [backend = self.data()] { backend->poll(); });
                emit self->polled();
            },
            Qt::QueuedConnection);
    });
}

void GphotoCameraBackend::apply(const QList<DetectedCamera> &cameras)
{
    QList<Known> gone;
    // The index stays put after a removal, because takeAt() moves the next camera into the same
    // place: with A, B, C known and B gone, C is checked at index 1.
    for (qsizetype index = 0; index < m_known.size();) {
        if (cameras.contains(m_known[index].camera)) {
            ++index;
        } else {
            gone.append(m_known.takeAt(index));
        }
    }
    // By now the cameras have left m_known, so a slot that calls cameras() no longer sees them,
    // while `gone` still holds the devices for the signal and the close request.
    for (const Known &known : std::as_const(gone)) {
        emit deviceRemoved(known.device.get());
        // The camera is gone: release it (the session, already disconnected, ignores the answer).
        known.device->requestCloseSession();
    }
    // Checked against m_known as it grows, so a camera listed twice in one answer is added once.
    for (const DetectedCamera &camera : cameras) {
        const bool seen = std::any_of(m_known.cbegin(), m_known.cend(),
                                      [&camera](const Known &known) { return known.camera == camera; });
        if (seen)
            continue;
        auto device = std::make_shared<GphotoCameraDevice>(camera.model, camera.port, m_clock);
        m_known.append({camera, device});
        emit deviceAdded(device);
    }
}

} // namespace mirvak
