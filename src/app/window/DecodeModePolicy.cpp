/*
 * Decodes the shown image again when the dynamic range preference asks for another decode mode. A
 * change is kept as one pending mode and applied at once if the document is idle, or through a
 * queued call after the running open has ended. Applying it either just informs the current image
 * source or starts a coroutine registered as an open task. That coroutine tests for cancellation,
 * destruction and closing after each wait, before it touches the object again.
 */
#include "app/window/DecodeModePolicy.h"

#include "app/window/ImageOpening.h"
#include "app/window/NavigatorSlot.h"
#include "images/AppPreferences.h"
#include "images/ImageDocument.h"
#include "images/ImageNavigator.h"
#include "images/ImageSource.h"
#include "viewer/ImageViewportController.h"

namespace mirvak {

DecodeModePolicy::DecodeModePolicy(Parts parts, QObject *parent)
    : QObject(parent), m_parts(parts), m_preferenceMode(parts.opening->preferredDecodeMode())
{
    ImageOpening *opening = m_parts.opening;
    // Opens started elsewhere report their mode here, so m_displayedMode covers them too.
    connect(opening, &ImageOpening::imageReplacing, this, &DecodeModePolicy::setDisplayedMode);
    // A mode that became pending while an open ran applies once it has ended.
    connect(opening, &ImageOpening::unchanged, this, &DecodeModePolicy::openEnded);
    connect(opening, &ImageOpening::presented, this, &DecodeModePolicy::openEnded);
    connect(m_parts.preferences, &AppPreferences::imageDynamicRangeChanged, this,
            &DecodeModePolicy::imageDynamicRangeDidChange);
}

// Asks for the preference as it is now, so queued work can tell whether its mode is out of date.
bool DecodeModePolicy::preferenceGives(ImageDecodeMode mode) const
{
    return m_parts.opening->preferredDecodeMode() == mode;
}

// Stops further work without cancelling a running decode here: queued calls and the coroutine see
// the flag and return.
void DecodeModePolicy::close()
{
    m_isClosed = true;
    m_displayedMode.reset();
    m_pendingMode.reset();
}

void DecodeModePolicy::openEnded()
{
    if (m_pendingMode)
        schedulePendingMode();
}

void DecodeModePolicy::imageDynamicRangeDidChange(ImageDynamicRange range)
{
    if (m_isClosed)
        return;
    const ImageDecodeMode mode = decodeMode(range);
    // A range that maps to the same mode needs no new decode.
    if (mode == m_preferenceMode)
        return;
    // A newer change replaces a waiting one. If the shown mode is A and the preference goes to B
    // and back to A during an open, A is pending at the end and no decode follows.
    m_preferenceMode = mode;
    m_pendingMode = mode;
    // A running open takes it up when it ends.
    if (!m_parts.document->isLoading())
        applyPendingMode();
}

void DecodeModePolicy::schedulePendingMode()
{
    // Queued so that the code emitting the open's end signal returns first. With `this` as
    // context, the call is dropped if the object is destroyed.
    QMetaObject::invokeMethod(
        this, [this] { applyPendingMode(); }, Qt::QueuedConnection);
}

void DecodeModePolicy::applyPendingMode()
{
    ImageDocument *document = m_parts.document;
    // If another open has started meanwhile, the pending mode is kept and its end schedules this
    // again.
    if (m_isClosed || document->isLoading() || !m_pendingMode)
        return;
    const ImageDecodeMode mode = *m_pendingMode;
    // Cleared before the work starts, so a change made during the decode can become pending in its
    // turn.
    m_pendingMode.reset();

    // An empty m_displayedMode equals no mode, so `preload` below is false when no mode has been
    // recorded.
    if (m_displayedMode == mode || !document->reference()) {
        // The shown image is in that mode already, or nothing is shown: only the source learns it.
        const bool preload = m_displayedMode == mode;
        QMetaObject::invokeMethod(
            this,
            [this, mode, preload] {
                // The preference may have changed again before this queued call runs.
                if (m_isClosed || !preferenceGives(mode))
                    return;
                m_parts.navigators->current()->source()->setDecodeMode(mode);
                if (preload)
                    emit preloadWanted();
            },
            Qt::QueuedConnection);
        return;
    }

    // The zoom and position are read before the new decode replaces the image.
    std::optional<ViewportSessionState> keptViewport;
    if (!document->image().isNull())
        keptViewport = m_parts.viewport->sessionState();
    OpenTaskSlot::Started task = m_parts.opening->beginOpenTask();
    runRedecode(QPointer<DecodeModePolicy>(this), *document->reference(), mode, keptViewport,
                task.cancellation, std::move(task.completion));
}

// Parameters are taken by value because the coroutine outlives the call that starts it, and `self`
// is guarded because the object can be destroyed during a wait. `completion` is held just so that
// it lives until the coroutine ends.
QCoro::Task<>
DecodeModePolicy::runRedecode(QPointer<DecodeModePolicy> self, ImageReference reference, ImageDecodeMode mode,
                              std::optional<ViewportSessionState> keptViewport,
                              CancellationToken cancellation,
                              [[maybe_unused]] std::shared_ptr<OpenTaskSlot::Completion> completion)
{
    // A mode the preference no longer gives is skipped: a later change is pending or applied.
    if (isCancelled(cancellation) || !self || self->m_isClosed || !self->preferenceGives(mode))
        co_return;
    self->m_parts.navigators->current()->source()->setDecodeMode(mode);

    ImageDocument::Resolver resolver = ImageOpening::resolverFor(reference);
    ImageDocument::Loader load = self->m_parts.opening->loader(cancellation);
    // No load-will-begin hook: the zoom and the title stay while the image is decoded again.
    auto opening = self->m_parts.document->open(
        false, mode, std::move(resolver), ImageDocument::LoadWillBegin(), std::move(load), cancellation);
    const ImageDocument::OpenResult result = co_await opening;
    // Cancellation and `self` are tested before any member is used.
    if (isCancelled(cancellation) || !self || self->m_isClosed)
        co_return;
    if (result.kind == ImageDocument::OpenResult::Kind::opened) {
        self->m_displayedMode = mode;
        // The viewport is restored after the new image has been presented, not as soon as it is
        // decoded.
        auto presentation = self->m_parts.opening->waitForPresentation();
        co_await presentation;
        if (isCancelled(cancellation) || !self || self->m_isClosed)
            co_return;
        if (keptViewport)
            self->m_parts.viewport->restore(*keptViewport);
    } else if (result.kind == ImageDocument::OpenResult::Kind::failed) {
        // A failed decode records the mode too, so asking for the same mode again takes the short
        // path in applyPendingMode().
        self->m_displayedMode = mode;
    } else {
        co_return;
    }
    emit self->imageRedecoded();
    // A receiver of the signal may have closed or destroyed this object.
    if (!self || self->m_isClosed)
        co_return;
    emit self->preloadWanted();
    // Picks up a preference change that arrived while this decode was running.
    if (self->m_pendingMode)
        self->schedulePendingMode();
}

} // namespace mirvak
