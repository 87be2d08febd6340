#pragma once
// The image one window shows, with its loading and error state.
//
// The document does not know where images come from: each open is given a resolver (which image to
// open) and a loader (its decoded pixels), and runs as one coroutine on the main thread. A newer open
// or a clear always wins: after every await an open writes only while it is still the latest one
// (loadIdentifier) and its caller has not cancelled it.
//
// The loading indicator comes on at once or, for ordinary opens, after loadingIndicatorDelay, so a
// quick open never flashes it. The delay is a timer of the given Clock, so tests can drive it.
//
// Main thread only. Each property has a change signal that fires only when the value changes.
// The image is published as the loader gave it, a DecodedImage whose paint format (and the reduced
// level the window's view will paint) were made off the main thread: the document does no pixel
// work. An opened image has a device pixel ratio of 1, so its size in device-independent pixels is
// its size in pixels. A new image (or none) lets the document's hold on the previous one go.

#include "images/DecodedImage.h"
#include "images/ImageReference.h"
#include "images/ImageSource.h"
#include "images/PreferenceEnums.h"
#include "platform/CancellationToken.h"
#include "platform/Clock.h"

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QUrl>
#include <QUuid>

#include <QCoro/QCoroTask>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace mirvak {

class ImageDocument : public QObject
{
    Q_OBJECT
public:
    // How an open ended.
    struct OpenResult {
        enum class Kind {
            opened,     // decoded and shown
            failed,     // resolved but not decoded; the error overlay is set
            unchanged,  // the resolver found nothing; the document keeps what it showed
            superseded, // a newer open or a clear took over, or the open was cancelled
        };
        Kind kind = Kind::superseded;
        std::optional<ImageReference> reference; // opened and failed only

        static OpenResult opened(ImageReference reference) { return {Kind::opened, std::move(reference)}; }
        static OpenResult failed(ImageReference reference) { return {Kind::failed, std::move(reference)}; }
        static OpenResult unchanged() { return {Kind::unchanged, std::nullopt}; }
        static OpenResult superseded() { return {Kind::superseded, std::nullopt}; }

        friend bool operator==(const OpenResult &, const OpenResult &) = default;
    };

    // Which image to open; nothing leaves the document as it is. Awaited once, first.
    using Resolver = std::function<QCoro::Task<std::optional<ImageReference>>()>;
    // Called once the resolved reference is published and before the loader runs.
    using LoadWillBegin = std::function<void(const ImageReference &)>;
    // The decoded pixels: an image, nothing (cannot be decoded), a `cancelled` error (the load was
    // superseded) or another error whose message is shown.
    using Loader = std::function<QCoro::Task<ImageResult>(ImageReference, ImageDecodeMode)>;

    static constexpr std::chrono::milliseconds loadingIndicatorDelay{250};

    // Without a clock, the indicator delay runs on a SystemClock.
    explicit ImageDocument(std::shared_ptr<Clock> clock = {}, QObject *parent = nullptr);

    // Runs one open. `cancellation` is the cancellation of the caller's open task: once it is
    // cancelled the open changes nothing more, except that an open still the latest one clears the
    // loading flags, so that a cancelled open with no successor does not leave the window loading.
    QCoro::Task<OpenResult> open(bool showsLoadingIndicatorImmediately, ImageDecodeMode mode,
                                 Resolver resolver, LoadWillBegin loadWillBegin, Loader loader,
                                 CancellationToken cancellation = {});

    // Forgets the image and supersedes every running open. The error text is kept.
    void clear();

    // An open may end with a stand-in (DecodedImage::standIn) while its full image is still being
    // decoded; this puts the full image in its place, or, when that load failed or gave nothing,
    // ends the open as a failed one (no image, the error shown). Nothing changes, and false is
    // returned, when the document no longer shows `standIn` (a newer open or a clear took over)
    // or the load was cancelled.
    bool replaceStandIn(const DecodedImage &standIn, const ImageResult &full);

    // The full-size image; null without one.
    const QImage &image() const { return m_image.image(); }
    // The same image with its levels, as the image view paints it.
    const DecodedImage &decodedImage() const { return m_image; }
    const std::optional<ImageReference> &reference() const { return m_reference; }
    const QString &errorMessage() const { return m_errorMessage; }
    bool isLoading() const { return m_isLoading; }
    bool isResolvingImage() const { return m_isResolvingImage; }
    bool isShowingLoadingIndicator() const { return m_isShowingLoadingIndicator; }
    bool hasDecodeError() const { return m_hasDecodeError; }

    // The file URL of a file reference; nothing without a reference or for a camera item.
    std::optional<QUrl> url() const;
    // The camera item's name, the file's last path component, or the product name.
    QString displayName() const;

    // "The image format isn’t supported, or the file is damaged.", translated.
    static QString decodeFailureMessage();

signals:
    void imageChanged();
    void referenceChanged();
    void errorMessageChanged(const QString &message);
    void isLoadingChanged(bool loading);
    void isResolvingImageChanged(bool resolving);
    void isShowingLoadingIndicatorChanged(bool showing);
    void hasDecodeErrorChanged(bool hasError);

private:
    // True when an open of `identity` may no longer write. A cancelled open that is still the
    // latest ends its loading state first.
    bool isStale(const QUuid &identity, const CancellationToken &cancellation);
    void finishLoading(const QUuid &identity);
    void scheduleLoadingIndicator(const QUuid &identity);
    void cancelLoadingIndicator();

    void setImage(DecodedImage image);
    void setReference(std::optional<ImageReference> reference);
    void setErrorMessage(const QString &message);
    void setLoading(bool loading);
    void setResolvingImage(bool resolving);
    void setShowingLoadingIndicator(bool showing);
    void setHasDecodeError(bool hasError);

    std::shared_ptr<Clock> m_clock;
    DecodedImage m_image;
    std::optional<ImageReference> m_reference;
    QString m_errorMessage;
    bool m_isLoading = false;
    bool m_isResolvingImage = false;
    bool m_isShowingLoadingIndicator = false;
    bool m_hasDecodeError = false;
    std::unique_ptr<Clock::Timer> m_loadingIndicator; // the pending delayed indicator
    QUuid m_loadIdentifier = QUuid::createUuid();
};

} // namespace mirvak
