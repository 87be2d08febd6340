#include "platform/TileFetcher.h"

#include <QBuffer>
#include <QImageReader>
#include <QNetworkAccessManager>
#include <QNetworkDiskCache>
#include <QNetworkReply>
#include <QNetworkRequest>

namespace mirvak {

TileFetcher::TileFetcher(Settings settings, QObject *parent)
    : QObject(parent), m_settings(std::move(settings))
{
    qRegisterMetaType<TileKey>();
}

TileFetcher::~TileFetcher()
{
    // Cancellations, not failures: nobody listens any more.
    const QList<TileKey> running = m_inFlight.keys();
    for (const TileKey &key : running)
        abort(key);
}

QImage TileFetcher::decodeTile(const QByteArray &body)
{
    QByteArray copy = body;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QSize size = reader.size();
    if (!size.isValid() || size.width() > kMaximumImageSide || size.height() > kMaximumImageSide)
        return {};
    QImage image;
    if (!reader.read(&image))
        return {};
    // A reader whose header told less than the truth must not hand over a larger picture either.
    if (image.width() > kMaximumImageSide || image.height() > kMaximumImageSide)
        return {};
    return image;
}

void TileFetcher::setTemplate(const QString &text)
{
    std::optional<TileUrlTemplate> parsed = TileUrlTemplate::parse(text);
    if (parsed == m_template)
        return;
    const QList<TileKey> running = m_inFlight.keys();
    for (const TileKey &key : running)
        abort(key);
    m_template = std::move(parsed);
    m_completed.clear();
    pump();
}

void TileFetcher::setWanted(const QList<TileKey> &tiles)
{
    m_wanted.clear();
    QSet<TileKey> wanted;
    for (const TileKey &key : tiles) {
        if (key.isValid() && !wanted.contains(key)) {
            wanted.insert(key);
            m_wanted.append(key);
        }
    }
    const QList<TileKey> running = m_inFlight.keys();
    for (const TileKey &key : running) {
        if (!wanted.contains(key))
            abort(key);
    }
    m_completed.intersect(wanted);
    pump();
}

void TileFetcher::ensureNetwork()
{
    if (m_network)
        return;
    m_network = new QNetworkAccessManager(this);
    if (!m_settings.cacheDirectory.isEmpty()) {
        auto *cache = new QNetworkDiskCache(m_network);
        cache->setCacheDirectory(m_settings.cacheDirectory);
        cache->setMaximumCacheSize(m_settings.cacheBytes);
        m_network->setCache(cache);
    }
}

void TileFetcher::pump()
{
    if (!m_template)
        return;
    for (const TileKey &key : std::as_const(m_wanted)) {
        if (m_inFlight.size() >= kMaximumInFlight)
            return;
        if (!m_inFlight.contains(key) && !m_completed.contains(key))
            start(key);
    }
}

void TileFetcher::start(const TileKey &key)
{
    ensureNetwork();
    QNetworkRequest request(m_template->url(key));
    request.setHeader(QNetworkRequest::UserAgentHeader, m_settings.userAgent);
    // The default cache control: a fresh stored tile is used as it is, a stale one revalidated.
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::PreferNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, true);
    request.setTransferTimeout(kTransferTimeoutMs);
    QNetworkReply *reply = m_network->get(request);
    // Held back at a little over the limit: the network thread stops reading there, so a body that
    // passes the limit is seen passing it (and aborted) without the rest being taken in.
    reply->setReadBufferSize(kMaximumBodyBytes + 64 * 1024);
    m_inFlight.insert(key, reply);

    const auto tooLarge = [this, key, reply] {
        if (m_inFlight.value(key) != reply)
            return;
        m_tooLarge.insert(key);
        reply->abort();
    };
    connect(reply, &QNetworkReply::metaDataChanged, this, [reply, tooLarge] {
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid() && length.toLongLong() > kMaximumBodyBytes)
            tooLarge();
    });
    // The body is taken in as it arrives and given up as soon as it passes the limit.
    connect(reply, &QNetworkReply::readyRead, this, [this, key, reply, tooLarge] {
        if (m_inFlight.value(key) != reply)
            return;
        QByteArray &body = m_bodies[key];
        body.append(reply->read(kMaximumBodyBytes + 1 - body.size()));
        if (body.size() > kMaximumBodyBytes)
            tooLarge();
    });
    connect(reply, &QNetworkReply::finished, this, [this, key, reply] { finish(key, reply); });
}

void TileFetcher::abort(const TileKey &key)
{
    QNetworkReply *reply = m_inFlight.take(key);
    m_bodies.remove(key);
    m_tooLarge.remove(key);
    if (!reply)
        return;
    reply->abort(); // finished() comes at once and is ignored: the tile is no longer in flight
    reply->deleteLater();
}

void TileFetcher::finish(const TileKey &key, QNetworkReply *reply)
{
    reply->deleteLater();
    if (m_inFlight.value(key) != reply)
        return; // cancelled
    m_inFlight.remove(key);
    m_completed.insert(key);
    const bool tooLarge = m_tooLarge.remove(key);
    QByteArray body = m_bodies.take(key);
    if (!tooLarge)
        body.append(reply->read(kMaximumBodyBytes + 1 - body.size()));
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    QImage image;
    if (!tooLarge && reply->error() == QNetworkReply::NoError && status == 200)
        image = body.size() > kMaximumBodyBytes ? QImage() : decodeTile(body);
    if (image.isNull())
        emit failed(key);
    else
        emit fetched(key, image);
    pump();
}

} // namespace mirvak
