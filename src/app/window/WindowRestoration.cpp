#include "app/window/WindowRestoration.h"

#include "app/window/ImageOpening.h"
#include "app/window/ViewerWindow.h"
#include "app/window/ViewerWindowController.h"
#include "images/ImageDocument.h"
#include "images/ImageNavigator.h"
#include "images/ImageSource.h"
#include "viewer/ImageViewportController.h"
#include "viewer/ViewerWindowPresentation.h"

#include <QDir>
#include <QFileInfo>

namespace mirvak {
namespace {

// "." and ".." removed, relative paths made absolute; symbolic links are kept as they are.
QString standardizedPath(const QString &path)
{
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

SessionRect sessionRect(const QRect &rect)
{
    return SessionRect{double(rect.x()), double(rect.y()), double(rect.width()), double(rect.height())};
}

} // namespace

WindowRestoration::WindowRestoration(ViewerWindowController &controller)
    : QObject(&controller), m_controller(controller)
{
}

std::optional<SessionWindowState> WindowRestoration::sessionWindowState() const
{
    const ViewerWindow *window = m_controller.window();
    if (!window)
        return std::nullopt;
    const ImageDocument *document = m_controller.imageDocument();
    const std::optional<ImageReference> &reference = document->reference();
    if (reference && reference->isCamera())
        return std::nullopt;

    SessionWindowState state;
    // Qt's global geometry of the window's client area: what setGeometry() takes back.
    state.frame = sessionRect(m_frameBeforeFullScreen.value_or(window->geometry()));
    if (reference)
        state.imagePath = reference->filePath();
    else if (m_pendingRecord)
        state.imagePath = m_pendingRecord->imagePath;
    if (!document->isLoading() && !document->image().isNull())
        state.viewport = m_controller.viewportController()->sessionState();
    else if (m_pendingRecord)
        state.viewport = m_pendingRecord->viewport;
    state.isMiniaturized = window->isMinimized();
    state.stickyZoom = m_controller.isStickyZoom();
    state.browseMode = m_controller.presentation()->browseMode();
    return state;
}

void WindowRestoration::restore(const SessionWindowState &state)
{
    ViewerWindowController &controller = m_controller;
    if (controller.isTornDown())
        return;
    controller.setStickyZoom(state.stickyZoom.value_or(false));
    const int64_t browseMode = state.browseMode.value_or(ViewerWindowPresentation::browseModeStage);
    controller.presentation()->setBrowseMode(browseMode == ViewerWindowPresentation::browseModeGrid ||
                                                     browseMode == ViewerWindowPresentation::browseModeList
                                                 ? int(browseMode)
                                                 : ViewerWindowPresentation::browseModeStage);
    m_pendingRecord = state;
    if (!state.imagePath)
        return;

    const ImageReference reference = ImageReference::file(standardizedPath(*state.imagePath));
    controller.navigator()->setCurrentImage(reference);
    OpenTaskSlot::Started task = controller.opening()->beginOpenTask();
    runRestore(QPointer<WindowRestoration>(this), reference, state.viewport, task.cancellation,
               std::move(task.completion));
}

QCoro::Task<>
WindowRestoration::runRestore(QPointer<WindowRestoration> self, ImageReference reference,
                              std::optional<ViewportSessionState> viewport, CancellationToken cancellation,
                              [[maybe_unused]] std::shared_ptr<OpenTaskSlot::Completion> completion)
{
    if (!self)
        co_return;
    ViewerWindowController::Resolver resolver = ImageOpening::resolverFor(reference);
    // No Open Recent entry, and the loading indicator at once.
    auto opening = self->m_controller.performOpen(std::move(resolver), false, true, cancellation);
    const bool ended = co_await opening;
    if (!self)
        co_return;
    if (ended) {
        // The remembered zoom belongs to the remembered image: a failed open (the photo is gone)
        // leaves the next image at the zoom the window's mode gives.
        if (viewport && !self->m_controller.imageDocument()->image().isNull())
            self->m_controller.viewportController()->restore(*viewport);
        self->m_pendingRecord.reset();
    } else if (!isCancelled(cancellation)) {
        // A cancelled restore keeps the record: the window still has it to remember.
        self->m_pendingRecord.reset();
    }
}

bool WindowRestoration::canDuplicate() const
{
    const ImageDocument *document = m_controller.imageDocument();
    return !document->image().isNull() && !document->isLoading() &&
           m_controller.navigator()->source()->isAvailable();
}

void WindowRestoration::duplicate(ViewerWindowController &source)
{
    ViewerWindowController &controller = m_controller;
    if (controller.isTornDown() || &source == &controller)
        return;
    if (!source.canDuplicate() || !source.imageDocument()->reference() || !source.window())
        return;
    const ViewportSessionState viewport = source.viewportController()->sessionState();
    // A camera window needs its own source over the same camera session.
    std::shared_ptr<ImageSource> cameraSource;
    if (source.showsCameraSource()) {
        if (controller.m_dependencies.makeCameraSourceLike)
            cameraSource = controller.m_dependencies.makeCameraSourceLike(*source.navigator()->source());
        if (!cameraSource)
            return;
    }

    controller.setStickyZoom(source.isStickyZoom());
    if (controller.window())
        controller.window()->setGeometry(
            source.frameBeforeFullScreen().value_or(source.window()->geometry()));
    if (cameraSource)
        controller.installCameraNavigator(std::move(cameraSource));

    const ImageReference reference = *source.imageDocument()->reference();
    controller.navigator()->setCurrentImage(reference);
    OpenTaskSlot::Started task = controller.opening()->beginOpenTask();
    runDuplicate(QPointer<WindowRestoration>(this), reference, viewport, task.cancellation,
                 std::move(task.completion));
}

QCoro::Task<>
WindowRestoration::runDuplicate(QPointer<WindowRestoration> self, ImageReference reference,
                                ViewportSessionState viewport, CancellationToken cancellation,
                                [[maybe_unused]] std::shared_ptr<OpenTaskSlot::Completion> completion)
{
    if (!self)
        co_return;
    ViewerWindowController::Resolver resolver = ImageOpening::resolverFor(reference);
    auto opening = self->m_controller.performOpen(std::move(resolver), false, false, cancellation);
    const bool shown = co_await opening;
    if (!self || !shown || isCancelled(cancellation))
        co_return;
    self->m_controller.viewportController()->restore(viewport);
}

} // namespace mirvak
