/*
 * Limits the column's width for a given split: shown, clamped and adjusted end with the cap from
 * maximumFor, worked out afresh from the split width on each call.
 */
#include "viewer/InspectorColumnWidth.h"

#include <algorithm>

namespace mirvak {

double InspectorColumnWidth::maximumFor(double splitWidth)
{
    return std::max(0.0, std::min(maximum, splitWidth - contentReserve));
}

double InspectorColumnWidth::base(std::optional<double> stored, double splitWidth)
{
    return stored ? *stored : defaultShare * splitWidth;
}

double InspectorColumnWidth::shown(double splitWidth, std::optional<double> stored, double drag)
{
    // Split 700, nothing stored, no drag: the base is 196, the minimum raises it to 320, and the
    // cap of 250 wins.
    return std::min(maximumFor(splitWidth), std::max(minimum, base(stored, splitWidth) - drag));
}

double InspectorColumnWidth::clamped(double splitWidth, double width)
{
    return std::min(maximumFor(splitWidth), std::max(minimum, width));
}

double InspectorColumnWidth::adjusted(double splitWidth, double shownWidth, bool increment)
{
    return clamped(splitWidth, shownWidth + (increment ? accessibilityStep : -accessibilityStep));
}

} // namespace mirvak
