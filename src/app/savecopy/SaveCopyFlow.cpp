#include "app/savecopy/SaveCopyFlow.h"

#include "app/savecopy/SaveCopyDialogs.h"
#include "app/window/ViewerWindow.h"
#include "app/window/ViewerWindowController.h"
#include "images/ImageDocument.h"
#include "images/ImageNavigator.h"
#include "images/ImageSource.h"

namespace mirvak {

void SaveCopyFlow::start(ViewerWindowController &controller, std::shared_ptr<SaveCopyDialogs> dialogs)
{
    if (!dialogs || controller.isTornDown())
        return;
    if (!controller.canNavigate() || controller.imageDocument()->isLoading() || controller.isSavingCopy())
        return;
    const std::optional<ImageReference> &shown = controller.imageDocument()->reference();
    ViewerWindow *window = controller.window();
    if (!shown || !window || window->attachedSheet())
        return;

    const ImageReference reference = *shown;
    const std::shared_ptr<ImageSource> source = controller.navigator()->source();
    controller.setSavingCopy(true);

    const QPointer<ViewerWindowController> weakController(&controller);
    const QPointer<QWidget> weakWindow(window);
    dialogs->askDestination(
        window, reference.displayName(),
        [weakController, weakWindow, dialogs, reference, source](std::optional<QString> path) {
            // A window that closed meanwhile took its controller's work with it.
            if (!weakController || weakController->isTornDown())
                return;
            if (!path || path->isEmpty() || !weakWindow) {
                weakController->setSavingCopy(false);
                return;
            }
            copy(weakController, dialogs, reference, source, *path, weakWindow);
        });
}

QCoro::Task<> SaveCopyFlow::copy(QPointer<ViewerWindowController> controller,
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
    if (!controller || controller->isTornDown())
        co_return;
    controller->setSavingCopy(false);
    if (!result.ok() && !result.error().isCancelled() && window)
        dialogs->showFailure(window, result.error().message);
}

} // namespace mirvak
