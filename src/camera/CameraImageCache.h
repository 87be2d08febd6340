#pragma once
// The decode work of one camera image source, and so of one window: at most one load per image
// (a camera read and its decode), reused while it stays valid, the decoded neighbours of the shown
// image kept while preloading is on, and loads cancelled once nobody wants them.
//
// The cache does not know the camera: it is given a loader, which reads and decodes one image, and
// a promoter, which raises the priority of a read under way (the camera source supplies both).
//
// A load is valid for a request when it was made for an equal entry (same reference, name, path,
// modification date and size) and has not been cancelled. Every load that leaves the cache is
// cancelled; whoever still waits for it gets the loader's answer or the cancellation error. Every
// drop first checks that the cache still holds that same load, so the late answer of an old load
// never removes the newer load that replaced it.
//
// Main thread only: the operations, the load tasks and the loader. A load's task starts on the next
// turn of the event loop (a promotion before then is seen by the loader). Made with create() and held
// through shared pointers: a request in progress keeps the cache alive.

#include "images/ImageEntry.h"
#include "images/ImageSource.h"
#include "images/PreferenceEnums.h"
#include "platform/CancellationToken.h"

#include <QHash>
#include <QList>
#include <QUuid>

#include <QCoro/QCoroTask>

#include <functional>
#include <memory>
#include <optional>

namespace mirvak {

class CameraImageCache : public std::enable_shared_from_this<CameraImageCache>
{
public:
    // Reads and decodes one image on the main thread (the decode itself may leave it): the
    // reference, the mode, the load's identifier (the read request's identifier), whether it is a
    // preload at the moment the load starts, and the load's cancellation.
    using Loader =
        std::function<QCoro::Task<ImageResult>(ImageReference reference, ImageDecodeMode mode, QUuid loadID,
                                               bool isBackground, CancellationToken cancellation)>;
    // Asks that the read of the load `loadID` be served as a foreground read.
    using Promoter = std::function<void(QUuid loadID)>;

    static std::shared_ptr<CameraImageCache> create(Loader loader, Promoter promote);
    ~CameraImageCache();

    CameraImageCache(const CameraImageCache &) = delete;
    CameraImageCache &operator=(const CameraImageCache &) = delete;

    // The shown image: a foreground request for `entry`. A preload under way is taken over (and its
    // read promoted once). Fails as the loader failed, or with the cancellation error when
    // `cancellation` is cancelled (which cancels the load for everyone waiting for it). The finished
    // load stays only while the cache is enabled and only when it produced an image.
    QCoro::Task<ImageResult> image(ImageEntry entry, ImageDecodeMode mode,
                                   CancellationToken cancellation = {});

    // Keeps `adjacent` loaded around `current`: only while enabled and only for the image asked for
    // last. Drops every load that is neither the current image's nor an adjacent entry's, then
    // starts background loads for the adjacent entries that have no valid one.
    void preload(const ImageReference &current, const QList<ImageEntry> &adjacent, ImageDecodeMode mode);

    // Drops the loads whose entry is gone from `entries` or differs there.
    void reconcile(const QList<ImageEntry> &entries);

    // Cancels and drops every load; the current image and the mode stay.
    void cancelAll();

    // Off drops every background or finished load (an unfinished foreground load stays) and stops
    // preloading; on changes nothing else.
    void setEnabled(bool enabled);

    // The mode switch: the first mode, or a different one, drops every load.
    void switchMode(ImageDecodeMode mode);

    // For the source and the tests.
    bool isEnabled() const { return m_enabled; }
    std::optional<ImageDecodeMode> mode() const { return m_mode; }
    const std::optional<ImageReference> &current() const { return m_current; }
    int loadCount() const { return int(m_loads.size()); }
    bool hasLoad(const ImageReference &reference) const { return m_loads.contains(reference); }
    // Nothing when the cache holds no load of `reference`.
    std::optional<bool> isBackgroundLoad(const ImageReference &reference) const;
    std::optional<bool> isFinishedLoad(const ImageReference &reference) const;

private:
    struct Load;

    CameraImageCache(Loader loader, Promoter promote);

    std::shared_ptr<Load> load(const ImageEntry &entry, ImageDecodeMode mode, bool isBackground);
    void startLoad(const std::shared_ptr<Load> &load, ImageDecodeMode mode);
    void removeLoad(const ImageReference &reference, const std::shared_ptr<Load> &ifIdenticalTo = {});
    static QCoro::Task<> runLoad(std::weak_ptr<Load> weakLoad, Loader loader, ImageDecodeMode mode);

    const Loader m_loader;
    const Promoter m_promote;
    QHash<ImageReference, std::shared_ptr<Load>> m_loads;
    std::optional<ImageReference> m_current;
    std::optional<ImageDecodeMode> m_mode;
    bool m_enabled = true;
};

} // namespace mirvak
