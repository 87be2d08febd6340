/*
 * Turns the backend's device signals into edits of one session list, each edit followed by
 * sessionsChanged(). No signal is heard until start() has connected the two handlers.
 */
#include "camera/CameraBrowser.h"

namespace mirvak {

CameraBrowser::CameraBrowser(CameraBackend &backend, Clock &clock, QObject *parent)
    : QObject(parent), m_backend(backend), m_clock(clock)
{
}

void CameraBrowser::start()
{
    if (m_started)
        return;
    m_started = true;
    // Both handlers are connected before the backend starts, so a camera reported during its
    // start() is not missed.
    connect(&m_backend, &CameraBackend::deviceAdded, this, &CameraBrowser::deviceAdded);
    connect(&m_backend, &CameraBackend::deviceRemoved, this, &CameraBrowser::deviceRemoved);
    m_backend.start();
}

void CameraBrowser::deviceAdded(std::shared_ptr<CameraDevice> device)
{
    if (!device)
        return;
    m_sessions.append(std::make_shared<CameraSession>(std::move(device), m_clock));
    emit sessionsChanged();
}

void CameraBrowser::deviceRemoved(CameraDevice *device)
{
    // The copies keep the departing sessions alive past the removal below, and marking them first
    // means that whoever reacts to sessionsChanged() finds them already disconnected.
    QList<std::shared_ptr<CameraSession>> gone;
    for (const std::shared_ptr<CameraSession> &session : std::as_const(m_sessions)) {
        if (&session->device() == device)
            gone.append(session);
    }
    if (gone.isEmpty())
        return;
    for (const std::shared_ptr<CameraSession> &session : std::as_const(gone))
        session->markDisconnected();
    m_sessions.removeIf(
        [device](const std::shared_ptr<CameraSession> &session) { return &session->device() == device; });
    emit sessionsChanged();
}

} // namespace mirvak
