#pragma once
// The camera picker's content: a menu of the connected cameras ("Select a camera" first) and, for
// the chosen camera, its CameraContentsView; with no camera chosen, a note on how to connect one.
//
// The first connected camera is chosen as soon as the view exists, and when the chosen camera goes
// the first remaining one is chosen; choosing a camera (or "Select a camera") tells the model, which
// holds that camera's session open. Another camera gets a fresh contents view.
//
// Main thread only.

#include "images/ImageReference.h"

#include <QUuid>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QComboBox;
class QLabel;
class QStackedLayout;

namespace mirvak {

class AppPreferences;
class CameraBrowser;
class CameraContentsView;
class CameraPickerModel;
class CameraSession;

class CameraPickerView : public QWidget
{
    Q_OBJECT
public:
    using OpenAction = std::function<void(const ImageReference &, const std::shared_ptr<CameraSession> &)>;
    using CancelAction = std::function<void()>;
    // The empty state's camera symbol, in points.
    static constexpr int kEmptySymbolSize = 44;

    // `model`, `browser` and `preferences` must outlive the view.
    CameraPickerView(CameraPickerModel &model, CameraBrowser &browser, AppPreferences *preferences,
                     OpenAction open, CancelAction cancel, QWidget *parent = nullptr);

    const std::optional<QUuid> &selectedDevice() const { return m_selectedDevice; }
    // The user's choice in the camera menu (none: "Select a camera").
    void setSelectedDevice(const std::optional<QUuid> &device);

    QComboBox *cameraMenu() const { return m_cameraMenu; }
    // The contents view of the chosen camera; null while none is chosen.
    CameraContentsView *contentsView() const { return m_contents; }
    // The "Connect a Camera" state.
    QWidget *emptyState() const { return m_emptyState; }
    // Its camera symbol (a built-in symbol, not the desktop style's).
    QLabel *emptySymbol() const { return m_emptySymbol; }

private:
    void sessionsDidChange();
    void rebuildCameraMenu();
    void sourceDidChange();

    CameraPickerModel &m_model;
    CameraBrowser &m_browser;
    AppPreferences *m_preferences;
    OpenAction m_open;
    CancelAction m_cancel;
    std::optional<QUuid> m_selectedDevice;
    QList<QUuid> m_sessionIDs;
    QComboBox *m_cameraMenu = nullptr;
    QStackedLayout *m_area = nullptr;
    QWidget *m_emptyState = nullptr;
    QLabel *m_emptySymbol = nullptr;
    CameraContentsView *m_contents = nullptr;
};

} // namespace mirvak
