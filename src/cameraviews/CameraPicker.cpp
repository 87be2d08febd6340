/*
 * Wraps the picker content in a dialog and brings its exits together in two endings. The content's
 * buttons arrive through the lambdas made in the constructor, and window dismissals through
 * reject(). Both endings clear the model's selection before hiding the dialog and run the caller's
 * cancel callback last, using only local copies by then.
 */
#include "cameraviews/CameraPicker.h"

#include "camera/CameraBrowser.h"
#include "cameraviews/CameraPickerView.h"
#include "platform/Localization.h"

#include <QPointer>
#include <QVBoxLayout>

namespace mirvak {

CameraPicker::CameraPicker(CameraBrowser &browser, AppPreferences *preferences, OpenAction open,
                           CancelAction cancel, QWidget *parent)
    : QDialog(parent), m_model(preferences), m_open(std::move(open)), m_cancel(std::move(cancel))
{
    // Each action holds the picker weakly: a picker gone meanwhile skips its own steps, but the
    // caller's callbacks still run.
    const QPointer<CameraPicker> self(this);
    m_view = new CameraPickerView(
        m_model, browser, preferences,
        [self, open = m_open, cancel = m_cancel](const ImageReference &reference,
                                                 const std::shared_ptr<CameraSession> &session) {
            if (self) {
                self->finishOpen(reference, session);
                return;
            }
            if (open)
                open(reference, session);
            if (cancel)
                cancel();
        },
        [self, cancel = m_cancel] {
            if (self)
                self->finishCancel();
            else if (cancel)
                cancel();
        },
        this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);

    setWindowTitle(localized("Open Camera"));
    setWindowModality(Qt::WindowModal);
    setSizeGripEnabled(true);
    // Titled and resizable: no minimise or maximise buttons of its own.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint);
    setMinimumSize(kMinimumSize);
    resize(kContentSize);

    // Started last, when the view is already connected to the browser, so that it hears of
    // sessions announced by the start.
    browser.start();
}

CameraPicker::~CameraPicker() = default;

void CameraPicker::orderOut()
{
    // QDialog::done() hides without calling reject() again.
    QDialog::done(QDialog::Rejected);
}

void CameraPicker::finishOpen(const ImageReference &reference, const std::shared_ptr<CameraSession> &session)
{
    // Copied to the stack because the callback may destroy the picker, and with it the members,
    // while it is still running.
    const OpenAction open = m_open;
    const CancelAction cancel = m_cancel;
    const QPointer<CameraPicker> self(this);
    if (open)
        open(reference, session);
    if (self) {
        m_model.select(nullptr);
        orderOut();
    }
    if (cancel)
        cancel();
}

void CameraPicker::finishCancel()
{
    // Copied first: hiding the dialog emits its finished() and rejected() signals, and a slot may
    // delete the picker before the callback is due.
    const CancelAction cancel = m_cancel;
    m_model.select(nullptr);
    orderOut();
    if (cancel)
        cancel();
}

// The base version is not called, since orderOut() already ends the dialog through done().
// orderOut() must not call reject() in turn, or the two would recurse.
void CameraPicker::reject()
{
    finishCancel();
}

} // namespace mirvak
