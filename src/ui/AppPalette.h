#pragma once
// The six fixed colours of the viewer's slate-blue look. Every view takes these colours from here so
// that the whole interface shifts together when one changes. Each is an opaque sRGB colour made once
// on first use and shared for the life of the program; views derive translucent variants themselves.
// QColor keeps 16 bits per component, so the components read back within 1/131070 of the values
// below.

#include <QColor>

namespace mirvak {

class AppPalette
{
public:
    AppPalette() = delete;

    // The viewer window's and the header bar's background: 54, 73, 87.
    static const QColor &slate();
    // The accent: about 121.88, 138.05, 151.15 (not whole bytes).
    static const QColor &mist();
    // The content and welcome background: 34, 48, 61.
    static const QColor &ink();
    // Browser cards and the filmstrip: 29, 42, 53.
    static const QColor &night();
    // Text on the light panels: 39, 54, 66.
    static const QColor &panel();
    // The light panels' background: 225, 232, 237.
    static const QColor &paper();

    // An opaque sRGB colour from components in 0 ... 1.
    static QColor color(double red, double green, double blue);
};

} // namespace mirvak
