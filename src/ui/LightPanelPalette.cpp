/*
 * Builds the palette afresh on each call from two application colours, one for surfaces and one
 * for text. For each colour group it first floods the roles with the surface colour, then
 * overwrites the ones that need to stand out. The exceptions must therefore come after the flood.
 */
#include "ui/LightPanelPalette.h"

#include "ui/AppPalette.h"

namespace mirvak {
namespace {

QColor withOpacity(QColor color, double opacity)
{
    // Scales the alpha the colour already has: 0.5 applied to an alpha of 0.5 gives 0.25.
    color.setAlphaF(float(color.alphaF() * opacity));
    return color;
}

} // namespace

QPalette LightPanelPalette::palette()
{
    const QColor paper = AppPalette::paper();
    const QColor text = AppPalette::panel();
    const QColor secondary = withOpacity(text, 0.5);
    QPalette palette;
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        const bool disabled = group == QPalette::Disabled;
        for (int index = 0; index < QPalette::NColorRoles; ++index) {
            const auto role = QPalette::ColorRole(index);
            // NoRole has a number within the range of real roles, so the loop meets it and must
            // step over it.
            if (role == QPalette::NoRole)
                continue;
            palette.setColor(group, role, paper);
        }
        // These roles carry text straight on the surface; left at the flood colour they would be
        // invisible.
        for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText,
                                         QPalette::ToolTipText, QPalette::Link, QPalette::LinkVisited})
            palette.setColor(group, role, disabled ? secondary : text);
        palette.setColor(group, QPalette::PlaceholderText, secondary);
        palette.setColor(group, QPalette::BrightText, Qt::white);
        palette.setColor(group, QPalette::Highlight, text);
        palette.setColor(group, QPalette::HighlightedText, Qt::white);
        palette.setColor(group, QPalette::Light, Qt::white);
        palette.setColor(group, QPalette::Midlight, paper.lighter(104));
        // A factor of 125 divides the brightness by 1.25, so Mid and Dark step down from the
        // surface colour.
        palette.setColor(group, QPalette::Mid, paper.darker(125));
        palette.setColor(group, QPalette::Dark, paper.darker(150));
        palette.setColor(group, QPalette::Shadow, withOpacity(text, 0.6));
        palette.setColor(group, QPalette::Base, Qt::white);
        palette.setColor(group, QPalette::AlternateBase, paper);
    }
    return palette;
}

} // namespace mirvak
