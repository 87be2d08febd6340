#include "app/window/DecodeModePolicy.h"

#include "app/window/ImageOpening.h"
#include "app/window/ViewerWindowController.h"
#include "images/AppPreferences.h"
#include "images/ImageDocument.h"
#include "images/ImageNavigator.h"
#include "images/ImageSource.h"
#include "viewer/ImageViewportController.h"

namespace mirvak {

DecodeModePolicy::DecodeModePolicy(ViewerWindowController &controller)
    : QObject(&controller), m_controller(controller), m_preferenceMode(controller.preferredDecodeMode())
{
}

bool DecodeModePolicy::preferenceGives(ImageDecodeMode mode) const
{
    return m_controller.preferredDecodeMode() == mode;
}

void DecodeModePolicy::reset()
{
    m_displayedMode.reset();
    m_pendingMode.reset();
}

void DecodeModePolicy::imageDynamicRangeDidChange(ImageDynamicRange range)
{
    const ImageDecodeMode mode = decodeMode(range);
    if (mode == m_preferenceMode)
        return;
    m_preferenceMode = mode;
    m_pendingMode = mode;
    // A running open takes it up when it ends.
    if (!m_controller.imageDocument()->isLoading())
        applyPendingMode();
}

void DecodeModePolicy::schedulePendingMode()
{
    QMetaObject::invokeMethod(
        this, [this] { applyPendingMode(); }, Qt::QueuedConnection);
}

void DecodeModePolicy::applyPendingMode()
{
    ViewerWindowController &controller = m_controller;
    ImageDocument *document = controller.imageDocument();
    if (controller.isTornDown() || document->isLoading() || !m_pendingMode)
        return;
    const ImageDecodeMode mode = *m_pendingMode;
    m_pendingMode.reset();

    if (m_displayedMode == mode || !document->reference()) {
        // The shown image is in that mode already, or nothing is shown: only the source learns it.
        const bool preload = m_displayedMode == mode;
        QMetaObject::invokeMethod(
            this,
            [this, mode, preload] {
                if (m_controller.isTornDown() || !preferenceGives(mode))
                    return;
                m_controller.navigator()->source()->setDecodeMode(mode);
                if (preload)
                    m_controller.preloadAdjacentImagesIfNeeded();
            },
            Qt::QueuedConnection);
        return;
    }

    std::optional<ViewportSessionState> keptViewport;
    if (!document->image().isNull())
        keptViewport = controller.viewportController()->sessionState();
    OpenTaskSlot::Started task = controller.opening()->beginOpenTask();
    runRedecode(QPointer<DecodeModePolicy>(this), *document->reference(), mode, keptViewport,
                task.cancellation, std::move(task.completion));
}

QCoro::Task<>
DecodeModePolicy::runRedecode(QPointer<DecodeModePolicy> self, ImageReference reference, ImageDecodeMode mode,
                              std::optional<ViewportSessionState> keptViewport,
                              CancellationToken cancellation,
                              [[maybe_unused]] std::shared_ptr<OpenTaskSlot::Completion> completion)
{
    // A mode the preference no longer gives is skipped: a later change is pending or applied.
    if (isCancelled(cancellation) || !self || self->m_controller.isTornDown() || !self->preferenceGives(mode))
        co_return;
    const QPointer<ViewerWindowController> controller(&self->m_controller);
    controller->navigator()->source()->setDecodeMode(mode);

    ImageDocument::Resolver resolver = ImageOpening::resolverFor(reference);
    ImageDocument::Loader load = controller->opening()->loader(cancellation);
    // No load-will-begin hook: the zoom and the title stay while the image is decoded again.
    auto opening = controller->imageDocument()->open(
        false, mode, std::move(resolver), ImageDocument::LoadWillBegin(), std::move(load), cancellation);
    const ImageDocument::OpenResult result = co_await opening;
    if (isCancelled(cancellation) || !self || !controller || controller->isTornDown())
        co_return;
    if (result.kind == ImageDocument::OpenResult::Kind::opened) {
        self->m_displayedMode = mode;
        co_await ImageOpening::waitForPresentation(controller);
        if (isCancelled(cancellation) || !self || !controller || controller->isTornDown())
            co_return;
        if (keptViewport)
            controller->viewportController()->restore(*keptViewport);
    } else if (result.kind == ImageDocument::OpenResult::Kind::failed) {
        self->m_displayedMode = mode;
    } else {
        co_return;
    }
    controller->updateTitle(true);
    controller->preloadAdjacentImagesIfNeeded();
    if (self->m_pendingMode)
        self->schedulePendingMode();
}

} // namespace mirvak
