/*
 * Checks the life of the settings window: nothing exists until the first show, which builds the
 * form as a top-level window carrying the given actions. Closing it only hides it, and the next
 * show brings the same object back.
 */
#include "app/settings/SettingsWindowController.h"
#include "app/settings/SettingsView.h"
#include "images/AppPreferences.h"
#include "platform/DefaultsStore.h"

#include <QAction>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace mirvak {
namespace {

TEST(SettingsWindowControllerTest, TheFormIsItsOwnWindowBuiltOnceAndKeptWhenClosed)
{
    QTemporaryDir directory;
    DefaultsStore defaults(directory.filePath(QStringLiteral("settings.json")));
    AppPreferences preferences(&defaults);
    QAction quit(QStringLiteral("Quit"));
    SettingsWindowController settings(&preferences, {&quit});
    EXPECT_EQ(settings.window(), nullptr);

    settings.show();
    QWidget *window = settings.window();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isWindow());
    EXPECT_TRUE(window->isVisible());
    EXPECT_NE(qobject_cast<SettingsView *>(window), nullptr);
    // Big enough to hold the form, and the program's shortcuts work in it.
    EXPECT_GE(window->width(), 580);
    EXPECT_GE(window->height(), 200);
    EXPECT_TRUE(window->actions().contains(&quit));

    // The pointer is used again after this, so closing must not delete the window.
    window->close();
    settings.show();
    // The same address together with visibility shows that the form was reused and not built
    // again.
    EXPECT_EQ(settings.window(), window);
    EXPECT_TRUE(window->isVisible());
    // Opening the form writes nothing.
    EXPECT_TRUE(defaults.value(QStringLiteral("AppleLanguages")).isNull());
}

} // namespace
} // namespace mirvak
