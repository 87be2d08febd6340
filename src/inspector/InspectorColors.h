#pragma once
// The fixed text and accent colours of the inspector's light panels and charts. The inspector is
// drawn light on every desktop theme, so these never come from the desktop's QPalette (a dark theme
// would give light text on the light paper). Read-only values; any thread.

#include <QColor>

namespace mirvak {

class InspectorColors
{
public:
    InspectorColors() = delete;

    // Primary and secondary text: near-black and half-transparent black.
    static QColor primaryLabel() { return QColor(0, 0, 0, 217); }
    static QColor secondaryLabel() { return QColor(0, 0, 0, 128); }
    // Accents for positive and negative steps.
    static QColor blue() { return QColor(0, 122, 255); }
    static QColor purple() { return QColor(175, 82, 222); }
    // Behind a text that sits on the chart (dots, centre discs).
    static QColor textBackground() { return QColor(255, 255, 255); }

    // `color` with its alpha multiplied by `opacity`.
    static QColor withOpacity(QColor color, double opacity)
    {
        color.setAlphaF(float(color.alphaF() * opacity));
        return color;
    }
};

} // namespace mirvak
