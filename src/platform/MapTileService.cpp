/*
 * Merges the tiles wanted by all clients into one list for a fetcher on its own thread, and keeps
 * the decoded results in memory. Calls to the fetcher and its answers cross threads as queued
 * events, so the maps and caches here are touched only on this object's thread. Each change of
 * clients, arrival or failure recomputes the list, which is sent only when it differs from the
 * last one. A new address pattern empties all that was learned under the old one.
 */
#include "platform/MapTileService.h"

#include "platform/DefaultsStore.h"
#include "platform/TaskPools.h"
#include "platform/TileFetcher.h"
#include "platform/TileUrlTemplate.h"

#include <QCoreApplication>
#include <QSet>
#include <QStandardPaths>
#include <QThread>

namespace mirvak {

MapTileService::MapTileService(DefaultsStore *defaults, QString cacheDirectory, Clock &clock, QObject *parent)
    : QObject(parent), m_defaults(defaults), m_clock(clock), m_thread(new QThread(this)),
      m_fetcher(new TileFetcher({std::move(cacheDirectory), 64 * 1000 * 1000, userAgent()}))
{
    // Queued signals copy their arguments, which needs the type registered.
    qRegisterMetaType<TileKey>();
    // Each tile is inserted at cost 1, so the limit counts tiles, not bytes.
    m_memory.setMaxCost(kMemoryTiles);
    m_thread->setObjectName(QStringLiteral("map tiles"));
    m_fetcher->moveToThread(m_thread);
    // The fetcher has no parent, as moveToThread requires, so the end of its thread is what
    // deletes it.
    connect(m_thread, &QThread::finished, m_fetcher, &QObject::deleteLater);
    connect(m_fetcher, &TileFetcher::fetched, this, &MapTileService::onFetched, Qt::QueuedConnection);
    connect(m_fetcher, &TileFetcher::failed, this, &MapTileService::onFailed, Qt::QueuedConnection);
    TaskPools::startBackgroundThread(m_thread);
    readTemplate();
    if (m_defaults)
        connect(m_defaults, &DefaultsStore::changed, this, &MapTileService::readTemplate);
}

MapTileService::~MapTileService()
{
    // The fetcher goes with its thread's end (aborting what runs); the thread only finishes a
    // decode or a cache read it has started.
    m_thread->quit();
    // The thread is a child of this object and must have stopped before it is destroyed.
    m_thread->wait();
}

QString MapTileService::defaultCacheDirectory()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) +
           QStringLiteral("/MIRVAK.qx/tiles");
}

QByteArray MapTileService::userAgent()
{
    QByteArray version = QCoreApplication::applicationVersion().toUtf8();
    if (version.isEmpty())
        version = "0";
    return "MIRVAK.qx/" + version + " (Linux photo viewer; Qt " + qVersion() + ")";
}

void MapTileService::readTemplate()
{
    QString text = QString::fromLatin1(kDefaultTemplate);
    if (m_defaults && m_defaults->contains(QString::fromLatin1(kTemplateDefaultsKey))) {
        const QVariant stored = m_defaults->value(QString::fromLatin1(kTemplateDefaultsKey));
        // A stored value of another type leaves the default pattern in place; text that does not
        // parse turns tiles off.
        if (stored.typeId() == QMetaType::QString)
            text = stored.toString();
    }
    const std::optional<TileUrlTemplate> parsed = TileUrlTemplate::parse(text);
    const QString usable = parsed ? parsed->text() : QString();
    // Runs after every write to the defaults, whatever the key, so an unchanged pattern must not
    // drop the cached tiles.
    if (usable == m_template)
        return;
    m_template = usable;
    m_memory.clear();
    m_failedAt.clear();
    // Without this, the same tiles wanted under the new pattern would look already sent.
    m_lastSent.clear();
    // Posted before templateChanged(), so the fetcher has the new pattern before any list the maps
    // send in response.
    QMetaObject::invokeMethod(
        m_fetcher, [fetcher = m_fetcher, usable] { fetcher->setTemplate(usable); }, Qt::QueuedConnection);
    emit templateChanged();
}

int MapTileService::addClient()
{
    const int client = m_nextClient++;
    m_clients.insert(client, {});
    return client;
}

void MapTileService::removeClient(int client)
{
    if (m_clients.remove(client))
        sendWanted();
}

void MapTileService::setWanted(int client, const QList<TileKey> &tiles)
{
    if (!m_clients.contains(client))
        return;
    m_clients.insert(client, tiles);
    sendWanted();
}

QImage MapTileService::tile(const TileKey &key) const
{
    const QImage *image = m_memory.object(key);
    return image ? *image : QImage();
}

// Clients are visited in order of registration, each in its own order of preference. If one wants
// A, B and the next B, C while A is in memory, the list is B, C.
void MapTileService::sendWanted()
{
    QList<TileKey> wanted;
    QSet<TileKey> seen;
    const Clock::Duration now = m_clock.now();
    for (auto it = m_clients.cbegin(); it != m_clients.cend(); ++it) {
        for (const TileKey &key : it.value()) {
            if (seen.contains(key) || m_memory.contains(key))
                continue;
            const auto failed = m_failedAt.constFind(key);
            // No timer runs here: a tile that failed at 100 s is left out until 160 s, then asked
            // for by the next call that recomputes the list.
            if (failed != m_failedAt.cend() && now - failed.value() < kRetryDelay)
                continue;
            seen.insert(key);
            wanted.append(key);
        }
    }
    // An empty list is sent too when the last was not, which tells the fetcher that nothing is
    // wanted any more.
    if (wanted == m_lastSent || !hasTiles())
        return;
    m_lastSent = wanted;
    QMetaObject::invokeMethod(
        m_fetcher, [fetcher = m_fetcher, wanted] { fetcher->setWanted(wanted); }, Qt::QueuedConnection);
}

void MapTileService::onFetched(const TileKey &key, const QImage &image)
{
    m_failedAt.remove(key);
    // The cache owns the new image and may evict others for it; it is stored before the signal so
    // that a slot calling tile() finds it.
    m_memory.insert(key, new QImage(image), 1);
    emit tileReady(key);
    sendWanted();
}

void MapTileService::onFailed(const TileKey &key)
{
    // Noted before the list is rebuilt, so the tile is already held back from it.
    m_failedAt.insert(key, m_clock.now());
    sendWanted();
}

} // namespace mirvak
