/*
 * Shows the save dialogs as window-modal sheets that delete themselves, and reports through
 * callbacks instead of blocking the caller. Each function builds its dialog, connects what it
 * needs and ends in openAsSheet(). The progress sheet is the only one closed from code, through
 * the function that showProgress() returns.
 */
#include "app/savecopy/QtSaveCopyDialogs.h"

#include "app/savecopy/SaveCopyProgressDialog.h"
#include "platform/Localization.h"

#include <QAbstractButton>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>

#include <memory>

namespace mirvak {
namespace {

// The dialog must come from `new`, since closing deletes it. open() returns at once, so handlers
// are connected before this call.
void openAsSheet(QDialog *dialog)
{
    dialog->setWindowModality(Qt::WindowModal);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
}

} // namespace

void QtSaveCopyDialogs::askDestination(QWidget *window, const QString &fileName,
                                       std::function<void(std::optional<QString> path)> chosen)
{
    auto *panel = new QFileDialog(window, localized("Save a Copy"));
    panel->setAcceptMode(QFileDialog::AcceptSave);
    panel->setFileMode(QFileDialog::AnyFile);
    panel->selectFile(fileName);
    // The panel's own context: destroyed with the window, it answers nothing.
    QObject::connect(panel, &QDialog::finished, panel, [panel, chosen = std::move(chosen)](int result) {
        // Cancelling and an empty selection both answer nullopt.
        const QStringList files = panel->selectedFiles();
        if (result == QDialog::Accepted && !files.isEmpty() && !files.first().isEmpty())
            chosen(files.first());
        else
            chosen(std::nullopt);
    });
    openAsSheet(panel);
}

std::function<void()> QtSaveCopyDialogs::showProgress(QWidget *window, const QString &fileName,
                                                      std::function<void()> ended)
{
    auto *sheet = new SaveCopyProgressDialog(fileName, window);
    // Called once, by whichever comes first: the sheet's end, or its destruction with the window.
    auto pending = std::make_shared<std::function<void()>>(std::move(ended));
    const auto end = [pending] {
        if (!*pending)
            return;
        // Emptied before the call, so a callback that closes the sheet cannot run twice. After a
        // normal end, `destroyed` finds nothing left to call.
        const std::function<void()> callback = std::move(*pending);
        *pending = nullptr;
        callback();
    };
    QObject::connect(sheet, &QDialog::finished, sheet, end);
    QObject::connect(sheet, &QObject::destroyed, end);
    openAsSheet(sheet);

    const QPointer<SaveCopyProgressDialog> shown(sheet);
    // Does nothing once the sheet is hidden or deleted, so it may be called late or repeatedly.
    // Closing this way emits `finished` and so also runs `ended`.
    return [shown] {
        if (shown && shown->isVisible())
            shown->done(QDialog::Accepted);
    };
}

void QtSaveCopyDialogs::showFailure(QWidget *window, const QString &details)
{
    auto *alert = new QMessageBox(window);
    alert->setIcon(QMessageBox::Warning);
    alert->setTextFormat(Qt::PlainText);
    alert->setText(localized("Couldn’t Save a Copy"));
    // Must precede the lookup below: QMessageBox creates the informative label only when such text
    // is set.
    alert->setInformativeText(details);
    // An error text from outside is shown as it stands, never as markup.
    if (auto *label = alert->findChild<QLabel *>(QStringLiteral("qt_msgbox_informativelabel")))
        label->setTextFormat(Qt::PlainText);
    alert->setStandardButtons(QMessageBox::Ok);
    if (QAbstractButton *ok = alert->button(QMessageBox::Ok))
        ok->setText(localized("OK"));
    openAsSheet(alert);
}

} // namespace mirvak
