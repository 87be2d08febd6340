/*
 * Serves images from one camera session. A request is checked against the session's current
 * catalogue and passed to the cache, whose loader, readAndDecode(), reads the bytes through the
 * session and decodes them on a pool thread. Saving a copy bypasses the cache and writes the bytes
 * as read. The constructor registers a client and connects catalogue changes to the cache, and
 * close() ends both. The coroutines that wait take a shared pointer to the session or the cache
 * first, so they can finish after the source is gone.
 */
#include "camera/CameraImageSource.h"

#include "camera/CameraError.h"
#include "images/AppPreferences.h"
#include "images/EncodedImage.h"
#include "images/ImageDecoder.h"
#include "images/ImageFileDates.h"
#include "platform/TaskPools.h"

#include <QSaveFile>
#include <QtConcurrent/qtconcurrenttask.h>

#include <QCoro/QCoroFuture>

namespace mirvak {
namespace {

// The shown image's decode goes ahead of preloads waiting on the decode pool.
constexpr int kForegroundDecodePriority = 1;
constexpr int kBackgroundDecodePriority = 0;

// Arguments are taken by value because the coroutine outlives the call that starts it: a reference
// could dangle once it waits for the camera.
QCoro::Task<ImageResult> readAndDecode(std::shared_ptr<CameraSession> session,
                                       CameraImageSource::Decoder decoder, ImageReference reference,
                                       ImageDecodeMode mode, QUuid loadID, bool isBackground,
                                       CancellationToken cancellation)
{
    auto reading = session->readData(reference, loadID, isBackground, cancellation);
    CameraReadQueue::Reply bytes = co_await reading;
    if (!bytes.ok())
        co_return fail(bytes.error());
    const QByteArray data = std::move(bytes).value();
    const QString name = reference.displayName();
    // The job owns what it needs and does not touch the session, which belongs to the main thread.
    // QByteArray shares its buffer, so capturing it does not duplicate the file.
    auto decode = [decoder, data, name, mode, cancellation]() -> std::optional<DecodedImage> {
        // Checked once, as the job starts: a load cancelled while queued costs no decode, but a
        // decode already running is not told to stop.
        if (isCancelled(cancellation))
            return std::nullopt;
        return DecodedImage::prepare(decoder(EncodedImage::fromData(data, name), mode));
    };
    // The priority follows how the load began; a later promote() moves the camera read, not this
    // job.
    QFuture<std::optional<DecodedImage>> decoding =
        QtConcurrent::task(std::move(decode))
            .onThreadPool(*TaskPools::decoding())
            .withPriority(isBackground ? kBackgroundDecodePriority : kForegroundDecodePriority)
            .spawn();
    std::optional<DecodedImage> decoded = co_await decoding;
    // A decode skipped because the load was cancelled is not a decode failure.
    if (!decoded && isCancelled(cancellation))
        co_return fail(ImageSourceError::cancelled());
    // An empty optional here means that the bytes were read but gave no image, which callers can
    // tell from a read error. An image finished before the cancellation was noticed is still
    // returned.
    co_return decoded;
}

// Runs on the I/O pool for saveCopy(). Cancellation is looked at once, before anything is opened;
// from then on the write runs through.
ImageSourceResult writeCopy(const QByteArray &bytes, const QString &destination, const ImageFileDates &dates,
                            CancellationToken cancellation)
{
    if (isCancelled(cancellation))
        return fail(ImageSourceError::cancelled());
    // Written beside the destination and renamed into place on commit: the destination is replaced
    // only by a complete file.
    QSaveFile file(destination);
    if (!file.open(QIODevice::WriteOnly))
        return fail(ImageSourceError::fileSystem(file.errorString()));
    // A short write counts as a failure: with 600 of 1000 bytes written, commit() is not called,
    // and QSaveFile discards its temporary file when destroyed.
    if (file.write(bytes) != bytes.size() || !file.commit())
        return fail(ImageSourceError::fileSystem(file.errorString()));
    // The dates are set by path, so this must follow the commit, when the complete file has its
    // final name.
    return dates.apply(destination);
}

} // namespace

CameraImageSource::CameraImageSource(std::shared_ptr<CameraSession> session, AppPreferences *preferences,
                                     QObject *parent)
    : CameraImageSource(
          std::move(session), preferences,
          [](const EncodedImage &encoded, ImageDecodeMode mode) { return decodeImage(encoded, mode); },
          parent)
{
}

// m_session is declared before m_cache and so is initialised first. The lambdas must capture the
// member, because the parameter has been moved from by then.
CameraImageSource::CameraImageSource(std::shared_ptr<CameraSession> session, AppPreferences *preferences,
                                     Decoder decode, QObject *parent)
    : ImageSource(parent), m_session(std::move(session)), m_preferences(preferences),
      m_cache(CameraImageCache::create(
          [session = m_session, decode = std::move(decode)](ImageReference reference, ImageDecodeMode mode,
                                                            QUuid loadID, bool isBackground,
                                                            CancellationToken cancellation) {
              return readAndDecode(session, decode, std::move(reference), mode, loadID, isBackground,
                                   std::move(cancellation));
          },
          // The queue current at the moment of the call: a reopened session has a new one.
          [session = m_session](QUuid loadID) { session->reads()->promote(loadID); }))
{
    m_client = m_session->addClient();
    // Connected before the forwarding below: Qt calls slots in connection order, so the cache has
    // dropped outdated loads before listeners of this source hear of the change.
    m_catalogueObserver =
        connect(m_session.get(), &CameraSession::changes, this, &CameraImageSource::catalogueDidChange);
    // The session's change stream is the source's, also after close().
    connect(m_session.get(), &CameraSession::changes, this, &ImageSource::changes);
}

CameraImageSource::~CameraImageSource()
{
    // Harmless after an explicit close(), which leaves no client to remove.
    close();
}

std::shared_ptr<ImageSource> CameraImageSource::makeLike(ImageSource &source, AppPreferences *preferences)
{
    const auto *camera = qobject_cast<const CameraImageSource *>(&source);
    if (!camera)
        return {};
    // The new source registers its own client, so closing either source leaves the camera open for
    // the other.
    return std::make_shared<CameraImageSource>(camera->session(), preferences);
}

void CameraImageSource::catalogueDidChange()
{
    if (m_session->isReady())
        m_cache->reconcile(m_session->entries());
    else
        m_cache->cancelAll();
}

bool CameraImageSource::isAvailable() const
{
    return m_session->isReady();
}

QCoro::Task<QList<ImageEntry>> CameraImageSource::entries(ImageReference)
{
    co_return m_session->entries();
}

QCoro::Task<ImageResult> CameraImageSource::image(ImageReference reference, ImageDecodeMode mode,
                                                  CancellationToken cancellation)
{
    if (!m_session->isReady())
        co_return fail(toImageSourceError(CameraError::disconnected));
    // This reference and the iterator must not be used after a suspension: a catalogue update
    // meanwhile replaces the list.
    const QList<ImageEntry> &listed = m_session->entries();
    const auto found = std::find_if(listed.cbegin(), listed.cend(), [&reference](const ImageEntry &entry) {
        return entry.image == reference;
    });
    if (found == listed.cend())
        co_return fail(toImageSourceError(CameraError::missingFile));
    // The catalogue's entry, not the caller's: a changed date or size replaces an outdated load.
    const ImageEntry entry = *found;
    m_cache->setEnabled(m_preferences->preloadAdjacentImages());
    const std::shared_ptr<CameraImageCache> cache = m_cache; // outlives a closed source
    // The caller's cancellation cancels the load, its camera read and its decode.
    auto loading = cache->image(entry, mode, std::move(cancellation));
    co_return co_await loading;
}

QCoro::Task<ImageSourceResult> CameraImageSource::saveCopy(ImageReference reference, QString destinationPath,
                                                           CancellationToken cancellation)
{
    // The session stays open for the whole copy, even when the window closes meanwhile.
    const std::shared_ptr<CameraSession> session = m_session;
    // Each exit below has to remove this client, or the session would stay open with nobody using
    // it.
    const QUuid temporaryClient = session->addClient();
    // Taken before the read, since an update may drop the file from the catalogue while its bytes
    // are on their way.
    const Result<ImageFileDates, CameraError> dates = session->fileDates(reference);
    if (!dates) {
        session->removeClient(temporaryClient);
        co_return fail(toImageSourceError(dates.error()));
    }
    // A fresh identifier keeps this read apart from the cache's loads, so cancelling or promoting
    // one of those does not touch it. It is queued as a foreground read.
    auto reading = session->readData(reference, QUuid::createUuid(), false, cancellation);
    CameraReadQueue::Reply bytes = co_await reading;
    if (!bytes.ok()) {
        session->removeClient(temporaryClient);
        co_return fail(bytes.error());
    }
    const QByteArray data = std::move(bytes).value();
    const ImageFileDates fileDates = *dates;
    auto writing = runInBackground(TaskPools::io(), [data, destinationPath, fileDates, cancellation] {
        return writeCopy(data, destinationPath, fileDates, cancellation);
    });
    ImageSourceResult written = co_await writing;
    session->removeClient(temporaryClient);
    co_return written;
}

void CameraImageSource::preload(ImageReference current, QList<ImageEntry> adjacent, ImageDecodeMode mode)
{
    // m_client is empty after close(), so preloads stop even when others keep the session ready.
    if (!m_session->isReady() || !m_client)
        return;
    m_cache->preload(current, adjacent, mode);
}

void CameraImageSource::setPreloadingEnabled(bool enabled)
{
    m_cache->setEnabled(enabled);
}

void CameraImageSource::setDecodeMode(ImageDecodeMode mode)
{
    m_cache->switchMode(mode);
}

void CameraImageSource::close()
{
    // Disconnect first, then cancel the loads, then release the client: removing the last client
    // can close the camera, and this source's loads should be given up by then.
    disconnect(m_catalogueObserver);
    m_catalogueObserver = {};
    m_cache->cancelAll();
    if (m_client) {
        m_session->removeClient(*m_client);
        m_client.reset();
    }
}

} // namespace mirvak
