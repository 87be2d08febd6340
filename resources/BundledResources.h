#pragma once
// Where the files built into the program live in the Qt resource system, and the one-time
// registration of the display font. Main thread only (fonts need a QGuiApplication).

#include <QFont>
#include <QString>

namespace mirvak {

class BundledResources
{
public:
    // The brand logo (SVG), also the application icon.
    static QString brandLogoPath();

    // A small black line icon (SVG) named after a symbol, such as "camera.aperture"; tint it when
    // drawing. A symbol we do not ship gives a path that does not exist.
    static QString symbolPath(const QString &name);

    // The built-in equipment catalogue file named `name` ("camera-blueprints", "lens-blueprints").
    static QString equipmentCataloguePath(const QString &name);
    // The built-in picture named `name` ("camera-<id>", "lens-<id>"), an SVG drawing.
    static QString equipmentPicturePath(const QString &name);

    // The display font: a thin handwriting face, TrueType, under the SIL Open Font License.
    static QString displayFontPath();

    // The folder of the compiled translation tables, named mirvak_<language>.qm.
    static QString translationsDirectory();

    // Registers the display font for this process on the first call; answers its family name, or
    // an empty text when the font is missing or cannot be registered (callers then use the system
    // font).
    static QString displayFontFamily();
    // `base` drawn in the display font: its family first, then the families `base` names already,
    // which draw what the display face lacks (Han text in the interface language's glyph forms
    // among it). `base` itself when the display font is missing.
    static QFont displayFont(const QFont &base);
};

} // namespace mirvak
