#include "app/window/ViewerWindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QKeyEvent>
#include <QMenuBar>
#include <QMouseEvent>
#include <QWindow>

namespace mirvak {

ViewerWindow::ViewerWindow(QWidget *parent) : QMainWindow(parent)
{
    // Key events go to the focused widget first; an application-wide filter is the one place that
    // sees them before it does.
    qApp->installEventFilter(this);
}

ViewerWindow::~ViewerWindow()
{
    qApp->removeEventFilter(this);
}

void ViewerWindow::installMenuBar(QMenuBar *menuBar)
{
    // The menu bar lies inside the window's client area: the content keeps its own size.
    const int before = menuWidget() ? menuWidget()->sizeHint().height() : 0;
    setMenuBar(menuBar);
    const int grown = (menuBar ? menuBar->sizeHint().height() : 0) - before;
    setMinimumSize(minimumContentSize.width(), minimumContentSize.height() + before + grown);
    resize(width(), height() + grown);
}

void ViewerWindow::updateWindowButtonTracking()
{
    // The desktop's buttons belong to the window manager; the content reports the hover over ours.
    emit windowButtonHoverChanged(false);
}

void ViewerWindow::setFramelessMode(bool frameless)
{
    if (m_frameless == frameless && windowFlags().testFlag(Qt::FramelessWindowHint) == frameless)
        return;
    m_frameless = frameless;
    // Changing the flags re-creates the native window and hides it: put back what it was.
    const bool wasVisible = isVisible();
    const bool wasActive = isActiveWindow();
    const Qt::WindowStates state = windowState();
    const QRect normal = state & (Qt::WindowMaximized | Qt::WindowFullScreen) ? normalGeometry() : geometry();
    setWindowFlag(Qt::FramelessWindowHint, frameless);
    setGeometry(normal);
    if (wasVisible) {
        setWindowState(state);
        show();
    }
    // Re-creating the native window drops the activation; the window was and stays the active one.
    if (wasActive)
        QApplication::setActiveWindow(this);
}

Qt::Edges ViewerWindow::resizeEdges(const QPoint &position, const QSize &size)
{
    Qt::Edges edges;
    if (position.x() < kResizeMargin)
        edges |= Qt::LeftEdge;
    if (position.x() >= size.width() - kResizeMargin)
        edges |= Qt::RightEdge;
    if (position.y() < kResizeMargin)
        edges |= Qt::TopEdge;
    if (position.y() >= size.height() - kResizeMargin)
        edges |= Qt::BottomEdge;
    return edges;
}

bool ViewerWindow::resizeFromEdge(QObject *watched, QEvent *event)
{
    if (!m_frameless || event->type() != QEvent::MouseButtonPress || isMaximized() || isFullScreen())
        return false;
    auto *widget = qobject_cast<QWidget *>(watched);
    auto *mouse = static_cast<QMouseEvent *>(event);
    if (!widget || widget->window() != this || mouse->button() != Qt::LeftButton)
        return false;
    const Qt::Edges edges = resizeEdges(mapFromGlobal(mouse->globalPosition().toPoint()), size());
    if (!edges || !windowHandle())
        return false;
    return windowHandle()->startSystemResize(edges);
}

QDialog *ViewerWindow::attachedSheet() const
{
    const QList<QDialog *> dialogs = findChildren<QDialog *>(Qt::FindDirectChildrenOnly);
    for (QDialog *dialog : dialogs) {
        if (dialog->isVisible() && dialog->windowModality() == Qt::WindowModal)
            return dialog;
    }
    return nullptr;
}

bool ViewerWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (resizeFromEdge(watched, event))
        return true;
    // The shortcut override comes before a key press: a handler that accepts it keeps a menu
    // shortcut of the same key from firing, and gets the key press instead.
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease &&
        event->type() != QEvent::ShortcutOverride)
        return false;
    // Qt delivers a key event to the window's QWindow and then to a widget; only the widget
    // delivery is looked at, so that the handler sees each key event once.
    auto *widget = qobject_cast<QWidget *>(watched);
    if (!widget || widget->window() != this || !keyboardNavigationHandler)
        return false;
    return keyboardNavigationHandler(static_cast<QKeyEvent *>(event));
}

void ViewerWindow::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::ActivationChange)
        emit activeChanged(isActiveWindow());
}

void ViewerWindow::closeEvent(QCloseEvent *event)
{
    emit willClose();
    QMainWindow::closeEvent(event);
}

} // namespace mirvak
