#include "app/window/ImageOpening.h"

#include "app/window/NavigatorSlot.h"
#include "app/window/ViewerWindow.h"
#include "images/AppPreferences.h"
#include "images/ImageNavigator.h"
#include "images/ImageSource.h"
#include "images/NewestImageSearch.h"
#include "platform/Localization.h"
#include "platform/TaskPools.h"
#include "viewer/ImageViewerView.h"
#include "viewer/ImageViewportController.h"
#include "viewer/ViewerWindowPresentation.h"
#include "viewer/ZoomableImageView.h"

#include <QCoreApplication>
#include <QCoroFuture>
#include <QDir>
#include <QFileInfo>
#include <QLayout>
#include <QMessageBox>

#include <coroutine>

namespace mirvak {
namespace {

// Resumes the awaiting coroutine on a later turn of the main event loop.
struct NextTurn {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> handle) const
    {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [handle] { handle.resume(); }, Qt::QueuedConnection);
    }
    void await_resume() const noexcept {}
};

QCoro::Task<std::optional<ImageReference>> resolved(ImageReference reference)
{
    co_return reference;
}

// "." and ".." removed, relative paths made absolute; symbolic links are kept as they are.
QString standardizedPath(const QString &path)
{
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

} // namespace

ImageOpening::ImageOpening(Parts parts, QObject *parent)
    : QObject(parent), m_parts(std::move(parts)), m_window(m_parts.window), m_content(m_parts.content),
      m_isStickyZoom(m_parts.preferences->stickyZoom())
{
    Q_ASSERT(m_parts.preferences && m_parts.document && m_parts.navigators && m_parts.viewport &&
             m_parts.presentation);
    // Work through the old source stops before that source closes.
    connect(m_parts.navigators, &NavigatorSlot::aboutToReplace, this,
            &ImageOpening::cancelOpenAndDecodeTasks);
}

void ImageOpening::close()
{
    m_isClosed = true;
    cancelOpenAndDecodeTasks();
}

void ImageOpening::setStickyZoom(bool sticky)
{
    if (sticky == m_isStickyZoom)
        return;
    m_isStickyZoom = sticky;
    emit stickyZoomChanged();
}

ImageDecodeMode ImageOpening::preferredDecodeMode() const
{
    return decodeMode(m_parts.preferences->imageDynamicRange());
}

void ImageOpening::open(const QUrl &url)
{
    if (m_isClosed || !url.isLocalFile())
        return;
    m_folderOpenID = QUuid::createUuid();
    if (m_parts.navigators->showsCamera() && m_parts.makeFolderSource)
        m_parts.navigators->install(m_parts.makeFolderSource(), false);

    const QString path = standardizedPath(url.toLocalFile());
    if (!QFileInfo(path).isDir()) {
        // Also whatever cannot be looked at: its open then fails and says so.
        m_parts.presentation->setBrowseMode(ViewerWindowPresentation::browseModeStage);
        open(ImageReference::file(path));
        return;
    }
    searchFolder(QPointer<ImageOpening>(this), path, m_folderOpenID);
}

QCoro::Task<> ImageOpening::searchFolder(QPointer<ImageOpening> self, QString folder, QUuid request)
{
    if (!self)
        co_return;
    const bool showRAW = self->m_parts.preferences->showRAW();
    std::optional<QString> newest;
    if (self->m_parts.findNewestImage) {
        // A copy, so that the function outlives the opening while its search runs.
        const FolderSearch find = self->m_parts.findNewestImage;
        auto search = find(folder, showRAW);
        newest = co_await search;
    } else {
        auto search = findNewestImage(folder, showRAW);
        newest = co_await search;
    }
    // Only the latest open request of the window may act.
    if (!self || self->m_isClosed || self->m_folderOpenID != request)
        co_return;
    if (!newest) {
        self->showNoPhotosSheet();
        co_return;
    }
    self->open(QUrl::fromLocalFile(*newest));
    self->m_parts.presentation->setBrowseMode(ViewerWindowPresentation::browseModeStage);
}

void ImageOpening::showNoPhotosSheet()
{
    ViewerWindow *window = m_window;
    if (!window)
        return;
    auto *alert = new QMessageBox(window);
    alert->setIcon(QMessageBox::Warning);
    alert->setText(localized("資料夾內沒有可讀取的相片"));
    alert->setInformativeText(localized("請選擇包含相片的資料夾（不包含子資料夾）。"));
    alert->setWindowModality(Qt::WindowModal);
    alert->setAttribute(Qt::WA_DeleteOnClose);
    alert->open();
}

void ImageOpening::open(const ImageReference &reference)
{
    if (m_isClosed)
        return;
    emit willOpenImage();
    m_parts.navigators->current()->setCurrentImage(reference);
    startOpenTask(resolverFor(reference));
}

ImageOpening::Resolver ImageOpening::resolverFor(ImageReference reference)
{
    return [reference] { return resolved(reference); };
}

void ImageOpening::startOpenTask(Resolver resolver)
{
    if (m_isClosed)
        return;
    OpenTaskSlot::Started task = beginOpenTask();
    runOpenTask(QPointer<ImageOpening>(this), std::move(resolver), task.cancellation,
                std::move(task.completion));
}

void ImageOpening::cancelOpenAndDecodeTasks()
{
    if (m_decodeTask)
        m_decodeTask->request_stop();
    m_openTask.cancel();
}

OpenTaskSlot::Started ImageOpening::beginOpenTask()
{
    if (m_decodeTask)
        m_decodeTask->request_stop();
    return m_openTask.begin();
}

QCoro::Task<> ImageOpening::runOpenTask(QPointer<ImageOpening> self, Resolver resolver,
                                        CancellationToken cancellation,
                                        [[maybe_unused]] std::shared_ptr<OpenTaskSlot::Completion> completion)
{
    if (!self)
        co_return;
    auto opening = self->performOpen(std::move(resolver), true, false, cancellation);
    co_await opening;
}

QCoro::Task<bool> ImageOpening::performOpen(Resolver resolver, bool addsToRecentDocuments,
                                            bool showsLoadingIndicatorImmediately,
                                            CancellationToken cancellation)
{
    const QPointer<ImageOpening> self(this);
    if (m_isClosed)
        co_return false;
    const ImageDecodeMode mode = preferredDecodeMode();
    // The zoom of the image shown now, for sticky zoom.
    m_parts.viewport->captureImageChangeState();

    ImageDocument::LoadWillBegin hook = [self](const ImageReference &) {
        if (self && !self->m_isClosed)
            emit self->loadWillBegin();
    };
    ImageDocument::Loader load = loader(cancellation);
    auto opening = m_parts.document->open(showsLoadingIndicatorImmediately, mode, std::move(resolver),
                                          std::move(hook), std::move(load), cancellation);
    const ImageDocument::OpenResult result = co_await opening;
    if (!self || self->m_isClosed || isCancelled(cancellation))
        co_return false;

    switch (result.kind) {
    case ImageDocument::OpenResult::Kind::opened:
    case ImageDocument::OpenResult::Kind::failed: {
        const bool opened = result.kind == ImageDocument::OpenResult::Kind::opened;
        m_parts.navigators->current()->select(*result.reference);
        emit imageReplacing(mode);
        std::optional<QSizeF> size;
        if (opened && !m_parts.document->image().isNull())
            size = QSizeF(m_parts.document->decodedImage().size());
        m_parts.viewport->imageDidChange(size, m_isStickyZoom);
        emit imageReplaced(opened && addsToRecentDocuments);
        break;
    }
    case ImageDocument::OpenResult::Kind::unchanged:
        emit unchanged();
        co_return false;
    case ImageDocument::OpenResult::Kind::superseded:
        co_return false;
    }

    auto drawing = layOutAndDraw(self);
    co_await drawing;
    if (!self || self->m_isClosed)
        co_return true;
    emit presented();
    co_return true;
}

ImageDocument::Loader ImageOpening::loader(CancellationToken cancellation)
{
    const QPointer<ImageOpening> self(this);
    return [self, cancellation](ImageReference reference, ImageDecodeMode mode) {
        return loadImage(self, std::move(reference), mode, cancellation);
    };
}

QCoro::Task<ImageResult> ImageOpening::loadImage(QPointer<ImageOpening> self, ImageReference reference,
                                                 ImageDecodeMode mode, CancellationToken openCancellation)
{
    if (!self || self->m_isClosed)
        co_return fail(ImageSourceError::cancelled());
    if (self->m_decodeTask)
        self->m_decodeTask->request_stop();
    self->m_decodeTask.emplace();
    self->m_standInFollowUp.reset();
    CancellationSource decode = *self->m_decodeTask;
    const std::shared_ptr<ImageSource> source = self->m_parts.navigators->current()->source();
    // Cancelling the open that waits for this decode cancels the decode too.
    const std::stop_callback passOn(openCancellation, [decode]() mutable { decode.request_stop(); });

    if (decode.stop_requested())
        co_return fail(ImageSourceError::cancelled());
    // A stand-in under way is awaited first. When there is one, the open ends with it, and its full
    // image is asked for once the window has drawn it: until then the stand-in's decode and the
    // window's first frame have the processor to themselves.
    if (std::optional<QFuture<DecodedImage>> offered = source->takeStandIn(reference)) {
        QFuture<DecodedImage> future = *offered;
        const DecodedImage standIn = co_await future;
        if (!self || decode.stop_requested())
            co_return fail(ImageSourceError::cancelled());
        if (standIn.isStandIn()) {
            auto making = makeLevelToShow(self, standIn);
            co_await making;
            if (!self || decode.stop_requested())
                co_return fail(ImageSourceError::cancelled());
            self->m_standInFollowUp = StandInFollowUp{standIn, reference, mode, decode};
            co_return std::optional<DecodedImage>(standIn);
        }
    }
    // A newer decode or open cancels this one all the way down to the source's read.
    auto loading = source->image(reference, mode, decode.get_token());
    ImageResult result = co_await loading;
    if (decode.stop_requested())
        co_return fail(ImageSourceError::cancelled());
    if (result && *result) {
        // The reduced level the window's view will paint this image from is made here, on the
        // decode pool, before the document shows it: its first paint then samples a level of its
        // own size. Any other level is made when a paint needs it.
        auto making = makeLevelToShow(self, **result);
        co_await making;
        if (!self || decode.stop_requested())
            co_return fail(ImageSourceError::cancelled());
    }
    co_return result;
}

QCoro::Task<> ImageOpening::makeLevelToShow(QPointer<ImageOpening> self, DecodedImage image)
{
    const ImageViewerView *content = self ? self->m_content.data() : nullptr;
    const ZoomableImageView *view = content ? content->imageView() : nullptr;
    const int index = view ? view->levelIndexToShow(image) : 0;
    if (image.pyramid().hasLevel(index) || index < image.pyramid().firstLevel())
        co_return;
    // Two statements: see runInBackground().
    auto making =
        runInBackground(TaskPools::decoding(), [image, index] { image.pyramid().makeLevel(index); });
    co_await making;
}

QCoro::Task<> ImageOpening::replaceStandIn(QPointer<ImageOpening> self, StandInFollowUp followUp)
{
    const DecodedImage standIn = followUp.standIn;
    const CancellationSource decode = followUp.decode;
    const ImageDecodeMode mode = followUp.mode;
    // Only while the document shows the stand-in and no newer decode has started.
    if (!self || self->m_isClosed || decode.stop_requested() ||
        !self->m_parts.document->decodedImage().isSameAs(standIn))
        co_return;
    const std::shared_ptr<ImageSource> source = self->m_parts.navigators->current()->source();
    auto loading = source->image(followUp.reference, mode, decode.get_token());
    ImageResult full = co_await loading;
    if (!self || self->m_isClosed || decode.stop_requested())
        co_return;
    const bool decoded = full && *full && !(*full)->isNull();
    if (decoded) {
        // Its first paint samples a level of its own, as the stand-in's did.
        auto making = makeLevelToShow(self, **full);
        co_await making;
        if (!self || self->m_isClosed || decode.stop_requested())
            co_return;
    }
    // The open that ended with the stand-in has published it by now; a newer open or a clear
    // leaves the document showing something else, and nothing happens.
    if (!self->m_parts.document->replaceStandIn(standIn, full))
        co_return;
    if (self->m_parts.document->decodedImage().isNull()) {
        // The full decode failed: the open ends again, as a failed one.
        emit self->imageReplacing(mode);
        if (!self || self->m_isClosed)
            co_return;
        self->m_parts.viewport->imageDidChange(std::nullopt, self->m_isStickyZoom);
        emit self->imageReplaced(false);
    }
    auto drawing = layOutAndDraw(self);
    co_await drawing;
    if (!self || self->m_isClosed)
        co_return;
    emit self->standInReplaced();
}

QCoro::Task<> ImageOpening::waitForPresentation()
{
    return layOutAndDraw(QPointer<ImageOpening>(this));
}

QCoro::Task<> ImageOpening::layOutAndDraw(QPointer<ImageOpening> self)
{
    NextTurn first;
    co_await first;
    if (self && self->m_window && self->m_content) {
        ViewerWindow *window = self->m_window;
        // The content takes the new image and any zoom kept for it, lays out and draws.
        self->m_content->refresh();
        if (QLayout *layout = window->layout())
            layout->activate();
        if (window->isVisible())
            window->repaint();
    }
    NextTurn second;
    co_await second;
    // A stand-in the window has now drawn: its full image follows.
    if (self && !self->m_isClosed && self->m_standInFollowUp)
        (void)replaceStandIn(self, *std::exchange(self->m_standInFollowUp, std::nullopt));
}

} // namespace mirvak
