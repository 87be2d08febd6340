#include "app/LaunchDecode.h"

#include "images/AppPreferences.h"
#include "images/ImagePreloadCache.h"

#include <QDir>

#include <utility>

namespace mirvak {

LaunchDecode::LaunchDecode(const AppPreferences &preferences, QString path, ImageDecodeMode mode,
                           std::shared_ptr<ImagePreloadCache> cache)
{
    if (!cache || path.isEmpty() || !preferences.preloadAdjacentImages())
        return;
    m_path = std::move(path);
    m_cache = std::move(cache);
    // The request runs on by itself (its task is not awaited); while it runs, and afterwards as the
    // cache's current file, the load stays in the cache for the window's own request.
    (void)m_cache->image(m_path, mode);
}

std::shared_ptr<ImagePreloadCache> LaunchDecode::takeCache(const QUrl &url)
{
    if (!m_cache || !url.isLocalFile() || QDir::cleanPath(url.toLocalFile()) != m_path)
        return nullptr;
    return std::exchange(m_cache, nullptr);
}

} // namespace mirvak
