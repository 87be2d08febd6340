#pragma once
// The images of one camera session, as a window (or the camera picker) reads them.
//
// From creation to close() the source holds a client registration on its session, so the camera
// stays open; creating a source for a closed session opens it. It decodes through its own
// CameraImageCache, whose loader reads whole files through the session's read queue and decodes the
// bytes on the decode pool with the program's one decoder (RAW files through LibRaw from the
// buffer); a preload decodes at a lower priority than the image asked for. An image request's
// cancellation cancels its load for everyone waiting for it: the camera read stops after the chunk
// in flight and no decode starts. The catalogue is observed: each change while the session is ready
// drops the loads of changed or vanished images, and a change while it is not ready drops every
// load.
//
// Save a Copy holds a temporary client of its own for its whole run, so closing the window meanwhile
// keeps the camera open until the copy is written; the bytes are written unchanged, atomically,
// off the main thread, and get the camera's modification date (libgphoto2 reports no creation date,
// and Linux cannot set one).
//
// Main thread only; the decode and the copy's write alone run on the pools. A closed source still
// serves an image asked for while its session is ready for others. The loader and the promoter hold
// the session, not the source.

#include "camera/CameraImageCache.h"
#include "camera/CameraSession.h"
#include "images/EncodedImage.h"
#include "images/ImageSource.h"

#include <QImage>
#include <QMetaObject>
#include <QUuid>

#include <functional>
#include <memory>
#include <optional>

namespace mirvak {

class AppPreferences;

class CameraImageSource : public ImageSource
{
    Q_OBJECT
public:
    // Decodes the bytes of one camera file as decodeImage() does; called on the decode pool.
    using Decoder = std::function<std::optional<QImage>(const EncodedImage &encoded, ImageDecodeMode mode)>;

    // `preferences` must outlive the source (its preloading preference is read at every image
    // request).
    CameraImageSource(std::shared_ptr<CameraSession> session, AppPreferences *preferences,
                      QObject *parent = nullptr);
    // The same with another decoder than decodeImage() (the tests count and hold decodes with it).
    CameraImageSource(std::shared_ptr<CameraSession> session, AppPreferences *preferences, Decoder decode,
                      QObject *parent = nullptr);
    ~CameraImageSource() override;

    // A new source over the same session as `source` when that is a camera source; null otherwise.
    // What a window showing camera images uses to duplicate itself.
    static std::shared_ptr<ImageSource> makeLike(ImageSource &source, AppPreferences *preferences);

    const std::shared_ptr<CameraSession> &session() const { return m_session; }
    // The client registration; nothing after close().
    const std::optional<QUuid> &client() const { return m_client; }
    CameraImageCache &cache() const { return *m_cache; }

    bool isAvailable() const override;
    bool refreshesOnActivation() const override { return false; }
    QCoro::Task<QList<ImageEntry>> entries(ImageReference reference) override;
    QCoro::Task<ImageResult> image(ImageReference reference, ImageDecodeMode mode,
                                   CancellationToken cancellation) override;
    QCoro::Task<ImageSourceResult> saveCopy(ImageReference reference, QString destinationPath,
                                            CancellationToken cancellation) override;
    void preload(ImageReference current, QList<ImageEntry> adjacent, ImageDecodeMode mode) override;
    void setPreloadingEnabled(bool enabled) override;
    void setDecodeMode(ImageDecodeMode mode) override;
    void close() override;

private:
    void catalogueDidChange();

    const std::shared_ptr<CameraSession> m_session;
    AppPreferences *const m_preferences;
    const std::shared_ptr<CameraImageCache> m_cache;
    std::optional<QUuid> m_client;
    QMetaObject::Connection m_catalogueObserver;
};

} // namespace mirvak
