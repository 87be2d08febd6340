#include "app/savecopy/SaveCopyFlow.h"

#include "app/savecopy/SaveCopyDialogs.h"
#include "images/ImageSource.h"

namespace mirvak {
namespace {

// The name the save panel proposes. A camera item's name comes from the device and may hold a "/",
// which the panel would take as a folder of the destination path, so every "/" is dropped. A file's
// last path component never holds one.
QString proposedFileName(const ImageReference &reference)
{
    QString name = reference.displayName();
    name.remove(QLatin1Char('/'));
    return name;
}

} // namespace

void SaveCopyFlow::start(SaveCopyHost &host, std::shared_ptr<SaveCopyDialogs> dialogs)
{
    if (!dialogs || host.isClosed() || host.isSavingCopy())
        return;
    const std::optional<SaveCopyHost::Copyable> copyable = host.copyableImage();
    if (!copyable)
        return;

    const ImageReference reference = copyable->reference;
    const std::shared_ptr<ImageSource> source = copyable->source;
    host.setSavingCopy(true);

    SaveCopyHost *hostPointer = &host;
    const QPointer<QObject> lifetime(host.lifetime());
    const QPointer<QWidget> weakWindow(copyable->window);
    dialogs->askDestination(
        copyable->window, proposedFileName(reference),
        [hostPointer, lifetime, weakWindow, dialogs, reference, source](std::optional<QString> path) {
            // A window that closed meanwhile took its work with it.
            if (!lifetime || hostPointer->isClosed())
                return;
            if (!path || path->isEmpty() || !weakWindow) {
                hostPointer->setSavingCopy(false);
                return;
            }
            copy(hostPointer, lifetime, dialogs, reference, source, *path, weakWindow);
        });
}

QCoro::Task<> SaveCopyFlow::copy(SaveCopyHost *host, QPointer<QObject> hostLifetime,
                                 std::shared_ptr<SaveCopyDialogs> dialogs, ImageReference reference,
                                 std::shared_ptr<ImageSource> source, QString destination,
                                 QPointer<QWidget> window)
{
    // Ending the progress sheet, by its Cancel button or otherwise, cancels the copy; once the copy
    // has ended there is nothing left to cancel.
    CancellationSource copyTask;
    std::function<void()> sheetEnded = [copyTask]() mutable { copyTask.request_stop(); };
    auto copying = source->saveCopy(reference, destination, copyTask.get_token());
    const std::function<void()> endSheet =
        dialogs->showProgress(window, reference.displayName(), std::move(sheetEnded));
    const ImageSourceResult result = co_await copying;

    if (endSheet)
        endSheet();
    if (!hostLifetime || host->isClosed())
        co_return;
    host->setSavingCopy(false);
    if (!result.ok() && !result.error().isCancelled() && window)
        dialogs->showFailure(window, result.error().message);
}

} // namespace mirvak
