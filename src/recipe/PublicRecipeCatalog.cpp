#include "recipe/PublicRecipeCatalog.h"

#include "platform/AppPaths.h"
#include "platform/BackgroundFileWriter.h"
#include "platform/BoundedFileReader.h"
#include "platform/Localization.h"
#include "platform/TaskPools.h"
#include "recipe/PublicRecipeCacheFile.h"
#include "recipe/PublicRecipePage.h"

#include <QCoro/QCoroNetworkReply>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrlQuery>

#include <memory>
#include <utility>

namespace mirvak {
namespace {

constexpr qint64 kReadBufferBytes = 256 * 1024;

const char *const kCacheFileName = "PublicRecipes-v1.json";

struct DeleteLater {
    void operator()(QObject *object) const { object->deleteLater(); }
};

// What one page download has received so far; shared with the reply's readyRead handler.
struct StreamState {
    QByteArray body;
    bool tooLarge = false;
};

} // namespace

PublicRecipeCatalog::PublicRecipeCatalog(const QUrl &serviceBaseUrl, const QString &cacheFilePath,
                                         QNetworkAccessManager *network, QObject *parent)
    : QObject(parent), m_serviceBaseUrl(serviceBaseUrl), m_cacheFilePath(cacheFilePath), m_network(network),
      m_clock([] { return QDateTime::currentDateTimeUtc(); }), m_cacheWriter(&writeCacheFileAtomically)
{
    // The watcher reports through the event loop even when the read is already over, so the list is
    // never published inside the constructor; it is destroyed with the catalogue, and a read still
    // running then ends on its own with nobody listening.
    connect(&m_cacheRead, &QFutureWatcherBase::finished, this,
            [this] { finishCacheLoad(m_cacheRead.result()); });
    const QString path = m_cacheFilePath;
    m_cacheRead.setFuture(QtConcurrent::run(TaskPools::io(), [path] { return readCacheFile(path); }));
}

QNetworkAccessManager *PublicRecipeCatalog::network()
{
    // Made with the first download: a run that never downloads never makes one.
    if (!m_network)
        m_network = new QNetworkAccessManager(this);
    return m_network;
}

PublicRecipeCatalog::~PublicRecipeCatalog()
{
    // A waiting refresh resumes inside abort(), sees m_closing and ends without touching the
    // catalogue any further.
    m_closing = true;
    if (m_reply)
        m_reply->abort();
}

QString PublicRecipeCatalog::defaultCacheFilePath()
{
    return appDataDirectory() + u'/' + QLatin1String(kCacheFileName);
}

QUrl PublicRecipeCatalog::listPageUrl(const QUrl &serviceBaseUrl, qint64 offset)
{
    QUrl url = serviceBaseUrl;
    QString path = serviceBaseUrl.path();
    while (path.endsWith(u'/'))
        path.chop(1);
    url.setPath(path + QStringLiteral("/api/community/list"));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("kind"), QStringLiteral("recipe"));
    query.addQueryItem(QStringLiteral("offset"), QString::number(offset));
    url.setQuery(query);
    url.setFragment(QString());
    return url;
}

double PublicRecipeCatalog::secondsSinceReferenceDate(const QDateTime &date)
{
    return PublicRecipeCacheFile::secondsSinceReferenceDate(date);
}

std::optional<QDateTime> PublicRecipeCatalog::dateFromSecondsSinceReferenceDate(double seconds)
{
    return PublicRecipeCacheFile::dateFromSecondsSinceReferenceDate(seconds);
}

void PublicRecipeCatalog::setClock(Clock clock)
{
    m_clock = std::move(clock);
}

void PublicRecipeCatalog::setCacheWriter(CacheWriter writer)
{
    m_cacheWriter = std::move(writer);
}

void PublicRecipeCatalog::setRequestTimeout(int milliseconds)
{
    m_requestTimeoutMs = milliseconds;
}

bool PublicRecipeCatalog::writeCacheFileAtomically(const QString &path, const QByteArray &bytes)
{
    return BackgroundFileWriter::writeAtomically(path, bytes).ok();
}

PublicRecipeCatalog::CacheRead PublicRecipeCatalog::readCacheFile(const QString &path)
{
    // Only a regular file, opened without blocking, never more than the limit.
    const Result<QByteArray, BoundedFileReader::Error> read =
        BoundedFileReader::readWholeFile(path, kMaximumTotalBytes);
    if (!read)
        return std::nullopt;
    const QByteArray &bytes = *read;
    auto snapshot = PublicRecipeCacheFile::decode(bytes);
    if (!snapshot)
        return std::nullopt;
    PublicRecipeMatchIndex index(snapshot->recipes);
    return LoadedList{snapshot->updatedAt, std::move(snapshot->recipes), std::move(index)};
}

void PublicRecipeCatalog::finishCacheLoad(CacheRead cached)
{
    if (!m_cacheLoading)
        return;
    m_cacheLoading = false;
    if (cached) {
        setRecipes(std::move(cached->recipes), std::move(cached->matchIndex));
        setUpdatedAt(cached->updatedAt);
    }
    emit cacheLoaded();
}

void PublicRecipeCatalog::refreshOnce()
{
    if (m_attempted || m_wantsAutomaticDownload)
        return;
    if (m_holdsAutomaticDownload) {
        // Loading from the moment it is asked for, as if it had begun: the views show the same
        // state as without the hold.
        m_wantsAutomaticDownload = true;
        setLoading(true);
        return;
    }
    (void)refresh();
}

void PublicRecipeCatalog::holdAutomaticDownload()
{
    m_holdsAutomaticDownload = true;
}

void PublicRecipeCatalog::releaseAutomaticDownload()
{
    m_holdsAutomaticDownload = false;
    if (!std::exchange(m_wantsAutomaticDownload, false))
        return;
    m_loading = false; // shown as loading all along: refresh() takes it over
    (void)refresh();
}

QCoro::Task<> PublicRecipeCatalog::refresh()
{
    if (m_loading)
        co_return;
    m_attempted = true;
    setLoading(true);
    setError(std::nullopt);

    const QPointer<PublicRecipeCatalog> self(this);
    std::optional<QList<PublicRecipe>> collected = co_await downloadAll();
    if (!self || m_closing)
        co_return;

    // The cached list goes out first: published after this refresh's list it would replace a newer
    // one, and the failure text below depends on whether a list exists. Whichever of this and the
    // watcher sees the read finished first publishes it.
    if (m_cacheLoading) {
        QFuture<CacheRead> reading = m_cacheRead.future();
        CacheRead cached = co_await reading;
        if (!self || m_closing)
            co_return;
        finishCacheLoad(std::move(cached));
    }

    if (collected) {
        const QDateTime downloadedAt = m_clock();
        auto saving = saveSnapshot(downloadedAt, *collected);
        std::optional<PublicRecipeMatchIndex> saved = co_await saving;
        if (!self || m_closing)
            co_return;
        if (saved) {
            setRecipes(std::move(*collected), std::move(*saved));
            setUpdatedAt(downloadedAt);
            setLoading(false);
            co_return;
        }
    }
    setError(m_updatedAt ? localized("更新失敗，正在使用上次儲存的公開配方。")
                         : localized("未能載入公開配方，請重試。"));
    setLoading(false);
}

QCoro::Task<std::optional<QList<PublicRecipe>>> PublicRecipeCatalog::downloadAll()
{
    const QPointer<PublicRecipeCatalog> self(this);
    QList<PublicRecipe> collected;
    qint64 offset = 0;
    qint64 totalBytes = 0;
    for (int pageIndex = 0;; ++pageIndex) {
        const std::optional<QByteArray> body =
            co_await fetchPage(listPageUrl(m_serviceBaseUrl, offset), totalBytes);
        if (!self || m_closing || !body)
            co_return std::nullopt;
        totalBytes += body->size();
        auto page = PublicRecipePage::fromBytes(*body);
        if (!page)
            co_return std::nullopt;
        collected.append(std::move(page->items));
        if (!page->next)
            co_return collected;
        if (*page->next <= offset)
            co_return std::nullopt; // the service would send us round in circles
        if (pageIndex == kMaximumPages - 1)
            co_return std::nullopt; // the hundredth page still names a next one
        offset = *page->next;
    }
}

QCoro::Task<std::optional<QByteArray>> PublicRecipeCatalog::fetchPage(QUrl url, qint64 bytesBefore)
{
    QNetworkRequest request(url);
    request.setTransferTimeout(m_requestTimeoutMs);
    const std::unique_ptr<QNetworkReply, DeleteLater> reply(network()->get(request));
    // A bounded read buffer makes the network thread wait for us instead of queueing the whole
    // body towards the main thread, so the limits below bound what is held in memory.
    reply->setReadBufferSize(kReadBufferBytes);
    m_reply = reply.get();

    // The limits hold while the body streams: the reply is aborted as soon as one is passed, so an
    // oversized page is never held in memory whole.
    const auto state = std::make_shared<StreamState>();
    QNetworkReply *const rawReply = reply.get();
    const auto drain = [rawReply, state, bytesBefore] {
        if (state->tooLarge)
            return;
        const QByteArray chunk = rawReply->readAll();
        const qint64 pageBytes = state->body.size() + chunk.size();
        if (pageBytes > kMaximumPageBytes || bytesBefore + pageBytes > kMaximumTotalBytes) {
            state->tooLarge = true;
            state->body.clear();
            rawReply->abort();
            return;
        }
        state->body.append(chunk);
    };
    QObject::connect(rawReply, &QNetworkReply::readyRead, rawReply, drain);

    co_await rawReply;
    // From here on only locals: the catalogue may be gone.
    if (!state->tooLarge && rawReply->error() == QNetworkReply::NoError)
        drain(); // whatever arrived after the last readyRead
    if (state->tooLarge || rawReply->error() != QNetworkReply::NoError)
        co_return std::nullopt;
    const QVariant status = rawReply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid() || status.toInt() != 200)
        co_return std::nullopt;
    co_return std::move(state->body);
}

QCoro::Task<std::optional<PublicRecipeMatchIndex>>
PublicRecipeCatalog::saveSnapshot(QDateTime downloadedAt, QList<PublicRecipe> recipes)
{
    const QString path = m_cacheFilePath;
    const CacheWriter writer = m_cacheWriter;
    // Runs on the pool to its end even if the catalogue goes away meanwhile: a write once started
    // is completed, never cut off.
    auto writing = runInBackground(
        TaskPools::io(), [path, writer, downloadedAt, recipes]() -> std::optional<PublicRecipeMatchIndex> {
            if (!writer || !writer(path, PublicRecipeCacheFile::encode(downloadedAt, recipes)))
                return std::nullopt;
            return PublicRecipeMatchIndex(recipes);
        });
    co_return co_await writing;
}

void PublicRecipeCatalog::setRecipes(QList<PublicRecipe> recipes, PublicRecipeMatchIndex matchIndex)
{
    m_recipes = std::move(recipes);
    m_matchIndex = std::move(matchIndex);
    emit recipesChanged();
}

void PublicRecipeCatalog::setUpdatedAt(const QDateTime &date)
{
    if (m_updatedAt == date)
        return;
    m_updatedAt = date;
    emit updatedAtChanged();
}

void PublicRecipeCatalog::setLoading(bool loading)
{
    if (m_loading == loading)
        return;
    m_loading = loading;
    emit loadingChanged();
}

void PublicRecipeCatalog::setError(const std::optional<QString> &error)
{
    if (m_error == error)
        return;
    m_error = error;
    emit errorChanged();
}

} // namespace mirvak
