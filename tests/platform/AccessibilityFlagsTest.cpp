/*
 * Checks how desktop settings become two flags, reduced motion and increased contrast, first as a
 * plain conversion from a settings map and then live through DesktopAccessibility. A fake portal
 * records which namespaces it was asked for and emits an answer, a failure or a change when the
 * test calls it, so those tests run in a fixed order without an event loop. The last test uses the
 * real D-Bus portal with an address that cannot connect, and there the event loop has to run
 * before the failure arrives.
 */
#include "platform/AccessibilityFlags.h"
#include "platform/DBusSettingsPortal.h"
#include "platform/DesktopAccessibility.h"
#include "platform/DesktopSettingsPortal.h"

#include <QPointer>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <memory>

namespace mirvak {
namespace {

const QString kGnome = QStringLiteral("org.gnome.desktop.interface");
const QString kKde = QStringLiteral("org.kde.kdeglobals.KDE");
const QString kAppearance = QStringLiteral("org.freedesktop.appearance");
// GNOME's high-contrast key is read from this namespace, not from the one that holds
// enable-animations; the last table row puts the key under kGnome and expects no effect.
const QString kA11y = QStringLiteral("org.gnome.desktop.a11y.interface");

TEST(AccessibilityFlagsTest, PortalAnswersTurnIntoTheTwoFlags)
{
    // Rows nest namespace, then key, then value. The type of the value counts: a factor of 0
    // reduces motion as a double, an int or the text "0", but the text "false" for
    // enable-animations leaves motion on, although QVariant's own conversion to bool would read it
    // as false.
    const struct {
        const char *name;
        PortalSettings settings;
        // One desktop is enough: GNOME's key being false or KDE's factor being 0. A factor of 0.5
        // is not.
        bool reduceMotion;
        // The appearance contrast key decides whenever it is present, so its 0 beats GNOME's true.
        // GNOME's key counts only if that key itself is absent, even when its namespace holds
        // others such as color-scheme.
        bool increasedContrast;
    } cases[] = {
        {"no portal answer", {}, false, false},
        {"GNOME animations on", {{kGnome, {{"enable-animations", true}}}}, false, false},
        {"GNOME animations off", {{kGnome, {{"enable-animations", false}}}}, true, false},
        {"KDE factor 0", {{kKde, {{"AnimationDurationFactor", 0.0}}}}, true, false},
        {"KDE factor 0.5", {{kKde, {{"AnimationDurationFactor", 0.5}}}}, false, false},
        {"KDE factor as text 0", {{kKde, {{"AnimationDurationFactor", QStringLiteral("0")}}}}, true, false},
        {"KDE factor unreadable text",
         {{kKde, {{"AnimationDurationFactor", QStringLiteral("slow")}}}},
         false,
         false},
        {"either desktop may say so",
         {{kGnome, {{"enable-animations", true}}}, {kKde, {{"AnimationDurationFactor", 0}}}},
         true,
         false},
        {"animations of the wrong type",
         {{kGnome, {{"enable-animations", QStringLiteral("false")}}}},
         false,
         false},
        {"appearance contrast 1", {{kAppearance, {{"contrast", 1u}}}}, false, true},
        {"appearance contrast 0 wins over GNOME high contrast",
         {{kAppearance, {{"contrast", 0u}}}, {kA11y, {{"high-contrast", true}}}},
         false,
         false},
        {"no appearance key: GNOME high contrast", {{kA11y, {{"high-contrast", true}}}}, false, true},
        {"appearance namespace without the key: GNOME high contrast",
         {{kAppearance, {{"color-scheme", 1u}}}, {kA11y, {{"high-contrast", true}}}},
         false,
         true},
        {"GNOME high contrast off", {{kA11y, {{"high-contrast", false}}}}, false, false},
        {"a key in the wrong namespace counts for nothing",
         {{kGnome, {{"high-contrast", true}}}},
         false,
         false},
    };
    for (const auto &c : cases) {
        const AccessibilityFlags flags = AccessibilityFlags::fromPortal(c.settings);
        // EXPECT rather than ASSERT lets the loop go on, so one run reports every failing row by
        // name.
        EXPECT_EQ(flags.reduceMotion, c.reduceMotion) << c.name;
        EXPECT_EQ(flags.increasedContrast, c.increasedContrast) << c.name;
    }
}

// Plays the portal's part on command. readAll emits nothing, which keeps the object under test
// unanswered until the test calls answer or fail. The tests read the flags straight after such a
// call, so they rely on the signals being handled before the emit returns.
class FakePortal final : public DesktopSettingsPortal
{
public:
    void readAll(const QStringList &namespaces) override { asked = namespaces; }
    // Namespaces of the latest readAll; empty until the first call.
    QStringList asked;
    void answer(const PortalSettings &settings) { emit answered(settings); }
    void fail() { emit unavailable(); }
    void change(const QString &ns, const QString &key, const QVariant &value)
    {
        emit settingChanged(ns, key, value);
    }
};

// The portal pointer only borrows the fake that was handed over to object, so use it only while
// object is alive.
struct Accessibility {
    FakePortal *portal;
    std::unique_ptr<DesktopAccessibility> object;
};

Accessibility make()
{
    auto portal = std::make_unique<FakePortal>();
    // Taken before the move, which leaves the unique_ptr null.
    FakePortal *raw = portal.get();
    return {raw, std::make_unique<DesktopAccessibility>(std::move(portal))};
}

TEST(DesktopAccessibilityTest, AsksOnceAndFollowsChanges)
{
    Accessibility a = make();
    // The request goes out during construction, and until an answer comes both flags are false.
    EXPECT_EQ(a.portal->asked, AccessibilityFlags::namespaces());
    EXPECT_FALSE(a.object->reduceMotion());
    EXPECT_FALSE(a.object->increasedContrast());
    // The spies are attached after construction, so they count only what the answer and the later
    // changes cause.
    QSignalSpy motion(a.object.get(), &DesktopAccessibility::reduceMotionChanged);
    QSignalSpy contrast(a.object.get(), &DesktopAccessibility::increasedContrastChanged);

    a.portal->answer({{kGnome, {{"enable-animations", false}, {"clock-format", "24h"}}}});
    EXPECT_TRUE(a.object->reduceMotion());
    // ASSERT, because the next line indexes the first emission and must not run on an empty spy.
    ASSERT_EQ(motion.size(), 1);
    EXPECT_TRUE(motion.at(0).at(0).toBool());

    a.portal->change(kA11y, "high-contrast", true);
    EXPECT_TRUE(a.object->increasedContrast());
    EXPECT_EQ(contrast.size(), 1);
    // The appearance key, once present, decides over GNOME's.
    a.portal->change(kAppearance, "contrast", 0u);
    // The stored high-contrast is still true here; the flag falls only because the contrast key
    // has turned up with 0, and that fall is the second signal.
    EXPECT_FALSE(a.object->increasedContrast());
    EXPECT_EQ(contrast.size(), 2);

    // Unrelated or unchanged settings signal nothing.
    a.portal->change(kGnome, "gtk-theme", "Adwaita");
    // Animations were already off, so the flag stays true and the motion count stays at 1.
    a.portal->change(kGnome, "enable-animations", false);
    EXPECT_EQ(motion.size(), 1);
    a.portal->change(kGnome, "enable-animations", true);
    EXPECT_FALSE(a.object->reduceMotion());
    EXPECT_EQ(motion.size(), 2);
}

TEST(DesktopAccessibilityTest, APortalGivenLaterIsAskedOnceAndTheFirstOneStays)
{
    DesktopAccessibility object(nullptr);
    EXPECT_FALSE(object.reduceMotion());
    auto first = std::make_unique<FakePortal>();
    FakePortal *asked = first.get();
    object.setPortal(std::move(first));
    EXPECT_EQ(asked->asked, AccessibilityFlags::namespaces());

    // A second portal is not taken (nor asked); the first one's answers still count.
    auto second = std::make_unique<FakePortal>();
    // A QPointer turns null when its object is destroyed, so the check below shows that the
    // refused portal was deleted, not just left unused.
    QPointer<FakePortal> ignored = second.get();
    object.setPortal(std::move(second));
    EXPECT_TRUE(ignored.isNull());
    asked->answer({{kGnome, {{"enable-animations", false}}}});
    EXPECT_TRUE(object.reduceMotion());
}

TEST(DesktopAccessibilityTest, WithoutAPortalMotionIsOnAndContrastStandard)
{
    Accessibility a = make();
    QSignalSpy motion(a.object.get(), &DesktopAccessibility::reduceMotionChanged);
    // The flags already have their default values, so a failure changes nothing and must not
    // signal.
    a.portal->fail();
    EXPECT_FALSE(a.object->reduceMotion());
    EXPECT_FALSE(a.object->increasedContrast());
    EXPECT_EQ(motion.size(), 0);

    DesktopAccessibility none(nullptr);
    EXPECT_FALSE(none.reduceMotion());
    EXPECT_FALSE(none.increasedContrast());
}

TEST(DBusSettingsPortalTest, WithoutASessionBusItAnswersUnavailableLater)
{
    // The session bus connection is made on first use; this process gets one that cannot connect.
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/mirvak-test-bus");
    DBusSettingsPortal portal;
    // Both spies are connected before readAll, so that a signal emitted inside the call would be
    // caught by the zero check.
    QSignalSpy unavailable(&portal, &DesktopSettingsPortal::unavailable);
    QSignalSpy answered(&portal, &DesktopSettingsPortal::answered);
    portal.readAll(AccessibilityFlags::namespaces());
    EXPECT_EQ(unavailable.size(), 0); // never synchronously
    // Runs an event loop for up to 5000 ms and returns as soon as the signal comes. It notices
    // only signals emitted after it starts, which is another reason why the answer must not come
    // from within readAll.
    EXPECT_TRUE(unavailable.wait(5000));
    EXPECT_EQ(answered.size(), 0);
}

} // namespace
} // namespace mirvak
