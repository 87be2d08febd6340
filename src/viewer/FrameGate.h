#pragma once
// Whether an animated widget may schedule frames now: it is visible, and the window it lies in is
// exposed on screen and not minimised. A hidden, minimised or covered (unexposed) window draws
// nothing, so an animation in it schedules no frame until the window is shown again.
//
// The widget tells the gate when it is shown or hidden (from its showEvent and hideEvent); the gate
// watches the window's exposure and state itself and calls `changed` whenever the answer may have
// changed. GUI thread only. The widget owns its gate as a member, so the gate goes before the
// widget's window closes and calls nothing of a widget being destroyed.

#include <QObject>
#include <QPointer>

#include <functional>

class QWidget;
class QWindow;

namespace mirvak {

class FrameGate : public QObject
{
    Q_OBJECT
public:
    FrameGate(QWidget *widget, std::function<void()> changed);

    // Visible in an exposed, unminimised window.
    bool isOpen() const;
    // Whether `window` shows on screen: exposed, neither minimised nor hidden. Null: no.
    static bool showsOnScreen(const QWindow *window);

    // From the widget's showEvent / hideEvent.
    void widgetShown();
    void widgetHidden();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void watchWindow();

    QWidget *m_widget;
    std::function<void()> m_changed;
    QPointer<QWindow> m_window;
    bool m_shown = false;
};

} // namespace mirvak
