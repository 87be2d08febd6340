#pragma once
// The top-level window of every viewer window. Its controller (ViewerWindowController) creates it
// and fills it; the window itself only lets the keyboard navigation of the window manager see key
// presses and releases before any widget inside it does, and reports when it becomes or stops
// being the active window and when it is about to close.
//
// The window keeps its native title bar and buttons, whatever the hide-title-bar setting says, so
// there are no buttons of its own to place or to track: updateWindowButtonTracking() reports that
// the pointer is not over them, and the button alpha that the controller computes is only kept
// here (windowButtonAlpha()) for whatever draws the buttons.
//
// GUI thread only.

#include <QMainWindow>
#include <QSize>

#include <functional>

class QDialog;
class QKeyEvent;
class QMenuBar;

namespace mirvak {

class ViewerWindow : public QMainWindow
{
    Q_OBJECT
public:
    explicit ViewerWindow(QWidget *parent = nullptr);
    ~ViewerWindow() override;

    // Sees every key press and release meant for this window first, and the shortcut override
    // that precedes a press; true means the event was handled and goes no further.
    std::function<bool(QKeyEvent *event)> keyboardNavigationHandler;
    // The size of the content below the menu bar; the window grows by the menu bar's height.
    static constexpr QSize contentSize{1200, 820};
    static constexpr QSize minimumContentSize{850, 600};
    // Installs the window's menu bar, keeping the content area at its size.
    void installMenuBar(QMenuBar *menuBar);

    // Rebuilds the hover area of the window buttons and reports the hover state.
    void updateWindowButtonTracking();

    double windowButtonAlpha() const { return m_windowButtonAlpha; }
    void setWindowButtonAlpha(double alpha) { m_windowButtonAlpha = alpha; }

    // The window-modal dialog shown on this window, or nothing.
    QDialog *attachedSheet() const;

signals:
    // Whether the pointer is over the window buttons.
    void windowButtonHoverChanged(bool hovering);
    // The window became (true) or stopped being (false) the active window.
    void activeChanged(bool active);
    // The window is closing (the close button, or close()); it still exists.
    void willClose();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void changeEvent(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    double m_windowButtonAlpha = 1.0;
};

} // namespace mirvak
