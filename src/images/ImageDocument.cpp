#include "images/ImageDocument.h"

#include "platform/Localization.h"
#include "platform/SystemClock.h"

namespace mirvak {

// The error text starts as the default message, so a first failure with that same text emits no
// errorMessageChanged.
ImageDocument::ImageDocument(std::shared_ptr<Clock> clock, QObject *parent)
    : QObject(parent), m_clock(clock ? std::move(clock) : std::make_shared<SystemClock>()),
      m_errorMessage(decodeFailureMessage())
{
}

QString ImageDocument::decodeFailureMessage()
{
    return localized("The image format isn’t supported, or the file is damaged.");
}

std::optional<QUrl> ImageDocument::url() const
{
    if (!m_reference || !m_reference->isFile())
        return std::nullopt;
    return m_reference->url();
}

QString ImageDocument::displayName() const
{
    if (!m_reference)
        return QStringLiteral("MIRVAK.qx");
    return m_reference->displayName();
}

QCoro::Task<ImageDocument::OpenResult> ImageDocument::open(bool showsLoadingIndicatorImmediately,
                                                           ImageDecodeMode mode, Resolver resolver,
                                                           LoadWillBegin loadWillBegin, Loader loader,
                                                           CancellationToken cancellation)
{
    // The document can be destroyed while the coroutine is suspended. After an await, this pointer
    // has to be tested before any member is touched.
    const QPointer<ImageDocument> self(this);
    const QUuid identity = QUuid::createUuid();
    m_loadIdentifier = identity;
    setLoading(true);
    setResolvingImage(true);
    if (showsLoadingIndicatorImmediately) {
        // A delayed timer from an earlier open may still be pending; it is of no use once the
        // indicator is on.
        cancelLoadingIndicator();
        setShowingLoadingIndicator(true);
    } else {
        // Hides an indicator left on by the open this one replaces, so the new open gets its own
        // full delay.
        setShowingLoadingIndicator(false);
        scheduleLoadingIndicator(identity);
    }

    const std::optional<ImageReference> resolved = co_await resolver();
    // The pointer is tested first because isStale reads members and may end the loading state.
    if (!self || isStale(identity, cancellation))
        co_return OpenResult::superseded();
    setResolvingImage(false);
    if (!resolved) {
        // Only the loading flags change here: the image, the reference and any decode error stay
        // as they were.
        finishLoading(identity);
        co_return OpenResult::unchanged();
    }

    // The previous image stays on screen while the new one loads.
    setReference(*resolved);
    setHasDecodeError(false);
    if (loadWillBegin)
        loadWillBegin(*resolved);

    const ImageResult loaded = co_await loader(*resolved, mode);
    if (!self)
        co_return OpenResult::superseded();
    // The cancelled result is handled before isStale because a loader can report it while this
    // open's own token is not cancelled; isStale would then return false and the open would end as
    // a failure.
    if (!loaded) {
        if (loaded.error().isCancelled()) {
            // The load was superseded. Normally a newer open already took over; when none did, the
            // loading state is ended here instead of being left on.
            if (m_loadIdentifier == identity)
                finishLoading(identity);
            co_return OpenResult::superseded();
        }
        if (isStale(identity, cancellation))
            co_return OpenResult::superseded();
        const QString message = loaded.error().message;
        // The text is set before the flag, so a slot reacting to hasDecodeErrorChanged finds the
        // message of this failure and not the previous one.
        setErrorMessage(message.isEmpty() ? decodeFailureMessage() : message);
        setHasDecodeError(true);
        setImage(DecodedImage());
        finishLoading(identity);
        co_return OpenResult::failed(*resolved);
    }
    if (isStale(identity, cancellation))
        co_return OpenResult::superseded();
    // A load can succeed and still carry no image, or a null one; there is no error text then, so
    // the default message is used.
    if (!loaded.value() || loaded.value()->isNull()) {
        setErrorMessage(decodeFailureMessage());
        setHasDecodeError(true);
        setImage(DecodedImage());
        finishLoading(identity);
        co_return OpenResult::failed(*resolved);
    }
    // Prepared with the decode: one image pixel per device-independent pixel.
    setImage(*loaded.value());
    setHasDecodeError(false);
    finishLoading(identity);
    co_return OpenResult::opened(*resolved);
}

void ImageDocument::clear()
{
    // No running open holds this new identifier, so each one finds itself stale when it resumes.
    m_loadIdentifier = QUuid::createUuid();
    cancelLoadingIndicator();
    setLoading(false);
    setResolvingImage(false);
    setShowingLoadingIndicator(false);
    setImage(DecodedImage());
    setReference(std::nullopt);
    setHasDecodeError(false);
}

bool ImageDocument::replaceStandIn(const DecodedImage &standIn, const ImageResult &full)
{
    if (!standIn.isStandIn() || !m_image.isSameAs(standIn))
        return false;
    if (!full && full.error().isCancelled())
        return false;
    if (full && full.value() && !full.value()->isNull() && !full.value()->isStandIn()) {
        setImage(*full.value());
        return true;
    }
    const QString message = full ? QString() : full.error().message;
    setErrorMessage(message.isEmpty() ? decodeFailureMessage() : message);
    setHasDecodeError(true);
    setImage(DecodedImage());
    return true;
}

bool ImageDocument::isStale(const QUuid &identity, const CancellationToken &cancellation)
{
    // A replaced open leaves the loading flags alone, since they now describe the newer open or
    // the clear.
    if (m_loadIdentifier != identity)
        return true;
    if (!isCancelled(cancellation))
        return false;
    // Cancelled, and no newer open or clear replaced it: nothing else will end this loading state.
    finishLoading(identity);
    return true;
}

void ImageDocument::finishLoading(const QUuid &identity)
{
    if (m_loadIdentifier != identity)
        return;
    // With the 250 ms delay, an open that ends after 200 ms drops the timer here and shows no
    // indicator; one that ends after 300 ms has it on already, and it is turned off below.
    cancelLoadingIndicator();
    setLoading(false);
    setResolvingImage(false);
    setShowingLoadingIndicator(false);
}

void ImageDocument::scheduleLoadingIndicator(const QUuid &identity)
{
    // The timer belongs to the document, so it never fires for a document that is gone; a newer
    // open or a clear replaces or drops it.
    m_loadingIndicator = m_clock->startTimer(loadingIndicatorDelay, [this, identity] {
        if (m_loadIdentifier == identity)
            setShowingLoadingIndicator(true);
    });
}

void ImageDocument::cancelLoadingIndicator()
{
    m_loadingIndicator.reset();
}

void ImageDocument::setImage(DecodedImage image)
{
    // Identity: a new decode of the same file is a new image.
    if (image.isSameAs(m_image))
        return;
    m_image = std::move(image);
    emit imageChanged();
}

void ImageDocument::setReference(std::optional<ImageReference> reference)
{
    // Equal camera references may still differ in name or path, which the title shows.
    const bool same = reference.has_value() == m_reference.has_value() &&
                      (!reference || (*reference == *m_reference &&
                                      reference->displayName() == m_reference->displayName() &&
                                      reference->pathText() == m_reference->pathText()));
    // Two missing references count as the same, so clearing an already empty document emits
    // nothing.
    if (same)
        return;
    m_reference = std::move(reference);
    emit referenceChanged();
}

void ImageDocument::setErrorMessage(const QString &message)
{
    if (message == m_errorMessage)
        return;
    m_errorMessage = message;
    emit errorMessageChanged(m_errorMessage);
}

void ImageDocument::setLoading(bool loading)
{
    if (loading == m_isLoading)
        return;
    m_isLoading = loading;
    emit isLoadingChanged(loading);
}

void ImageDocument::setResolvingImage(bool resolving)
{
    if (resolving == m_isResolvingImage)
        return;
    m_isResolvingImage = resolving;
    emit isResolvingImageChanged(resolving);
}

void ImageDocument::setShowingLoadingIndicator(bool showing)
{
    if (showing == m_isShowingLoadingIndicator)
        return;
    m_isShowingLoadingIndicator = showing;
    emit isShowingLoadingIndicatorChanged(showing);
}

void ImageDocument::setHasDecodeError(bool hasError)
{
    if (hasError == m_hasDecodeError)
        return;
    m_hasDecodeError = hasError;
    emit hasDecodeErrorChanged(hasError);
}

} // namespace mirvak
