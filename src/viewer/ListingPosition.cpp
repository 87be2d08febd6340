/*
 * Walks the listing afresh on each lookup and keeps no state, so a position holds only for the
 * list it came from.
 */
#include "viewer/ListingPosition.h"

namespace mirvak {

std::optional<qsizetype> ListingPosition::find(const QList<ImageEntry> &entries,
                                               const std::optional<ImageReference> &shown)
{
    if (!shown || entries.isEmpty())
        return std::nullopt;
    const QString name = shown->displayName();
    for (qsizetype i = 0; i < entries.size(); ++i) {
        // A match at index 6 gives position 7.
        if (entries[i].image.displayName() == name)
            return i + 1;
    }
    return std::nullopt;
}

QString ListingPosition::frameNumber(qsizetype position)
{
    return QStringLiteral("%1").arg(position, 3, 10, QLatin1Char('0'));
}

} // namespace mirvak
