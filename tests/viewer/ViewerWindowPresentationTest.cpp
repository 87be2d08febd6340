/*
 * Drives a window presentation through its setters on a hand-advanced clock and checks what it
 * reports back: its values, its change signals and whether the title bubble is up. Repeating a
 * value emits no second signal, yet repeating a title with the bubble flag set does restart the
 * bubble's wait. Moving the clock by hand lets the three-second limit be tested to the millisecond
 * without sleeping.
 */
#include "viewer/ViewerWindowPresentation.h"

#include "support/FakeClock.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace mirvak {
namespace {

using namespace std::chrono_literals;

struct Fixture {
    // Must stay above presentation: members are initialised in declaration order, and presentation
    // is built from this pointer.
    std::shared_ptr<FakeClock> clock = std::make_shared<FakeClock>();
    ViewerWindowPresentation presentation{clock};
};

ImageEntry entry(const QString &path)
{
    return ImageEntry{ImageReference::file(path), ImageEntry::distantPast(), -1};
}

TEST(ViewerWindowPresentationTest, StartsAsANewWindow)
{
    Fixture f;
    EXPECT_TRUE(f.presentation.entries().isEmpty());
    EXPECT_EQ(f.presentation.browseMode(), 2);
    EXPECT_EQ(f.presentation.title(), QStringLiteral("MIRVAK.qx"));
    EXPECT_FALSE(f.presentation.isTitleBubbleVisible());
}

TEST(ViewerWindowPresentationTest, PublishesOnlyChanges)
{
    Fixture f;
    QSignalSpy entries(&f.presentation, &ViewerWindowPresentation::entriesChanged);
    QSignalSpy modes(&f.presentation, &ViewerWindowPresentation::browseModeChanged);
    QSignalSpy titles(&f.presentation, &ViewerWindowPresentation::titleChanged);

    const QList<ImageEntry> listing{entry("/p/a.jpg"), entry("/p/b.jpg")};
    f.presentation.setEntries(listing);
    f.presentation.setEntries(listing);
    f.presentation.setBrowseMode(0);
    f.presentation.setBrowseMode(0);
    f.presentation.setTitle("a.jpg", false);
    f.presentation.setTitle("a.jpg", false);

    EXPECT_EQ(entries.count(), 1);
    EXPECT_EQ(f.presentation.entries(), listing);
    EXPECT_EQ(modes.count(), 1);
    EXPECT_EQ(titles.count(), 1);
    EXPECT_EQ(f.presentation.title(), QStringLiteral("a.jpg"));
    EXPECT_FALSE(f.presentation.isTitleBubbleVisible()); // no bubble asked for
}

TEST(ViewerWindowPresentationTest, BubbleHidesThreeSecondsAfterTheLastTitle)
{
    Fixture f;
    f.presentation.setTitle("25.0% - a.jpg", true);
    EXPECT_TRUE(f.presentation.isTitleBubbleVisible());

    // A run of zoom steps less than 3 s apart keeps it up, also with an unchanged title.
    f.clock->advance(2s);
    f.presentation.setTitle("31.3% - a.jpg", true);
    f.clock->advance(2s);
    f.presentation.setTitle("31.3% - a.jpg", true);
    // The last title came at 4 s, so the bubble is due to hide at 7 s and this step stops at 6.999
    // s. The waits begun at 0 s and 2 s would have hidden it at 3 s and 5 s.
    f.clock->advance(2999ms);
    EXPECT_TRUE(f.presentation.isTitleBubbleVisible());

    f.clock->advance(1ms);
    EXPECT_FALSE(f.presentation.isTitleBubbleVisible());
    EXPECT_EQ(f.clock->pendingTimerCount(), 0); // the superseded waits ended without effect
}

TEST(ViewerWindowPresentationTest, TitleWithoutBubbleLeavesAShownBubbleAlone)
{
    Fixture f;
    f.presentation.setTitle("a.jpg", true);
    f.clock->advance(1s);
    f.presentation.setTitle("3/5 - a.jpg", false);
    EXPECT_TRUE(f.presentation.isTitleBubbleVisible());
    // This reaches 3 s after the first title but 2 s after the second, so a title without a bubble
    // does not extend the wait.
    f.clock->advance(2s);
    EXPECT_FALSE(f.presentation.isTitleBubbleVisible());
}

} // namespace
} // namespace mirvak
