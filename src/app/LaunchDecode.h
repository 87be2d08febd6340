#pragma once
// The photo named on the command line starts decoding as soon as the preferences are read, while
// the window, its fonts and its content are still being built: the decode is a request to a
// preload cache that the window opened for that photo then takes over as its folder source's
// cache, where the window's own request shares the running (or finished) load. The cache's rules
// still decide what is handed out: a file changed meanwhile or another decode mode is decoded
// again, never served stale.
//
// Nothing is started when preloading is off (the window's source then decodes without a cache).
// Main thread only.

#include "images/PreferenceEnums.h"

#include <QString>
#include <QUrl>

#include <memory>

namespace mirvak {

class AppPreferences;
class ImagePreloadCache;

class LaunchDecode
{
public:
    // No decode: takeCache() answers null.
    LaunchDecode() = default;
    // Starts decoding `path` (absolute and clean) in `mode` through `cache`; `preferences` is read
    // at once and not kept.
    LaunchDecode(const AppPreferences &preferences, QString path, ImageDecodeMode mode,
                 std::shared_ptr<ImagePreloadCache> cache);

    // The cache holding the decode, for the one window that opens exactly the launch photo: the
    // first call with its URL gets it, any other call null.
    std::shared_ptr<ImagePreloadCache> takeCache(const QUrl &url);

private:
    QString m_path;
    std::shared_ptr<ImagePreloadCache> m_cache;
};

} // namespace mirvak
