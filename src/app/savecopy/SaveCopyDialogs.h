#pragma once
// What Save a Copy shows the user: the save panel, the progress sheet with its Cancel button and
// the failure alert. An interface, so that the flow (SaveCopyFlow) can be driven without real
// dialogs; QtSaveCopyDialogs is the program's implementation.
//
// Every member is called on the GUI thread and returns at once: the dialogs are window-modal
// sheets on `window`, and their answers arrive later through the given functions.

#include <QString>

#include <functional>
#include <optional>

class QWidget;

namespace mirvak {

class SaveCopyDialogs
{
public:
    virtual ~SaveCopyDialogs() = default;

    // Shows the save panel on `window`, its name field holding `fileName`. `chosen` is called once,
    // with the chosen path or with nothing when the panel was dismissed; it is not called when the
    // window goes away first.
    virtual void askDestination(QWidget *window, const QString &fileName,
                                std::function<void(std::optional<QString> path)> chosen) = 0;

    // Shows the progress sheet for the copy of `fileName` on `window`. `ended` is called once when
    // the sheet ends, whatever ends it: its Cancel button, the returned function, or the window
    // going away. The returned function ends the sheet when it is still shown, else does nothing.
    virtual std::function<void()> showProgress(QWidget *window, const QString &fileName,
                                               std::function<void()> ended) = 0;

    // Shows the alert of a failed copy on `window`, with `details` (what the failure says).
    virtual void showFailure(QWidget *window, const QString &details) = 0;
};

} // namespace mirvak
