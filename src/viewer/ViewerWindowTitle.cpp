/*
 * Builds the window title from a set of facts; the early returns are tested in order, and the
 * first match wins.
 */
#include "viewer/ViewerWindowTitle.h"

#include "platform/Localization.h"

#include <QStringList>

namespace mirvak {

std::optional<QString> ViewerWindowTitle::compose(const Facts &facts)
{
    // Tested first, so an empty result wins even when there is no reference.
    if (facts.isLoading && !facts.isShowingLoadingIndicator)
        return std::nullopt;
    if (facts.isLoading && facts.isResolvingImage)
        return productName() + QStringLiteral(" — ") + localized("正在重新整理資料夾⋯");
    if (!facts.hasReference)
        return productName();

    // Zoom 50, position 6 of 120 and "a.jpg" give "50.0% - 7/120 - a.jpg".
    QStringList parts;
    if (facts.zoomPercentage)
        parts << zoomText(*facts.zoomPercentage);
    else if (facts.isLoading || facts.hasDecodeError)
        parts << zoomText(100.0);
    // The position counts from zero; one outside the listing is left out.
    if (facts.position && *facts.position >= 0 && *facts.position < facts.listingCount)
        parts << QStringLiteral("%1/%2").arg(*facts.position + 1).arg(facts.listingCount);
    parts << facts.displayName;
    return parts.join(QStringLiteral(" - "));
}

QString ViewerWindowTitle::zoomText(double percent)
{
    // QString::asprintf formats numbers in the C locale, never the user's.
    return QString::asprintf("%.1f%%", percent);
}

} // namespace mirvak
