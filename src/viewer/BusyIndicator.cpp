/*
 * Draws a faint ring with a brighter quarter arc over it, whose angle comes from the clock's time
 * and not from a count of frames, so late frames do not slow the turn. The gate gets updateTimer()
 * as its callback, and a reduce-motion change calls it too. It keeps at most one 33 ms timer,
 * armed anew after each frame and dropped when the gate is closed or motion is reduced.
 */
#include "viewer/BusyIndicator.h"

#include "platform/DesktopAccessibility.h"
#include "viewer/FrameGate.h"

#include <QPainter>

#include <cmath>

namespace mirvak {

BusyIndicator::BusyIndicator(Clock &clock, DesktopAccessibility *accessibility, QWidget *parent)
    : QWidget(parent), m_clock(clock), m_accessibility(accessibility)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFixedSize(sizeHint());
    m_gate = std::make_unique<FrameGate>(this, [this] { updateTimer(); });
    if (m_accessibility)
        connect(m_accessibility, &DesktopAccessibility::reduceMotionChanged, this, [this] { updateTimer(); });
}

BusyIndicator::~BusyIndicator() = default;

void BusyIndicator::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF ring = QRectF(rect()).adjusted(4, 4, -4, -4);
    painter.setPen(QPen(QColor(255, 255, 255, 40), 3));
    painter.drawEllipse(ring);
    const double turns = std::chrono::duration<double>(m_clock.now()).count();
    // Qt takes sixteenths of a degree, counter-clockwise when positive, so the minus turns the arc
    // clockwise: 2.25 s gives -0.25 * 5760 = -1440, a quarter turn.
    const int start = int(std::lround(-std::fmod(turns, 1.0) * 360 * 16));
    painter.setPen(QPen(QColor(255, 255, 255, 200), 3, Qt::SolidLine, Qt::RoundCap));
    painter.drawArc(ring, start, 90 * 16);
}

void BusyIndicator::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    m_gate->widgetShown();
}

void BusyIndicator::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    m_gate->widgetHidden();
}

void BusyIndicator::updateTimer()
{
    const bool still = m_accessibility && m_accessibility->reduceMotion();
    if (!m_gate->isOpen() || still) {
        m_frameTimer.reset();
        return;
    }
    if (m_frameTimer)
        return;
    m_frameTimer = m_clock.startTimer(std::chrono::milliseconds(33), [this] {
        // Without this reset updateTimer() would find a timer still set and arm no further frame.
        m_frameTimer.reset();
        update();
        updateTimer();
    });
}

} // namespace mirvak
