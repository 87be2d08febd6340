#pragma once
// A font whose digits all take the same width, for numbers that change in place or stand in columns
// (counters, frame numbers, coordinates, exposure values, recipe values). Qt offers no call to ask a
// font for its tabular figures, so the family is chosen instead: the given font's own family when its
// default digits are already tabular (the usual Linux faces, DejaVu Sans and Noto Sans CJK, are),
// else the first installed sans-serif face whose default digits are, else the desktop's fixed-pitch
// face. The given font's size, weight and style stay, and its families follow the chosen one, so
// characters that face lacks (Han) are drawn as before.
//
// GUI thread only (font metrics); the choice per family, size and weight is made once.

#include <QFont>

namespace mirvak {

class TabularDigits
{
public:
    TabularDigits() = delete;

    static QFont font(const QFont &base);
    // Whether 0 to 9 all advance by the same width in `font`.
    static bool hasTabularDigits(const QFont &font);
};

} // namespace mirvak
