#pragma once
// The recent documents: the program's own list of the last ten local files opened, most recent
// first, kept in the preferences store under "recentDocuments" as absolute paths, and a published
// copy of it for the Open Recent menu.
//
// The published copy follows the stored list with a short delay: refresh() waits half a second and
// then reads the list, and a newer refresh() cancels the older one's timer (a generation counter
// guards the rest), so a burst of changes costs one update. An equal list is not published again.
//
// Main thread only. urlsChanged() fires only when the published copy changes.

#include "platform/Clock.h"

#include <QList>
#include <QObject>
#include <QUrl>

#include <chrono>
#include <memory>

namespace mirvak {

class DefaultsStore;

class RecentDocuments : public QObject
{
    Q_OBJECT
public:
    static constexpr const char *storeKey = "recentDocuments";
    static constexpr int maximumCount = 10;
    static constexpr std::chrono::milliseconds refreshDelay{500};

    // `store` must outlive this object; `clock` times the delay (a SystemClock when null).
    RecentDocuments(DefaultsStore *store, std::shared_ptr<Clock> clock, QObject *parent = nullptr);
    ~RecentDocuments() override;

    // --- The stored list ---
    // Absolute paths only; anything else the store holds under the key is skipped.
    QList<QUrl> storedURLs() const;
    // Puts a local file first, dropping an older entry for it and whatever passes the ten.
    void noteNewRecentDocument(const QUrl &url);
    void clearStored();

    // --- The published copy ---
    const QList<QUrl> &urls() const { return m_urls; }
    // Publishes at once (the Clear Menu command empties the menu before the delayed refresh).
    void setURLs(const QList<QUrl> &urls);
    // Reads the stored list after the delay and publishes it, unless a newer refresh came meanwhile.
    void refresh();
    quint64 refreshGeneration() const { return m_refreshGeneration; }
    bool isRefreshPending() const { return m_pendingRefresh != nullptr; }

signals:
    void urlsChanged();

private:
    void finishRefresh(quint64 generation);
    void storeURLs(const QList<QUrl> &urls);

    DefaultsStore *m_store;
    std::shared_ptr<Clock> m_clock;
    QList<QUrl> m_urls;
    quint64 m_refreshGeneration = 0;
    std::unique_ptr<Clock::Timer> m_pendingRefresh;
};

} // namespace mirvak
