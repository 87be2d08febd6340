#pragma once
// Save a Copy in one viewer window: asks for a destination, copies the shown image's file there
// through the window's image source while a progress sheet with a Cancel button is shown, and
// reports a failure in an alert. The copy is byte for byte and keeps the original's dates where
// the source knows them (ImageSource::saveCopy).
//
// The image and the source are taken when the command starts, so what is copied cannot change
// while the panel or the copy is open. The window (its SaveCopyHost) has isSavingCopy true from the panel
// until the copy has ended or the panel was dismissed; a second start meanwhile does nothing. Other windows
// run their own Save a Copy independently.
//
// GUI thread only. The copy work itself runs where the source puts it (off the GUI thread).

#include "app/savecopy/SaveCopyHost.h"
#include "images/ImageReference.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <QCoro/QCoroTask>

#include <memory>

namespace mirvak {

class ImageSource;
class SaveCopyDialogs;

class SaveCopyFlow
{
public:
    // Starts Save a Copy in the host's window. Refused silently (nothing shown, nothing changed)
    // unless the host has a copyable image and no Save a Copy runs in the window.
    static void start(SaveCopyHost &host, std::shared_ptr<SaveCopyDialogs> dialogs);

private:
    static QCoro::Task<> copy(SaveCopyHost *host, QPointer<QObject> hostLifetime,
                              std::shared_ptr<SaveCopyDialogs> dialogs, ImageReference reference,
                              std::shared_ptr<ImageSource> source, QString destination,
                              QPointer<QWidget> window);
};

} // namespace mirvak
