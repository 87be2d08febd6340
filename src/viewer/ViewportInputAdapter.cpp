/*
 * Translates Qt wheel, mouse, native gesture and touch events into the input records of
 * ViewportInputMachine. Wheel and mouse events are converted one by one without any memory.
 * Pinches need state across events: nativeGesture() multiplies up a scale, while touchPinch()
 * compares the finger distance with the one at its start, and the two keep separate fields. Both
 * report the change since the start, so 0 means unchanged, and both send a closing record that
 * repeats the last value.
 */
#include "viewer/ViewportInputAdapter.h"

#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QTouchEvent>
#include <QWheelEvent>

#include <cmath>

namespace mirvak {

namespace {

using Machine = ViewportInputMachine;

// Points per angle unit: a notch of 120 units is one zoom step.
constexpr double kPointsPerAngleUnit = Machine::kPointsPerStep / ViewportInputAdapter::kAngleUnitsPerNotch;

} // namespace

Machine::ScrollInput ViewportInputAdapter::scrollInput(const QWheelEvent &event)
{
    Machine::ScrollInput input;
    switch (event.phase()) {
    // Both phases stay none, which tells the machine that no end event will come and that a timer
    // has to end the gesture.
    case Qt::NoScrollPhase:
        break;
    case Qt::ScrollBegin:
        input.phase = Machine::began;
        break;
    case Qt::ScrollUpdate:
        input.phase = Machine::changed;
        break;
    case Qt::ScrollEnd:
        input.phase = Machine::ended;
        break;
    case Qt::ScrollMomentum:
        input.momentumPhase = Machine::changed;
        break;
    }
    const QPoint pixels = event.pixelDelta();
    input.precise = !pixels.isNull() || event.phase() != Qt::NoScrollPhase;
    // Without pixel deltas the angle delta is scaled: a full notch of 120 gives 60 points, a fine
    // step of 15 gives 7.5.
    if (!pixels.isNull())
        input.delta = QPointF(pixels);
    else
        input.delta = QPointF(event.angleDelta()) * kPointsPerAngleUnit;
    input.command = event.modifiers().testFlag(Qt::ControlModifier);
    input.position = event.position();
    return input;
}

Machine::PointerInput ViewportInputAdapter::pointerInput(const QMouseEvent &event, double titleBarStripHeight)
{
    Machine::PointerInput input;
    switch (event.button()) {
    case Qt::LeftButton:
        input.button = Machine::Button::left;
        break;
    case Qt::RightButton:
        input.button = Machine::Button::right;
        break;
    case Qt::MiddleButton:
        input.button = Machine::Button::middle;
        break;
    default:
        // Move events land here too, since Qt reports no button for them; mouseDragged() relies on
        // the stored press instead.
        input.button = Machine::Button::other;
        break;
    }
    input.position = event.position();
    input.command = event.modifiers().testFlag(Qt::ControlModifier);
    // The lower border is outside: with a height of 30, y = 29.5 is in the strip and y = 30 is
    // not.
    input.inTitleBarStrip = input.position.y() < titleBarStripHeight;
    return input;
}

std::optional<Machine::PinchInput> ViewportInputAdapter::nativeGesture(const QNativeGestureEvent &event)
{
    switch (event.gestureType()) {
    case Qt::BeginNativeGesture:
        // Also begins swipes and rotations: the pinch starts with its first zoom value.
        m_isPinching = false;
        m_scale = 1;
        return std::nullopt;
    case Qt::ZoomNativeGesture: {
        const double value = event.value();
        // A factor that is not a finite positive number would poison the product: skip it.
        if (!std::isfinite(value) || !(1 + value > 0) || !std::isfinite(m_scale * (1 + value)))
            return std::nullopt;
        const bool beginning = !m_isPinching;
        if (beginning) {
            m_isPinching = true;
            m_scale = 1;
        }
        // Values of 0.1 and then 0.2 give 1.1 * 1.2 = 1.32, reported as a change of 0.32.
        m_scale *= 1 + value;
        return Machine::PinchInput{beginning ? Machine::PinchState::began : Machine::PinchState::changed,
                                   m_scale - 1, event.position()};
    }
    case Qt::EndNativeGesture: {
        // A swipe or rotation ends with the same event but had no zoom value, so there is no pinch
        // to end.
        if (!m_isPinching)
            return std::nullopt;
        m_isPinching = false;
        const double scale = std::exchange(m_scale, 1.0);
        return Machine::PinchInput{Machine::PinchState::ended, scale - 1, event.position()};
    }
    default:
        return std::nullopt;
    }
}

std::optional<Machine::PinchInput> ViewportInputAdapter::touchPinch(const QTouchEvent &event)
{
    QList<QPointF> held;
    for (const QEventPoint &point : event.points()) {
        if (point.state() != QEventPoint::Released)
            held.append(point.position());
    }
    const bool touching = event.type() == QEvent::TouchBegin || event.type() == QEvent::TouchUpdate;
    // Exactly two fingers make a pinch. When a third one leaves again, a new pinch starts with a
    // new start distance.
    if (touching && held.size() == 2) {
        const QPointF middle = (held[0] + held[1]) / 2;
        const QPointF between = held[1] - held[0];
        const double distance = std::hypot(between.x(), between.y());
        if (!m_isTouchPinching) {
            // The start distance becomes a divisor, so the pinch waits until the fingers are
            // measurably apart.
            if (!(distance > 0) || !std::isfinite(distance))
                return std::nullopt;
            m_isTouchPinching = true;
            m_touchStartDistance = distance;
            m_lastTouchPinch = Machine::PinchInput{Machine::PinchState::began, 0, middle};
        } else {
            // Fingers that started 100 apart and are now 150 apart give 0.5.
            m_lastTouchPinch = Machine::PinchInput{Machine::PinchState::changed,
                                                   distance / m_touchStartDistance - 1, middle};
        }
        return m_lastTouchPinch;
    }
    if (!m_isTouchPinching)
        return std::nullopt;
    // A finger lifted or joined, or the sequence ended: the pinch ends where it was.
    m_isTouchPinching = false;
    // With one finger left there is no distance to measure, so the last record is repeated with a
    // new state.
    Machine::PinchInput last = m_lastTouchPinch;
    last.state =
        event.type() == QEvent::TouchCancel ? Machine::PinchState::cancelled : Machine::PinchState::ended;
    return last;
}

} // namespace mirvak
