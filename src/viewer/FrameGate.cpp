#include "viewer/FrameGate.h"

#include <QEvent>
#include <QWidget>
#include <QWindow>

namespace mirvak {

FrameGate::FrameGate(QWidget *widget, std::function<void()> changed)
    : m_widget(widget), m_changed(std::move(changed))
{
}

bool FrameGate::isOpen() const
{
    return m_shown && m_widget->isVisible() && showsOnScreen(m_window);
}

bool FrameGate::showsOnScreen(const QWindow *window)
{
    return window && window->isExposed() && !(window->windowStates() & Qt::WindowMinimized) &&
           window->visibility() != QWindow::Hidden;
}

void FrameGate::widgetShown()
{
    m_shown = true;
    watchWindow();
    m_changed();
}

void FrameGate::widgetHidden()
{
    m_shown = false;
    m_changed();
}

void FrameGate::watchWindow()
{
    // The window is the top level's native one; the widget may have moved to another since.
    QWindow *window = m_widget->window()->windowHandle();
    if (window == m_window)
        return;
    if (m_window) {
        m_window->removeEventFilter(this);
        disconnect(m_window, nullptr, this, nullptr);
    }
    m_window = window;
    if (!m_window)
        return;
    m_window->installEventFilter(this);
    connect(m_window, &QWindow::windowStateChanged, this, [this] { m_changed(); });
    connect(m_window, &QWindow::visibilityChanged, this, [this] { m_changed(); });
}

bool FrameGate::eventFilter(QObject *watched, QEvent *event)
{
    // The window knows its new exposure by the time the event is delivered.
    if (watched == m_window && event->type() == QEvent::Expose)
        m_changed();
    return QObject::eventFilter(watched, event);
}

} // namespace mirvak
