/*
 * Turns Qt events and a fast timer on the GUI thread into trace marks. The timer measures the gap
 * between its own ticks, so a blocked event loop shows up as one long gap, and it stops itself
 * after three seconds. The event filter only observes.
 */
#include "app/StartupTraceWatcher.h"

#include "platform/StartupTrace.h"

#include <QEvent>
#include <QWidget>
#include <QWindow>

namespace mirvak {

namespace {
constexpr qint64 kHeldNs = 4'000'000;
constexpr qint64 kWatchedNs = 3'000'000'000;
} // namespace

StartupTraceWatcher::StartupTraceWatcher(QObject *parent) : QObject(parent)
{
    if (!StartupTrace::isOn())
        return;
    m_ticker.setTimerType(Qt::PreciseTimer);
    m_ticker.setInterval(1);
    connect(&m_ticker, &QTimer::timeout, this, &StartupTraceWatcher::tick);
    m_ticker.start();
    m_sinceStart.start();
}

void StartupTraceWatcher::tick()
{
    const qint64 now = m_sinceStart.nsecsElapsed();
    // A tick at 10 ms followed by one at 17.5 ms marks "GUI thread held 7.5 ms". The first tick
    // has no predecessor and only sets the base.
    if (m_lastTickNs > 0 && now - m_lastTickNs > kHeldNs) {
        const QByteArray label =
            "GUI thread held " + QByteArray::number(double(now - m_lastTickNs) / 1e6, 'f', 1) + " ms";
        StartupTrace::mark(label.constData());
    }
    m_lastTickNs = now;
    if (now > kWatchedNs)
        m_ticker.stop();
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
        // The label joins the event kind and the class name, so two widgets of one class give one
        // mark.
        if (!m_marked.contains(label)) {
            m_marked.insert(label);
            StartupTrace::mark(label.constData());
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace mirvak
