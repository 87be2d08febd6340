#pragma once
// The observable copy of the sister service's public recipe catalogue (one per program, made at
// the entry and handed to its users).
//
// It starts reading its cache file ("PublicRecipes-v1.json" in the data folder) when it is created,
// so the last downloaded catalogue is there soon after launch and offline, and refresh() downloads
// the whole list again page by page, writes it atomically to the cache file and only then publishes
// it. A failed refresh keeps the previous list and reports one of two status texts.
//
// Main thread only; the main thread never touches the disk for it. Reading and decoding the cache
// file (up to 20 MB, most of a second) and encoding and writing it after a download run on the I/O
// pool, and their results are published on the main thread. The cached list is published before
// anything a refresh publishes: a refresh that ends while the cache is still being read waits for
// it, so a download is never replaced by the older cached list, and the failure text knows whether
// a list exists.
//
// refresh() is a coroutine that gives the thread up only while it waits for a page, the cache read
// or the cache write; a refresh asked for while one runs returns at once. The network access
// manager, when one is given, must outlive the catalogue. Destroying the catalogue aborts a running
// download; a cache write already under way still completes (the file is never left half written).

#include "recipe/PublicRecipe.h"
#include "recipe/PublicRecipeMatchIndex.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QFutureWatcher>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

class QNetworkAccessManager;
class QNetworkReply;

namespace mirvak {

class PublicRecipeCatalog : public QObject
{
    Q_OBJECT
public:
    using Clock = std::function<QDateTime()>;
    // Writes the cache file's bytes to the path atomically; false when it could not. Called on an
    // I/O pool thread.
    using CacheWriter = std::function<bool(const QString &path, const QByteArray &bytes)>;

    static constexpr qint64 kMaximumPageBytes = 2'000'000;
    static constexpr qint64 kMaximumTotalBytes = 20'000'000; // a whole refresh, and the cache file
    static constexpr int kMaximumPages = 100;
    static constexpr int kRequestTimeoutMs = 15'000;

    // Starts reading the cache file on the I/O pool and returns without waiting for it; the list
    // it holds is published later from the event loop (nothing when the file is missing or
    // unusable, and no message). Without a network access manager the catalogue makes its own.
    PublicRecipeCatalog(const QUrl &serviceBaseUrl, const QString &cacheFilePath,
                        QNetworkAccessManager *network = nullptr, QObject *parent = nullptr);
    ~PublicRecipeCatalog() override;

    // <data folder>/PublicRecipes-v1.json
    static QString defaultCacheFilePath();

    // The list request for one page: <base>/api/community/list?kind=recipe&offset=<offset>.
    static QUrl listPageUrl(const QUrl &serviceBaseUrl, qint64 offset);

    // The cache file's date form (see PublicRecipeCacheFile): seconds since 2001-01-01 00:00:00 UTC.
    static double secondsSinceReferenceDate(const QDateTime &date);
    static std::optional<QDateTime> dateFromSecondsSinceReferenceDate(double seconds);

    const QList<PublicRecipe> &recipes() const { return m_recipes; }
    const std::optional<QDateTime> &updatedAt() const { return m_updatedAt; }
    bool loading() const { return m_loading; }
    const std::optional<QString> &error() const { return m_error; }
    bool attempted() const { return m_attempted; }
    // True from creation until the cache file has been read and its list, if any, published.
    bool cacheLoading() const { return m_cacheLoading; }
    QString cacheFilePath() const { return m_cacheFilePath; }
    QUrl serviceBaseUrl() const { return m_serviceBaseUrl; }

    // The verified fingerprints of recipes(), rebuilt whenever they change.
    const PublicRecipeMatchIndex &matchIndex() const { return m_matchIndex; }

    // Downloads the whole catalogue again. Never throws; the outcome shows in the properties.
    QCoro::Task<> refresh();

    // The automatic download a view asks for when it first shows: once per catalogue, and while
    // automatic downloads are held, not before they are released (a launch holds them until its
    // first frame is on screen: the first request loads the TLS library on the calling thread).
    // A held download shows as loading from the moment it is asked for; a refresh() asked for
    // meanwhile returns at once, as while any download runs.
    void refreshOnce();
    void holdAutomaticDownload();
    void releaseAutomaticDownload();

    // Seams for tests: the clock that dates a download, the cache-file writer, and the time a
    // page request may go without any data before it fails (kRequestTimeoutMs by default).
    void setClock(Clock clock);
    void setCacheWriter(CacheWriter writer);
    void setRequestTimeout(int milliseconds);

    // The default writer: creates the folder, then replaces the file through a temporary file.
    static bool writeCacheFileAtomically(const QString &path, const QByteArray &bytes);

signals:
    void recipesChanged();
    void updatedAtChanged();
    void loadingChanged();
    void errorChanged();
    // Once, when the cache read has ended (after its list, if any, was published).
    void cacheLoaded();

private:
    // The cache file's content, decoded, with the index of its entries: both made on the I/O pool.
    struct LoadedList {
        QDateTime updatedAt;
        QList<PublicRecipe> recipes;
        PublicRecipeMatchIndex matchIndex;
    };
    using CacheRead = std::optional<LoadedList>;

    // Runs on an I/O pool thread: the cache file's list, or nothing when it is unusable.
    static CacheRead readCacheFile(const QString &path);
    // Publishes the cache read's list the first time it is called; later calls do nothing.
    void finishCacheLoad(CacheRead cached);
    QCoro::Task<std::optional<QList<PublicRecipe>>> downloadAll();
    // The page's body, or nothing on any failure (network, status, size limits).
    QCoro::Task<std::optional<QByteArray>> fetchPage(QUrl url, qint64 bytesBefore);
    // Encodes and writes the snapshot on the I/O pool; the new list's index when it was written.
    QCoro::Task<std::optional<PublicRecipeMatchIndex>> saveSnapshot(QDateTime downloadedAt,
                                                                    QList<PublicRecipe> recipes);

    void setRecipes(QList<PublicRecipe> recipes, PublicRecipeMatchIndex matchIndex);
    void setUpdatedAt(const QDateTime &date);
    void setLoading(bool loading);
    void setError(const std::optional<QString> &error);

    QUrl m_serviceBaseUrl;
    QString m_cacheFilePath;
    QNetworkAccessManager *network();
    QNetworkAccessManager *m_network = nullptr;
    Clock m_clock;
    CacheWriter m_cacheWriter;
    int m_requestTimeoutMs = kRequestTimeoutMs;

    QList<PublicRecipe> m_recipes;
    PublicRecipeMatchIndex m_matchIndex;
    std::optional<QDateTime> m_updatedAt;
    bool m_loading = false;
    std::optional<QString> m_error;
    bool m_attempted = false;
    bool m_holdsAutomaticDownload = false;
    bool m_wantsAutomaticDownload = false;

    QFutureWatcher<CacheRead> m_cacheRead; // the read started at creation
    bool m_cacheLoading = true;

    QPointer<QNetworkReply> m_reply; // the page being downloaded, aborted on destruction
    bool m_closing = false;
};

} // namespace mirvak
