/*
 * Builds the camera picker as a child of a viewer window and gives it one callback for a chosen
 * image and one for cancelling. Both callbacks hold weak pointers and do nothing once the
 * controller or this object is gone. Cancelling and the closing of the window both end in
 * deleteLater() and a cleared m_picker.
 */
#include "app/CameraPickerSheet.h"

#include "app/window/ViewerWindow.h"
#include "app/window/ViewerWindowController.h"
#include "camera/CameraImageSource.h"
#include "cameraviews/CameraPicker.h"

namespace mirvak {

CameraPickerSheet::CameraPickerSheet(CameraBrowser *browser, AppPreferences *preferences, QObject *parent)
    : QObject(parent), m_browser(browser), m_preferences(preferences)
{
}

CameraPicker *CameraPickerSheet::picker() const
{
    return m_picker;
}

void CameraPickerSheet::show(ViewerWindowController &target)
{
    ViewerWindow *window = target.window();
    if (!window || window->attachedSheet() || !m_browser)
        return;
    const QPointer<ViewerWindowController> weakTarget(&target);
    const QPointer<CameraPickerSheet> self(this);
    AppPreferences *preferences = m_preferences;
    // Captures the preferences pointer itself rather than this object, so a choice needs only the
    // target controller to be alive.
    auto open = [weakTarget, preferences](const ImageReference &reference,
                                          const std::shared_ptr<CameraSession> &session) {
        if (!weakTarget)
            return;
        // Registered before the picker's own source closes: the session stays open.
        weakTarget->installCameraNavigator(std::make_shared<CameraImageSource>(session, preferences));
        weakTarget->open(reference);
    };
    auto cancel = [self] {
        if (self)
            self->drop();
    };
    m_picker = new CameraPicker(*m_browser, preferences, std::move(open), std::move(cancel), window);
    m_picker->open();
}

void CameraPickerSheet::drop()
{
    // Called from inside the picker's own code: deleted on a later turn.
    if (CameraPicker *picker = m_picker)
        picker->deleteLater();
    m_picker = nullptr;
}

void CameraPickerSheet::windowWillClose(const ViewerWindowController &controller)
{
    // The picker's parent is the window it was shown on, so closing another viewer window leaves
    // it alone.
    if (!m_picker || !controller.window() || m_picker->parentWidget() != controller.window())
        return;
    CameraPicker *picker = m_picker;
    // Cleared first, so that a drop() reached from the calls below would find nothing to delete.
    m_picker = nullptr;
    picker->model().select(nullptr);
    picker->hide();
    picker->deleteLater();
}

} // namespace mirvak
