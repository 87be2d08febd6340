/*
 * Decides what pointer, pinch and scroll input means and reports it through begin, change and end
 * callbacks; it reads the model and leaves changing it to the receivers. Drags and pinches each
 * keep their start values and compute from them. Scroll events pass through scrollWheel(), which
 * settles m_scrollMode and hands them on to swipe tracking, panning, zooming or dropping. Scroll
 * pans and zooms whose input has no end phase are closed by a timer that further events restart.
 * An open scroll pan also keeps a pinch from starting.
 */
#include "viewer/ViewportInputMachine.h"

#include <algorithm>
#include <cmath>

namespace mirvak {

ViewportInputMachine::ViewportInputMachine(const ViewportModel &model, Clock &clock)
    : m_model(model), m_clock(clock)
{
}

void ViewportInputMachine::setZoomStepPercent(int percent)
{
    // A step of 0 would give the factor 1 and never zoom, and -100 would give 0, whose inverse in
    // scrollZoom() is not finite.
    m_zoomStepPercent = std::clamp(percent, 1, 100);
}

// --- Pointer -----------------------------------------------------------------------------------

bool ViewportInputMachine::mouseDown(const PointerInput &input)
{
    // Tested before the title-bar strip, so the middle button works there as well.
    if (input.button == Button::middle) {
        if (userAutomaticZoomRequested)
            userAutomaticZoomRequested(input.command ? ViewportZoomMode::fill : ViewportZoomMode::fit);
        return true;
    }
    if (input.button != Button::left || input.inTitleBarStrip)
        return false;
    if (userPanBegan)
        userPanBegan();
    m_dragStartLocation = input.position;
    // Read after userPanBegan, whose receiver may stop a running spring-back: the drag starts from
    // where the image came to rest.
    m_dragStartOrigin = clipOrigin();
    return true;
}

bool ViewportInputMachine::mouseDragged(const PointerInput &input)
{
    if (!m_dragStartLocation || !m_dragStartOrigin)
        return false;
    const double magnification = m_model.magnification();
    // Without a usable magnification there is nothing to divide by, but the drag still belongs to
    // this view and the event is consumed.
    if (!(std::isfinite(magnification) && magnification > 0))
        return true;
    // The image follows the pointer one to one on screen; view y grows downwards, document y upwards.
    const QPointF moved = input.position - *m_dragStartLocation;
    // Computed from the start of the drag, so errors do not add up. At magnification 2, a pointer
    // moved 40 right and 10 down proposes an origin 20 lower in x and 5 higher in y.
    const QPointF proposed(m_dragStartOrigin->x() - moved.x() / magnification,
                           m_dragStartOrigin->y() + moved.y() / magnification);
    if (userPanned)
        userPanned(proposed);
    return true;
}

bool ViewportInputMachine::mouseUp(const PointerInput &)
{
    if (!m_dragStartLocation || !m_dragStartOrigin)
        return false;
    m_dragStartLocation.reset();
    m_dragStartOrigin.reset();
    if (userPanEnded)
        userPanEnded();
    return true;
}

// --- Pinch -------------------------------------------------------------------------------------

void ViewportInputMachine::pinch(const PinchInput &input)
{
    // Turns the relative change into an absolute magnification: a pinch that started at 2 and
    // reports 0.5 asks for 1.5 * 2 = 3.
    const auto magnified = [this, &input] {
        if (!m_magnificationAtGestureStart || !m_magnificationAnchor || !m_magnificationAnchorInWindow)
            return;
        if (userMagnified)
            userMagnified((input.magnification + 1) * *m_magnificationAtGestureStart, *m_magnificationAnchor,
                          *m_magnificationAnchorInWindow);
    };

    switch (input.state) {
    case PinchState::began:
        // A pinch refused here stays refused to its end, because m_isMagnifying remains false for
        // its later events.
        if (m_isScrollSequenceActive || !hasDocument())
            return;
        m_isMagnifying = true;
        m_magnificationAtGestureStart = m_model.magnification();
        // The anchor is fixed for the whole pinch: the image point first touched stays under it.
        m_magnificationAnchor = m_model.documentPoint(input.position);
        m_magnificationAnchorInWindow = input.position;
        if (userMagnificationBegan)
            userMagnificationBegan();
        // The first record can already carry a change, as native pinches begin with their first
        // zoom value.
        magnified();
        return;
    case PinchState::changed:
        if (m_isMagnifying)
            magnified();
        return;
    case PinchState::ended:
    case PinchState::cancelled:
    case PinchState::failed:
        if (!m_isMagnifying)
            return;
        // The final value is applied while the start values are still set. A cancelled pinch keeps
        // its magnification too; it does not go back.
        magnified();
        m_isMagnifying = false;
        m_magnificationAtGestureStart.reset();
        m_magnificationAnchor.reset();
        m_magnificationAnchorInWindow.reset();
        if (userMagnificationEnded)
            userMagnificationEnded();
        return;
    }
}

// --- Scrolling ---------------------------------------------------------------------------------

void ViewportInputMachine::decideScrollMode(const ScrollInput &input)
{
    // Wheels and devices without phases skip the direction test and zoom, even when they scroll
    // sideways.
    if (input.precise && input.phase != none) {
        const double dx = std::abs(input.delta.x());
        const double dy = std::abs(input.delta.y());
        if (dx == 0 && dy == 0)
            return; // stays undecided
        // A tie goes to zooming: 10 across and 10 down is not a swipe.
        if (dx > dy) {
            if (m_swipeNavigationEnabled) {
                m_scrollMode = ScrollMode::navigation;
                m_swipe = SwipeTracking{};
            } else {
                m_scrollMode = ScrollMode::ignored;
            }
            return;
        }
    }
    m_scrollMode = ScrollMode::zoom;
}

void ViewportInputMachine::scrollWheel(const ScrollInput &input)
{
    const bool command = input.command;
    const bool noMomentum = input.momentumPhase == none;

    // Momentum after a dropped or navigating gesture would otherwise fall into the zoom branch.
    if (!noMomentum && m_isDroppingMomentum) {
        // Where momentum brings no end of its own, the next event without momentum clears the flag
        // below.
        if (input.momentumPhase & ended)
            m_isDroppingMomentum = false;
        return;
    }
    if (noMomentum) {
        m_isDroppingMomentum = false;
        if (input.phase & began) {
            if (command) {
                m_scrollMode = ScrollMode::native;
            } else {
                m_scrollMode.reset();
                decideScrollMode(input);
                if (!m_scrollMode)
                    return;
            }
        } else if (command) {
            // Pressing Ctrl in the middle of a gesture turns it into a pan, whatever had been
            // decided before.
            m_scrollMode = ScrollMode::native;
        } else if (!m_scrollMode) {
            decideScrollMode(input);
            if (!m_scrollMode)
                return;
        } else if (*m_scrollMode == ScrollMode::native) {
            if (input.phase != none && m_isScrollSequenceActive) {
                // Ctrl released during a touchpad pan: end the pan here, as its own end would
                // (spring-back, constraints on), and drop the rest of the gesture.
                endScrollPan();
                // Must follow endScrollPan(), which clears m_scrollMode.
                m_scrollMode = ScrollMode::ignored;
            } else {
                m_scrollMode.reset();
                decideScrollMode(input);
                if (!m_scrollMode)
                    return;
            }
        }
    }

    if (m_scrollMode == ScrollMode::navigation || m_scrollMode == ScrollMode::ignored) {
        if (m_scrollMode == ScrollMode::navigation)
            trackSwipe(input);
        else
            endDecidedGesture(input);
        return;
    }
    // Ctrl counts for the gesture's own travel, while momentum follows the mode already chosen, so
    // letting go of Ctrl while the image glides does not start a zoom.
    if ((noMomentum && command) || (!noMomentum && m_scrollMode == ScrollMode::native)) {
        scrollPan(input);
        return;
    }
    scrollZoom(input);
}

void ViewportInputMachine::endDecidedGesture(const ScrollInput &input)
{
    // Until an end arrives the decision stands, so a swipe that later turns vertical does not
    // begin to zoom.
    if ((input.phase & (ended | cancelled)) || (input.momentumPhase & ended)) {
        m_scrollMode.reset();
        // Momentum may still follow a gesture that ended by lifting the fingers.
        m_isDroppingMomentum = input.momentumPhase == none && (input.phase & ended);
    }
}

void ViewportInputMachine::trackSwipe(const ScrollInput &input)
{
    // The gesture's own touchpad travel moves the swipe; its momentum is dropped with it.
    int direction = 0;
    if (input.momentumPhase == none) {
        // One value that is not finite would spoil the sum for the rest of the gesture.
        if (input.precise && std::isfinite(input.delta.x()))
            m_swipe.travel += input.delta.x();
        const double width = m_model.viewSize().width();
        // In a view 800 wide, a travel of 400 gives 0.5 and 800 or more gives 1. A view without
        // width gives 0 and so never navigates.
        const double amount = width > 0 ? std::clamp(m_swipe.travel / width, -1.0, 1.0) : 0.0;
        // A cancelled gesture goes back to where it started.
        if (input.phase & cancelled)
            direction = handleSwipe(0, true);
        else
            direction = handleSwipe(amount, (input.phase & ended) != 0);
    }
    // The gesture's state is settled before the callback runs, so its receiver finds no swipe in
    // progress.
    endDecidedGesture(input);
    if (direction != 0) {
        m_scrollMode.reset();
        if (userAdjacentNavigationRequested)
            userAdjacentNavigationRequested(direction);
    }
}

int ViewportInputMachine::handleSwipe(double amount, bool isComplete)
{
    if (m_swipe.navigated || !isComplete)
        return 0; // at most one navigation per gesture, when it completes
    int direction = 0;
    if (amount >= 1)
        direction = -1; // towards the right: the previous image
    else if (amount <= -1)
        direction = 1;
    if (direction != 0)
        m_swipe.navigated = true;
    return direction;
}

void ViewportInputMachine::scrollPan(const ScrollInput &input)
{
    // Further input keeps the pan open, including momentum that arrives shortly after the fingers
    // lift.
    m_panScrollEndTimer.reset();
    if (!m_isScrollSequenceActive) {
        m_isScrollSequenceActive = true;
        m_panScrollOrigin = clipOrigin();
        if (userPanBegan)
            userPanBegan();
    }
    const double magnification = m_model.magnification();
    if (m_panScrollOrigin && std::isfinite(magnification) && magnification > 0) {
        // Sums up the proposed origins instead of reading the model's, which can lag behind at an
        // edge because of the rubber band. A delta of 30 at magnification 2 moves the proposal by
        // 15.
        QPointF origin = *m_panScrollOrigin;
        origin.rx() -= input.delta.x() / magnification;
        origin.ry() += input.delta.y() / magnification;
        m_panScrollOrigin = origin;
        if (userPanned)
            userPanned(origin);
    }
    // Lifted fingers leave 80 ms for momentum to take over the pan; input without phases gets 333
    // ms for its next event.
    if ((input.momentumPhase & ended) || (input.phase & cancelled))
        endScrollPan();
    else if (input.phase & ended)
        scheduleScrollPanEnd(kScrollPanEndDelay);
    else if (input.phase == none && input.momentumPhase == none)
        scheduleScrollPanEnd(kWheelPanEndDelay);
}

void ViewportInputMachine::scheduleScrollPanEnd(std::chrono::milliseconds delay)
{
    m_panScrollEndTimer = m_clock.startTimer(delay, [this] { endScrollPan(); });
}

void ViewportInputMachine::endScrollPan()
{
    m_panScrollEndTimer.reset();
    // Timer, end phases and the release of Ctrl all lead here; this test makes userPanEnded run
    // once per pan.
    if (!m_isScrollSequenceActive)
        return;
    m_isScrollSequenceActive = false;
    m_panScrollOrigin.reset();
    m_scrollMode.reset();
    if (userPanEnded)
        userPanEnded();
}

void ViewportInputMachine::scrollZoom(const ScrollInput &input)
{
    if (m_isScrollSequenceActive) {
        // A Ctrl pan that has not ended yet: only a new gesture ends it and goes on.
        if (!(input.phase & began) || input.momentumPhase != none)
            return;
        endScrollPan();
    }
    if ((input.momentumPhase & ended) || (input.phase & (ended | cancelled))) {
        endScrollZoom();
        return;
    }
    const double deltaY = input.delta.y();
    // Events without vertical travel neither begin a zoom nor extend the time until its end.
    if (!hasDocument() || deltaY == 0 || !std::isfinite(deltaY))
        return;

    m_scrollZoomEndTimer.reset();
    if (!m_isScrollZooming) {
        m_isScrollZooming = true;
        if (userScrollZoomBegan)
            userScrollZoomBegan();
    }
    // With a step of 25 %, 60 points give 1.25 and 30 points about 1.118, so two half notches make
    // one whole. A delta of -60 gives 0.8, which exactly undoes a step of 1.25.
    const double steps = std::abs(deltaY) / kPointsPerStep;
    double factor = std::pow(1 + m_zoomStepPercent / 100.0, steps);
    if (!(deltaY > 0))
        factor = 1 / factor;
    if (userScrollZoomed)
        userScrollZoomed(factor, m_model.documentPoint(input.position), input.position);
    // Gestures with phases are ended by their own end event above, so the timer is left to input
    // without phases.
    if (input.phase == none && input.momentumPhase == none)
        scheduleScrollZoomEnd();
}

void ViewportInputMachine::scheduleScrollZoomEnd()
{
    if (!m_isScrollZooming)
        return;
    m_scrollZoomEndTimer = m_clock.startTimer(kScrollZoomEndDelay, [this] { endScrollZoom(); });
}

void ViewportInputMachine::endScrollZoom()
{
    m_scrollZoomEndTimer.reset();
    // An end event also comes for gestures that never had vertical travel; those began no zoom and
    // report no end.
    if (!m_isScrollZooming)
        return;
    m_isScrollZooming = false;
    if (userScrollZoomEnded)
        userScrollZoomEnded();
}

} // namespace mirvak
