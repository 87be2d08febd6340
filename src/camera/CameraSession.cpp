/*
 * Turns the signals of one camera device into a session state, a list of image entries and a queue
 * of reads. Registered clients drive it: adding one to a closed session opens the device, and
 * removing the last one from a ready session closes it. The catalogue maps item identifiers to
 * device files, and readData() looks a reference up there before asking the queue for bytes.
 * Leaving the ready state fails outstanding reads and cancels a scheduled rebuild. Device
 * callbacks check the state first, because an answer may arrive after the session has moved on.
 */
#include "camera/CameraSession.h"

#include "images/ImageFileTypes.h"
#include "platform/Localization.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <stop_token>

namespace mirvak {

CameraSession::CameraSession(std::shared_ptr<CameraDevice> device, Clock &clock)
    : m_device(std::move(device)), m_clock(clock), m_status(localized("Opening camera…"))
{
    CameraDevice *camera = m_device.get();
    connect(camera, &CameraDevice::sessionOpened, this, &CameraSession::deviceOpened);
    connect(camera, &CameraDevice::sessionClosed, this, &CameraSession::deviceClosed);
    connect(camera, &CameraDevice::catalogueComplete, this, &CameraSession::deviceCatalogueComplete);
    connect(camera, &CameraDevice::itemsAdded, this, &CameraSession::deviceItemsAdded);
    connect(camera, &CameraDevice::itemsChanged, this, &CameraSession::deviceItemsChanged);
}

CameraSession::~CameraSession()
{
    // Nobody holds the session any more, so nobody waits on its reads; still, every request gets
    // its one answer.
    m_reads->failAll();
    // A closing session has already sent this request, and a closed or disconnected one has
    // nothing to close.
    if (m_state == State::opening || m_state == State::ready)
        m_device->requestCloseSession();
}

void CameraSession::setState(State state)
{
    if (m_state == state)
        return;
    m_state = state;
    emit stateChanged();
}

void CameraSession::setStatus(const QString &status)
{
    if (m_status == status)
        return;
    m_status = status;
    emit statusChanged();
}

// Kept apart from m_state: on opening, the state becomes ready before the catalogue is built and
// this flag after it.
void CameraSession::setReady(bool ready)
{
    if (m_isReady == ready)
        return;
    m_isReady = ready;
    emit isReadyChanged();
}

void CameraSession::setReadyStatus()
{
    if (m_entries.isEmpty())
        setStatus(localized("No supported images on this camera."));
    else
        setStatus(localizedFormat("%d 張相片", {QString::number(m_entries.size())}));
}

QUuid CameraSession::addClient()
{
    const QUuid client = QUuid::createUuid();
    m_clients.insert(client);
    // While the session is closing, the client is only registered; deviceClosed() finds it and
    // opens the camera again.
    if (m_state == State::closed)
        open();
    return client;
}

void CameraSession::removeClient(QUuid client)
{
    m_clients.remove(client);
    // While opening, the open callbacks close a session that has no client left.
    if (m_clients.isEmpty() && m_state == State::ready)
        close();
}

void CameraSession::open()
{
    // The state must change before the request, because deviceOpened() ignores an answer unless
    // the session is opening.
    setState(State::opening);
    setStatus(localized("Opening camera…"));
    m_device->requestOpenSession();
}

void CameraSession::close()
{
    // Only the first half of closing: entries and identifiers stay until deviceClosed() clears
    // them. Reads are failed now, so that callers need not wait for the device.
    setState(State::closing);
    setReady(false);
    cancelCatalogueUpdate();
    m_reads->failAll();
    m_device->requestCloseSession();
}

void CameraSession::markDisconnected()
{
    // Nothing here leads out of this state: deviceClosed() returns early, and addClient() opens
    // only a closed session. The entries stay listed, but reads are refused.
    if (m_state == State::disconnected)
        return;
    setState(State::disconnected);
    setReady(false);
    setStatus(localized("Camera disconnected. Reconnect it and choose Open Camera again."));
    cancelCatalogueUpdate();
    m_reads->failAll();
    emit changes();
}

void CameraSession::deviceOpened(const QString &error)
{
    if (m_state != State::opening)
        return;
    if (!error.isEmpty()) {
        // The clients stay registered, yet nothing retries by itself: the next addClient() finds
        // the session closed and opens it again.
        setState(State::closed);
        setStatus(error);
        emit changes();
        return;
    }
    // The last client may have left during the opening, when removeClient() does not close.
    if (m_clients.isEmpty())
        close();
    else
        setStatus(localized("Reading camera contents…"));
}

void CameraSession::deviceCatalogueComplete()
{
    if (m_state != State::opening)
        return;
    if (m_clients.isEmpty()) {
        close();
        return;
    }
    // The state comes first, so that a read started by a slot during the rebuild is accepted. The
    // ready flag follows once the entries are in place.
    setState(State::ready);
    rebuildCatalogue();
    setReady(true);
    setReadyStatus();
    emit changes();
}

void CameraSession::deviceItemsAdded()
{
    if (m_state == State::opening)
        setStatus(localizedFormat("正在讀取相機內容⋯ %d%%",
                                  {QString::number(m_device->contentCatalogPercentCompleted())}));
    // Does nothing while opening; deviceCatalogueComplete() builds the first catalogue.
    scheduleCatalogueUpdate();
}

void CameraSession::deviceItemsChanged()
{
    scheduleCatalogueUpdate();
}

void CameraSession::deviceClosed()
{
    if (m_state == State::disconnected)
        return;
    setState(State::closed);
    setReady(false);
    // Dropping the identifiers too means that a reopened camera lists its files under new ones, so
    // a reference from before no longer matches.
    m_files.clear();
    m_itemIDs.clear();
    if (!m_entries.isEmpty()) {
        m_entries.clear();
        emit entriesChanged();
    }
    // Whoever still waits on the old queue is answered: a closed camera will not serve them.
    m_reads->failAll();
    // The old queue may still have a chunk read out, and its worker would keep new requests
    // waiting behind it.
    m_reads = CameraReadQueue::create();
    // A rebuild must not run on the closed camera.
    m_catalogueUpdate.reset();
    m_catalogueUpdatePending = false;
    // Covers both a client added while closing and a close that the device began by itself.
    if (!m_clients.isEmpty())
        open();
}

void CameraSession::scheduleCatalogueUpdate()
{
    // The first change starts the timer and later ones join it without restarting it: three
    // changes before it fires give one rebuild.
    if (m_state != State::ready || m_catalogueUpdatePending)
        return;
    m_catalogueUpdatePending = true;
    // The timer belongs to the session: destroying the session cancels it.
    m_catalogueUpdate = m_clock.startTimer(kCatalogueUpdateDelay, [this] {
        // Held until the callback returns (then dropped, which the clock allows), so that a change
        // reported during the rebuild can schedule the next one.
        const std::unique_ptr<Clock::Timer> firing = std::move(m_catalogueUpdate);
        m_catalogueUpdatePending = false;
        rebuildCatalogue();
        // Only ever pending while ready: leaving ready cancels the timer.
        setReadyStatus();
    });
}

void CameraSession::cancelCatalogueUpdate()
{
    // The pending flag may stay set: outside ready nothing is scheduled anyway, and deviceClosed()
    // clears it before a reopening.
    m_catalogueUpdate.reset();
}

// Builds the new tables aside and swaps them in together, so slots see files, identifiers and
// entries that match.
void CameraSession::rebuildCatalogue()
{
    QHash<QUuid, CameraFileInfo> files;
    QHash<QByteArray, QUuid> itemIDs;
    QList<ImageEntry> entries;
    const QList<CameraFileInfo> mediaFiles = m_device->mediaFiles();
    for (const CameraFileInfo &file : mediaFiles) {
        const QString name = file.displayName();
        if (!isSupportedImageFile(name))
            continue;
        const QByteArray key = file.key();
        // A key known from the last rebuild keeps its identifier. If A and B were listed and now B
        // and C are, B's references stay valid, C gets a new identifier and A's stop matching.
        QUuid item = m_itemIDs.value(key);
        if (item.isNull())
            item = QUuid::createUuid();
        itemIDs.insert(key, item);
        files.insert(item, file);
        ImageEntry entry;
        entry.image = ImageReference::camera({m_id, item, name, file.path()});
        // A file without a date still gets a fixed value, so it does not look changed at each
        // rebuild.
        entry.modificationDate = file.modificationDate.value_or(ImageEntry::distantPast());
        entry.fileSize = file.size;
        entries.append(std::move(entry));
    }
    m_files = std::move(files);
    m_itemIDs = std::move(itemIDs);
    m_entries = std::move(entries);
    emit entriesChanged();
    emit changes();
}

// The pointer leads into m_files and is good only until the next rebuild or close.
const CameraFileInfo *CameraSession::listedFile(const ImageReference &reference) const
{
    const ImageReference::CameraItem *item = reference.cameraItem();
    // Identifiers are valid within one session, so a reference from another session or without a
    // camera item is not found.
    if (!item || item->session != m_id)
        return nullptr;
    const auto found = m_files.constFind(item->item);
    return found == m_files.constEnd() ? nullptr : &found.value();
}

Result<ImageFileDates, CameraError> CameraSession::fileDates(const ImageReference &reference) const
{
    const CameraFileInfo *file = listedFile(reference);
    if (!file)
        return fail(CameraError::missingFile);
    return ImageFileDates{file->creationDate, file->modificationDate};
}

QCoro::Task<CameraReadQueue::Reply> CameraSession::readData(ImageReference reference, QUuid requestID,
                                                            bool isBackground, CancellationToken cancellation)
{
    if (isCancelled(cancellation))
        co_return fail(ImageSourceError::cancelled());
    if (m_state != State::ready)
        co_return fail(toImageSourceError(CameraError::disconnected));
    const CameraFileInfo *listed = listedFile(reference);
    if (!listed)
        co_return fail(toImageSourceError(CameraError::missingFile));
    if (listed->size < 1)
        co_return fail(toImageSourceError(CameraError::invalidData));

    // Copied because the catalogue, the device's signals and m_reads can change during the wait;
    // the read carries on with the file and queue it began with.
    const CameraFileInfo file = *listed;
    const std::shared_ptr<CameraDevice> device = m_device;
    const std::shared_ptr<CameraReadQueue> queue = m_reads;
    CameraReadQueue::Reader reader = [device, file](qint64 offset, qint64 length, char *destination) {
        return device->read(file, offset, length, destination);
    };
    // Cancellation reaches the queue on the next turn of the event loop, like every other call.
    const std::weak_ptr<CameraReadQueue> weakQueue = queue;
    // A stop callback runs on the thread that requests the stop, while the queue is for the main
    // thread only. The weak pointer lets a dropped queue go.
    const auto forwardCancel = [weakQueue, requestID] {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [weakQueue, requestID] {
                if (const std::shared_ptr<CameraReadQueue> target = weakQueue.lock())
                    target->cancel(requestID);
            },
            Qt::QueuedConnection);
    };
    // Registered before the request is queued, so no cancellation is missed. The posted call runs
    // on a later turn, when the request is already there to be found. Leaving the coroutine
    // unregisters it.
    const std::stop_callback forwarding(cancellation, forwardCancel);
    auto reading = queue->data(requestID, file.size, isBackground, std::move(reader), cancellation);
    CameraReadQueue::Reply reply = co_await reading;
    // The last chunk may have completed the file before the posted cancel arrived; the bytes are
    // then dropped, so the caller sees one outcome.
    if (reply.ok() && isCancelled(cancellation))
        co_return fail(ImageSourceError::cancelled());
    co_return reply;
}

} // namespace mirvak
