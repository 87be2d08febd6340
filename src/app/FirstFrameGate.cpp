#include "app/FirstFrameGate.h"

#include "app/window/ViewerWindow.h"
#include "app/window/ViewerWindowController.h"
#include "platform/StartupTrace.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <utility>

namespace mirvak {

FirstFrameGate::FirstFrameGate(QObject *parent) : QObject(parent)
{
}

FirstFrameGate::~FirstFrameGate() = default;

void FirstFrameGate::start(Clock &clock, Clock::Duration deadline)
{
    if (m_isOpen)
        return;
    m_deadline = clock.startTimer(deadline, [this] {
        StartupTrace::mark("first-frame deadline passed");
        open();
    });
}

void FirstFrameGate::watch(ViewerWindowController *controller, bool opensContent)
{
    if (m_isOpen || !controller)
        return;
    if (opensContent) {
        // The open has been laid out and drawn by the time this is emitted. What was posted by
        // then (a thumbnail's or the photo facts' repaint of the same frame) goes first: the
        // deferred steps hold the GUI thread for a while.
        connect(controller, &ViewerWindowController::openPresented, this, &FirstFrameGate::open,
                Qt::QueuedConnection);
        return;
    }
    // Whichever of the window's widgets Qt paints (it leaves out those hidden behind others) tells
    // that a frame is being drawn.
    if (QWidget *window = controller->window()) {
        // Exposed already (some platforms expose inside show()): its first frame was painted and
        // flushed right then.
        if (window->windowHandle() && window->windowHandle()->isExposed()) {
            QMetaObject::invokeMethod(this, &FirstFrameGate::open, Qt::QueuedConnection);
            return;
        }
        m_painted.append(window);
        for (QWidget *widget : window->findChildren<QWidget *>())
            m_painted.append(widget);
        for (const QPointer<QWidget> &widget : m_painted)
            widget->installEventFilter(this);
    }
}

void FirstFrameGate::defer(std::function<void()> step)
{
    if (!step)
        return;
    // Once the gate is open and its queue has run, nothing waits any more.
    if (m_isOpen && !m_running) {
        step();
        return;
    }
    m_steps.push_back(std::move(step));
}

void FirstFrameGate::open()
{
    if (m_isOpen)
        return;
    m_isOpen = true;
    m_deadline.reset();
    stopWatchingPaints();
    StartupTrace::mark("first frame on screen: deferred start-up runs");
    m_running = true;
    runNextStep();
}

void FirstFrameGate::runNextStep()
{
    if (m_steps.empty()) {
        m_running = false;
        emit opened();
        return;
    }
    const std::function<void()> step = std::move(m_steps.front());
    m_steps.erase(m_steps.begin());
    step();
    // One step per turn of the event loop: a key pressed or a frame due meanwhile is handled
    // between two steps rather than after all of them.
    QTimer::singleShot(0, this, &FirstFrameGate::runNextStep);
}

void FirstFrameGate::stopWatchingPaints()
{
    for (const QPointer<QWidget> &widget : std::exchange(m_painted, {})) {
        if (widget)
            widget->removeEventFilter(this);
    }
}

bool FirstFrameGate::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Paint && !m_painted.isEmpty()) {
        // The frame being painted is flushed to the screen right after the paint events of this
        // pass; the queued call comes after that.
        stopWatchingPaints();
        QMetaObject::invokeMethod(this, &FirstFrameGate::open, Qt::QueuedConnection);
    }
    Q_UNUSED(watched);
    return false;
}

} // namespace mirvak
