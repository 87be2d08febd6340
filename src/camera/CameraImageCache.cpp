/*
 * Lets foreground requests and preloads of the same image share one load, held in a hash by image
 * reference. Both image() and preload() go through load(), which hands back a valid load or
 * inserts a new one and queues runLoad(). That coroutine awaits the loader and resolves the answer
 * that image() is waiting for. Loads leave the hash through removeLoad() or cancelAll(), and both
 * request a stop, which the loader sees through its token.
 */
#include "camera/CameraImageCache.h"

#include "camera/CameraSharedAnswer.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QSet>

#include <stop_token>

namespace mirvak {

// Owned jointly by the hash, the callers awaiting it and its running task, so a load dropped from
// the hash can still deliver its answer.
struct CameraImageCache::Load {
    QUuid id = QUuid::createUuid();
    ImageEntry entry;
    bool isBackground = false;
    bool isFinished = false;
    CancellationSource cancellation;
    CameraSharedAnswer<ImageResult> answer;

    // Whether the load has finished does not matter here: a running one is joined, a finished one
    // answers with what it already has.
    bool isValidFor(const ImageEntry &requested) const
    {
        return entry == requested && !cancellation.stop_requested();
    }
};

std::shared_ptr<CameraImageCache> CameraImageCache::create(Loader loader, Promoter promote)
{
    return std::shared_ptr<CameraImageCache>(new CameraImageCache(std::move(loader), std::move(promote)));
}

CameraImageCache::CameraImageCache(Loader loader, Promoter promote)
    : m_loader(std::move(loader)), m_promote(std::move(promote))
{
}

CameraImageCache::~CameraImageCache()
{
    cancelAll();
}

std::optional<bool> CameraImageCache::isBackgroundLoad(const ImageReference &reference) const
{
    const std::shared_ptr<Load> found = m_loads.value(reference);
    return found ? std::optional<bool>(found->isBackground) : std::nullopt;
}

std::optional<bool> CameraImageCache::isFinishedLoad(const ImageReference &reference) const
{
    const std::shared_ptr<Load> found = m_loads.value(reference);
    return found ? std::optional<bool>(found->isFinished) : std::nullopt;
}

// A load does not record its mode, so image() and preload() call this before looking one up;
// otherwise a result decoded in the old mode could be reused.
void CameraImageCache::switchMode(ImageDecodeMode mode)
{
    if (m_mode == mode)
        return;
    m_mode = mode;
    cancelAll();
}

std::shared_ptr<CameraImageCache::Load> CameraImageCache::load(const ImageEntry &entry, ImageDecodeMode mode,
                                                               bool isBackground)
{
    if (const std::shared_ptr<Load> existing = m_loads.value(entry.image)) {
        if (existing->isValidFor(entry)) {
            // A background request never turns a foreground load into a background one; a
            // foreground request takes a preload over, and its read is promoted once.
            if (!isBackground && existing->isBackground) {
                // A load that has not started yet passes this flag to the loader later; a read
                // already under way learns of the change only through the promoter.
                existing->isBackground = false;
                m_promote(existing->id);
            }
            return existing;
        }
        // Removed explicitly because the insert below would replace the old pointer without
        // cancelling its work.
        removeLoad(entry.image, existing);
    }
    auto made = std::make_shared<Load>();
    made->entry = entry;
    made->isBackground = isBackground;
    m_loads.insert(entry.image, made);
    startLoad(made, mode);
    return made;
}

void CameraImageCache::startLoad(const std::shared_ptr<Load> &load, ImageDecodeMode mode)
{
    // On the next turn: a load dropped before then does no work, and a promotion made meanwhile is
    // what the loader sees.
    const std::weak_ptr<Load> weakLoad = load;
    // Copied because the cache may be destroyed before the queued call runs; runLoad() is static
    // and works from these copies alone.
    const Loader loader = m_loader;
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [weakLoad, loader, mode] { runLoad(weakLoad, loader, mode); },
        Qt::QueuedConnection);
}

QCoro::Task<> CameraImageCache::runLoad(std::weak_ptr<Load> weakLoad, Loader loader, ImageDecodeMode mode)
{
    const std::shared_ptr<Load> load = weakLoad.lock();
    if (!load)
        co_return; // dropped, and nobody waits for it
    // Someone still holds this load, so it must be answered even though the loader is never
    // called; a caller in image() would otherwise wait forever.
    if (load->cancellation.stop_requested()) {
        load->isFinished = true;
        load->answer.resolve(fail(ImageSourceError::cancelled()));
        co_return;
    }
    auto loading =
        loader(load->entry.image, mode, load->id, load->isBackground, load->cancellation.get_token());
    ImageResult result = co_await loading;
    load->isFinished = true;
    load->answer.resolve(std::move(result));
}

// Without `ifIdenticalTo`, whichever load is stored under the reference goes. The stop is
// requested before the erase, which invalidates the iterator and may release the last pointer to
// the load.
void CameraImageCache::removeLoad(const ImageReference &reference, const std::shared_ptr<Load> &ifIdenticalTo)
{
    const auto found = m_loads.find(reference);
    if (found == m_loads.end())
        return;
    if (ifIdenticalTo && found.value() != ifIdenticalTo)
        return;
    found.value()->cancellation.request_stop();
    m_loads.erase(found);
}

QCoro::Task<ImageResult> CameraImageCache::image(ImageEntry entry, ImageDecodeMode mode,
                                                 CancellationToken cancellation)
{
    const std::shared_ptr<CameraImageCache> self = shared_from_this();
    // A request cancelled beforehand returns before it can change the mode, the current image or
    // the loads.
    if (isCancelled(cancellation))
        co_return fail(ImageSourceError::cancelled());
    switchMode(mode);
    m_current = entry.image;
    const std::shared_ptr<Load> shared = load(entry, mode, false);

    // The caller's cancellation cancels the load, for everyone who waits for it.
    const auto cancelLoad = [shared] { shared->cancellation.request_stop(); };
    // Stays registered until this coroutine ends, and holds the load itself, so the cancellation
    // reaches it even after the hash has dropped it.
    const std::stop_callback forwarding(cancellation, cancelLoad);
    const CameraSharedAnswer<ImageResult> answer = shared->answer;
    ImageResult result = co_await answer;

    // A failed load is dropped so that the next request starts afresh instead of receiving the
    // same failure.
    if (!result.ok()) {
        removeLoad(entry.image, shared);
        co_return result;
    }
    // The load may have succeeded before the cancellation came; the caller still gets the
    // cancellation error.
    if (isCancelled(cancellation)) {
        removeLoad(entry.image, shared);
        co_return fail(ImageSourceError::cancelled());
    }
    // Read after the wait, so a setEnabled(false) issued meanwhile takes effect here on the
    // foreground load it had left running.
    if (!m_enabled || !result->has_value())
        removeLoad(entry.image, shared);
    co_return result;
}

void CameraImageCache::preload(const ImageReference &current, const QList<ImageEntry> &adjacent,
                               ImageDecodeMode mode)
{
    if (!m_enabled || !m_current || *m_current != current)
        return;
    switchMode(mode);
    // For example, with loads for images 3, 4 and 5, a call for current 5 with neighbours 4 and 6
    // drops 3, keeps 4 and 5, and starts 6.
    QSet<ImageReference> wanted{current};
    for (const ImageEntry &entry : adjacent)
        wanted.insert(entry.image);
    // Collected first, since removeLoad() erases from the hash being iterated.
    QList<ImageReference> unwanted;
    for (auto it = m_loads.cbegin(); it != m_loads.cend(); ++it) {
        if (!wanted.contains(it.key()))
            unwanted.append(it.key());
    }
    for (const ImageReference &reference : std::as_const(unwanted))
        removeLoad(reference);
    for (const ImageEntry &entry : adjacent)
        load(entry, mode, true);
}

void CameraImageCache::reconcile(const QList<ImageEntry> &entries)
{
    QHash<ImageReference, ImageEntry> current;
    // A reference listed twice counts with its last entry.
    for (const ImageEntry &entry : entries)
        current.insert(entry.image, entry);
    QList<std::pair<ImageReference, std::shared_ptr<Load>>> outdated;
    for (auto it = m_loads.cbegin(); it != m_loads.cend(); ++it) {
        const auto listed = current.constFind(it.key());
        if (listed == current.cend() || *listed != it.value()->entry)
            outdated.append({it.key(), it.value()});
    }
    for (const auto &[reference, load] : std::as_const(outdated))
        removeLoad(reference, load);
}

void CameraImageCache::cancelAll()
{
    for (const std::shared_ptr<Load> &load : std::as_const(m_loads))
        load->cancellation.request_stop();
    // Waiters keep their own pointers, so they are still answered. A load whose task has not
    // started is either gone by then or found stopped in runLoad().
    m_loads.clear();
}

void CameraImageCache::setEnabled(bool enabled)
{
    m_enabled = enabled;
    if (enabled)
        return;
    QList<std::pair<ImageReference, std::shared_ptr<Load>>> dropped;
    for (auto it = m_loads.cbegin(); it != m_loads.cend(); ++it) {
        if (it.value()->isBackground || it.value()->isFinished)
            dropped.append({it.key(), it.value()});
    }
    for (const auto &[reference, load] : std::as_const(dropped))
        removeLoad(reference, load);
}

} // namespace mirvak
