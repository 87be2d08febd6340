#pragma once
// The one store of finished thumbnails: a map from a file path to its thumbnail, limited by the
// thumbnails' decoded bytes (QImage::sizeInBytes()), which drops the least recently used entries
// once the limit is passed. Entries are never invalidated: the key is the path alone, so a file
// replaced on disk keeps its old thumbnail until the store drops it. A thumbnail larger than the
// whole limit is not kept.
//
// Read on the GUI thread (a cell that comes on screen) and written on the cache's thread, so the map
// sits behind one mutex, held only for a lookup or an insert. Any thread.

#include <QCache>
#include <QImage>
#include <QString>

#include <mutex>
#include <optional>

namespace mirvak {

class ThumbnailStore
{
public:
    // 64 MiB.
    static constexpr qint64 defaultCostLimit = qint64(64) * 1024 * 1024;

    explicit ThumbnailStore(qint64 costLimit = defaultCostLimit);

    ThumbnailStore(const ThumbnailStore &) = delete;
    ThumbnailStore &operator=(const ThumbnailStore &) = delete;

    // The stored thumbnail (a shared copy), or nothing.
    std::optional<QImage> find(const QString &path) const;
    // Stores `image` (non-null) under `path`, replacing what was there.
    void insert(const QString &path, const QImage &image);

    // The bytes held now and the limit.
    qint64 totalCost() const;
    qint64 costLimit() const { return m_costLimit; }

private:
    const qint64 m_costLimit;
    mutable std::mutex m_mutex;
    mutable QCache<QString, QImage> m_images; // a lookup moves the entry to the front: mutable
};

} // namespace mirvak
