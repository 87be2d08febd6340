#pragma once
// The dialogs of Save a Copy as the program shows them: a QFileDialog save panel, the progress
// sheet (SaveCopyProgressDialog) and a warning QMessageBox, each a window-modal sheet on the viewer
// window, opened with open() so that the GUI thread never waits in a nested event loop. Each
// dialog deletes itself when it ends, and goes away with its window.
//
// GUI thread only.

#include "app/savecopy/SaveCopyDialogs.h"

namespace mirvak {

class QtSaveCopyDialogs : public SaveCopyDialogs
{
public:
    // The panel starts in no folder of its own and restricts no file type.
    void askDestination(QWidget *window, const QString &fileName,
                        std::function<void(std::optional<QString> path)> chosen) override;
    std::function<void()> showProgress(QWidget *window, const QString &fileName,
                                       std::function<void()> ended) override;
    // "Couldn’t Save a Copy" with `details` as plain text below it, and an OK button.
    void showFailure(QWidget *window, const QString &details) override;
};

} // namespace mirvak
