#pragma once
// One line of a listing: an image with the two facts needed to sort it and to notice a changed
// file, and the one ordering of entries used by every listing and table.

#include "images/ImageReference.h"
#include "images/PreferenceEnums.h"

#include <QDateTime>
#include <QList>

namespace mirvak {

struct ImageEntry {
    ImageReference image;
    QDateTime modificationDate = distantPast(); // the distant past when unknown
    qint64 fileSize = -1;                       // -1 when unknown

    // 0001-01-01 00:00 UTC: the date of an entry whose date is unknown; sorts before every real date.
    static QDateTime distantPast();

    // The one ordering. Compares by the field (dates; or display names the way a file manager
    // orders them: case-insensitive, runs of digits by numeric value), then by a plain comparison of
    // the path texts; `descending` reverses the whole comparison, tie-break included. Two entries
    // with equal field values and equal path texts are in order neither way. Any thread.
    static bool areInIncreasingOrder(const ImageEntry &left, const ImageEntry &right, ImageSortField field,
                                     SortDirection direction);

    // Equal references, display names, path texts, dates and sizes.
    friend bool operator==(const ImageEntry &left, const ImageEntry &right);
    friend bool operator!=(const ImageEntry &left, const ImageEntry &right) { return !(left == right); }
};

// A stable sort of `entries` by areInIncreasingOrder. Name keys are computed once per entry, so a
// listing of thousands sorts in a fraction of the time pairwise name comparisons would take. Any
// thread.
void sortEntries(QList<ImageEntry> &entries, ImageSortField field, SortDirection direction);

} // namespace mirvak

Q_DECLARE_METATYPE(mirvak::ImageEntry)
