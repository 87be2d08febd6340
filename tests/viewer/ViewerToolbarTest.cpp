/*
 * Drives a real ViewerToolbar, wired to the document, presentation and preferences of
 * ContentFixture, and checks what it shows, what it enables and what it emits. Tests change the
 * model or resize the bar, refresh or flush where the bar has to catch up, then read its widgets
 * or click them and look at signals and stored preferences. A parameterised suite presses points
 * across the bar to settle which of them count as empty header space, from which the window is
 * moved or maximised.
 */
#include "viewer/ViewerToolbar.h"

#include "ui/WindowButtons.h"
#include "viewer/ContentFixture.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>

namespace mirvak {
namespace {

// The bar is a member of the derived struct, so the base's document, presentation and preferences
// exist before it and outlive it, as the pointers it is given require.
struct ToolbarFixture : test::ContentFixture {
    ViewerToolbar bar{&document, &presentation, &preferences};
    ToolbarFixture()
    {
        // Wider than 1100, so the breadcrumb has its place unless a test narrows the bar.
        bar.resize(1200, ViewerToolbar::kHeight);
        bar.show();
        test::flush();
    }
};

// The limit itself is excluded: at 1100 the breadcrumb is hidden, at 1101 it is shown.
TEST(ViewerToolbarTest, TheBreadcrumbShowsOnlyAbove1100)
{
    ToolbarFixture f;
    f.open(QStringLiteral("/photos/trip/P0000007.JPG"));
    f.bar.refresh();
    f.bar.resize(1100, ViewerToolbar::kHeight);
    test::flush();
    EXPECT_FALSE(f.bar.breadcrumb()->isVisibleTo(&f.bar));
    f.bar.resize(1101, ViewerToolbar::kHeight);
    test::flush();
    EXPECT_TRUE(f.bar.breadcrumb()->isVisibleTo(&f.bar));
    EXPECT_EQ(f.bar.breadcrumbFolder()->text(), QStringLiteral("trip"));
    EXPECT_EQ(f.bar.breadcrumbFile()->text(), QStringLiteral("P0000007.JPG"));
    // A fractional width must not be cut to a whole number first: 1100.5 would become 1100 and
    // hide the breadcrumb.
    EXPECT_TRUE(ViewerToolbar::showsBreadcrumb(1100.5));
    EXPECT_FALSE(ViewerToolbar::showsBreadcrumb(1100));
}

// With no photo open the counter is hidden and the breadcrumb falls back to fixed texts. Buttons
// that act on a photo are disabled, while browsing, sorting, RAW and opening stay available.
TEST(ViewerToolbarTest, AnEmptyWindowEnablesOnlyWhatNeedsNoPhoto)
{
    ToolbarFixture f;
    EXPECT_TRUE(f.bar.counter()->isHidden());
    EXPECT_EQ(f.bar.breadcrumbFolder()->text(), QStringLiteral("相片與配方"));
    EXPECT_EQ(f.bar.breadcrumbFile()->text(), QStringLiteral("MIRVAK.qx"));
    for (QToolButton *disabled : {f.bar.revealButton(), f.bar.previousButton(), f.bar.nextButton(),
                                  f.bar.locationButton(), f.bar.inspectorButton()})
        EXPECT_FALSE(disabled->isEnabled()) << disabled->toolTip().toStdString();
    for (int mode = 0; mode < 3; ++mode)
        EXPECT_TRUE(f.bar.browseButton(mode)->isEnabled());
    EXPECT_TRUE(f.bar.sortButton()->isEnabled());
    EXPECT_TRUE(f.bar.rawCheckBox()->isEnabled());
    EXPECT_TRUE(f.bar.openButton()->isEnabled());
    EXPECT_EQ(f.bar.openButton()->toolTip(), QStringLiteral("開啟相片或資料夾（Ctrl+O）"));
    EXPECT_EQ(f.bar.revealButton()->toolTip(), QStringLiteral("在檔案管理員中顯示相片"));
}

TEST(ViewerToolbarTest, CounterAndEnablingFollowTheShownPhoto)
{
    ToolbarFixture f;
    // The counter needs both the listing and the open file: P0000007.JPG in a listing of 120 gives
    // "7 / 120".
    f.presentation.setEntries(test::ContentFixture::listing(120));
    f.open(QStringLiteral("/photos/P0000007.JPG"));
    f.bar.refresh();
    EXPECT_FALSE(f.bar.counter()->isHidden());
    EXPECT_EQ(f.bar.counter()->text(), QStringLiteral("7 / 120"));
    EXPECT_TRUE(f.bar.revealButton()->isEnabled());
    EXPECT_TRUE(f.bar.previousButton()->isEnabled());
    EXPECT_TRUE(f.bar.inspectorButton()->isEnabled());
    // Set location waits for the answer about this very file.
    EXPECT_FALSE(f.bar.locationButton()->isEnabled());
    // A positive answer for another file must change nothing. Otherwise a late reply about a photo
    // already left behind would enable the button for the one now shown.
    f.bar.setLocalJPEGAnswer(QUrl::fromLocalFile(QStringLiteral("/photos/other.JPG")), true);
    EXPECT_FALSE(f.bar.locationButton()->isEnabled());
    f.bar.setLocalJPEGAnswer(QUrl::fromLocalFile(QStringLiteral("/photos/P0000007.JPG")), true);
    EXPECT_TRUE(f.bar.locationButton()->isEnabled());

    QSignalSpy location(&f.bar, &ViewerToolbar::locationRequested);
    QSignalSpy reveal(&f.bar, &ViewerToolbar::revealRequested);
    QSignalSpy steps(&f.bar, &ViewerToolbar::navigationRequested);
    // A click on a disabled QToolButton emits nothing, so the counts below also prove that these
    // buttons were enabled, including next, which is not checked above.
    f.bar.locationButton()->click();
    f.bar.revealButton()->click();
    f.bar.previousButton()->click();
    f.bar.nextButton()->click();
    ASSERT_EQ(location.count(), 1);
    EXPECT_EQ(location[0][0].toUrl(), QUrl::fromLocalFile(QStringLiteral("/photos/P0000007.JPG")));
    ASSERT_EQ(reveal.count(), 1);
    ASSERT_EQ(steps.count(), 2);
    // Both buttons share one signal and differ only in its argument, so the order of the two
    // emissions has to match the order of the clicks.
    EXPECT_EQ(steps[0][0].value<ImageNavigationCommand>(), ImageNavigationCommand::previous);
    EXPECT_EQ(steps[1][0].value<ImageNavigationCommand>(), ImageNavigationCommand::next);
}

TEST(ViewerToolbarTest, BrowseModesSortChoicesAndRAW)
{
    ToolbarFixture f;
    f.bar.browseButton(0)->click();
    EXPECT_EQ(f.presentation.browseMode(), 0);
    EXPECT_TRUE(f.bar.browseButton(0)->isChecked());
    EXPECT_FALSE(f.bar.browseButton(2)->isChecked());
    // Clicking the selected mode keeps it selected.
    f.bar.browseButton(0)->click();
    EXPECT_EQ(f.presentation.browseMode(), 0);
    EXPECT_TRUE(f.bar.browseButton(0)->isChecked());

    // A sort choice is written raw into the defaults store, then the preferences reload.
    QAction *byDate = nullptr;
    QAction *descending = nullptr;
    // The actions are found by their visible text, so a changed menu label makes the assertion
    // below fail before a null action is triggered.
    for (QAction *action : f.bar.sortMenu()->actions()) {
        if (action->text() == QStringLiteral("修改日期"))
            byDate = action;
        if (action->text() == QStringLiteral("降序"))
            descending = action;
    }
    ASSERT_TRUE(byDate && descending);
    byDate->trigger();
    descending->trigger();
    // Both ends are checked: the string in the store and the value the preferences read back from
    // it. Field and direction are separate keys, so the second choice must leave the first in
    // place.
    EXPECT_EQ(f.defaults.value(QStringLiteral("imageSortField")).toString(),
              QStringLiteral("modificationDate"));
    EXPECT_EQ(f.defaults.value(QStringLiteral("imageSortDirection")).toString(),
              QStringLiteral("descending"));
    EXPECT_EQ(f.preferences.imageSortField(), ImageSortField::modificationDate);
    EXPECT_EQ(f.preferences.imageSortDirection(), SortDirection::descending);
    // The check mark is read only after a flush, unlike the stored values, which must be right as
    // soon as the action has triggered.
    test::flush();
    EXPECT_TRUE(byDate->isChecked());

    // Compared with the value found rather than a fixed one, so the test holds whatever the
    // default is.
    const bool before = f.preferences.showRAW();
    f.bar.rawCheckBox()->click();
    EXPECT_EQ(f.preferences.showRAW(), !before);
    EXPECT_EQ(f.defaults.value(QStringLiteral("mirvakShowRAW")).toBool(), !before);
}

// A press at `point` (bar coordinates) delivered as the window delivers it: to the widget under the
// point (texts and lines let it through), and on to its parents while nobody takes it.
void pressAt(ViewerToolbar &bar, QPoint point)
{
    // childAt gives null where no child lies under the point; the bar itself then receives the
    // press.
    QWidget *target = bar.childAt(point);
    if (!target)
        target = &bar;
    // Qt does not let a disabled widget handle a press and offers it to the parent instead. A
    // press on a disabled button can therefore reach the bar, which must still not take it for
    // empty space.
    QTest::mousePress(target, Qt::LeftButton, {}, target->mapFrom(&bar, point));
    QTest::mouseRelease(target, Qt::LeftButton, {}, target->mapFrom(&bar, point));
}

// The point is a function because the cases are built before any bar exists; it is called once the
// fixture has laid one out. The name becomes part of the test's name, so it must be unique and use
// only letters, digits or underscores.
struct HeaderPress {
    const char *name;
    std::function<QPoint(const ViewerToolbar &)> point;
    bool movesWindow;
};

class HeaderBarPress : public testing::TestWithParam<HeaderPress>
{
};

// geometry() is relative to the parent, so this is a point in bar coordinates only for a direct
// child of the bar. The browse buttons sit in a group of their own, and their cases map through it
// instead.
QPoint centreOf(const QWidget *widget)
{
    return widget->geometry().center();
}

TEST_P(HeaderBarPress, MovesTheWindowOnlyFromEmptyHeaderSpace)
{
    ToolbarFixture f; // an empty window: reveal, previous, next, location and the toggle are disabled
    ASSERT_FALSE(f.bar.revealButton()->isEnabled());
    ASSERT_FALSE(f.bar.previousButton()->isEnabled());
    QSignalSpy moves(&f.bar, &ViewerToolbar::windowMoveStarted);
    const QPoint point = GetParam().point(f.bar);
    // The bar's own answer and its behaviour are checked against the same expectation, so the two
    // cannot drift apart.
    EXPECT_EQ(f.bar.isEmptySpaceAt(point), GetParam().movesWindow);
    pressAt(f.bar, point);
    EXPECT_EQ(moves.count(), GetParam().movesWindow ? 1 : 0);

    // A double-click maximises from the same places only.
    QWidget *target = f.bar.childAt(point) ? f.bar.childAt(point) : &f.bar;
    QTest::mouseDClick(target, Qt::LeftButton, {}, target->mapFrom(&f.bar, point));
    EXPECT_EQ(f.bar.window()->isMaximized(), GetParam().movesWindow);
}

// Gaps and padding inside a button group count as part of the controls, so a press that just
// misses a button does not drag the window. The space above a button and the breadcrumb's text do
// move it.
INSTANTIATE_TEST_SUITE_P(
    ViewerToolbarTest, HeaderBarPress,
    testing::Values(
        HeaderPress{"DisabledReveal", [](const ViewerToolbar &bar) { return centreOf(bar.revealButton()); },
                    false},
        HeaderPress{"DisabledInspectorToggle",
                    [](const ViewerToolbar &bar) { return centreOf(bar.inspectorButton()); }, false},
        HeaderPress{"DisabledPreviousEdge",
                    [](const ViewerToolbar &bar) { return bar.previousButton()->geometry().topLeft(); },
                    false},
        HeaderPress{"GapBetweenPreviousAndNext",
                    [](const ViewerToolbar &bar) {
                        const QRect previous = bar.previousButton()->geometry();
                        const QRect next = bar.nextButton()->geometry();
                        // Aims at the middle of the gap: with previous ending at x = 99 and next
                        // starting at 108, the result is 103 + 1 = 104, inside the free columns
                        // 100 to 107.
                        return QPoint((previous.right() + next.left()) / 2 + 1, previous.center().y());
                    },
                    false},
        HeaderPress{"GapBetweenBrowseModes",
                    [](const ViewerToolbar &bar) {
                        const QWidget *group = bar.browseButton(0)->parentWidget();
                        const QRect grid = bar.browseButton(0)->geometry();
                        // QRect::right() is the last column still inside the button, so one more
                        // is the first column outside it.
                        return group->mapTo(&bar, QPoint(grid.right() + 1, grid.center().y()));
                    },
                    false},
        HeaderPress{"BrowseModePadding",
                    [](const ViewerToolbar &bar) {
                        const QWidget *group = bar.browseButton(0)->parentWidget();
                        // One pixel in from the group's left edge, which is meant to fall on its
                        // padding and not on the first button.
                        return group->mapTo(&bar, QPoint(1, group->height() / 2));
                    },
                    false},
        HeaderPress{"EmptyMiddle", [](const ViewerToolbar &bar) { return QPoint(bar.width() / 2, 27); },
                    true},
        HeaderPress{"AboveADisabledButton",
                    [](const ViewerToolbar &bar) { return QPoint(centreOf(bar.revealButton()).x(), 4); },
                    true},
        HeaderPress{"Breadcrumb", [](const ViewerToolbar &bar) { return centreOf(bar.breadcrumb()); }, true}),
    [](const testing::TestParamInfo<HeaderPress> &info) { return std::string(info.param.name); });

TEST(ViewerToolbarTest, TheLeadingInsetMakesRoomForTheWindowsOwnButtons)
{
    ToolbarFixture f;
    EXPECT_EQ(f.bar.leadingInset(), 18);
    EXPECT_FALSE(f.bar.windowButtonsShown());
    f.bar.setWindowButtonsShown(true);
    // Showing the window buttons widens the inset by 84, from 18 to 102, so the bar's own content
    // starts further in.
    EXPECT_EQ(f.bar.leadingInset(), 102);
    EXPECT_TRUE(f.bar.windowButtonsShown());
    EXPECT_EQ(f.bar.windowButtons()->geometry(), WindowButtons::frameInBar());
    // The tooltip names what a click will do, not the present state: it offers to show the
    // inspector while hidden and to hide it while shown.
    f.bar.setShowsInspector(false);
    EXPECT_EQ(f.bar.inspectorButton()->toolTip(), QStringLiteral("顯示配方資料"));
    f.bar.setShowsInspector(true);
    EXPECT_EQ(f.bar.inspectorButton()->toolTip(), QStringLiteral("隱藏配方資料"));
}

} // namespace
} // namespace mirvak
