#pragma once
// The decoded images of one folder source: the image being opened, the one shown before it, and the
// neighbours the window asks to keep ready, so that stepping to the next image shows a finished
// decode. Concurrent requests for the same file share one decode, and a decode of a file that
// changed while it was being decoded is never handed out.
//
// Threads: the cache is a serialized object. Its state lives on a thread of its own and is touched
// only by operations queued there, one at a time; the public members are called on the main thread
// and only queue work (image() resumes its caller on the main thread with the answer). Version reads
// run on TaskPools::io(), decodes on TaskPools::decoding(). No locks.
//
// Lifetime: made with create() and held through shared pointers. Queued operations and running
// requests hold the cache too, so it lives until the last of them ends; destroying it cancels
// nothing, and its thread then stops by itself.
//
// What is kept: every load of a wanted file (one with a request in progress, the current file, the
// previous current file, a neighbour of the latest accepted preload). Unwanted loads are dropped at
// the start of each request and each accepted preload; there is no other limit (the cache counts
// loads, not bytes).
//
// A load is the decode and then, in the same pool task, the image's paint format
// (DecodedImage::prepare, level 0 alone). A request's load runs on TaskPools::decoding(); a
// preload's, work ahead of need, on TaskPools::speculative(), whose lowered threads leave the
// cores to the GUI thread and the shown image first; a request for a file being preloaded joins
// that load as it is. The cache makes no reduced level: those follow the zoom
// of the view that shows the image, which makes and releases them (see DecodedImage). Dropping a
// load lets its pixels go once no one else holds them.

#include "images/FileVersion.h"
#include "images/ImagePreloadCacheInterface.h"
#include "platform/CancellationToken.h"

#include <QFuture>
#include <QHash>
#include <QSet>

#include <functional>
#include <memory>
#include <optional>

class QObject;
class QThread;
template <class T> class QPromise;

namespace mirvak {

class ImagePreloadCache final : public ImagePreloadCacheInterface,
                                public std::enable_shared_from_this<ImagePreloadCache>
{
public:
    using DecodeFunction = std::function<std::optional<QImage>(const QString &path, ImageDecodeMode mode)>;
    using VersionFunction = std::function<FileVersion(const QString &path)>;
    // Told, on the cache's thread, each time a request or a preload asks for a file's decode:
    // whether an existing load of the same version (running or finished) serves it.
    using LoadObserver = std::function<void(const QString &path, bool reused)>;

    struct Dependencies {
        DecodeFunction decode;       // empty: the shared decoder on the file
        VersionFunction readVersion; // empty: FileVersion::of
        LoadObserver loadObserver;   // may be empty
    };

    // A request gives up after this many attempts that each saw the file change during its decode.
    static constexpr int maxChangedAttempts = 3;

    static std::shared_ptr<ImagePreloadCache> create(Dependencies dependencies = {});
    ~ImagePreloadCache() override;

    ImagePreloadCache(const ImagePreloadCache &) = delete;
    ImagePreloadCache &operator=(const ImagePreloadCache &) = delete;

    // A foreground request: the decoded file, nothing when it cannot be decoded, when the decode
    // mode changes meanwhile, when the file stops being wanted (removeAll) or when it kept changing
    // during maxChangedAttempts decodes.
    QCoro::Task<std::optional<DecodedImage>> image(QString path, ImageDecodeMode mode) override;
    // Keeps `adjacent` decoded (each at the version its entry records) around `currentPath`. A
    // preload for another file than the latest request's is stale and only sets the mode.
    void preload(QString currentPath, QList<ImageEntry> adjacent, ImageDecodeMode mode) override;
    // A different mode than the one in force (or the first) drops every load.
    void setDecodeMode(ImageDecodeMode mode) override;
    // Off drops every load no request is waiting for; on forgets the current file and neighbours.
    void setEnabled(bool enabled) override;
    void removeAll() override;

    // The stand-in that rides along with a launch decode to its window; main thread only, like
    // every public member, and not part of the cache's state on its thread.
    void offerStandIn(QString path, QFuture<DecodedImage> standIn);
    std::optional<QFuture<DecodedImage>> takeStandIn(const QString &path) override;

private:
    struct Load {
        FileVersion version;
        CancellationSource cancellation;
        QFuture<std::optional<DecodedImage>> task;
    };
    enum class LoadKind { request, preload };
    using Reply = std::shared_ptr<QPromise<std::optional<DecodedImage>>>;

    explicit ImagePreloadCache(Dependencies dependencies);

    // Queues `operation` on the cache's thread, holding the cache until it has run.
    void post(std::function<void(ImagePreloadCache &)> operation);

    // Everything below runs on the cache's thread only.
    QCoro::Task<> serveImage(QString path, ImageDecodeMode mode, Reply reply);
    QCoro::Task<FileVersion> readVersion(const QString &path) const;
    void applyPreload(const QString &currentPath, const QList<ImageEntry> &adjacent, ImageDecodeMode mode);
    void applyDecodeMode(ImageDecodeMode mode);
    void applyEnabled(bool enabled);
    void applyRemoveAll();
    QFuture<std::optional<DecodedImage>> loadTask(const QString &path, const FileVersion &version,
                                                  ImageDecodeMode mode, LoadKind kind);
    void evictUnwantedLoads();
    void cancelLoads(const QList<QString> &paths);
    bool isWanted(const QString &path) const;
    void endForegroundLoad(const QString &path);

    Dependencies m_dependencies;
    QThread *m_thread;
    QObject *m_context; // lives on m_thread; queued calls are delivered through it

    QHash<QString, Load> m_loads;
    std::optional<QString> m_currentPath;
    std::optional<QString> m_previousCurrentPath;
    QSet<QString> m_adjacentPaths;
    QHash<QString, int> m_foregroundLoadCounts; // no entry rather than 0
    bool m_isEnabled = true;
    std::optional<ImageDecodeMode> m_decodeMode;

    // Main thread only: the offered stand-in until it is taken.
    QString m_standInPath;
    std::optional<QFuture<DecodedImage>> m_standIn;
};

} // namespace mirvak
