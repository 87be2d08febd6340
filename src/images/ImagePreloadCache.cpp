#include "images/ImagePreloadCache.h"

#include "images/ImageDecoder.h"
#include "platform/TaskPools.h"

#include <QCoroFuture>
#include <QMetaObject>
#include <QPromise>
#include <QThread>

#include <coroutine>

namespace mirvak {
namespace {

// Resumes the awaiting coroutine on a later turn of `context`'s event loop, after every operation
// queued there so far.
struct QueuedTurn {
    QObject *context;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> handle) const
    {
        QMetaObject::invokeMethod(
            context, [handle] { handle.resume(); }, Qt::QueuedConnection);
    }
    void await_resume() const noexcept {}
};

} // namespace

std::shared_ptr<ImagePreloadCache> ImagePreloadCache::create(Dependencies dependencies)
{
    return std::shared_ptr<ImagePreloadCache>(new ImagePreloadCache(std::move(dependencies)));
}

ImagePreloadCache::ImagePreloadCache(Dependencies dependencies)
    : m_dependencies(std::move(dependencies)), m_thread(new QThread), m_context(new QObject)
{
    if (!m_dependencies.decode) {
        m_dependencies.decode = [](const QString &path, ImageDecodeMode mode) {
            return decodeImage(EncodedImage::fromFile(path), mode);
        };
    }
    if (!m_dependencies.readVersion)
        m_dependencies.readVersion = [](const QString &path) { return FileVersion::of(path); };

    m_thread->setObjectName(QStringLiteral("mirvak-preload-cache"));
    m_context->moveToThread(m_thread);
    // The context goes with the thread's last events; the thread object itself is deleted by the
    // thread that created it once the thread has stopped.
    QObject::connect(m_thread, &QThread::finished, m_context, &QObject::deleteLater);
    QObject::connect(m_thread, &QThread::finished, m_thread, &QObject::deleteLater);
    TaskPools::startBackgroundThread(m_thread);
}

ImagePreloadCache::~ImagePreloadCache()
{
    // Nothing refers to the cache any more, so nothing is queued for it: the thread may stop. Loads
    // still decoding finish on their pool and their results are dropped.
    m_thread->quit();
}

void ImagePreloadCache::post(std::function<void(ImagePreloadCache &)> operation)
{
    QMetaObject::invokeMethod(
        m_context, [self = shared_from_this(), operation = std::move(operation)] { operation(*self); },
        Qt::QueuedConnection);
}

QCoro::Task<std::optional<DecodedImage>> ImagePreloadCache::image(QString path, ImageDecodeMode mode)
{
    const Reply reply = std::make_shared<QPromise<std::optional<DecodedImage>>>();
    QFuture<std::optional<DecodedImage>> answer = reply->future();
    reply->start();
    post([path, mode, reply](ImagePreloadCache &cache) { cache.serveImage(path, mode, reply); });
    // The answer is moved out of the result store, which the cache's side of the request and the
    // await's watcher hold for a moment longer: a copy left there would keep the image alive.
    (void)co_await answer;
    co_return answer.takeResult();
}

void ImagePreloadCache::preload(QString currentPath, QList<ImageEntry> adjacent, ImageDecodeMode mode)
{
    post([currentPath, adjacent, mode](ImagePreloadCache &cache) {
        cache.applyPreload(currentPath, adjacent, mode);
    });
}

void ImagePreloadCache::setDecodeMode(ImageDecodeMode mode)
{
    post([mode](ImagePreloadCache &cache) { cache.applyDecodeMode(mode); });
}

void ImagePreloadCache::setEnabled(bool enabled)
{
    post([enabled](ImagePreloadCache &cache) { cache.applyEnabled(enabled); });
}

void ImagePreloadCache::removeAll()
{
    post([](ImagePreloadCache &cache) { cache.applyRemoveAll(); });
}

QCoro::Task<> ImagePreloadCache::serveImage(QString path, ImageDecodeMode mode, Reply reply)
{
    const std::shared_ptr<ImagePreloadCache> keepAlive = shared_from_this();
    applyDecodeMode(mode);
    ++m_foregroundLoadCounts[path];
    m_previousCurrentPath = m_currentPath;
    m_currentPath = path;
    evictUnwantedLoads();

    // Other operations run between the awaits below, so every step after one checks again that
    // the mode is the same and that the file is still wanted.
    std::optional<DecodedImage> result;
    int changedAttempts = 0;
    while (isWanted(path)) {
        const FileVersion before = co_await readVersion(path);
        if (m_decodeMode != mode || !isWanted(path))
            break;
        std::optional<DecodedImage> decoded = co_await loadTask(path, before, mode, LoadKind::request);
        // A decode that had finished before it was awaited resumes without a turn of the loop:
        // operations queued while it ran (a mode change, removeAll) are applied before it is judged.
        co_await QueuedTurn{m_context};
        if (m_decodeMode != mode || !isWanted(path))
            break;
        const FileVersion after = co_await readVersion(path);
        if (m_decodeMode == mode && after == before) {
            result = std::move(decoded);
            break;
        }
        // The file changed during the decode (or the mode did; the next attempt then stops). A
        // file that keeps changing, such as one still being written, gets no image at all rather
        // than a torn one.
        if (m_decodeMode == mode && ++changedAttempts >= maxChangedAttempts)
            break;
    }
    endForegroundLoad(path);
    reply->addResult(std::move(result));
    reply->finish();
}

QCoro::Task<FileVersion> ImagePreloadCache::readVersion(const QString &path) const
{
    // Two statements: see runInBackground().
    auto reading =
        runInBackground(TaskPools::io(), [read = m_dependencies.readVersion, path] { return read(path); });
    co_return co_await reading;
}

void ImagePreloadCache::applyPreload(const QString &currentPath, const QList<ImageEntry> &adjacent,
                                     ImageDecodeMode mode)
{
    applyDecodeMode(mode);
    if (!m_isEnabled)
        return;
    if (m_currentPath && *m_currentPath != currentPath)
        return; // a late preload for an image the window already left
    m_currentPath = currentPath;
    m_previousCurrentPath.reset();
    m_adjacentPaths.clear();
    for (const ImageEntry &entry : adjacent) {
        if (entry.image.isFile())
            m_adjacentPaths.insert(entry.image.filePath());
    }
    evictUnwantedLoads();
    // The version the listing recorded: a request reuses the load only when a fresh read agrees.
    for (const ImageEntry &entry : adjacent) {
        if (entry.image.isFile())
            loadTask(entry.image.filePath(), FileVersion{entry.modificationDate, entry.fileSize}, mode,
                     LoadKind::preload);
    }
}

void ImagePreloadCache::applyDecodeMode(ImageDecodeMode mode)
{
    if (m_decodeMode == mode)
        return;
    m_decodeMode = mode;
    cancelLoads(m_loads.keys());
}

void ImagePreloadCache::applyEnabled(bool enabled)
{
    m_isEnabled = enabled;
    m_previousCurrentPath.reset();
    m_adjacentPaths.clear();
    if (enabled) {
        m_currentPath.reset();
        return;
    }
    QList<QString> idle;
    for (auto it = m_loads.cbegin(); it != m_loads.cend(); ++it) {
        if (!m_foregroundLoadCounts.contains(it.key()))
            idle.append(it.key());
    }
    cancelLoads(idle);
}

void ImagePreloadCache::applyRemoveAll()
{
    for (Load &load : m_loads)
        load.cancellation.request_stop();
    m_loads.clear();
    m_currentPath.reset();
    m_previousCurrentPath.reset();
    m_adjacentPaths.clear();
    m_foregroundLoadCounts.clear();
}

QFuture<std::optional<DecodedImage>> ImagePreloadCache::loadTask(const QString &path,
                                                                 const FileVersion &version,
                                                                 ImageDecodeMode mode, LoadKind kind)
{
    const auto existing = m_loads.find(path);
    // A request joins a preload of the same version, running or queued, lowered as it is.
    if (existing != m_loads.end() && existing->version == version) {
        if (m_dependencies.loadObserver)
            m_dependencies.loadObserver(path, true);
        return existing->task;
    }
    if (existing != m_loads.end())
        existing->cancellation.request_stop();

    Load load;
    load.version = version;
    // A load cancelled before a pool thread picks it up decodes nothing; once started it runs to
    // its end and whoever still awaits it decides what to do with the result: a
    // request may still be waiting on a load that a preload of another listed version replaced.
    auto work = [decode = m_dependencies.decode, path, mode,
                 cancellation = load.cancellation.get_token()]() -> std::optional<DecodedImage> {
        if (isCancelled(cancellation))
            return std::nullopt;
        return DecodedImage::prepare(decode(path, mode));
    };
    load.task = kind == LoadKind::preload ? runSpeculative(std::move(work))
                                          : QtConcurrent::run(TaskPools::decoding(), std::move(work));
    QFuture<std::optional<DecodedImage>> task = load.task;
    m_loads.insert(path, std::move(load));
    if (m_dependencies.loadObserver)
        m_dependencies.loadObserver(path, false);
    return task;
}

void ImagePreloadCache::evictUnwantedLoads()
{
    QList<QString> unwanted;
    for (auto it = m_loads.cbegin(); it != m_loads.cend(); ++it) {
        if (!isWanted(it.key()))
            unwanted.append(it.key());
    }
    cancelLoads(unwanted);
}

void ImagePreloadCache::cancelLoads(const QList<QString> &paths)
{
    for (const QString &path : paths) {
        const auto load = m_loads.find(path);
        if (load == m_loads.end())
            continue;
        load->cancellation.request_stop();
        m_loads.erase(load);
    }
}

bool ImagePreloadCache::isWanted(const QString &path) const
{
    return m_foregroundLoadCounts.contains(path) || m_currentPath == path || m_previousCurrentPath == path ||
           m_adjacentPaths.contains(path);
}

void ImagePreloadCache::endForegroundLoad(const QString &path)
{
    const auto count = m_foregroundLoadCounts.find(path);
    if (count == m_foregroundLoadCounts.end())
        return;
    if (*count == 1)
        m_foregroundLoadCounts.erase(count);
    else
        --*count;
    if (m_isEnabled || m_foregroundLoadCounts.contains(path))
        return;
    // With preloading off a decode lives only while a request needs it.
    cancelLoads({path});
}

void ImagePreloadCache::offerStandIn(QString path, QFuture<DecodedImage> standIn)
{
    m_standInPath = std::move(path);
    m_standIn = std::move(standIn);
}

std::optional<QFuture<DecodedImage>> ImagePreloadCache::takeStandIn(const QString &path)
{
    if (!m_standIn || path != m_standInPath)
        return std::nullopt;
    m_standInPath.clear();
    return std::exchange(m_standIn, std::nullopt);
}

} // namespace mirvak
