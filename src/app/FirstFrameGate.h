#pragma once
// Start-up work that the first frame does not show waits here until that frame is on screen, so
// that the launch photo's decode and the window's first paint do not share the machine with it:
// the equipment catalogue's refresh, the desktop settings portal's first question. Deferred steps
// run once each, in the order they were deferred, one per turn of the event loop from when the
// gate opens; a step deferred while some still wait joins the end of the queue, one deferred after
// the last has run runs at once. opened() is emitted after the last step.
//
// The gate opens when the window watched at launch has shown what it opened there (the photo laid
// out and drawn, or its error), or, for a window that opens nothing (the welcome screen), once it has
// painted the first time; and in any case once the deadline given to start() has passed (an open
// that is superseded, a window that is never drawn).
//
// Main thread only.

#include "platform/Clock.h"

#include <QList>
#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <vector>

class QWidget;

namespace mirvak {

class ViewerWindowController;

class FirstFrameGate : public QObject
{
    Q_OBJECT
public:
    static constexpr std::chrono::seconds defaultDeadline{3};

    explicit FirstFrameGate(QObject *parent = nullptr);
    ~FirstFrameGate() override;

    // The deadline starts now, on `clock` (which must outlive the gate).
    void start(Clock &clock, Clock::Duration deadline = defaultDeadline);
    // `opensContent`: the controller was asked to open a file or folder (or restores one) and the
    // gate waits for it to be shown; otherwise for the window's first paint.
    void watch(ViewerWindowController *controller, bool opensContent);
    void defer(std::function<void()> step);
    // Starts running the deferred steps; does nothing the second time.
    void open();
    bool isOpen() const { return m_isOpen; }

signals:
    void opened();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void runNextStep();

    bool m_isOpen = false;
    bool m_running = false; // open, with deferred steps still to run
    std::vector<std::function<void()>> m_steps;
    std::unique_ptr<Clock::Timer> m_deadline;
    void stopWatchingPaints();

    QList<QPointer<QWidget>> m_painted;
};

} // namespace mirvak
