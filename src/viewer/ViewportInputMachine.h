#pragma once
// The reading of the user's pointer, wheel and gesture input over the image view, without any
// widget: the view adapts each Qt event into one of the plain input records below
// (ViewportInputAdapter) and this machine turns it into the view's gesture callbacks:
//  - a left-button drag pans (not from the title-bar strip of a frameless window);
//  - the middle button asks for fit, with Ctrl for fill;
//  - a pinch zooms around the point first under the fingers;
//  - scrolling zooms around the pointer, pans while Ctrl is held, or, for a touchpad gesture that
//    starts mostly horizontally, swipes to the previous or next image; the choice is made once at
//    the start of each gesture;
//  - gestures without an end of their own (wheels, touchpads without phases) end by timers on
//    the injected clock.
//
// Scroll deltas are in points, positive y = away from the user (zoom in, content moves down).
// Touchpads give their pixel deltas. Wheels give Qt's angle delta at 120 units a notch, counted
// as 60 points a notch: one zoom step per notch or per 60 points of touchpad travel, so that a
// high-resolution wheel (many small angle deltas per notch) and a touchpad without scroll phases
// (fractional angle deltas) zoom by their travel, not by their number of events.
//
// There is no swipe tracker on Linux: the swipe amount is the horizontal travel of the gesture
// divided by the view width, clamped to ±1, and the image changes once, when the gesture ends at
// a full swipe.
//
// Positions are view coordinates (logical pixels, y down). GUI thread only; callbacks run
// synchronously inside the input calls.

#include "platform/Clock.h"
#include "viewer/ViewportModel.h"
#include "viewer/ViewportZoomMode.h"

#include <QPointF>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace mirvak {

class ViewportInputMachine
{
public:
    // Gesture and momentum phases, as bit sets.
    enum Phase : unsigned {
        none = 0,
        began = 1,
        stationary = 2,
        changed = 4,
        ended = 8,
        cancelled = 16,
        mayBegin = 32,
    };

    struct ScrollInput {
        QPointF delta;         // points (see above)
        bool precise = false;  // a touchpad or similar device, not a wheel
        unsigned phase = none; // the gesture's own phase
        unsigned momentumPhase = none;
        bool command = false; // Ctrl held
        QPointF position;     // pointer position
    };

    enum class PinchState { began = 1, changed = 2, ended = 3, cancelled = 4, failed = 5 };
    struct PinchInput {
        PinchState state = PinchState::began;
        double magnification = 0; // relative change since the gesture began: 0 at the start
        QPointF position;
    };

    enum class Button { left, right, middle, other };
    struct PointerInput {
        Button button = Button::left;
        QPointF position;
        bool command = false;
        bool inTitleBarStrip = false; // over the window-move strip of a frameless window
    };

    // How the current scroll gesture is handled; none while it is not decided yet.
    enum class ScrollMode { native, zoom, navigation, ignored };

    static constexpr std::chrono::milliseconds kScrollZoomEndDelay{333};
    static constexpr std::chrono::milliseconds kScrollPanEndDelay{80};
    static constexpr std::chrono::milliseconds kWheelPanEndDelay{333};
    static constexpr double kPointsPerStep = 60;

    ViewportInputMachine(const ViewportModel &model, Clock &clock);
    ViewportInputMachine(const ViewportInputMachine &) = delete;
    ViewportInputMachine &operator=(const ViewportInputMachine &) = delete;

    std::function<void()> userMagnificationBegan;
    // Absolute magnification, the anchor in document and view coordinates.
    std::function<void(double, QPointF, QPointF)> userMagnified;
    std::function<void()> userMagnificationEnded;
    std::function<void()> userScrollZoomBegan;
    // Relative factor, the pointer in document and view coordinates.
    std::function<void(double, QPointF, QPointF)> userScrollZoomed;
    std::function<void()> userScrollZoomEnded;
    std::function<void()> userPanBegan;
    // The proposed clip origin in document coordinates.
    std::function<void(QPointF)> userPanned;
    std::function<void()> userPanEnded;
    std::function<void(ViewportZoomMode)> userAutomaticZoomRequested;
    // -1 previous image, +1 next image.
    std::function<void(int)> userAdjacentNavigationRequested;

    // The zoom step in percent (1 to 100; other values are brought into that range).
    void setZoomStepPercent(int percent);
    int zoomStepPercent() const { return m_zoomStepPercent; }
    // Horizontal touchpad gestures navigate while on (the default), else they are dropped.
    void setSwipeNavigationEnabled(bool enabled) { m_swipeNavigationEnabled = enabled; }

    // Each returns false when the event is not this view's (the widget lets it propagate).
    bool mouseDown(const PointerInput &input);
    bool mouseDragged(const PointerInput &input);
    bool mouseUp(const PointerInput &input);
    void pinch(const PinchInput &input);
    void scrollWheel(const ScrollInput &input);

    bool isDragging() const { return m_dragStartLocation.has_value(); }
    bool isMagnifying() const { return m_isMagnifying; }
    bool isScrollZooming() const { return m_isScrollZooming; }
    bool isScrollSequenceActive() const { return m_isScrollSequenceActive; }
    std::optional<ScrollMode> scrollMode() const { return m_scrollMode; }

private:
    struct SwipeTracking {
        double travel = 0; // horizontal points since the gesture started
        bool navigated = false;
    };

    bool hasDocument() const { return m_model.hasImage(); }
    QPointF clipOrigin() const { return m_model.clipBounds().topLeft(); }

    void decideScrollMode(const ScrollInput &input);
    void trackSwipe(const ScrollInput &input);
    int handleSwipe(double amount, bool isComplete);
    void endDecidedGesture(const ScrollInput &input);
    void scrollPan(const ScrollInput &input);
    void endScrollPan();
    void scheduleScrollPanEnd(std::chrono::milliseconds delay);
    void scrollZoom(const ScrollInput &input);
    void scheduleScrollZoomEnd();
    void endScrollZoom();

    const ViewportModel &m_model;
    Clock &m_clock;
    int m_zoomStepPercent = 25;
    bool m_swipeNavigationEnabled = true;

    bool m_isMagnifying = false;
    std::optional<double> m_magnificationAtGestureStart;
    std::optional<QPointF> m_magnificationAnchor;
    std::optional<QPointF> m_magnificationAnchorInWindow;

    bool m_isScrollSequenceActive = false;
    std::optional<QPointF> m_dragStartLocation;
    std::optional<QPointF> m_dragStartOrigin;
    bool m_isScrollZooming = false;
    std::unique_ptr<Clock::Timer> m_scrollZoomEndTimer;
    std::optional<QPointF> m_panScrollOrigin;
    std::unique_ptr<Clock::Timer> m_panScrollEndTimer;
    std::optional<ScrollMode> m_scrollMode;
    SwipeTracking m_swipe;
    // The momentum that follows a dropped or navigating gesture belongs to it and is dropped too.
    bool m_isDroppingMomentum = false;
};

} // namespace mirvak
