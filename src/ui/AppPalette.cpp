/*
 * Turns fixed component fractions into QColor objects through color(); the accessors return
 * references to statics, so a caller may keep the reference without copying.
 */
#include "ui/AppPalette.h"

namespace mirvak {

// Narrowing to float loses nothing visible: its precision is finer than QColor's 16-bit steps.
QColor AppPalette::color(double red, double green, double blue)
{
    // QColor's Rgb spec is sRGB.
    return QColor::fromRgbF(float(red), float(green), float(blue), 1.0f);
}

// Function-local statics: made once on first use, thread-safe initialisation.
const QColor &AppPalette::slate()
{
    // Whole bytes over 255: 54 / 255 = 0.21176..., stored as 54 * 257 = 13878, so red() gives
    // exactly 54.
    static const QColor value = color(0.21176470588235294, 0.28627450980392155, 0.3411764705882353);
    return value;
}

const QColor &AppPalette::mist()
{
    // Rounding these to bytes would shift the colour, as 0.47794... * 255 is about 121.88.
    static const QColor value = color(0.4779454901960784, 0.5413627450980393, 0.5927399999999999);
    return value;
}

const QColor &AppPalette::ink()
{
    static const QColor value = color(0.13333333333333333, 0.18823529411764706, 0.23921568627450981);
    return value;
}

const QColor &AppPalette::night()
{
    static const QColor value = color(0.11372549019607843, 0.16470588235294117, 0.20784313725490197);
    return value;
}

const QColor &AppPalette::panel()
{
    static const QColor value = color(0.15294117647058825, 0.21176470588235294, 0.25882352941176473);
    return value;
}

const QColor &AppPalette::paper()
{
    static const QColor value = color(0.8823529411764706, 0.9098039215686274, 0.9294117647058824);
    return value;
}

} // namespace mirvak
