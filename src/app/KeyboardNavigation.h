#pragma once
// Held-key navigation: the arrow keys and R step through the images of the window they are typed
// in, and keep stepping while the key is held.
//
// The first press steps once at once. The key's first auto-repeat press starts one loop that waits
// for the step in progress, then steps again after each finished step, pausing the navigation
// interval between steps (no pause at 0 ms). The loop never queues steps: one step at a time, and the
// pause starts only after the step was shown. Releasing the key, pressing another navigation key,
// reset() (focus moved, an explicit open, the application went to the background, ...) or a step
// that does not move (the end of the listing) stops it.
//
// Keys (only Shift, Ctrl, Alt and Meta count as modifiers; keypad and other flags are ignored):
//   Left: previous, Right: next, Alt+Left: jump back, Alt+Right: jump forward, R: random.
// Any other key or modifier combination is not taken and goes on to the window and the menus.
//
// X11 and Wayland send a held key as release/press pairs marked auto-repeat: such a release is not
// the end of the hold. A window must let handle() see QEvent::ShortcutOverride as well: accepting it
// for the keys taken here keeps the menu shortcuts of the same keys from firing on every repeat.
//
// Main thread only. Each press gets a fresh identifier; a loop that finds a newer identifier, or
// its controller gone, ends by itself.

#include "images/ImageNavigationCommand.h"
#include "platform/Clock.h"

#include <QObject>
#include <QPointer>
#include <QUuid>

#include <QCoro/QCoroTask>

#include <memory>
#include <optional>

class QKeyEvent;

namespace mirvak {

class AppPreferences;
class ViewerWindowController;

class KeyboardNavigation : public QObject
{
    Q_OBJECT
public:
    // `preferences` gives the pause between steps and must outlive this object; `clock` times the
    // pause (a SystemClock when null).
    KeyboardNavigation(AppPreferences *preferences, std::shared_ptr<Clock> clock, QObject *parent = nullptr);
    ~KeyboardNavigation() override;

    // The command of a key with its modifiers, or nothing when the key is not taken.
    static std::optional<ImageNavigationCommand> commandFor(int key, Qt::KeyboardModifiers modifiers);
    // The key whose release ends a held command.
    static int keyOf(ImageNavigationCommand command);

    // A key event (press, release or shortcut override) typed in the window of `target` (null for
    // a window without a controller). True when the event was taken.
    bool handle(QKeyEvent *event, ViewerWindowController *target);

    // Forgets the held key; a running loop ends at its next check.
    void reset();
    // Starts the repeat loop unless one runs.
    void startRepeat();

    std::optional<ImageNavigationCommand> heldCommand() const { return m_command; }
    ViewerWindowController *controller() const { return m_controller; }
    bool hasRepeated() const { return m_hasRepeated; }
    bool isLoopRunning() const { return m_loopRunning; }

private:
    static QCoro::Task<> runLoop(QPointer<KeyboardNavigation> self, QUuid identifier);

    AppPreferences *m_preferences;
    std::shared_ptr<Clock> m_clock;
    QPointer<ViewerWindowController> m_controller;
    std::optional<ImageNavigationCommand> m_command;
    bool m_hasRepeated = false;
    QUuid m_identifier = QUuid::createUuid();
    bool m_loopRunning = false;
};

} // namespace mirvak
