#pragma once
// An indeterminate progress indicator: a short arc turning once a second, repainted at most 30 times
// a second on the given clock while shown in an exposed, unminimised window (and not at all while
// hidden, minimised or under reduce motion, when it stands still).
//
// GUI thread only. The clock and the accessibility object must outlive it (the latter may be null).

#include "platform/Clock.h"

#include <QPointer>
#include <QWidget>

#include <memory>

namespace mirvak {

class DesktopAccessibility;
class FrameGate;

class BusyIndicator : public QWidget
{
    Q_OBJECT
public:
    BusyIndicator(Clock &clock, DesktopAccessibility *accessibility, QWidget *parent = nullptr);
    ~BusyIndicator() override;

    QSize sizeHint() const override { return QSize(32, 32); }
    bool isFrameTimerRunning() const { return m_frameTimer != nullptr; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void updateTimer();

    Clock &m_clock;
    QPointer<DesktopAccessibility> m_accessibility;
    std::unique_ptr<FrameGate> m_gate;
    std::unique_ptr<Clock::Timer> m_frameTimer;
};

} // namespace mirvak
