#pragma once
// The program's one camera picker, shown as a sheet on a viewer window. Choosing an image installs
// a camera navigator with a new source over the image's session on that window, then opens the
// image there; cancelling drops the picker. A picker on a window that closes goes with it, without
// its cancel callback.
//
// Main thread only.

#include <QObject>
#include <QPointer>

namespace mirvak {

class AppPreferences;
class CameraBrowser;
class CameraPicker;
class ViewerWindowController;

class CameraPickerSheet : public QObject
{
    Q_OBJECT
public:
    // `browser` may be null (then no picker is ever shown); both must outlive the sheet.
    CameraPickerSheet(CameraBrowser *browser, AppPreferences *preferences, QObject *parent = nullptr);

    // The picker while it is shown.
    CameraPicker *picker() const;
    // Shows the picker on the target's window; nothing without a browser or a window, or when the
    // window shows a sheet already.
    void show(ViewerWindowController &target);
    // The window of a controller closes.
    void windowWillClose(const ViewerWindowController &controller);

private:
    void drop();

    CameraBrowser *m_browser;
    AppPreferences *m_preferences;
    QPointer<CameraPicker> m_picker;
};

} // namespace mirvak
