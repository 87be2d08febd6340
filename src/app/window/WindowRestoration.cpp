/*
 * Turns a window's state into a session record, and brings a window back from such a record or
 * from another live window. Both ways in set up the window synchronously, point the navigator at
 * the image and start an open task; the zoom follows only once the coroutine has seen the open
 * finish. Until then the pending record stands in for what the document cannot yet tell, so a
 * session saved in mid-restore loses neither photo nor zoom. Closing is final: later restores and
 * duplications return at once.
 */
#include "app/window/WindowRestoration.h"

#include "app/window/ImageOpening.h"
#include "app/window/NavigatorSlot.h"
#include "app/window/ViewerWindow.h"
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
    // The cleaning works on the text alone: "/photos/./a/../b.jpg" becomes "/photos/b.jpg",
    // whether or not the file exists.
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

SessionRect sessionRect(const QRect &rect)
{
    return SessionRect{double(rect.x()), double(rect.y()), double(rect.width()), double(rect.height())};
}

} // namespace

WindowRestoration::WindowRestoration(Parts parts, QObject *parent)
    : QObject(parent), m_parts(std::move(parts)), m_window(m_parts.window)
{
    // An open of a given image supersedes the record.
    connect(m_parts.opening, &ImageOpening::willOpenImage, this, &WindowRestoration::forgetPendingRecord);
}

void WindowRestoration::close()
{
    m_isClosed = true;
    forgetPendingRecord();
}

std::optional<SessionWindowState> WindowRestoration::sessionWindowState() const
{
    const ViewerWindow *window = m_window;
    if (!window)
        return std::nullopt;
    const ImageDocument *document = m_parts.document;
    const std::optional<ImageReference> &reference = document->reference();
    // A camera image has no record, so its window is left out of the session.
    if (reference && reference->isCamera())
        return std::nullopt;

    SessionWindowState state;
    // Qt's global geometry of the window's client area: what setGeometry() takes back.
    state.frame = sessionRect(m_frameBeforeFullScreen.value_or(window->geometry()));
    // Path and viewport fall back to the pending record separately. While a restored photo is
    // still loading, the path may come from the document and the zoom from the record.
    if (reference)
        state.imagePath = reference->filePath();
    else if (m_pendingRecord)
        state.imagePath = m_pendingRecord->imagePath;
    if (!document->isLoading() && !document->image().isNull())
        state.viewport = m_parts.viewport->sessionState();
    else if (m_pendingRecord)
        state.viewport = m_pendingRecord->viewport;
    state.isMiniaturized = window->isMinimized();
    state.stickyZoom = m_parts.opening->isStickyZoom();
    state.browseMode = m_parts.presentation->browseMode();
    return state;
}

void WindowRestoration::restore(const SessionWindowState &state)
{
    if (m_isClosed)
        return;
    m_parts.opening->setStickyZoom(state.stickyZoom.value_or(false));
    // The stored number is compared at 64 bits before the cast to int, so an oversized value
    // cannot wrap round into a valid mode. A missing or unknown mode gives the stage.
    const int64_t browseMode = state.browseMode.value_or(ViewerWindowPresentation::browseModeStage);
    m_parts.presentation->setBrowseMode(browseMode == ViewerWindowPresentation::browseModeGrid ||
                                                browseMode == ViewerWindowPresentation::browseModeList
                                            ? int(browseMode)
                                            : ViewerWindowPresentation::browseModeStage);
    // Kept before the open starts, and also when there is no path, so that sessionWindowState()
    // can hand back the record's viewport while no image is shown.
    m_pendingRecord = state;
    if (!state.imagePath)
        return;

    const ImageReference reference = ImageReference::file(standardizedPath(*state.imagePath));
    m_parts.navigators->current()->setCurrentImage(reference);
    OpenTaskSlot::Started task = m_parts.opening->beginOpenTask();
    // The coroutine takes its arguments by value because they must survive its suspension, after
    // this function has returned. The completion is not read there; it is held until the
    // coroutine's frame goes.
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
    ImageOpening::Resolver resolver = ImageOpening::resolverFor(reference);
    // No Open Recent entry, and the loading indicator at once.
    auto opening = self->m_parts.opening->performOpen(std::move(resolver), false, true, cancellation);
    const bool ended = co_await opening;
    // The window may have been destroyed during the wait, so the guard is tested again before any
    // member is touched.
    if (!self)
        co_return;
    if (ended) {
        // The remembered zoom belongs to the remembered image: a failed open (the photo is gone)
        // leaves the next image at the zoom the window's mode gives.
        if (viewport && !self->m_parts.document->image().isNull())
            self->m_parts.viewport->restore(*viewport);
        // From here the document speaks for the window, even if the open ended in a failure.
        self->m_pendingRecord.reset();
    } else if (!isCancelled(cancellation)) {
        // A cancelled restore keeps the record: the window still has it to remember.
        self->m_pendingRecord.reset();
    }
}

bool WindowRestoration::canDuplicate() const
{
    // A reference is not tested here, so duplicate() checks it separately before dereferencing it.
    const ImageDocument *document = m_parts.document;
    return !document->image().isNull() && !document->isLoading() &&
           m_parts.navigators->current()->source()->isAvailable();
}

void WindowRestoration::duplicate(const WindowRestoration &source)
{
    if (m_isClosed || &source == this)
        return;
    const Parts &from = source.m_parts;
    if (!source.canDuplicate() || !from.document->reference() || !source.m_window)
        return;
    // Read now, since the source window may zoom, move on or close while the copy is still
    // loading.
    const ViewportSessionState viewport = from.viewport->sessionState();
    // A camera window needs its own source over the same camera session.
    std::shared_ptr<ImageSource> cameraSource;
    // The camera source is obtained before anything in this window changes, so giving up here
    // leaves the window as it was.
    if (from.navigators->showsCamera()) {
        if (m_parts.makeCameraSourceLike)
            cameraSource = m_parts.makeCameraSourceLike(*from.navigators->current()->source());
        if (!cameraSource)
            return;
    }

    m_parts.opening->setStickyZoom(from.opening->isStickyZoom());
    if (m_window)
        m_window->setGeometry(source.frameBeforeFullScreen().value_or(source.m_window->geometry()));
    // Must precede the setCurrentImage() call below: installing replaces the navigator, and the
    // image has to be set on the new one.
    if (cameraSource)
        m_parts.navigators->install(std::move(cameraSource), true);

    const ImageReference reference = *from.document->reference();
    m_parts.navigators->current()->setCurrentImage(reference);
    OpenTaskSlot::Started task = m_parts.opening->beginOpenTask();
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
    ImageOpening::Resolver resolver = ImageOpening::resolverFor(reference);
    auto opening = self->m_parts.opening->performOpen(std::move(resolver), false, false, cancellation);
    const bool shown = co_await opening;
    // A cancelled open applies no zoom, as the window may by then be showing something else. There
    // is no pending record to clear on this path.
    if (!self || !shown || isCancelled(cancellation))
        co_return;
    self->m_parts.viewport->restore(viewport);
}

} // namespace mirvak
