#pragma once
// The top-level window of every viewer window. Its controller (ViewerWindowController) creates it
// and fills it; the window itself only lets the keyboard navigation of the window manager see key
// presses and releases before any widget inside it does, and reports when it becomes or stops
// being the active window and when it is about to close.
//
// With the hide-title-bar setting on, the window drops the desktop's frame (setFramelessMode) and its
// content draws close, minimise and maximise itself in the header bar; the window then lets its
// edges and corners resize it (QWindow::startSystemResize on a press within kResizeMargin of an
// edge). Switching keeps the window shown, its geometry and its maximised or full-screen state. The
// hover over the buttons is reported by the content, so updateWindowButtonTracking() only reports
// that the pointer is not over buttons of the desktop's; the alpha the controller computes is kept
// here (windowButtonAlpha()) and handed to the content by the controller.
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

    // Reports that the pointer is not over title-bar buttons of the desktop's.
    void updateWindowButtonTracking();

    // Without the desktop's frame (true) or with it; keeps the window shown, its geometry and state.
    void setFramelessMode(bool frameless);
    bool isFramelessMode() const { return m_frameless; }
    // How close to an edge a press resizes a frameless window.
    static constexpr int kResizeMargin = 6;
    // The edges a press at `position` (window coordinates) would resize; none inside.
    static Qt::Edges resizeEdges(const QPoint &position, const QSize &size);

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
    bool resizeFromEdge(QObject *watched, QEvent *event);

    double m_windowButtonAlpha = 1.0;
    bool m_frameless = false;
};

} // namespace mirvak
