#include "WindowManagerFixture.h"

#include "app/BriskletCommands.h"

#include <QAction>
#include <QKeyEvent>
#include <QSignalSpy>

namespace mirvak {
namespace {

using test::activate;
using test::ManagerFixture;
using test::photoPath;
using test::shownPath;

using Command = ImageNavigationCommand;

struct Key {
    QEvent::Type type;
    int key;
    bool repeat;
    Qt::KeyboardModifiers modifiers;
};

Key press(int key, bool repeat = false, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    return Key{QEvent::KeyPress, key, repeat, modifiers};
}

Key release(int key, bool repeat = false)
{
    return Key{QEvent::KeyRelease, key, repeat, Qt::NoModifier};
}

// A manager with one window showing P1 of five photos and a navigation pause of 100 ms.
class HeldKey : public ::testing::Test
{
protected:
    ManagerFixture f;
    ViewerWindowController *window = nullptr;
    KeyboardNavigation *keyboard = nullptr;

    void SetUp() override
    {
        setInterval(100);
        window = f.openPhoto(1);
        keyboard = f.manager->keyboardNavigation();
    }

    void setInterval(int milliseconds)
    {
        f.controllers.defaults.setValue(QString::fromLatin1(AppPreferences::navigationIntervalKey),
                                        milliseconds);
        f.controllers.preferences.reload();
    }

    bool send(const Key &key)
    {
        QKeyEvent event(key.type, key.key, key.modifiers, QString(), key.repeat);
        return f.manager->handleKeyboardNavigation(&event, window->window());
    }

    // Runs the event loop until the window shows `number` and nothing is left to run.
    ::testing::AssertionResult showsAfterSteps(int number)
    {
        if (!QTest::qWaitFor([&] { return shownPath(*window) == photoPath(number); }))
            return ::testing::AssertionFailure() << "shows " << shownPath(*window).toStdString();
        f.settle(*window);
        test::flush();
        if (shownPath(*window) != photoPath(number))
            return ::testing::AssertionFailure() << "went on to " << shownPath(*window).toStdString();
        return ::testing::AssertionSuccess();
    }

    FakeClock &clock() { return *f.clock; }
};

TEST(KeyboardNavigationKeysTest, KeysAndModifiersMapToCommands)
{
    const struct {
        int key;
        Qt::KeyboardModifiers modifiers;
        std::optional<Command> expected;
    } cases[] = {
        {Qt::Key_Left, Qt::NoModifier, Command::previous},
        {Qt::Key_Right, Qt::NoModifier, Command::next},
        {Qt::Key_Left, Qt::AltModifier, Command::jumpBack},
        {Qt::Key_Right, Qt::AltModifier, Command::jumpForward},
        {Qt::Key_R, Qt::NoModifier, Command::random},
        // Flags outside Shift, Ctrl, Alt and Meta do not matter.
        {Qt::Key_Right, Qt::KeypadModifier, Command::next},
        {Qt::Key_Left, Qt::AltModifier | Qt::KeypadModifier | Qt::GroupSwitchModifier, Command::jumpBack},
        {Qt::Key_Right, Qt::ShiftModifier, std::nullopt},
        {Qt::Key_Right, Qt::ControlModifier, std::nullopt},
        {Qt::Key_Left, Qt::MetaModifier, std::nullopt},
        {Qt::Key_Left, Qt::AltModifier | Qt::ShiftModifier, std::nullopt},
        {Qt::Key_R, Qt::AltModifier, std::nullopt},
        {Qt::Key_R, Qt::ShiftModifier, std::nullopt},
        {Qt::Key_Home, Qt::NoModifier, std::nullopt},
        {Qt::Key_Up, Qt::NoModifier, std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(KeyboardNavigation::commandFor(c.key, c.modifiers), c.expected)
            << c.key << " " << int(c.modifiers);
    EXPECT_EQ(KeyboardNavigation::keyOf(Command::jumpBack), Qt::Key_Left);
    EXPECT_EQ(KeyboardNavigation::keyOf(Command::jumpForward), Qt::Key_Right);
    EXPECT_EQ(KeyboardNavigation::keyOf(Command::random), Qt::Key_R);
}

TEST_F(HeldKey, OneStepOnThePressThenOneAfterEachShownStepAndPause)
{
    ASSERT_TRUE(send(press(Qt::Key_Right)));
    EXPECT_EQ(keyboard->heldCommand(), Command::next);
    ASSERT_TRUE(showsAfterSteps(2));
    EXPECT_FALSE(keyboard->isLoopRunning());

    // The first auto-repeat: a second step as soon as the first is shown, then the pause.
    ASSERT_TRUE(send(press(Qt::Key_Right, true)));
    ASSERT_TRUE(showsAfterSteps(3));
    EXPECT_TRUE(keyboard->isLoopRunning());

    // More repeat events queue nothing: still one step per pause.
    ASSERT_TRUE(send(press(Qt::Key_Right, true)));
    ASSERT_TRUE(send(press(Qt::Key_Right, true)));
    clock().advance(std::chrono::milliseconds(99));
    ASSERT_TRUE(showsAfterSteps(3));
    clock().advance(std::chrono::milliseconds(1));
    ASSERT_TRUE(showsAfterSteps(4));

    // X11 sends a held key as release/press pairs: such a release is not the end.
    ASSERT_TRUE(send(release(Qt::Key_Right, true)));
    EXPECT_EQ(keyboard->heldCommand(), Command::next);
    // Releasing another key changes nothing either.
    EXPECT_FALSE(send(release(Qt::Key_R)));
    EXPECT_EQ(keyboard->heldCommand(), Command::next);

    // The real release stops it before the next step.
    ASSERT_TRUE(send(release(Qt::Key_Right)));
    EXPECT_FALSE(keyboard->heldCommand().has_value());
    clock().advance(std::chrono::milliseconds(100));
    ASSERT_TRUE(showsAfterSteps(4));
    EXPECT_FALSE(keyboard->isLoopRunning());
}

TEST_F(HeldKey, WithoutAPauseHeldNavigationStepsToTheEndAndStops)
{
    setInterval(0);
    ASSERT_TRUE(send(press(Qt::Key_Right)));
    ASSERT_TRUE(send(press(Qt::Key_Right, true)));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !keyboard->isLoopRunning(); }));
    // The clock never moved: no pause between the steps.
    EXPECT_EQ(shownPath(*window), photoPath(5));
    // The step that did not move ended the hold.
    EXPECT_FALSE(keyboard->heldCommand().has_value());

    // Pressing again tries once more.
    ASSERT_TRUE(send(press(Qt::Key_Right)));
    EXPECT_EQ(keyboard->heldCommand(), Command::next);
    ASSERT_TRUE(showsAfterSteps(5));
}

TEST_F(HeldKey, FocusLeavingTheWindowStopsTheHold)
{
    ASSERT_TRUE(send(press(Qt::Key_Left, false, Qt::AltModifier)));
    EXPECT_EQ(keyboard->heldCommand(), Command::jumpBack);
    EXPECT_EQ(keyboard->controller(), window);
    QEvent deactivate(QEvent::WindowDeactivate);
    QCoreApplication::sendEvent(window->window(), &deactivate);
    EXPECT_FALSE(keyboard->heldCommand().has_value());
    EXPECT_EQ(keyboard->controller(), nullptr);
}

TEST_F(HeldKey, AnExplicitOpenStopsTheHold)
{
    ASSERT_TRUE(send(press(Qt::Key_Right)));
    ASSERT_TRUE(showsAfterSteps(2));
    ASSERT_TRUE(send(press(Qt::Key_Right, true)));
    ASSERT_TRUE(showsAfterSteps(3));
    window->open(QUrl::fromLocalFile(photoPath(1)));
    EXPECT_FALSE(keyboard->heldCommand().has_value());
    clock().advance(std::chrono::milliseconds(100));
    ASSERT_TRUE(showsAfterSteps(1));
}

TEST_F(HeldKey, ANewPressDuringABusyLoopTakesOverWhenItEnds)
{
    ASSERT_TRUE(send(press(Qt::Key_Right)));
    ASSERT_TRUE(send(press(Qt::Key_Right, true)));
    ASSERT_TRUE(showsAfterSteps(3));
    ASSERT_TRUE(keyboard->isLoopRunning());
    // Left is pressed and repeated while the loop sleeps.
    ASSERT_TRUE(send(press(Qt::Key_Left)));
    ASSERT_TRUE(showsAfterSteps(2));
    ASSERT_TRUE(send(press(Qt::Key_Left, true)));
    EXPECT_EQ(keyboard->heldCommand(), Command::previous);
    clock().advance(std::chrono::milliseconds(100));
    // The old loop ended and the new one stepped back once more.
    ASSERT_TRUE(showsAfterSteps(1));
    EXPECT_EQ(keyboard->heldCommand(), Command::previous);
    // At the first image the next step does not move, which ends the hold.
    clock().advance(std::chrono::milliseconds(100));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !keyboard->isLoopRunning(); }));
    EXPECT_FALSE(keyboard->heldCommand().has_value());
    EXPECT_EQ(shownPath(*window), photoPath(1));
}

TEST_F(HeldKey, KeysThatAreNotTakenGoOn)
{
    EXPECT_FALSE(send(press(Qt::Key_Right, false, Qt::ShiftModifier)));
    EXPECT_FALSE(send(press(Qt::Key_Home)));
    QKeyEvent override(QEvent::ShortcutOverride, Qt::Key_Home, Qt::NoModifier);
    override.ignore();
    EXPECT_FALSE(f.manager->handleKeyboardNavigation(&override, window->window()));
    EXPECT_FALSE(override.isAccepted());
    test::flush();
    EXPECT_EQ(shownPath(*window), photoPath(1));
}

TEST(KeyboardNavigationTest, AWindowThatCannotNavigateDoesNotTakeTheKeys)
{
    ManagerFixture f;
    ViewerWindowController *empty = f.manager->openWindow();
    test::flush();
    QKeyEvent override(QEvent::ShortcutOverride, Qt::Key_Right, Qt::NoModifier);
    override.ignore();
    EXPECT_FALSE(f.manager->handleKeyboardNavigation(&override, empty->window()));
    EXPECT_FALSE(override.isAccepted());
    QKeyEvent key(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier);
    EXPECT_FALSE(f.manager->handleKeyboardNavigation(&key, empty->window()));
    EXPECT_FALSE(f.manager->keyboardNavigation()->heldCommand().has_value());
}

// Through the real event path: the window takes its keys before the menu shortcuts do.
TEST(KeyboardNavigationTest, HeldArrowKeysReachTheWindowNotTheMenu)
{
    ManagerFixture f;
    BriskletCommands commands(f.manager.get(), {});
    ViewerWindowController *controller = f.openPhoto(1);
    ASSERT_TRUE(activate(controller->window()));
    QSignalSpy menuNext(commands.action(QStringLiteral("next")), &QAction::triggered);
    QSignalSpy menuFirst(commands.action(QStringLiteral("first")), &QAction::triggered);
    QWidget *target =
        controller->window()->focusWidget() ? controller->window()->focusWidget() : controller->window();

    QTest::simulateEvent(target, true, Qt::Key_Right, Qt::NoModifier, QString(), false);
    QTest::simulateEvent(target, true, Qt::Key_Right, Qt::NoModifier, QString(), true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return shownPath(*controller) == photoPath(3); }));
    QTest::simulateEvent(target, false, Qt::Key_Right, Qt::NoModifier, QString(), false);
    EXPECT_EQ(menuNext.count(), 0);
    EXPECT_FALSE(f.manager->keyboardNavigation()->heldCommand().has_value());

    // Home is the menu's: it reaches the First item.
    f.settle(*controller);
    QTest::keyClick(target, Qt::Key_Home);
    EXPECT_EQ(menuFirst.count(), 1);
    f.settle(*controller);
    EXPECT_EQ(shownPath(*controller), photoPath(1));
}

} // namespace
} // namespace mirvak
