#pragma once
// The map tiles of the program's maps: one instance, made at start and handed to every map.
//
// The tile address pattern is the defaults key "mapTileURLTemplate" (default: the standard
// OpenStreetMap tile address); an empty or unusable pattern means no tiles at all, and the maps
// draw only their grid. Each map registers as a client and says which tiles it shows now; the
// service asks its TileFetcher (on a thread of its own) for the union of those it does not hold
// yet, keeps the last decoded tiles in memory, and announces each arrival with tileReady().
// A tile that failed is not asked for again for kRetryDelay. Main thread.

#include "platform/Clock.h"
#include "platform/TileKey.h"

#include <QCache>
#include <QHash>
#include <QImage>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>

#include <chrono>

class QThread;

namespace mirvak {

class DefaultsStore;
class TileFetcher;

class MapTileService : public QObject
{
    Q_OBJECT
public:
    static constexpr const char *kTemplateDefaultsKey = "mapTileURLTemplate";
    static constexpr const char *kDefaultTemplate = "https://tile.openstreetmap.org/{z}/{x}/{y}.png";
    static constexpr const char *kAttribution = "© OpenStreetMap contributors";
    static constexpr int kMemoryTiles = 96;
    static constexpr std::chrono::seconds kRetryDelay{60};

    // `defaults` may be null (the default pattern); `cacheDirectory` empty means no disk cache.
    MapTileService(DefaultsStore *defaults, QString cacheDirectory, Clock &clock, QObject *parent = nullptr);
    ~MapTileService() override;

    // <GenericCacheLocation>/MIRVAK.qx/tiles
    static QString defaultCacheDirectory();
    // "MIRVAK.qx/<version> (...)": the program names itself to tile servers.
    static QByteArray userAgent();

    // The pattern in use; empty when maps show only their grid.
    QString tileTemplate() const { return m_template; }
    bool hasTiles() const { return !m_template.isEmpty(); }

    int addClient();
    void removeClient(int client);
    // The tiles the client shows now, most wanted first; replaces what it said before.
    void setWanted(int client, const QList<TileKey> &tiles);

    // A decoded tile held in memory, or a null image.
    QImage tile(const TileKey &key) const;

signals:
    void tileReady(mirvak::TileKey key);
    // The pattern changed: every map asks again for what it shows.
    void templateChanged();

private:
    void readTemplate();
    void sendWanted();
    void onFetched(const TileKey &key, const QImage &image);
    void onFailed(const TileKey &key);

    DefaultsStore *m_defaults;
    Clock &m_clock;
    QString m_template;
    QThread *m_thread;
    TileFetcher *m_fetcher;
    QMap<int, QList<TileKey>> m_clients; // in order of registration
    int m_nextClient = 1;
    QCache<TileKey, QImage> m_memory;
    QHash<TileKey, Clock::Duration> m_failedAt;
    QList<TileKey> m_lastSent;
};

} // namespace mirvak
