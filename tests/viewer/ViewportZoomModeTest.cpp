/*
 * Checks that zoom mode names convert to modes and back, with fixed spellings and an empty result
 * for other text.
 */
#include "viewer/ViewportZoomMode.h"

#include <gtest/gtest.h>

namespace mirvak {
namespace {

TEST(ViewportZoomModeTest, NamesRoundTripAndNothingElseIsAMode)
{
    for (const ViewportZoomMode mode :
         {ViewportZoomMode::manual, ViewportZoomMode::fit, ViewportZoomMode::fill})
        EXPECT_EQ(viewportZoomModeFromName(viewportZoomModeName(mode)), mode);
    EXPECT_EQ(viewportZoomModeName(ViewportZoomMode::manual), QStringLiteral("manual"));
    EXPECT_EQ(viewportZoomModeName(ViewportZoomMode::fit), QStringLiteral("fit"));
    EXPECT_EQ(viewportZoomModeName(ViewportZoomMode::fill), QStringLiteral("fill"));
    // Matching is exact: case and surrounding spaces count, so "Fit" and "fit " are refused
    // instead of being normalised to fit.
    for (const char *text : {"Fit", "FILL", "", " fit", "fit ", "zoom", "automatic"})
        EXPECT_FALSE(viewportZoomModeFromName(QString::fromUtf8(text)).has_value()) << text;
}

} // namespace
} // namespace mirvak
