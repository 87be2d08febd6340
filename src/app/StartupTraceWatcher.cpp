#include "app/StartupTraceWatcher.h"

#include "platform/StartupTrace.h"

#include <QEvent>
#include <QWidget>
#include <QWindow>

namespace mirvak {

StartupTraceWatcher::StartupTraceWatcher(QObject *parent) : QObject(parent)
{
}

bool StartupTraceWatcher::eventFilter(QObject *watched, QEvent *event)
{
    const char *what = nullptr;
    switch (event->type()) {
    case QEvent::Paint:
        what = "first paint of";
        break;
    case QEvent::Show:
        what = watched->isWidgetType() && static_cast<QWidget *>(watched)->isWindow() ? "shown:" : nullptr;
        break;
    case QEvent::Expose:
        what = watched->isWindowType() ? "exposed:" : nullptr;
        break;
    default:
        break;
    }
    if (what) {
        const QByteArray label = QByteArray(what) + ' ' + watched->metaObject()->className();
        if (!m_marked.contains(label)) {
            m_marked.insert(label);
            StartupTrace::mark(label.constData());
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace mirvak
