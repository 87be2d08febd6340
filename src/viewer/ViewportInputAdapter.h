#pragma once
// Turns Qt's input events into the plain records of ViewportInputMachine.
//
// Wheel events. Touchpads that report pixel deltas (Wayland, some X11 drivers) are precise and
// give their pixel deltas; an event with a scroll phase is a touchpad gesture event and counts as
// precise too. Everything else is a wheel as far as Qt can tell (X11 reports libinput touchpads as
// fractional angle deltas without phases): its angle delta counts 60 points per 120 units, so
// that one notch is one zoom step and a high-resolution wheel or such a touchpad zooms by its
// travel. Qt's momentum phase becomes a momentum event. Ctrl is the pan modifier.
//
// Pinches. Native zoom gestures (touchpad pinch on Wayland, X11 with XInput 2.4) arrive as a begin
// event, zoom events whose values multiply (the magnification relative to the start is the
// product of 1 + value) and an end event; the begin event is shared by every kind of native
// gesture, so the pinch begins with the first zoom event. Touchscreen pinches arrive as
// QPinchGesture with a total scale factor.
//
// GUI thread only.

#include "viewer/ViewportInputMachine.h"

#include <QPointF>

#include <optional>

class QMouseEvent;
class QNativeGestureEvent;
class QTouchEvent;
class QWheelEvent;

namespace mirvak {

class ViewportInputAdapter
{
public:
    static constexpr double kAngleUnitsPerNotch = 120;

    static ViewportInputMachine::ScrollInput scrollInput(const QWheelEvent &event);
    // A press within titleBarStripHeight of the top is in the window-move strip.
    static ViewportInputMachine::PointerInput pointerInput(const QMouseEvent &event,
                                                           double titleBarStripHeight);
    // Nothing for native gestures that are not part of a pinch.
    std::optional<ViewportInputMachine::PinchInput> nativeGesture(const QNativeGestureEvent &event);
    // A touchscreen pinch: two touch points, whose distance relative to that at the start is the
    // magnification change, around their middle. Nothing while the event is not part of one.
    std::optional<ViewportInputMachine::PinchInput> touchPinch(const QTouchEvent &event);
    bool isTouchPinching() const { return m_isTouchPinching; }

private:
    bool m_isPinching = false;
    double m_scale = 1;
    bool m_isTouchPinching = false;
    double m_touchStartDistance = 0;
    ViewportInputMachine::PinchInput m_lastTouchPinch;
};

} // namespace mirvak
