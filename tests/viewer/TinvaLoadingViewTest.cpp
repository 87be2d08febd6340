/*
 * Checks the loading view's letter bounce, first as a plain function of seconds, letter and
 * reduce-motion flag, then on live views. The live tests move a FakeClock by hand, so the bounce
 * never depends on real time, and they process events after showing because the frame timer is
 * expected only once the window is exposed. Time counts from each showing, not from construction.
 * Repaints are counted in a subclass, and reduce motion is set either directly or through a portal
 * double behind DesktopAccessibility.
 */
#include "viewer/TinvaLoadingView.h"

#include "platform/DesktopAccessibility.h"
#include "platform/DesktopSettingsPortal.h"
#include "support/FakeClock.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>

namespace mirvak {
namespace {

using namespace std::chrono_literals;

// Leaves readAll unanswered, so the animation setting arrives only when a test calls change().
class SilentPortal final : public DesktopSettingsPortal
{
public:
    void readAll(const QStringList &) override {}
    void change(bool animations)
    {
        // The setting says whether animations are enabled, so its sense is inverted: false turns
        // reduce motion on.
        emit settingChanged(QStringLiteral("org.gnome.desktop.interface"),
                            QStringLiteral("enable-animations"), animations);
    }
};

// The values fit 8·sin²(π·t / 0.9) with t = 0.45 − 0.11·i: letter 1 has t = 0.34 and rises about
// 6.88 points, while letter 4 has t = 0.01 and has barely left its rest.
TEST(TinvaLoadingViewTest, BounceOffsetsAtFourHundredFiftyMilliseconds)
{
    // Points above the rest position, first letter to fifth.
    const double expected[5] = {8.0, 6.9, 4.1, 1.3, 0.01};
    // Offsets are negative upwards, hence the minus sign against the positive heights.
    for (int i = 0; i < 5; ++i)
        EXPECT_NEAR(-TinvaLoadingView::bounceOffset(0.45, i, false), expected[i], 0.05) << i;
    EXPECT_DOUBLE_EQ(TinvaLoadingView::bounceOffset(0.45, 0, false), -8.0);
}

TEST(TinvaLoadingViewTest, LettersWaitRestAndRepeat)
{
    // Each letter starts 0.11 s after the one before, bounces for 0.9 s and rests until 1.5 s. So
    // 1.95 s is 0.45 s into the second cycle, and 1500.45 s is 0.45 s past a thousand cycles, both
    // at the peak. A negative or NaN time must give the rest position.
    const struct {
        const char *name;
        double seconds;
        int letter;
        double offset;
    } cases[] = {
        {"the start", 0.0, 0, 0.0},
        {"the fifth letter waits before 0.44 s", 0.43, 4, 0.0},
        {"the second letter waits before 0.11 s", 0.1, 1, 0.0},
        {"rest from 0.9 s", 0.9, 0, 0.0},
        {"rest at 1.2 s", 1.2, 0, 0.0},
        {"rest until 1.5 s", 1.49, 0, 0.0},
        {"the cycle repeats", 1.95, 0, -8.0},
        {"and again much later", 1500.45, 0, -8.0},
        {"the fifth letter's peak", 0.44 + 0.45, 4, -8.0},
        {"before the start", -1.0, 0, 0.0},
        {"not a time", std::nan(""), 0, 0.0},
    };
    for (const auto &c : cases)
        EXPECT_NEAR(TinvaLoadingView::bounceOffset(c.seconds, c.letter, false), c.offset, 1e-9) << c.name;
    // At 0.45 s the first letter would be at its peak, so an exact zero there shows that the flag
    // overrides the time.
    for (double seconds : {0.1, 0.45, 0.7, 2.0})
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(TinvaLoadingView::bounceOffset(seconds, i, true), 0.0) << seconds << " " << i;
    // Between 0.9 and 1.5 s of its cycle a letter rests.
    for (double t = 0.9; t < 1.5; t += 0.01)
        EXPECT_EQ(TinvaLoadingView::bounceOffset(t + 0.11 * 2, 2, false), 0.0) << t;
}

TEST(TinvaLoadingViewTest, TheBounceCountsFromEachShowing)
{
    FakeClock clock;
    // A clock already 10 s on tells time since showing from the clock's own time: 10.45 s would
    // fall 1.45 s into a cycle, at rest and not at the peak expected below.
    clock.advance(10s);
    TinvaLoadingView view(QStringLiteral("abc"), clock, nullptr);
    EXPECT_FALSE(view.isFrameTimerRunning());
    view.show();
    QCoreApplication::processEvents(); // the window is exposed
    EXPECT_TRUE(view.isFrameTimerRunning());
    clock.advance(450ms);
    EXPECT_NEAR(view.letterOffsets()[0], -8.0, 1e-9);
    EXPECT_NEAR(view.letterOffsets()[4], -0.01, 0.05);

    view.hide();
    EXPECT_FALSE(view.isFrameTimerRunning());
    EXPECT_EQ(clock.pendingTimerCount(), 0);
    // If the old start were kept, 0.45 + 5 + 0.45 = 5.9 s would lie 1.4 s into a cycle and the
    // first letter would rest.
    clock.advance(5s);
    view.show();
    QCoreApplication::processEvents();
    EXPECT_DOUBLE_EQ(view.elapsedSeconds(), 0.0); // starts again with its first letter
    clock.advance(450ms);
    EXPECT_NEAR(view.letterOffsets()[0], -8.0, 1e-9);
}

// Counts the paints the window system delivers.
class CountingLoadingView final : public TinvaLoadingView
{
public:
    using TinvaLoadingView::TinvaLoadingView;
    int paints = 0;

protected:
    void paintEvent(QPaintEvent *event) override
    {
        ++paints;
        TinvaLoadingView::paintEvent(event);
    }
};

int paintsOverOneSecond(CountingLoadingView &view, FakeClock &clock)
{
    // Delivers the paints left over from showing or from a changed setting before the count is
    // reset, so that they are not counted.
    QCoreApplication::processEvents();
    view.paints = 0;
    // Events are processed after every millisecond because Qt merges update requests that are
    // pending together; larger steps could count too few paints.
    for (int ms = 0; ms < 1000; ++ms) {
        clock.advance(1ms);
        QCoreApplication::processEvents();
    }
    return view.paints;
}

TEST(TinvaLoadingViewTest, RepaintsAtMostThirtyTimesASecondAndNotAtAllUnderReduceMotion)
{
    FakeClock clock;
    CountingLoadingView view(QStringLiteral("abc"), clock, nullptr);
    view.show();
    const int paints = paintsOverOneSecond(view, clock);
    EXPECT_LE(paints, 30);
    EXPECT_GE(paints, 25); // and it does animate

    view.setReduceMotion(true);
    EXPECT_EQ(paintsOverOneSecond(view, clock), 0);
}

TEST(TinvaLoadingViewTest, UnderReduceMotionNoTimerAndEveryLetterRests)
{
    FakeClock clock;
    auto portal = std::make_unique<SilentPortal>();
    // Taken before the move, since the test still has to send changes once DesktopAccessibility
    // owns the portal.
    SilentPortal *bus = portal.get();
    DesktopAccessibility accessibility(std::move(portal));
    bus->change(false);
    ASSERT_TRUE(accessibility.reduceMotion());

    TinvaLoadingView view(QStringLiteral("abc"), clock, &accessibility);
    EXPECT_TRUE(view.reduceMotion());
    view.show();
    QCoreApplication::processEvents(); // the window is exposed
    EXPECT_FALSE(view.isFrameTimerRunning());
    EXPECT_EQ(clock.pendingTimerCount(), 0);
    clock.advance(450ms);
    for (double offset : view.letterOffsets())
        EXPECT_EQ(offset, 0.0);

    // Motion turned back on while shown: the bounce runs on the same start.
    bus->change(true);
    EXPECT_FALSE(view.reduceMotion());
    EXPECT_TRUE(view.isFrameTimerRunning());
    // The 450 ms went by while the letters were still, so the first one is at its peak at once,
    // without a further advance.
    EXPECT_NEAR(view.letterOffsets()[0], -8.0, 1e-9);
    bus->change(false);
    EXPECT_FALSE(view.isFrameTimerRunning());
}

TEST(TinvaLoadingViewTest, OneAccessibleElementNamedAfterItsLabel)
{
    FakeClock clock;
    TinvaLoadingView view(QStringLiteral("abc"), clock, nullptr);
    EXPECT_EQ(view.accessibleName(), QStringLiteral("TINVA，abc"));
    EXPECT_TRUE(view.findChildren<QWidget *>().isEmpty()); // the letters are painted, not read
    // The card sits inside the widget with room for its shadow.
    const QRectF card = view.cardRect();
    EXPECT_DOUBLE_EQ(card.left(), TinvaLoadingView::kShadowRadius);
    EXPECT_GE(view.sizeHint().height(), card.bottom() + TinvaLoadingView::kShadowRadius);
    EXPECT_GE(card.height(), 24 + 44 + 12 + 24);
}

} // namespace
} // namespace mirvak
