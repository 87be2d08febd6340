#include "app/window/ViewerWindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QKeyEvent>
#include <QMenuBar>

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
    // The native buttons belong to the window manager: the pointer is never over buttons of ours.
    emit windowButtonHoverChanged(false);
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
