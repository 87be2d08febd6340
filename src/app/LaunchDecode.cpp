#include "app/LaunchDecode.h"

#include "images/AppPreferences.h"
#include "images/ImagePreloadCache.h"

#include <QCoroTask>
#include <QDir>

#include <utility>

namespace mirvak {

namespace {

// Waits for the launch request on the main thread and hands its image on.
QCoro::Task<> reportWhenDecoded(QCoro::Task<std::optional<DecodedImage>> request,
                                std::function<void(const DecodedImage &)> decoded)
{
    const std::optional<DecodedImage> image = co_await std::move(request);
    decoded(image.value_or(DecodedImage()));
}

} // namespace

LaunchDecode::LaunchDecode(const AppPreferences &preferences, QString path, ImageDecodeMode mode,
                           std::shared_ptr<ImagePreloadCache> cache,
                           std::function<void(const DecodedImage &)> decoded)
{
    if (!cache || path.isEmpty() || !preferences.preloadAdjacentImages())
        return;
    m_path = std::move(path);
    m_cache = std::move(cache);
    m_isDecoding = true;
    // The request runs on by itself (its task is not awaited); while it runs, and afterwards as the
    // cache's current file, the load stays in the cache for the window's own request.
    QCoro::Task<std::optional<DecodedImage>> request = m_cache->image(m_path, mode);
    if (decoded)
        (void)reportWhenDecoded(std::move(request), std::move(decoded));
}

std::shared_ptr<ImagePreloadCache> LaunchDecode::takeCache(const QUrl &url)
{
    if (!m_cache || !url.isLocalFile() || QDir::cleanPath(url.toLocalFile()) != m_path)
        return nullptr;
    return std::exchange(m_cache, nullptr);
}

} // namespace mirvak
