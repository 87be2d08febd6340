/*
 * Checks the width of the inspector column, computed from the width being split, an optional
 * stored width and a drag. A table of cases covers the width on display, and two plain tests cover
 * the width kept when a drag ends and the one reached by an accessibility step. All three
 * calculations are held to the same limits.
 */
#include "viewer/InspectorColumnWidth.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace mirvak {
namespace {

struct WidthCase {
    // Becomes the suffix of the generated test's name, so it must be unique and hold only letters,
    // digits and underscores.
    const char *name;
    double split;
    std::optional<double> stored;
    // Negative is leftwards and widens: 336 - (-60) gives 396.
    double drag;
    double shown;
};

class InspectorColumnWidthTest : public testing::TestWithParam<WidthCase>
{
};

TEST_P(InspectorColumnWidthTest, ShownWidth)
{
    const WidthCase &c = GetParam();
    EXPECT_DOUBLE_EQ(InspectorColumnWidth::shown(c.split, c.stored, c.drag), c.shown);
}

// The default is 28 percent of the split, 336 at 1200. The upper limit is the smaller of 480 and
// the split less 450, so a split of 880 cuts a stored 450 to 430.
INSTANTIATE_TEST_SUITE_P(
    Rules, InspectorColumnWidthTest,
    testing::Values(WidthCase{"DefaultShareOf1200", 1200, std::nullopt, 0, 336},
                    WidthCase{"DefaultShareRaisedTo320", 850, std::nullopt, 0, 320},
                    // The minimum comes first, the maximum last: a small window gets a narrower column.
                    WidthCase{"MaximumAppliedAfterMinimum700", 700, std::nullopt, 0, 250},
                    WidthCase{"NoRoomAt450", 450, std::nullopt, 0, 0},
                    WidthCase{"NoRoomBelow450", 300, std::nullopt, 0, 0},
                    WidthCase{"StoredShrinksWithTheWindow", 880, 450, 0, 430},
                    WidthCase{"StoredComesBackWhenWider", 1200, 450, 0, 450},
                    WidthCase{"NeverWiderThan480", 2000, 600, 0, 480},
                    WidthCase{"DragLeftWidens", 1200, std::nullopt, -60, 396},
                    WidthCase{"DragRightNarrowsToTheMinimum", 1200, std::nullopt, 100, 320}),
    [](const testing::TestParamInfo<WidthCase> &info) { return std::string(info.param.name); });

TEST(InspectorColumnWidthRulesTest, TheDragsEndStoresTheWidthShown)
{
    EXPECT_DOUBLE_EQ(InspectorColumnWidth::committed(1200, std::nullopt, -60), 396);
    EXPECT_DOUBLE_EQ(InspectorColumnWidth::committed(1200, 400, 30), 370);
    // Stored even when it equals the default.
    EXPECT_DOUBLE_EQ(InspectorColumnWidth::committed(1200, std::nullopt, 0), 336);
}

TEST(InspectorColumnWidthRulesTest, AccessibilityStepsAreClamped)
{
    // One step is 20: 470 + 20 is cut to 480, and 330 - 20 below is raised to 320.
    EXPECT_DOUBLE_EQ(InspectorColumnWidth::adjusted(1200, 470, true), 480);
    EXPECT_DOUBLE_EQ(InspectorColumnWidth::adjusted(1200, 480, true), 480);
    EXPECT_DOUBLE_EQ(InspectorColumnWidth::adjusted(1200, 330, false), 320);
    EXPECT_DOUBLE_EQ(InspectorColumnWidth::adjusted(1200, 400, false), 380);
    // A window with less room than the minimum still wins.
    EXPECT_DOUBLE_EQ(InspectorColumnWidth::adjusted(700, 250, true), 250);
}

} // namespace
} // namespace mirvak
