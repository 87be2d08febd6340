#pragma once
// Downloads map tiles under the tile servers' usage rules: our own User-Agent, a bounded disk
// cache that honours the servers' expiry (a fresh tile is taken from the disk without asking;
// an expired one is revalidated), at most kMaximumInFlight requests at a time, and only the
// tiles asked for: nothing is fetched ahead, and a request for a tile no longer wanted is
// aborted. A body is given up as soon as it passes kMaximumBodyBytes, and a picture larger than
// kMaximumImageSide on a side is not decoded.
//
// Lives on one thread (MapTileService runs it on a thread of its own so that the disk cache and
// the decodes never hold up the GUI), entered only through queued calls there; tests drive it
// directly on theirs.

#include "platform/TileKey.h"
#include "platform/TileUrlTemplate.h"

#include <QByteArray>
#include <QHash>
#include <QImage>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>

#include <optional>

class QNetworkAccessManager;
class QNetworkReply;

namespace mirvak {

class TileFetcher : public QObject
{
    Q_OBJECT
public:
    static constexpr int kMaximumInFlight = 2;
    static constexpr qint64 kMaximumBodyBytes = 1024 * 1024;
    static constexpr int kMaximumImageSide = 512;
    static constexpr int kTransferTimeoutMs = 20'000;

    struct Settings {
        QString cacheDirectory;
        qint64 cacheBytes = 64 * 1000 * 1000;
        QByteArray userAgent;
    };

    explicit TileFetcher(Settings settings, QObject *parent = nullptr);
    ~TileFetcher() override;

    // Decodes a tile's body: nothing for an undecodable picture or one over kMaximumImageSide.
    static QImage decodeTile(const QByteArray &body);

    // Requests running now (tests).
    QList<TileKey> inFlight() const { return m_inFlight.keys(); }

public slots:
    // The pattern to fetch from; an empty or unusable text stops all fetching. Aborts what runs.
    void setTemplate(const QString &text);
    // The tiles wanted now, most wanted first. Running requests for other tiles are aborted.
    void setWanted(const QList<TileKey> &tiles);

signals:
    void fetched(mirvak::TileKey key, const QImage &image);
    void failed(mirvak::TileKey key);

private:
    void ensureNetwork();
    void pump();
    void start(const TileKey &key);
    void abort(const TileKey &key);
    void finish(const TileKey &key, QNetworkReply *reply);

    Settings m_settings;
    std::optional<TileUrlTemplate> m_template;
    QNetworkAccessManager *m_network = nullptr;
    QList<TileKey> m_wanted;
    QHash<TileKey, QNetworkReply *> m_inFlight;
    QHash<TileKey, QByteArray> m_bodies; // what arrived so far
    QSet<TileKey> m_tooLarge;            // aborted for their size: a failure, not a cancellation
    QSet<TileKey> m_completed;           // answered while still wanted: not asked again until unwanted
};

} // namespace mirvak
