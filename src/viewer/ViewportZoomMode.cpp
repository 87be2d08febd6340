/*
 * Converts zoom modes to names and back; both functions must use the same spellings, or a written
 * name would no longer read back as its mode.
 */
#include "viewer/ViewportZoomMode.h"

namespace mirvak {

QString viewportZoomModeName(ViewportZoomMode mode)
{
    switch (mode) {
    case ViewportZoomMode::manual:
        return QStringLiteral("manual");
    case ViewportZoomMode::fit:
        return QStringLiteral("fit");
    case ViewportZoomMode::fill:
        return QStringLiteral("fill");
    }
    // Reached only by a value outside the enumerators.
    return QStringLiteral("fit");
}

std::optional<ViewportZoomMode> viewportZoomModeFromName(QStringView name)
{
    if (name == u"manual")
        return ViewportZoomMode::manual;
    if (name == u"fit")
        return ViewportZoomMode::fit;
    if (name == u"fill")
        return ViewportZoomMode::fill;
    return std::nullopt;
}

} // namespace mirvak
