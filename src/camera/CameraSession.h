#pragma once
// One connected camera: opens and closes its session on demand, counts the clients that need it
// open, turns the camera's catalogue into image entries with stable item identifiers, publishes a
// status line for the camera picker, and owns the camera's read queue.
//
// The session machine has five states: closed → opening → ready → closing → closed, and
// disconnected, which is final. A session opens when its first client arrives and closes when the
// last one leaves. Device callbacks act only in the states the machine gives them.
//
// Item identity: a camera file is known by its folder and name (CameraFileInfo::key). A file that
// is still listed at a catalogue rebuild keeps its item identifier for as long as the session stays
// open; a file renamed on the camera is a new item, and a reconnected camera gets a new session and
// new identifiers for everything.
//
// Main thread only; reference-counted (std::shared_ptr): windows and the picker hold sessions, the
// browser drops a session when its camera goes. Item changes are coalesced into one catalogue
// rebuild 100 ms after the first change, timed on the injected clock.

#include "camera/CameraBackend.h"
#include "camera/CameraError.h"
#include "camera/CameraFileInfo.h"
#include "camera/CameraReadQueue.h"
#include "images/ImageEntry.h"
#include "images/ImageFileDates.h"
#include "platform/CancellationToken.h"
#include "platform/Clock.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QUuid>

#include <QCoro/QCoroTask>

#include <memory>

namespace mirvak {

class CameraSession : public QObject
{
    Q_OBJECT
public:
    enum class State { closed, opening, ready, closing, disconnected };
    Q_ENUM(State)

    static constexpr Clock::Duration kCatalogueUpdateDelay = std::chrono::milliseconds(100);

    // A closed session of `device`: no clients, no entries, status "Opening camera…". `clock`
    // must outlive the session.
    CameraSession(std::shared_ptr<CameraDevice> device, Clock &clock);
    ~CameraSession() override;

    QUuid id() const { return m_id; }
    CameraDevice &device() const { return *m_device; }
    const QList<ImageEntry> &entries() const { return m_entries; }
    QString status() const { return m_status; }
    bool isReady() const { return m_isReady; }
    State state() const { return m_state; }
    const QSet<QUuid> &clients() const { return m_clients; }
    // The current read queue; replaced by a new one each time the camera's session has closed.
    const std::shared_ptr<CameraReadQueue> &reads() const { return m_reads; }

    // Registers a client and returns its identifier; a closed session starts opening.
    QUuid addClient();
    // Unregisters a client (an unknown identifier is ignored); a ready session without clients
    // closes.
    void removeClient(QUuid client);
    // Starts opening. Called by addClient(), after a close while clients remain, and by the
    // picker's Try Again (only when closed with clients).
    void open();
    // The camera was removed: final. Pending reads fail with CameraError::disconnected; entries
    // stay as they were.
    void markDisconnected();

    // The dates the camera reports for a listed file; CameraError::missingFile for a reference
    // that is not one of this session's items.
    Result<ImageFileDates, CameraError> fileDates(const ImageReference &reference) const;

    // The whole camera file of `reference`, read through the queue as request `requestID` (the
    // identifier for the queue's promote()). Cancelling `cancellation` (on the main thread) cancels
    // the request on the next turn of the event loop; a cancelled caller never receives data.
    QCoro::Task<CameraReadQueue::Reply> readData(ImageReference reference, QUuid requestID, bool isBackground,
                                                 CancellationToken cancellation = {});

signals:
    void entriesChanged();
    void statusChanged();
    void isReadyChanged();
    void stateChanged();
    // The catalogue or the availability changed.
    void changes();

private:
    void close();
    void setState(State state);
    void setStatus(const QString &status);
    void setReady(bool ready);
    void setReadyStatus();
    void rebuildCatalogue();
    void scheduleCatalogueUpdate();
    void cancelCatalogueUpdate();
    const CameraFileInfo *listedFile(const ImageReference &reference) const;

    void deviceOpened(const QString &error);
    void deviceClosed();
    void deviceCatalogueComplete();
    void deviceItemsAdded();
    void deviceItemsChanged();

    const QUuid m_id = QUuid::createUuid();
    const std::shared_ptr<CameraDevice> m_device;
    Clock &m_clock;
    QList<ImageEntry> m_entries;
    QString m_status;
    bool m_isReady = false;
    QSet<QUuid> m_clients;
    State m_state = State::closed;
    QHash<QUuid, CameraFileInfo> m_files;
    QHash<QByteArray, QUuid> m_itemIDs;
    // A rebuild is pending while set; the timer is dropped (cancelled) on close but the flag stays
    // until the camera's session has closed, so no new rebuild is scheduled meanwhile.
    bool m_catalogueUpdatePending = false;
    std::unique_ptr<Clock::Timer> m_catalogueUpdate;
    std::shared_ptr<CameraReadQueue> m_reads = CameraReadQueue::create();
};

} // namespace mirvak
