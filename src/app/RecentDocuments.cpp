/*
 * Keeps a stored list of file paths and a separate published copy in memory. Writing reads the
 * stored list, changes it and writes it back whole, and does not touch the published copy. That
 * copy changes through setURLs(), called directly or by the delayed refresh, so a writer has to
 * ask for a refresh before listeners see the change.
 */
#include "app/RecentDocuments.h"

#include "platform/DefaultsStore.h"
#include "platform/SystemClock.h"

#include <QDir>

namespace mirvak {

RecentDocuments::RecentDocuments(DefaultsStore *store, std::shared_ptr<Clock> clock, QObject *parent)
    : QObject(parent), m_store(store), m_clock(clock ? std::move(clock) : std::make_shared<SystemClock>())
{
}

RecentDocuments::~RecentDocuments() = default;

QList<QUrl> RecentDocuments::storedURLs() const
{
    QList<QUrl> urls;
    const QVariant stored = m_store->value(QString::fromLatin1(storeKey));
    // storeURLs() writes a QStringList; a generic list is accepted as well, which is why each
    // entry's type is tested below.
    if (stored.typeId() != QMetaType::QVariantList && stored.typeId() != QMetaType::QStringList)
        return urls;
    for (const QVariant &entry : stored.toList()) {
        if (entry.typeId() != QMetaType::QString)
            continue;
        const QString path = entry.toString();
        if (path.isEmpty() || !QDir::isAbsolutePath(path) || path.contains(QChar(0)))
            continue;
        // Cleaning comes before the duplicate test, so "/a/./b.jpg" and "/a/b.jpg" count as one
        // and the earlier, more recent entry keeps its place.
        const QUrl url = QUrl::fromLocalFile(QDir::cleanPath(path));
        if (urls.contains(url))
            continue;
        urls.append(url);
        if (urls.size() == maximumCount)
            break;
    }
    return urls;
}

void RecentDocuments::noteNewRecentDocument(const QUrl &url)
{
    if (!url.isLocalFile() || !QDir::isAbsolutePath(url.toLocalFile()))
        return;
    const QUrl clean = QUrl::fromLocalFile(QDir::cleanPath(url.toLocalFile()));
    QList<QUrl> urls = storedURLs();
    // Removing before prepending moves a known file to the front: ten entries stay ten, while a
    // new file makes eleven and the last one is dropped.
    urls.removeAll(clean);
    urls.prepend(clean);
    while (urls.size() > maximumCount)
        urls.removeLast();
    storeURLs(urls);
}

void RecentDocuments::clearStored()
{
    m_store->remove(QString::fromLatin1(storeKey));
}

void RecentDocuments::storeURLs(const QList<QUrl> &urls)
{
    QStringList paths;
    for (const QUrl &url : urls)
        paths.append(url.toLocalFile());
    m_store->setValue(QString::fromLatin1(storeKey), paths);
}

void RecentDocuments::setURLs(const QList<QUrl> &urls)
{
    if (urls == m_urls)
        return;
    m_urls = urls;
    emit urlsChanged();
}

void RecentDocuments::refresh()
{
    const quint64 generation = ++m_refreshGeneration;
    // Replacing the timer cancels the older request. The timer belongs to this object, so its
    // callback never outlives it.
    m_pendingRefresh = m_clock->startTimer(refreshDelay, [this, generation] { finishRefresh(generation); });
}

void RecentDocuments::finishRefresh(quint64 generation)
{
    const QList<QUrl> urls = storedURLs();
    if (generation != m_refreshGeneration)
        return;
    m_pendingRefresh.reset();
    setURLs(urls);
}

} // namespace mirvak
