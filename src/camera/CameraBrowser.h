#pragma once
// The program's one list of connected cameras: a CameraSession for every camera that the backend
// reports, in the order they appeared. A camera that goes is marked disconnected and dropped from
// the list; whoever still holds its session keeps it, disconnected for good.
//
// Main thread only. The program makes one browser at start and hands it to whoever needs it;
// browsing starts once, when the first camera picker asks, and never stops.

#include "camera/CameraBackend.h"
#include "camera/CameraSession.h"
#include "platform/Clock.h"

#include <QList>
#include <QObject>

#include <memory>

namespace mirvak {

class CameraBrowser : public QObject
{
    Q_OBJECT
public:
    // `backend` and `clock` must outlive the browser (the clock times the sessions' rebuilds).
    CameraBrowser(CameraBackend &backend, Clock &clock, QObject *parent = nullptr);

    const QList<std::shared_ptr<CameraSession>> &sessions() const { return m_sessions; }
    bool started() const { return m_started; }

    // Starts discovery the first time; later calls do nothing.
    void start();

signals:
    void sessionsChanged();

private:
    void deviceAdded(std::shared_ptr<CameraDevice> device);
    void deviceRemoved(CameraDevice *device);

    CameraBackend &m_backend;
    Clock &m_clock;
    QList<std::shared_ptr<CameraSession>> m_sessions;
    bool m_started = false;
};

} // namespace mirvak
