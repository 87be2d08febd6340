#pragma once
// The Open Camera sheet: a window-modal dialog over a viewer window, opened with open(), holding the
// picker's model and its content (CameraPickerView).
//
// Two ways out. Open: the caller's `open` runs first (with the image and its session), then the
// model lets its source go, the sheet is hidden, and the caller's `cancel` runs. Cancel: the model
// lets its source go, the sheet is hidden, and `cancel` runs. Every way out of the dialog that is
// not Open (the Cancel buttons, Escape, the window manager's close button or Alt+F4) is Cancel.
// Because `open` runs before the picker's source closes, a caller that registers its own client on
// the session inside `open` keeps the camera open and its catalogue is not read again.
//
// The first picker starts the camera browser; browsing never stops.
//
// Main thread only. The owner may delete the picker (with deleteLater) from inside `cancel`.

#include "camera/CameraPickerModel.h"
#include "images/ImageReference.h"

#include <QDialog>

#include <functional>
#include <memory>

namespace mirvak {

class AppPreferences;
class CameraBrowser;
class CameraPickerView;
class CameraSession;

class CameraPicker : public QDialog
{
    Q_OBJECT
public:
    using OpenAction = std::function<void(const ImageReference &, const std::shared_ptr<CameraSession> &)>;
    using CancelAction = std::function<void()>;

    static constexpr QSize kContentSize{700, 500};
    static constexpr QSize kMinimumSize{550, 360};

    // `browser` and `preferences` must outlive the picker; `parent` is the window it is a sheet on.
    CameraPicker(CameraBrowser &browser, AppPreferences *preferences, OpenAction open, CancelAction cancel,
                 QWidget *parent = nullptr);
    ~CameraPicker() override;

    CameraPickerModel &model() { return m_model; }
    CameraPickerView *view() const { return m_view; }

    // The content's Open: see above.
    void finishOpen(const ImageReference &reference, const std::shared_ptr<CameraSession> &session);
    // The content's Cancel and every other way out but Open.
    void finishCancel();

    // Every way to dismiss the dialog (Escape, the close button) ends here.
    void reject() override;

private:
    void orderOut();

    CameraPickerModel m_model;
    CameraPickerView *m_view = nullptr;
    OpenAction m_open;
    CancelAction m_cancel;
};

} // namespace mirvak
