#pragma once
// Save a Copy in one viewer window: asks for a destination, copies the shown image's file there
// through the window's image source while a progress sheet with a Cancel button is shown, and
// reports a failure in an alert. The copy is byte for byte and keeps the original's dates where
// the source knows them (ImageSource::saveCopy).
//
// The image and the source are taken when the command starts, so what is copied cannot change
// while the panel or the copy is open. The controller's isSavingCopy is true from the panel until
// the copy has ended or the panel was dismissed; a second start meanwhile does nothing. Other
// windows run their own Save a Copy independently.
//
// GUI thread only. The copy work itself runs where the source puts it (off the GUI thread).

#include "images/ImageReference.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <QCoro/QCoroTask>

#include <memory>

namespace mirvak {

class ImageSource;
class SaveCopyDialogs;
class ViewerWindowController;

class SaveCopyFlow
{
public:
    // Starts Save a Copy in `controller`'s window. Refused silently (nothing shown, nothing
    // changed) unless, in this order: the controller can navigate (an image is shown and its
    // source is available), the image is not loading, no Save a Copy runs in the window, the
    // document has a reference, the controller has a window, and no sheet is attached to it.
    static void start(ViewerWindowController &controller, std::shared_ptr<SaveCopyDialogs> dialogs);

private:
    static QCoro::Task<> copy(QPointer<ViewerWindowController> controller,
                              std::shared_ptr<SaveCopyDialogs> dialogs, ImageReference reference,
                              std::shared_ptr<ImageSource> source, QString destination,
                              QPointer<QWidget> window);
};

} // namespace mirvak
