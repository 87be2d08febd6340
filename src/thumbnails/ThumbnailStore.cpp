#include "thumbnails/ThumbnailStore.h"

namespace mirvak {

ThumbnailStore::ThumbnailStore(qint64 costLimit) : m_costLimit(costLimit), m_images(qsizetype(costLimit))
{
}

std::optional<QImage> ThumbnailStore::find(const QString &path) const
{
    const std::lock_guard lock(m_mutex);
    if (const QImage *image = m_images.object(path))
        return *image; // shares the pixels; the copy stays valid after the lock is let go
    return std::nullopt;
}

void ThumbnailStore::insert(const QString &path, const QImage &image)
{
    if (image.isNull())
        return;
    auto *stored = new QImage(image);
    const qsizetype cost = qsizetype(image.sizeInBytes());
    const std::lock_guard lock(m_mutex);
    m_images.insert(path, stored, cost); // takes the image; deletes it at once when over the limit
}

qint64 ThumbnailStore::totalCost() const
{
    const std::lock_guard lock(m_mutex);
    return m_images.totalCost();
}

} // namespace mirvak
