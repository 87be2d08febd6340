#pragma once
// The photo named on the command line starts decoding as soon as the preferences are read, while
// the window, its fonts and its content are still being built: the decode is a request to a
// preload cache that the window opened for that photo then takes over as its folder source's
// cache, where the window's own request shares the running (or finished) load. The cache's rules
// still decide what is handed out: a file changed meanwhile or another decode mode is decoded
// again, never served stale.
//
// With a stand-in size, a JPEG photo large enough that an eighth of it still has that longer side
// is first decoded at that eighth (decodeReducedJpeg) into a stand-in (DecodedImage::standIn) on
// one thread; the full decode takes about as long on four, then a reduced level for the view.
// The stand-in rides along with the cache to the window, which shows it until the full image replaces it,
// and no full decode starts beside it: the window asks for that once it has drawn the stand-in, so
// that the stand-in's decode (one thread) and the window's first frame do not share the processor
// with the full decode (four). Only when no stand-in could be made is the full decode started
// here, once that is known.
//
// Whoever else wants the launch photo's pixels (its thumbnail) can be told when its first picture
// is there, instead of decoding the file a second time beside it.
//
// The stand-in's decode can begin before the application object exists (startEarly(), before the
// 10-odd milliseconds it takes to make), for a window at pixel ratio 1; the launch decode takes it
// over when it is for the same photo and large enough for the window's screen.
//
// Nothing is started when preloading is off (the window's source then decodes without a cache).
// Main thread only.

#include "images/DecodedImage.h"
#include "images/ImageDecoder.h"
#include "images/PreferenceEnums.h"

#include <QFuture>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>

namespace mirvak {

class AppPreferences;
class ImagePreloadCache;

// A stand-in decode begun by LaunchDecode::startEarly().
struct LaunchStandInBegun {
    QString path; // absolute and clean
    int longSide = 0;
    QFuture<std::optional<ReducedDecode>> decode;
};

class LaunchDecode
{
public:
    using EarlyStandIn = LaunchStandInBegun;
    // Begins decoding the stand-in of `path` (absolute and clean; nothing for an empty one) with
    // at least `longSide` (newWindowStandInLongSide(1.0) before the screen is known). Needs no
    // application object.
    static EarlyStandIn startEarly(const QString &path, int longSide);

    // No decode: takeCache() answers null.
    LaunchDecode() = default;
    // Starts decoding `path` (absolute and clean) in `mode` through `cache`; `preferences` is read
    // at once and not kept. `decoded`, when given, is called once when the first picture of the
    // photo is there: the stand-in when one is made (on the thread that made it, at once),
    // otherwise the decoded image (as the window is handed it) or a null image when it could not
    // be decoded (on the main thread); not at all when nothing was started.
    // `standInLongSide`: the least longer side of the stand-in in pixels; 0 makes none. `early`
    // is used as the stand-in's decode when it is for `path` and asked for at least that side.
    LaunchDecode(const AppPreferences &preferences, QString path, ImageDecodeMode mode,
                 std::shared_ptr<ImagePreloadCache> cache,
                 std::function<void(const DecodedImage &)> decoded = {}, int standInLongSide = 0,
                 EarlyStandIn early = {});

    // The stand-in size for a new window on the primary screen: the least longer side, in device
    // pixels, of a stand-in worth showing there. That is a little less than the longer side a photo
    // fitted in it does not exceed while its inspector column shows (kStandInShare of it), so that
    // a 20-megapixel photo's eighth still serves, drawn slightly enlarged until the full image
    // replaces it. Needs the application object.
    static constexpr double kStandInShare = 0.85;
    static int newWindowStandInLongSide();
    // The same for a screen of pixel ratio `ratio`.
    static int newWindowStandInLongSide(double ratio);

    // Whether a decode was started.
    bool isDecoding() const { return m_isDecoding; }
    // Whether a launch decode of `path` made now with `preferences` and a cache would start one:
    // what a caller asks before making it, when whoever it tells must know beforehand (the
    // stand-in may be told on another thread before the constructor returns).
    static bool wouldDecode(const AppPreferences &preferences, const QString &path);

    // The cache holding the decode, for the one window that opens exactly the launch photo: the
    // first call with its URL gets it, any other call null.
    std::shared_ptr<ImagePreloadCache> takeCache(const QUrl &url);

private:
    QString m_path;
    std::shared_ptr<ImagePreloadCache> m_cache;
    bool m_isDecoding = false;
};

} // namespace mirvak
