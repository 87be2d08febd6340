/*
 * Runs one viewer window: it creates the document, the viewport controller, the navigator, the
 * presentation and the window, and turns commands and preference changes into coroutines that load
 * and show images. Opening, stepping, restoring and duplicating all meet in performOpen(); a
 * changed decode mode takes its own path, which keeps the zoom. Both load through loadImage(),
 * which holds one current decode. The coroutines keep a weak pointer to the controller and test it
 * after suspending, because the window can be torn down or a newer request can take over while
 * they wait.
 */
#include "app/ViewerWindowController.h"

#include "app/QtSaveCopyDialogs.h"
#include "app/SaveCopyFlow.h"
#include "app/ViewerWindow.h"
#include "app/ViewerWindowTitle.h"
#include "app/ZoomLevelDialog.h"
#include "images/AppPreferences.h"
#include "images/FileImageSource.h"
#include "images/ImageFileTypes.h"
#include "images/ImagePreloadCache.h"
#include "metadata/EquipmentBlueprints.h"
#include "platform/Localization.h"
#include "platform/TaskPools.h"
#include "viewer/AppPalette.h"
#include "viewer/ImageViewerView.h"
#include "viewer/ImageViewportController.h"
#include "viewer/ViewerWindowPresentation.h"
#include "viewer/ZoomableImageView.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLayout>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>

#include <cmath>
#include <coroutine>

namespace mirvak {
namespace {

// Resumes the awaiting coroutine on a later turn of the main event loop.
struct NextTurn {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> handle) const
    {
        // The handle is resumed from the event queue, not from here, so events already queued run
        // first. The receiver is the application object, so the coroutine resumes even if the
        // controller is gone and has to check that itself.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [handle] { handle.resume(); }, Qt::QueuedConnection);
    }
    void await_resume() const noexcept {}
};

// Wraps a known reference as a task, so that a plain open and a navigation step fit the same
// resolver type. The parameter is taken by value because the coroutine frame needs its own copy.
QCoro::Task<std::optional<ImageReference>> resolved(ImageReference reference)
{
    co_return reference;
}

QCoro::Task<std::optional<ImageReference>> resolveNavigation(QPointer<ImageNavigator> navigator,
                                                             ImageNavigationStep step, ImageReference from)
{
    // The navigator is held weakly since installNavigator() may replace it between the making of a
    // resolver and its run; without one there is no image to go to.
    if (!navigator)
        co_return std::nullopt;
    co_return co_await navigator->target(step, from);
}

// "." and ".." removed, relative paths made absolute; symbolic links are kept as they are.
QString standardizedPath(const QString &path)
{
    // A relative path is first resolved against the current directory, then "/p/a/../b.jpg"
    // becomes "/p/b.jpg". The file need not exist.
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

SessionRect sessionRect(const QRect &rect)
{
    return SessionRect{double(rect.x()), double(rect.y()), double(rect.width()), double(rect.height())};
}

} // namespace

// --- Construction -------------------------------------------------------------------------------

ViewerWindowController::ViewerWindowController(Dependencies dependencies, QObject *parent)
    : QObject(parent), m_dependencies(std::move(dependencies)),
      m_preferences(m_dependencies.preferences ? m_dependencies.preferences : &AppPreferences::shared()),
      m_equipmentCatalogue(m_dependencies.equipmentCatalogue ? m_dependencies.equipmentCatalogue
                                                             : EquipmentBlueprints::shared())
{
    // The order is fixed: the callbacks and subscriptions attach to the window, document and
    // viewport controller that build() creates.
    build();
    installCallbacks();
    subscribe();
    // The hide-title-bar setting is applied once now; its subscription only follows changes.
    setTitleBarHidden(m_preferences->hideTitleBar());
}

ViewerWindowController::~ViewerWindowController()
{
    // Runs while the document and the navigator still exist, because it clears the one and closes
    // the other.
    tearDown();
    // The window content refers to the document and the presentation: it goes first.
    m_window.reset();
}

void ViewerWindowController::build()
{
    m_imageDocument = new ImageDocument(m_dependencies.clock, this);
    m_viewportController = new ImageViewportController(this);
    installNavigator(makeFolderSource(), false);
    m_isStickyZoom = m_preferences->stickyZoom();
    // The value that imageDynamicRangeDidChange() compares with, so it has to match the preference
    // before the subscriptions are made.
    m_preferenceDecodeMode = preferredDecodeMode();
    m_presentation = new ViewerWindowPresentation(m_dependencies.clock, this);

    // The view keeps this callback, so it refers to the controller weakly. True means only that
    // the request was passed on; open() still ignores a URL that is not local.
    const QPointer<ViewerWindowController> self(this);
    m_contentView = new ImageViewerView(m_imageDocument, m_presentation, m_preferences, m_equipmentCatalogue,
                                        m_viewportController, [self](const QUrl &url) {
                                            if (!self || self->m_isTornDown)
                                                return false;
                                            self->open(url);
                                            return true;
                                        });

    m_window = std::make_unique<ViewerWindow>();
    m_window->setCentralWidget(m_contentView);
    m_window->setWindowTitle(ViewerWindowTitle::productName());
    QPalette palette = m_window->palette();
    palette.setColor(QPalette::Window, AppPalette::slate());
    m_window->setPalette(palette);
    m_window->setAutoFillBackground(true);
    m_window->resize(1200, 820);
    m_window->setMinimumSize(850, 600);
    // Gives the presentation the same starting title as the window, without animation, before the
    // first updateTitle().
    m_presentation->setTitle(m_window->windowTitle(), false);
}

void ViewerWindowController::installCallbacks()
{
    const QPointer<ViewerWindowController> self(this);
    // Hovering has to be stored because updateWindowButtonAlpha() cannot ask the window for it,
    // whereas it reads the active state from the window when it runs.
    m_window->windowButtonHoverChanged = [self](bool hovering) {
        if (!self)
            return;
        self->m_isHoveringWindowButtons = hovering;
        self->updateWindowButtonAlpha();
    };
    m_window->activeChanged = [self](bool) {
        if (self && !self->m_isTornDown)
            self->updateWindowButtonAlpha();
    };
    m_viewportController->zoomChanged = [self](std::optional<double> percent) {
        if (self)
            self->zoomPercentageDidChange(percent);
    };
    m_viewportController->zoomModeChanged = [self] {
        if (self)
            self->notifyZoomModeChanged();
    };
    // Only the sign counts: +1 and +3 both go one image forward, -2 goes one back, and zero does
    // nothing.
    m_viewportController->adjacentNavigationRequested = [self](int step) {
        if (self && step != 0)
            self->navigateAdjacent(step > 0);
    };
}

// The connections are collected so that tearDown() can cut them while the controller still exists;
// otherwise a preference change could still reach a window that has ended its work.
void ViewerWindowController::subscribe()
{
    // Qt signals fire only on change, and never with the current value on connection.
    m_subscriptions << connect(m_preferences, &AppPreferences::showRAWChanged, this,
                               &ViewerWindowController::showRAWDidChange);
    m_subscriptions << connect(m_preferences, &AppPreferences::stickyZoomChanged, this,
                               &ViewerWindowController::setStickyZoom);
    m_subscriptions << connect(m_imageDocument, &ImageDocument::isLoadingChanged, this,
                               [this] { notifyDocumentStateChanged(); });
    m_subscriptions << connect(m_imageDocument, &ImageDocument::isShowingLoadingIndicatorChanged, this,
                               [this](bool showing) {
                                   if (showing)
                                       updateTitle(true);
                               });
    m_subscriptions << connect(m_preferences, &AppPreferences::hideTitleBarChanged, this,
                               &ViewerWindowController::setTitleBarHidden);
    m_subscriptions << connect(m_preferences, &AppPreferences::preloadAdjacentImagesChanged, this,
                               [this](bool on) {
                                   // m_navigator is looked up when the signal fires, so the
                                   // setting reaches the source installed at that moment and not
                                   // the one present at subscription.
                                   m_navigator->source()->setPreloadingEnabled(on);
                                   if (on)
                                       preloadAdjacentImagesIfNeeded();
                               });
    m_subscriptions << connect(m_preferences, &AppPreferences::imageDynamicRangeChanged, this,
                               &ViewerWindowController::imageDynamicRangeDidChange);
}

// An injected factory wins over the file-based default. It has to return a source during
// construction, because installNavigator() ignores null and later code uses m_navigator without a
// test.
std::shared_ptr<ImageSource> ViewerWindowController::makeFolderSource()
{
    if (m_dependencies.makeFolderSource)
        return m_dependencies.makeFolderSource();
    return std::make_shared<FileImageSource>(m_preferences, ImagePreloadCache::create());
}

ViewerWindow *ViewerWindowController::window() const
{
    return m_window.get();
}

// Leaves the zoom of the shown image alone; the flag takes effect when performOpen() passes it to
// the viewport controller with the next image.
void ViewerWindowController::setStickyZoom(bool sticky)
{
    if (sticky == m_isStickyZoom)
        return;
    m_isStickyZoom = sticky;
    notifyZoomModeChanged();
}

void ViewerWindowController::setSavingCopy(bool saving)
{
    if (saving == m_isSavingCopy)
        return;
    m_isSavingCopy = saving;
    notifyDocumentStateChanged();
}

// --- Owner callbacks -----------------------------------------------------------------------------

void ViewerWindowController::notifyDocumentStateChanged()
{
    // A copy: the owner may replace its callbacks while one runs.
    if (const std::function<void()> callback = documentStateChanged; callback && !m_isTornDown)
        callback();
}

void ViewerWindowController::notifyZoomModeChanged()
{
    if (const std::function<void()> callback = zoomModeChanged; callback && !m_isTornDown)
        callback();
}

// --- Opening -------------------------------------------------------------------------------------

void ViewerWindowController::open(const QUrl &url)
{
    if (m_isTornDown || !url.isLocalFile())
        return;
    // A new id makes a folder search that is still running stale, even when this request names a
    // plain file.
    m_folderOpenID = QUuid::createUuid();
    // A local path needs a folder source. Replacing the camera source also cancels the running
    // open and decode.
    if (m_showsCameraSource)
        installFileNavigator(makeFolderSource());

    const QString path = standardizedPath(url.toLocalFile());
    if (!QFileInfo(path).isDir()) {
        // Also whatever cannot be looked at: its open then fails and says so.
        m_presentation->setBrowseMode(ViewerWindowPresentation::browseModeStage);
        open(ImageReference::file(path));
        return;
    }
    // The search goes on after this call returns. It carries the id of this request so that it can
    // tell afterwards whether a newer one came.
    searchFolder(QPointer<ViewerWindowController>(this), path, m_folderOpenID);
}

QCoro::Task<> ViewerWindowController::searchFolder(QPointer<ViewerWindowController> self, QString folder,
                                                   QUuid request)
{
    if (!self)
        co_return;
    // Read before the first suspension, so the search follows the setting as it was when the
    // folder was opened.
    const bool showRAW = self->m_preferences->showRAW();
    std::optional<QString> newest;
    if (self->m_dependencies.findNewestImage) {
        // A copy, so that the function outlives the controller while its search runs.
        const auto find = self->m_dependencies.findNewestImage;
        auto search = find(folder, showRAW);
        newest = co_await search;
    } else {
        auto search = runInBackground(
            TaskPools::io(), [folder, showRAW] { return FileImageSource::newestImage(folder, showRAW); });
        newest = co_await search;
    }
    // Only the latest open request of the window may act.
    if (!self || self->m_isTornDown || self->m_folderOpenID != request)
        co_return;
    if (!newest) {
        self->showNoPhotosSheet();
        co_return;
    }
    // The found file takes the same route as a file chosen directly: its path is standardized and
    // the window gets a new open id.
    self->open(QUrl::fromLocalFile(*newest));
    self->m_presentation->setBrowseMode(ViewerWindowPresentation::browseModeStage);
}

void ViewerWindowController::showNoPhotosSheet()
{
    if (!m_window)
        return;
    auto *alert = new QMessageBox(m_window.get());
    alert->setIcon(QMessageBox::Warning);
    alert->setText(localized("資料夾內沒有可讀取的相片"));
    alert->setInformativeText(localized("請選擇包含相片的資料夾（不包含子資料夾）。"));
    alert->setWindowModality(Qt::WindowModal);
    alert->setAttribute(Qt::WA_DeleteOnClose);
    // open() returns at once, so no nested event loop runs inside the coroutine that called this;
    // the box deletes itself when closed.
    alert->open();
}

void ViewerWindowController::open(const ImageReference &reference)
{
    if (m_isTornDown)
        return;
    // Another image replaces whatever was being restored, so sessionWindowState() must no longer
    // fall back on the saved path and viewport.
    m_pendingRestoredWindowState.reset();
    if (const std::function<void()> callback = willOpenImage)
        callback();
    m_navigator->setCurrentImage(reference);
    startOpenTask(resolverFor(reference));
}

ViewerWindowController::Resolver ViewerWindowController::resolverFor(ImageReference reference)
{
    return [reference] { return resolved(reference); };
}

void ViewerWindowController::startOpenTask(Resolver resolver)
{
    // Tested again because willOpenImage has run since open() made its own test, and the owner may
    // have torn the window down in it.
    if (m_isTornDown)
        return;
    OpenTaskSlot::Started task = beginOpenTask();
    // A QCoro task starts at once, so the steps up to the first suspension run inside this call,
    // and it goes on after the returned object is dropped. The completion moves into the coroutine
    // frame and lives until that ends.
    runOpenTask(QPointer<ViewerWindowController>(this), std::move(resolver), task.cancellation,
                std::move(task.completion));
}

// Stopping is only a request: loadImage() tests its token before and after decoding, and
// performOpen() tests the open's token when it resumes. Either may therefore still run for a while
// after this returns.
void ViewerWindowController::cancelOpenAndDecodeTasks()
{
    if (m_decodeTask)
        m_decodeTask->request_stop();
    m_openTask.cancel();
}

// Stops the decode of the previous image before taking the slot. The returned token and completion
// belong to the new task alone.
OpenTaskSlot::Started ViewerWindowController::beginOpenTask()
{
    if (m_decodeTask)
        m_decodeTask->request_stop();
    return m_openTask.begin();
}

QCoro::Task<> ViewerWindowController::runOpenTask(QPointer<ViewerWindowController> self, Resolver resolver,
                                                  CancellationToken cancellation,
                                                  [[maybe_unused]] TaskCompletion completion)
{
    if (!self)
        co_return;
    // The flags say that this open may enter the recent documents and that the loading indicator
    // need not appear at once.
    auto opening = self->performOpen(std::move(resolver), true, false, cancellation);
    co_await opening;
}

// Answers true once a new image, or its failure, has been put in place. False means that nothing
// changed, a newer open took over, or the open was cancelled or the window torn down before the
// result arrived.
QCoro::Task<bool> ViewerWindowController::performOpen(Resolver resolver, bool addsToRecentDocuments,
                                                      bool showsLoadingIndicatorImmediately,
                                                      CancellationToken cancellation)
{
    const QPointer<ViewerWindowController> self(this);
    if (m_isTornDown)
        co_return false;
    // Fixed before the first suspension. A preference change during the load goes to
    // m_pendingImageDecodeMode and is taken up at the end.
    const ImageDecodeMode mode = preferredDecodeMode();
    // The zoom of the image shown now, for sticky zoom.
    m_viewportController->captureImageChangeState();

    ImageDocument::LoadWillBegin hook = [self](const ImageReference &) {
        if (self)
            self->imageLoadWillBegin();
    };
    ImageDocument::Loader load = loader(cancellation);
    auto opening = m_imageDocument->open(showsLoadingIndicatorImmediately, mode, std::move(resolver),
                                         std::move(hook), std::move(load), cancellation);
    const ImageDocument::OpenResult result = co_await opening;
    // The controller may have been destroyed during the wait, so the weak pointer is tested before
    // any member is touched. A cancelled open drops its result even if the load finished.
    if (!self || self->m_isTornDown || isCancelled(cancellation))
        co_return false;

    switch (result.kind) {
    case ImageDocument::OpenResult::Kind::opened:
    case ImageDocument::OpenResult::Kind::failed: {
        const bool opened = result.kind == ImageDocument::OpenResult::Kind::opened;
        // Recorded for a failed decode too, so that applyPendingDecodeMode() does not decode the
        // same file again for a mode already tried.
        m_displayedImageDecodeMode = mode;
        // For a navigation step the target is known only now, so the navigator is moved to the
        // image that was really reached.
        m_navigator->select(*result.reference);
        // Has to come before imageDidChange(), which may report the new zoom through zoomChanged;
        // a reset after it would wipe that value.
        m_zoomPercentage.reset();
        // Stays empty for a failed open or a null image, so the viewport controller is not given
        // the size of a picture that is not there.
        std::optional<QSizeF> size;
        if (opened && !m_imageDocument->image().isNull())
            size = QSizeF(m_imageDocument->image().size());
        m_viewportController->imageDidChange(size, m_isStickyZoom);
        updateTitle(true);
        // The owner hears of a failure as well, but gets true only for an image that opened and
        // whose open may be recorded.
        if (const std::function<void(bool)> callback = didOpenImage)
            callback(opened && addsToRecentDocuments);
        break;
    }
    // This branch returns before the common ending, so it schedules a pending decode mode itself.
    // A superseded open leaves that to the one that replaced it.
    case ImageDocument::OpenResult::Kind::unchanged:
        if (m_pendingImageDecodeMode)
            schedulePendingDecodeMode();
        co_return false;
    case ImageDocument::OpenResult::Kind::superseded:
        co_return false;
    }

    // Preloading waits until the image has been drawn, so that work on the neighbours does not
    // compete with the picture the user is waiting for.
    co_await waitForPresentation(self);
    // The image was already put in place, so the answer stays true although nothing further is
    // done.
    if (!self || self->m_isTornDown)
        co_return true;
    preloadAdjacentImagesIfNeeded();
    if (m_pendingImageDecodeMode)
        schedulePendingDecodeMode();
    co_return true;
}

// Binds the token of one open to the loader, since the document calls it with just a reference and
// a mode.
ImageDocument::Loader ViewerWindowController::loader(CancellationToken cancellation)
{
    const QPointer<ViewerWindowController> self(this);
    return [self, cancellation](ImageReference reference, ImageDecodeMode mode) {
        return loadImage(self, std::move(reference), mode, cancellation);
    };
}

QCoro::Task<ImageResult> ViewerWindowController::loadImage(QPointer<ViewerWindowController> self,
                                                           ImageReference reference, ImageDecodeMode mode,
                                                           CancellationToken openCancellation)
{
    if (!self || self->m_isTornDown)
        co_return fail(ImageSourceError::cancelled());
    // One decode is current at a time: the previous one is asked to stop, then a new source takes
    // its place.
    if (self->m_decodeTask)
        self->m_decodeTask->request_stop();
    self->m_decodeTask.emplace();
    // The copy shares its stop state with the member. This coroutine therefore keeps watching its
    // own decode after a newer load replaces m_decodeTask or tearDown() resets it.
    CancellationSource decode = *self->m_decodeTask;
    // Holding the source by shared pointer keeps it alive through the wait, even if
    // installNavigator() swaps the navigator meanwhile.
    const std::shared_ptr<ImageSource> source = self->m_navigator->source();
    // Cancelling the open that waits for this decode cancels the decode too.
    const std::stop_callback passOn(openCancellation, [decode]() mutable { decode.request_stop(); });

    // If the open was cancelled before the stop callback was made, the callback has run in its
    // constructor, and this test catches it before any decoding starts.
    if (decode.stop_requested())
        co_return fail(ImageSourceError::cancelled());
    ImageResult result = co_await source->image(reference, mode);
    // A decode that finished despite the stop request still counts as cancelled, so the document
    // does not receive its picture.
    if (decode.stop_requested())
        co_return fail(ImageSourceError::cancelled());
    co_return result;
}

// Static and given a weak pointer, because the window may go away during either wait. It returns
// normally in that case, and callers have to test the controller again.
QCoro::Task<> ViewerWindowController::waitForPresentation(QPointer<ViewerWindowController> self)
{
    NextTurn first;
    co_await first;
    if (self && self->m_window) {
        // The content takes the new image and any zoom kept for it, lays out and draws.
        self->m_contentView->refresh();
        // Activating the layout first gives the view its final size before painting. repaint()
        // then draws at once, where update() would only queue the drawing.
        if (QLayout *layout = self->m_window->layout())
            layout->activate();
        if (self->m_window->isVisible())
            self->m_window->repaint();
    }
    // A second turn lets events queued by the refresh and the repaint arrive before a caller
    // restores a viewport or starts preloading.
    NextTurn second;
    co_await second;
}

void ViewerWindowController::imageLoadWillBegin()
{
    if (m_isTornDown)
        return;
    // Drops the old percentage so that the title does not show the previous image's zoom beside
    // the next image. A redecode passes no hook and keeps it.
    m_zoomPercentage.reset();
    updateTitle(true);
    notifyDocumentStateChanged();
}

void ViewerWindowController::zoomPercentageDidChange(std::optional<double> percent)
{
    m_zoomPercentage = percent;
    updateTitle(true);
}

// A step is counted from the current image, so without a reference there is nothing to start from.
bool ViewerWindowController::canNavigate() const
{
    return m_imageDocument->reference().has_value() && m_navigator->source()->isAvailable();
}

void ViewerWindowController::preloadAdjacentImagesIfNeeded()
{
    if (m_isTornDown || !m_preferences->preloadAdjacentImages() || m_isImagePreloadingSuspended)
        return;
    const std::optional<ImageReference> &reference = m_imageDocument->reference();
    // A running load goes first; performOpen() calls this again once its image has been drawn.
    if (!reference || m_imageDocument->isLoading())
        return;
    m_navigator->source()->preload(*reference, m_navigator->adjacentEntries(reference),
                                   preferredDecodeMode());
}

// A new listing can change the position and count in the title, the neighbours worth preloading
// and what the owner's commands allow, so each of them is brought up to date.
void ViewerWindowController::listingDidChange()
{
    if (m_isTornDown)
        return;
    m_presentation->setEntries(m_navigator->entries());
    updateTitle(false);
    preloadAdjacentImagesIfNeeded();
    notifyDocumentStateChanged();
}

void ViewerWindowController::installFileNavigator(std::shared_ptr<ImageSource> source)
{
    installNavigator(std::move(source), false);
}

void ViewerWindowController::installCameraNavigator(std::shared_ptr<ImageSource> source)
{
    installNavigator(std::move(source), true);
}

void ViewerWindowController::installNavigator(std::shared_ptr<ImageSource> source, bool camera)
{
    if (m_isTornDown || !source)
        return;
    // Running tasks may be waiting for the old source, so they are asked to stop before its
    // navigator is closed.
    cancelOpenAndDecodeTasks();
    if (m_navigator) {
        m_navigator->close();
        // Deferred deletion keeps the old navigator valid for calls of its own that may still be
        // on the stack.
        m_navigator->deleteLater();
    }
    m_navigator = new ImageNavigator(std::move(source), m_preferences, m_dependencies.random, this);
    m_showsCameraSource = camera;
    const QPointer<ViewerWindowController> self(this);
    m_navigator->listingChanged = [self] {
        if (self)
            self->listingDidChange();
    };
}

void ViewerWindowController::setTitleBarHidden(bool hidden)
{
    if (!m_window)
        return;
    m_isTitleBarHidden = hidden;
    // The window keeps its native title bar either way; only the button dimming follows.
    m_window->updateWindowButtonTracking();
    updateWindowButtonAlpha();
}

void ViewerWindowController::showRAWDidChange(bool showRAW)
{
    QMetaObject::invokeMethod(
        this,
        [this, showRAW] {
            // Turning RAW files on hides nothing, so the shown image can stay. The test runs in
            // the queued call because the window may be torn down before it.
            if (m_isTornDown || showRAW)
                return;
            const std::optional<ImageReference> &reference = m_imageDocument->reference();
            if (!reference || !isRawImageFile(reference->displayName()))
                return;
            // The shown RAW file is hidden now: show the first visible image instead, if any.
            const QList<ImageEntry> visible = m_navigator->entries();
            if (visible.isEmpty()) {
                // The tasks are stopped before the document is cleared, so that a late result does
                // not fill it again.
                cancelOpenAndDecodeTasks();
                m_imageDocument->clear();
                // The title must not keep naming the image that went away.
                updateTitle(false);
                return;
            }
            const ImageReference first = visible.first().image;
            if (!first.isFile())
                return;
            // open() switches to the stage mode, so the current mode, for instance the grid, is
            // saved and put back afterwards.
            const int browseMode = m_presentation->browseMode();
            open(first.url());
            m_presentation->setBrowseMode(browseMode);
        },
        Qt::QueuedConnection);
}

// --- Navigation ----------------------------------------------------------------------------------

ViewerWindowController::Resolver ViewerWindowController::navigationResolver(ImageNavigationCommand command,
                                                                            ImageReference from) const
{
    // The navigator is held weakly because it can be replaced before the resolver runs. The
    // preferences are a plain pointer and have to outlive the resolver.
    const QPointer<ImageNavigator> navigator(m_navigator);
    AppPreferences *preferences = m_preferences;
    // The jump distance is read when the open runs the resolver.
    return [navigator, preferences, command, from] {
        return resolveNavigation(navigator, navigationStep(command, preferences->navigationJumpDistance()),
                                 from);
    };
}

void ViewerWindowController::navigate(ImageNavigationCommand command)
{
    if (m_isTornDown)
        return;
    // The folder is still being listed for an earlier open.
    if (m_imageDocument->isLoading() && m_imageDocument->isResolvingImage())
        return;
    // A load that is past resolving does not block navigation, so quick repeated commands replace
    // one another instead of waiting for each decode.
    if (!canNavigate())
        return;
    startOpenTask(navigationResolver(command, *m_imageDocument->reference()));
}

// The awaitable form of navigate(): it runs performOpen() within the caller's own task instead of
// taking m_openTask, and passes its answer back.
QCoro::Task<bool> ViewerWindowController::performNavigation(ImageNavigationCommand command)
{
    if (m_isTornDown || !canNavigate())
        co_return false;
    Resolver resolver = navigationResolver(command, *m_imageDocument->reference());
    auto opening = performOpen(std::move(resolver), true, false);
    co_return co_await opening;
}

void ViewerWindowController::navigateAdjacent(bool forward)
{
    if (m_isTornDown || m_imageDocument->isResolvingImage() || !canNavigate())
        return;
    startOpenTask(
        navigationResolver(forward ? ImageNavigationCommand::next : ImageNavigationCommand::previous,
                           *m_imageDocument->reference()));
}

// --- Zoom ----------------------------------------------------------------------------------------

void ViewerWindowController::zoomIn()
{
    ZoomableImageView *view = m_viewportController->viewport();
    if (!view)
        return;
    // A step of 25 gives the factor 1.25, so a magnification of 1.0 becomes 1.25 and then 1.5625:
    // the steps are equal in proportion, not in percentage points.
    const double factor = m_preferences->zoomStepPercent() / 100.0 + 1.0;
    view->setMagnification(view->magnification() * factor);
}

void ViewerWindowController::zoomOut()
{
    ZoomableImageView *view = m_viewportController->viewport();
    if (!view)
        return;
    // Dividing by 1.25 is the same as multiplying by 0.8, not 0.75. That makes it the reverse of
    // zoomIn(), so 1.25 goes back to 1.0.
    const double factor = m_preferences->zoomStepPercent() / 100.0 + 1.0;
    view->setMagnification(view->magnification() / factor);
}

// Answers in percent, so "50" gives 50 and the caller divides by 100. Empty text, zero, negative
// numbers and text that is not a number give nothing.
std::optional<double> ViewerWindowController::parseZoomLevel(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    // The C locale expects a point as decimal mark whatever the system uses: "150.5" is read as
    // 150.5. With group separators rejected, "1,000" is refused and not taken as 1000.
    QLocale c = QLocale::c();
    c.setNumberOptions(QLocale::RejectGroupSeparator);
    bool ok = false;
    const double value = c.toDouble(trimmed, &ok);
    // "inf" and "nan" read as numbers; neither is a zoom level.
    if (!ok || !std::isfinite(value) || value <= 0)
        return std::nullopt;
    return value;
}

ZoomLevelDialog *ViewerWindowController::zoomLevelSheet() const
{
    return m_zoomLevelSheet;
}

void ViewerWindowController::showZoomLevelSheet()
{
    // A second sheet is not stacked on an open one, and without a finished image there is no zoom
    // to edit.
    if (!m_window || m_window->attachedSheet() || m_imageDocument->image().isNull() ||
        m_imageDocument->isLoading())
        return;
    const double percent = m_viewportController->sessionState().magnification * 100;
    auto *sheet = new ZoomLevelDialog(percent, &ViewerWindowController::parseZoomLevel, m_window.get());
    sheet->setWindowModality(Qt::WindowModal);
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    m_zoomLevelSheet = sheet;
    // The dialog's deletion on close is deferred, so its value can still be read here. The
    // viewport is looked up now because it may have gone while the sheet was open.
    connect(sheet, &QDialog::finished, this, [this, sheet](int result) {
        if (result != QDialog::Accepted)
            return;
        const std::optional<double> value = sheet->value();
        ZoomableImageView *view = m_viewportController->viewport();
        if (value && view)
            view->setMagnification(*value / 100);
    });
    sheet->open();
    sheet->field()->setFocus();
    // With the old number selected, typing replaces it instead of adding digits to it.
    sheet->field()->selectAll();
}

void ViewerWindowController::saveCopy()
{
    // Created on first use and kept with the dependencies, so later copies use the same dialogs
    // unless others were injected.
    if (!m_dependencies.saveCopyDialogs)
        m_dependencies.saveCopyDialogs = std::make_shared<QtSaveCopyDialogs>();
    SaveCopyFlow::start(*this, m_dependencies.saveCopyDialogs);
}

// --- Decode mode ---------------------------------------------------------------------------------

ImageDecodeMode ViewerWindowController::preferredDecodeMode() const
{
    return decodeMode(m_preferences->imageDynamicRange());
}

bool ViewerWindowController::preferenceGives(ImageDecodeMode mode) const
{
    return preferredDecodeMode() == mode;
}

void ViewerWindowController::imageDynamicRangeDidChange(ImageDynamicRange range)
{
    const ImageDecodeMode mode = decodeMode(range);
    // The modes are compared, not the ranges, so a new range that maps to the mode already
    // preferred causes no decode.
    if (mode == m_preferenceDecodeMode)
        return;
    m_preferenceDecodeMode = mode;
    m_pendingImageDecodeMode = mode;
    // A running open takes it up when it ends.
    if (!m_imageDocument->isLoading())
        applyPendingDecodeMode();
}

// Queued so that the open that asks for this can finish before another decode begins;
// applyPendingDecodeMode() then tests the state afresh.
void ViewerWindowController::schedulePendingDecodeMode()
{
    QMetaObject::invokeMethod(
        this, [this] { applyPendingDecodeMode(); }, Qt::QueuedConnection);
}

void ViewerWindowController::applyPendingDecodeMode()
{
    if (m_isTornDown || m_imageDocument->isLoading() || !m_pendingImageDecodeMode)
        return;
    const ImageDecodeMode mode = *m_pendingImageDecodeMode;
    // Taken out before acting, so a second queued call finds nothing pending and returns.
    m_pendingImageDecodeMode.reset();

    // Happens when the preference goes from A to B and back to A while an image opens in A: the
    // pending mode ends as A and matches the shown one.
    if (m_displayedImageDecodeMode == mode) {
        // The shown image is in that mode already: only the source learns it.
        QMetaObject::invokeMethod(
            this,
            [this, mode] {
                // The preference may have changed again in the turn between; that change brings
                // its own mode, so this one is dropped.
                if (m_isTornDown || !preferenceGives(mode))
                    return;
                m_navigator->source()->setDecodeMode(mode);
                preloadAdjacentImagesIfNeeded();
            },
            Qt::QueuedConnection);
        return;
    }
    // With no image there is nothing to decode again, so the source just gets the mode for
    // whatever is opened next.
    if (!m_imageDocument->reference()) {
        QMetaObject::invokeMethod(
            this,
            [this, mode] {
                if (!m_isTornDown && preferenceGives(mode))
                    m_navigator->source()->setDecodeMode(mode);
            },
            Qt::QueuedConnection);
        return;
    }

    // Taken before the redecode starts, so that the same view can be put back over the new
    // picture. Without an image there is nothing to keep.
    std::optional<ViewportSessionState> keptViewport;
    if (!m_imageDocument->image().isNull())
        keptViewport = m_viewportController->sessionState();
    OpenTaskSlot::Started task = beginOpenTask();
    runRedecodeTask(QPointer<ViewerWindowController>(this), *m_imageDocument->reference(), mode, keptViewport,
                    task.cancellation, std::move(task.completion));
}

QCoro::Task<> ViewerWindowController::runRedecodeTask(QPointer<ViewerWindowController> self,
                                                      ImageReference reference, ImageDecodeMode mode,
                                                      std::optional<ViewportSessionState> keptViewport,
                                                      CancellationToken cancellation,
                                                      [[maybe_unused]] TaskCompletion completion)
{
    // A mode the preference no longer gives is skipped: a later change is pending or applied.
    if (isCancelled(cancellation) || !self || self->m_isTornDown || !self->preferenceGives(mode))
        co_return;
    // Switched before the load starts, so that the source is already in the new mode when the
    // image is asked for again.
    self->m_navigator->source()->setDecodeMode(mode);

    Resolver resolver = resolverFor(reference);
    ImageDocument::Loader load = self->loader(cancellation);
    // No load-will-begin hook: the zoom and the title stay while the image is decoded again.
    auto opening = self->m_imageDocument->open(false, mode, std::move(resolver),
                                               ImageDocument::LoadWillBegin(), std::move(load), cancellation);
    const ImageDocument::OpenResult result = co_await opening;
    if (isCancelled(cancellation) || !self || self->m_isTornDown)
        co_return;
    if (result.kind == ImageDocument::OpenResult::Kind::opened) {
        self->m_displayedImageDecodeMode = mode;
        // The kept viewport is put back only after the new picture has been laid out and drawn,
        // since those steps could still change the zoom.
        co_await waitForPresentation(self);
        if (isCancelled(cancellation) || !self || self->m_isTornDown)
            co_return;
        if (keptViewport)
            self->m_viewportController->restore(*keptViewport);
    } else if (result.kind == ImageDocument::OpenResult::Kind::failed) {
        // A failure counts as shown in this mode too, so the same mode is not tried again for this
        // image.
        self->m_displayedImageDecodeMode = mode;
    } else {
        // Unchanged or superseded: the picture on screen was not replaced, so its recorded mode
        // and the title stay.
        co_return;
    }
    self->updateTitle(true);
    self->preloadAdjacentImagesIfNeeded();
    if (self->m_pendingImageDecodeMode)
        self->schedulePendingDecodeMode();
}

// Ends the controller's work but leaves the window itself to the destructor. A repeated call does
// nothing, so an owner may call this before destroying the controller.
void ViewerWindowController::tearDown()
{
    if (m_isTornDown)
        return;
    // Set before the other steps, since clearing and closing may call back into the controller and
    // the handlers that test the flag then do nothing.
    m_isTornDown = true;
    for (const QMetaObject::Connection &subscription : std::as_const(m_subscriptions))
        disconnect(subscription);
    m_subscriptions.clear();
    // Stopped before the document is cleared, so that no load is left wanted when its image goes.
    cancelOpenAndDecodeTasks();
    m_pendingRestoredWindowState.reset();
    m_displayedImageDecodeMode.reset();
    m_pendingImageDecodeMode.reset();
    m_imageDocument->clear();
    m_decodeTask.reset();
    m_navigator->close();
}

// --- Title ---------------------------------------------------------------------------------------

void ViewerWindowController::updateTitle(bool animated)
{
    // Collects the state of the document, the zoom and the listing in one record.
    // ViewerWindowTitle::compose() decides from it, and an empty answer leaves the present title
    // as it is.
    ViewerWindowTitle::Facts facts;
    facts.isLoading = m_imageDocument->isLoading();
    facts.isShowingLoadingIndicator = m_imageDocument->isShowingLoadingIndicator();
    facts.isResolvingImage = m_imageDocument->isResolvingImage();
    facts.hasDecodeError = m_imageDocument->hasDecodeError();
    facts.zoomPercentage = m_zoomPercentage;
    facts.displayName = m_imageDocument->displayName();
    if (const std::optional<ImageReference> &reference = m_imageDocument->reference()) {
        facts.hasReference = true;
        facts.position = m_navigator->index(*reference);
        facts.listingCount = m_navigator->entries().size();
    }
    if (const std::optional<QString> title = ViewerWindowTitle::compose(facts))
        applyTitle(*title, animated);
}

// The presentation is the receiver of the queued call, so the call is dropped if the presentation
// is destroyed before its turn. The window may already be gone and is tested.
void ViewerWindowController::applyTitle(const QString &title, bool animated)
{
    if (m_window)
        m_window->setWindowTitle(title);
    // Observers of the presentation see the title one turn after the window did.
    QMetaObject::invokeMethod(
        m_presentation,
        [presentation = m_presentation, title, animated] { presentation->setTitle(title, animated); },
        Qt::QueuedConnection);
}

void ViewerWindowController::updateWindowButtonAlpha()
{
    if (!m_window)
        return;
    // All three conditions are needed for 0.5: hidden bar, active window, pointer elsewhere.
    // Moving the pointer onto the buttons or leaving the window brings back 1.0.
    const bool dimmed = m_isTitleBarHidden && m_window->isActiveWindow() && !m_isHoveringWindowButtons;
    m_window->setWindowButtonAlpha(dimmed ? 0.5 : 1.0);
}

// --- Session state and duplication ---------------------------------------------------------------

std::optional<SessionWindowState> ViewerWindowController::sessionWindowState() const
{
    if (!m_window)
        return std::nullopt;
    const std::optional<ImageReference> &reference = m_imageDocument->reference();
    // A camera image has no file path to record, so its window gives no state at all.
    if (reference && reference->isCamera())
        return std::nullopt;

    SessionWindowState state;
    // Qt's global geometry of the window's client area: what setGeometry() takes back.
    state.frame = sessionRect(m_frameBeforeFullScreen.value_or(m_window->geometry()));
    // Until an image is set, the record being restored supplies the path, so a session saved in
    // the middle of a restore does not lose it.
    if (reference)
        state.imagePath = reference->filePath();
    else if (m_pendingRestoredWindowState)
        state.imagePath = m_pendingRestoredWindowState->imagePath;
    // Decided apart from the path: while a restored image loads, its reference may be known
    // already, but the zoom still has to come from the record.
    if (!m_imageDocument->isLoading() && !m_imageDocument->image().isNull())
        state.viewport = m_viewportController->sessionState();
    else if (m_pendingRestoredWindowState)
        state.viewport = m_pendingRestoredWindowState->viewport;
    state.isMiniaturized = m_window->isMinimized();
    state.stickyZoom = m_isStickyZoom;
    state.browseMode = m_presentation->browseMode();
    return state;
}

void ViewerWindowController::restore(const SessionWindowState &state)
{
    if (m_isTornDown)
        return;
    // A record without the value means off, whatever the preference says.
    setStickyZoom(state.stickyZoom.value_or(false));
    const int64_t browseMode = state.browseMode.value_or(ViewerWindowPresentation::browseModeStage);
    // An unknown mode falls back to the stage. The comparison is made on the 64-bit value, so a
    // huge number is not cut down to a valid mode by the conversion to int.
    m_presentation->setBrowseMode(browseMode == ViewerWindowPresentation::browseModeGrid ||
                                          browseMode == ViewerWindowPresentation::browseModeList
                                      ? int(browseMode)
                                      : ViewerWindowPresentation::browseModeStage);
    // Stored before the path is tested, so that a record without an image is still there for
    // sessionWindowState().
    m_pendingRestoredWindowState = state;
    if (!state.imagePath)
        return;

    const ImageReference reference = ImageReference::file(standardizedPath(*state.imagePath));
    // Does not go through open(), which would drop the record just stored and call willOpenImage.
    m_navigator->setCurrentImage(reference);
    OpenTaskSlot::Started task = beginOpenTask();
    runRestoreTask(QPointer<ViewerWindowController>(this), reference, state.viewport, task.cancellation,
                   std::move(task.completion));
}

QCoro::Task<> ViewerWindowController::runRestoreTask(QPointer<ViewerWindowController> self,
                                                     ImageReference reference,
                                                     std::optional<ViewportSessionState> viewport,
                                                     CancellationToken cancellation,
                                                     [[maybe_unused]] TaskCompletion completion)
{
    if (!self)
        co_return;
    Resolver resolver = resolverFor(reference);
    // No Open Recent entry, and the loading indicator at once.
    auto opening = self->performOpen(std::move(resolver), false, true, cancellation);
    const bool shown = co_await opening;
    if (!self)
        co_return;
    // A failed open answers true as well, so the record is dropped for an image that could not be
    // read, not only for one that appeared.
    if (shown) {
        if (viewport)
            self->m_viewportController->restore(*viewport);
        self->m_pendingRestoredWindowState.reset();
    } else if (!isCancelled(cancellation)) {
        // A cancelled restore keeps the record: the window still has it to remember.
        self->m_pendingRestoredWindowState.reset();
    }
}

bool ViewerWindowController::canDuplicate() const
{
    return !m_imageDocument->image().isNull() && !m_imageDocument->isLoading() &&
           m_navigator->source()->isAvailable();
}

// Everything that can refuse is tested before this window is changed, so a duplicate that cannot
// be made leaves the sticky zoom, geometry and navigator as they were.
void ViewerWindowController::duplicate(ViewerWindowController &source)
{
    if (m_isTornDown || &source == this)
        return;
    if (!source.canDuplicate() || !source.m_imageDocument->reference() || !source.m_window)
        return;
    // Read now, because the source window may move to another image or close while this one loads.
    const ViewportSessionState viewport = source.m_viewportController->sessionState();
    // A camera window needs its own source over the same camera session.
    std::shared_ptr<ImageSource> cameraSource;
    if (source.m_showsCameraSource) {
        if (m_dependencies.makeCameraSourceLike)
            cameraSource = m_dependencies.makeCameraSourceLike(*source.m_navigator->source());
        if (!cameraSource)
            return;
    }

    setStickyZoom(source.m_isStickyZoom);
    // A source in full screen passes on the frame it had before, so the copy gets an ordinary
    // window size.
    if (m_window)
        m_window->setGeometry(source.m_frameBeforeFullScreen.value_or(source.m_window->geometry()));
    // Installed before setCurrentImage(), since a new navigator replaces the old one together with
    // its current image.
    if (cameraSource)
        installCameraNavigator(std::move(cameraSource));

    const ImageReference reference = *source.m_imageDocument->reference();
    m_navigator->setCurrentImage(reference);
    OpenTaskSlot::Started task = beginOpenTask();
    runDuplicateTask(QPointer<ViewerWindowController>(this), reference, viewport, task.cancellation,
                     std::move(task.completion));
}

QCoro::Task<> ViewerWindowController::runDuplicateTask(QPointer<ViewerWindowController> self,
                                                       ImageReference reference,
                                                       ViewportSessionState viewport,
                                                       CancellationToken cancellation,
                                                       [[maybe_unused]] TaskCompletion completion)
{
    if (!self)
        co_return;
    Resolver resolver = resolverFor(reference);
    // The first flag keeps the copy from being reported for the recent documents; the second
    // leaves out the immediate loading indicator that a restore asks for.
    auto opening = self->performOpen(std::move(resolver), false, false, cancellation);
    const bool shown = co_await opening;
    if (!self || !shown || isCancelled(cancellation))
        co_return;
    // performOpen() answers after the image has been drawn, so the copied zoom and position are
    // applied last and are not overwritten by the image change.
    self->m_viewportController->restore(viewport);
}

} // namespace mirvak
