/*
 * Turns key events into navigation steps: one on the first press, then a coroutine that goes on
 * stepping while the same hold lasts. handle() records the command and controller under a fresh
 * identifier; runLoop() carries a copy of that identifier and compares it with the current one
 * after its waits. A new press or reset() thus does not stop a loop directly but makes its
 * identifier stale. m_loopRunning keeps a second loop from starting beside the first.
 */
#include "app/KeyboardNavigation.h"

#include "app/window/ImageOpening.h"
#include "app/window/ViewerWindowController.h"
#include "images/AppPreferences.h"
#include "platform/ClockSleep.h"
#include "platform/SystemClock.h"

#include <QKeyEvent>

namespace mirvak {
namespace {

constexpr Qt::KeyboardModifiers consideredModifiers =
    Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;

void performOnce(ViewerWindowController &controller, ImageNavigationCommand command)
{
    switch (command) {
    case ImageNavigationCommand::previous:
        controller.showPrevious();
        break;
    case ImageNavigationCommand::next:
        controller.showNext();
        break;
    case ImageNavigationCommand::jumpBack:
        controller.jumpBack();
        break;
    case ImageNavigationCommand::jumpForward:
        controller.jumpForward();
        break;
    case ImageNavigationCommand::random:
        controller.showRandom();
        break;
    case ImageNavigationCommand::first:
    case ImageNavigationCommand::last:
        controller.navigate(command);
        break;
    }
}

} // namespace

KeyboardNavigation::KeyboardNavigation(AppPreferences *preferences, std::shared_ptr<Clock> clock,
                                       QObject *parent)
    : QObject(parent), m_preferences(preferences),
      m_clock(clock ? std::move(clock) : std::make_shared<SystemClock>())
{
}

KeyboardNavigation::~KeyboardNavigation() = default;

std::optional<ImageNavigationCommand> KeyboardNavigation::commandFor(int key, Qt::KeyboardModifiers modifiers)
{
    // The masked set is compared as a whole: Left with the keypad flag counts as plain Left, while
    // Alt+Shift+Left matches neither case and is not taken.
    const Qt::KeyboardModifiers held = modifiers & consideredModifiers;
    if (held == Qt::NoModifier) {
        switch (key) {
        case Qt::Key_Left:
            return ImageNavigationCommand::previous;
        case Qt::Key_Right:
            return ImageNavigationCommand::next;
        case Qt::Key_R:
            return ImageNavigationCommand::random;
        default:
            return std::nullopt;
        }
    }
    if (held == Qt::AltModifier) {
        if (key == Qt::Key_Left)
            return ImageNavigationCommand::jumpBack;
        if (key == Qt::Key_Right)
            return ImageNavigationCommand::jumpForward;
    }
    return std::nullopt;
}

// Modifiers play no part here, so when Alt is let go before Left, the release of Left still ends a
// held Alt+Left.
int KeyboardNavigation::keyOf(ImageNavigationCommand command)
{
    switch (command) {
    case ImageNavigationCommand::previous:
    case ImageNavigationCommand::jumpBack:
        return Qt::Key_Left;
    case ImageNavigationCommand::next:
    case ImageNavigationCommand::jumpForward:
        return Qt::Key_Right;
    case ImageNavigationCommand::random:
        return Qt::Key_R;
    case ImageNavigationCommand::first:
    case ImageNavigationCommand::last:
        break;
    }
    return Qt::Key_unknown;
}

bool KeyboardNavigation::handle(QKeyEvent *event, ViewerWindowController *target)
{
    switch (event->type()) {
    case QEvent::KeyRelease: {
        // With Right held, the release of R is not taken. After a reset() no release is, because
        // no command is held.
        if (!m_command || event->key() != keyOf(*m_command))
            return false;
        // An auto-repeat release belongs to the hold; it is swallowed, the hold goes on.
        if (!event->isAutoRepeat())
            reset();
        return true;
    }
    case QEvent::ShortcutOverride: {
        const std::optional<ImageNavigationCommand> command = commandFor(event->key(), event->modifiers());
        if (!command || !target || !target->canNavigate())
            return false;
        // Accepted: the key comes as a key press to the window instead of triggering a menu item.
        event->accept();
        return true;
    }
    case QEvent::KeyPress:
        break;
    default:
        return false;
    }

    const std::optional<ImageNavigationCommand> command = commandFor(event->key(), event->modifiers());
    if (!command || !target || !target->canNavigate())
        return false;
    // Repeats still arrive after a hold was ended by reset(). They are taken, but the loop they
    // start finds no controller and ends without a step.
    if (event->isAutoRepeat()) {
        // The repeat itself navigates nothing: the loop steps with the command of the first press.
        m_hasRepeated = true;
        startRepeat();
        return true;
    }
    // Comes before the assignments because it clears the same fields; its new identifier also
    // makes a loop left from the previous key stale.
    reset();
    m_command = command;
    m_controller = target;
    // Last, so that a reset() made during the step is not overwritten by the assignments above.
    performOnce(*target, *command);
    return true;
}

void KeyboardNavigation::reset()
{
    m_command.reset();
    m_controller.clear();
    m_hasRepeated = false;
    m_identifier = QUuid::createUuid();
}

void KeyboardNavigation::startRepeat()
{
    if (m_loopRunning)
        return;
    // Set before the call: the coroutine runs at once up to its first suspension and may already
    // have cleared the flag when runLoop() returns.
    m_loopRunning = true;
    runLoop(QPointer<KeyboardNavigation>(this), m_identifier);
}

// Static with a weak pointer, because this object can be destroyed while the coroutine is
// suspended; self and controller are therefore tested again after each wait.
QCoro::Task<> KeyboardNavigation::runLoop(QPointer<KeyboardNavigation> self, QUuid identifier)
{
    if (!self)
        co_return;
    const QPointer<ViewerWindowController> controller = self->m_controller;
    if (self->m_identifier == identifier && controller) {
        // The first press's step (or any open in progress) ends first.
        if (controller->opening()->hasOpenTask()) {
            auto opening = controller->opening()->waitForOpenTask();
            co_await opening;
        }
        for (;;) {
            // Also catches a key released during the pause or while an open was awaited, before
            // another step starts.
            if (!self || !controller || self->m_identifier != identifier ||
                self->m_controller != controller || !self->m_command)
                break;
            const ImageNavigationCommand command = *self->m_command;
            auto step = controller->performNavigation(command);
            const bool moved = co_await step;
            // If the key was released or replaced during the step, the loop leaves here without
            // pausing and without touching the newer hold's state.
            if (!self || !controller || self->m_identifier != identifier || self->m_controller != controller)
                break;
            // A step that did not move calls reset(), whose new identifier fails the check at the
            // top of the loop.
            if (moved) {
                const int pause = self->m_preferences->navigationIntervalMilliseconds();
                if (pause >= 1) {
                    ClockSleep sleeping(*self->m_clock, std::chrono::milliseconds(pause));
                    co_await sleeping;
                }
            } else if (self->m_command == command) {
                // Nothing further in that direction: the hold ends.
                self->reset();
            }
        }
    }
    if (!self)
        co_return;
    // Cleared first, since startRepeat() returns early while it is set. Example: Right is released
    // during its pause and Left is held; Left's repeats only set m_hasRepeated until the pause
    // ends, then the loop for Left starts here.
    self->m_loopRunning = false;
    // A key pressed and repeated while this loop was busy takes over now.
    if (self->m_identifier != identifier && self->m_command && self->m_controller && self->m_hasRepeated)
        self->startRepeat();
}

} // namespace mirvak
