#include "app/window/ImageOpening.h"

#include "app/window/ViewerWindow.h"
#include "app/window/ViewerWindowController.h"
#include "app/window/WindowRestoration.h"
#include "images/AppPreferences.h"
#include "images/ImageNavigator.h"
#include "images/ImageSource.h"
#include "images/NewestImageSearch.h"
#include "platform/Localization.h"
#include "platform/TaskPools.h"
#include "viewer/ImageViewerView.h"
#include "viewer/ViewerWindowPresentation.h"
#include "viewer/ZoomableImageView.h"

#include <QCoreApplication>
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

ImageOpening::ImageOpening(ViewerWindowController &controller)
    : QObject(&controller), m_controller(controller)
{
}

void ImageOpening::open(const QUrl &url)
{
    ViewerWindowController &controller = m_controller;
    if (controller.isTornDown() || !url.isLocalFile())
        return;
    m_folderOpenID = QUuid::createUuid();
    if (controller.showsCameraSource())
        controller.installFileNavigator(controller.makeFolderSource());

    const QString path = standardizedPath(url.toLocalFile());
    if (!QFileInfo(path).isDir()) {
        // Also whatever cannot be looked at: its open then fails and says so.
        controller.presentation()->setBrowseMode(ViewerWindowPresentation::browseModeStage);
        open(ImageReference::file(path));
        return;
    }
    searchFolder(QPointer<ImageOpening>(this), path, m_folderOpenID);
}

QCoro::Task<> ImageOpening::searchFolder(QPointer<ImageOpening> self, QString folder, QUuid request)
{
    if (!self)
        co_return;
    const bool showRAW = self->m_controller.preferences()->showRAW();
    std::optional<QString> newest;
    if (self->m_controller.m_dependencies.findNewestImage) {
        // A copy, so that the function outlives the controller while its search runs.
        const auto find = self->m_controller.m_dependencies.findNewestImage;
        auto search = find(folder, showRAW);
        newest = co_await search;
    } else {
        auto search = findNewestImage(folder, showRAW);
        newest = co_await search;
    }
    // Only the latest open request of the window may act.
    if (!self || self->m_controller.isTornDown() || self->m_folderOpenID != request)
        co_return;
    if (!newest) {
        self->showNoPhotosSheet();
        co_return;
    }
    self->open(QUrl::fromLocalFile(*newest));
    self->m_controller.presentation()->setBrowseMode(ViewerWindowPresentation::browseModeStage);
}

void ImageOpening::showNoPhotosSheet()
{
    ViewerWindow *window = m_controller.window();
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
    ViewerWindowController &controller = m_controller;
    if (controller.isTornDown())
        return;
    controller.restoration()->forgetPendingRecord();
    emit controller.willOpenImage();
    controller.navigator()->setCurrentImage(reference);
    startOpenTask(resolverFor(reference));
}

ImageOpening::Resolver ImageOpening::resolverFor(ImageReference reference)
{
    return [reference] { return resolved(reference); };
}

void ImageOpening::startOpenTask(Resolver resolver)
{
    if (m_controller.isTornDown())
        return;
    OpenTaskSlot::Started task = beginOpenTask();
    runOpenTask(QPointer<ViewerWindowController>(&m_controller), std::move(resolver), task.cancellation,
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

QCoro::Task<> ImageOpening::runOpenTask(QPointer<ViewerWindowController> controller, Resolver resolver,
                                        CancellationToken cancellation,
                                        [[maybe_unused]] std::shared_ptr<OpenTaskSlot::Completion> completion)
{
    if (!controller)
        co_return;
    auto opening = controller->performOpen(std::move(resolver), true, false, cancellation);
    co_await opening;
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
    if (!self || self->m_controller.isTornDown())
        co_return fail(ImageSourceError::cancelled());
    if (self->m_decodeTask)
        self->m_decodeTask->request_stop();
    self->m_decodeTask.emplace();
    CancellationSource decode = *self->m_decodeTask;
    const std::shared_ptr<ImageSource> source = self->m_controller.navigator()->source();
    // Cancelling the open that waits for this decode cancels the decode too.
    const std::stop_callback passOn(openCancellation, [decode]() mutable { decode.request_stop(); });

    if (decode.stop_requested())
        co_return fail(ImageSourceError::cancelled());
    // A newer decode or open cancels this one all the way down to the source's read.
    auto loading = source->image(reference, mode, decode.get_token());
    ImageResult result = co_await loading;
    if (decode.stop_requested())
        co_return fail(ImageSourceError::cancelled());
    if (result && *result) {
        // The reduced level the window's view will paint this image from is made here, on the
        // decode pool, before the document shows it: its first paint then samples a level of its
        // own size. Any other level is made when a paint needs it.
        const DecodedImage image = **result;
        const ImageViewerView *content = self ? self->m_controller.contentView() : nullptr;
        const ZoomableImageView *view = content ? content->imageView() : nullptr;
        const int index = view ? view->levelIndexToShow(image) : 0;
        if (!image.pyramid().hasLevel(index)) {
            // Two statements: see runInBackground().
            auto making =
                runInBackground(TaskPools::decoding(), [image, index] { image.pyramid().makeLevel(index); });
            co_await making;
            if (!self || decode.stop_requested())
                co_return fail(ImageSourceError::cancelled());
        }
    }
    co_return result;
}

QCoro::Task<> ImageOpening::waitForPresentation(QPointer<ViewerWindowController> controller)
{
    NextTurn first;
    co_await first;
    if (controller && controller->window()) {
        ViewerWindow *window = controller->window();
        // The content takes the new image and any zoom kept for it, lays out and draws.
        controller->contentView()->refresh();
        if (QLayout *layout = window->layout())
            layout->activate();
        if (window->isVisible())
            window->repaint();
    }
    NextTurn second;
    co_await second;
}

} // namespace mirvak
