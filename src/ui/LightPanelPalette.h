#pragma once
// The palette of the light panels inside the dark window (the inspector column, the location
// sheet and its alerts): AppPalette's paper and panel colours in every role of every colour group,
// so that nothing of the desktop's theme shows through, and a later change of the application
// palette (a theme switch to dark) does not reach the panel. Set it on each window of its own
// (dialogs and message boxes do not inherit their parent's palette).
//
// Main thread (QPalette is a GUI type; the colours are made once).

#include <QPalette>

namespace mirvak {

class LightPanelPalette
{
public:
    LightPanelPalette() = delete;

    static QPalette palette();
};

} // namespace mirvak
