#pragma once
// Where the shown image stands in the window's listing, found by name: the header bar's counter
// ("7 / 120") and the caption's frame number ("007") both use it. Entries are walked in order and
// the first whose name (a camera item's name, a file's last path component) equals the shown
// image's name as text gives the 1-based position. Matching by name means a file renamed by another
// program has no position until the listing is refreshed, and two camera items of the same name in
// different folders give the first one's position.
//
// Any thread; a linear walk.

#include "images/ImageEntry.h"
#include "images/ImageReference.h"

#include <QList>
#include <QString>

#include <optional>

namespace mirvak {

class ListingPosition
{
public:
    ListingPosition() = delete;

    // The position, or nothing for an empty listing, no shown image, or no equal name.
    static std::optional<qsizetype> find(const QList<ImageEntry> &entries,
                                         const std::optional<ImageReference> &shown);
    // "%03d": at least three digits, zero-padded (007, 1234).
    static QString frameNumber(qsizetype position);
};

} // namespace mirvak
