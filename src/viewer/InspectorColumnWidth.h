#pragma once
// The width rules of the inspector column beside the content area. With W the width of the split
// (the window's content width):
//   maximum = W - 450, limited to at most 480 and then to at least 0 (the content keeps 450 first);
//   base    = the width the user chose, or 0.28 x W while none was chosen;
//   shown   = min(maximum, max(320, base - drag)).
// The minimum of 320 is applied before the maximum, so a window that leaves less room gets a
// narrower column (down to 0) rather than a squeezed content area. A drag to the right (positive)
// makes the column narrower. The stored width is limited again at every layout, so a narrower
// window shrinks the column and a wider one gives the stored width back.
//
// Plain arithmetic; any thread.

#include <optional>

namespace mirvak {

class InspectorColumnWidth
{
public:
    InspectorColumnWidth() = delete;

    static constexpr double minimum = 320;
    static constexpr double maximum = 480;
    static constexpr double contentReserve = 450;
    static constexpr double defaultShare = 0.28;
    static constexpr double handleWidth = 9;
    static constexpr double dragThreshold = 10;
    static constexpr double accessibilityStep = 20;

    static double maximumFor(double splitWidth);
    static double base(std::optional<double> stored, double splitWidth);
    static double shown(double splitWidth, std::optional<double> stored, double drag);
    // The width stored at the end of a drag: the width shown at that moment.
    static double committed(double splitWidth, std::optional<double> stored, double translation)
    {
        return shown(splitWidth, stored, translation);
    }
    // A width asked for (by an assistive technology), limited the same way: max(320, ...) first,
    // then min(maximum, ...).
    static double clamped(double splitWidth, double width);
    // One accessibility increment (+20) or decrement (-20) of the shown width, clamped the same way.
    static double adjusted(double splitWidth, double shownWidth, bool increment);
};

} // namespace mirvak
