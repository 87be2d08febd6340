#include "images/ImageEntry.h"

#include <QCollator>
#include <QLocale>

#include <algorithm>
#include <numeric>
#include <optional>
#include <vector>

namespace mirvak {
namespace {

// The file-manager order of names: the user's locale, case-insensitive, digits by value. QCollator
// ignores every option in the C locale, so a process without a locale uses English rules instead.
// QCollator is not thread-safe; each thread keeps its own.
QCollator &nameCollator()
{
    thread_local QCollator collator = [] {
        QLocale locale;
        if (locale.language() == QLocale::C)
            locale = QLocale(QLocale::English, QLocale::UnitedStates);
        QCollator created(locale);
        created.setNumericMode(true);
        created.setCaseSensitivity(Qt::CaseInsensitive);
        return created;
    }();
    return collator;
}

int sign(int value)
{
    return (value > 0) - (value < 0);
}

// -1, 0 or 1 as the left value is smaller, equal or larger.
int compareDates(const QDateTime &left, const QDateTime &right)
{
    return left < right ? -1 : (right < left ? 1 : 0);
}

bool inOrder(int comparison, SortDirection direction)
{
    return direction == SortDirection::ascending ? comparison < 0 : comparison > 0;
}

} // namespace

QDateTime ImageEntry::distantPast()
{
    static const QDateTime date(QDate(1, 1, 1), QTime(0, 0), Qt::UTC);
    return date;
}

bool ImageEntry::areInIncreasingOrder(const ImageEntry &left, const ImageEntry &right, ImageSortField field,
                                      SortDirection direction)
{
    int comparison = field == ImageSortField::modificationDate
                         ? compareDates(left.modificationDate, right.modificationDate)
                         : sign(nameCollator().compare(left.image.displayName(), right.image.displayName()));
    if (comparison == 0)
        comparison = sign(left.image.pathText().compare(right.image.pathText()));
    return inOrder(comparison, direction);
}

bool operator==(const ImageEntry &left, const ImageEntry &right)
{
    return left.image == right.image && left.image.displayName() == right.image.displayName() &&
           left.image.pathText() == right.image.pathText() &&
           left.modificationDate == right.modificationDate && left.fileSize == right.fileSize;
}

void sortEntries(QList<ImageEntry> &entries, ImageSortField field, SortDirection direction)
{
    // Collation keys compare exactly as the collator does, so the result is the one
    // areInIncreasingOrder gives; keys, dates and paths are taken once per entry. Entries equal in
    // both keep their order (the position breaks the tie), as a stable sort keeps them.
    struct Keyed {
        std::optional<QCollatorSortKey> nameKey; // sorting by name only
        qint64 date = 0;                         // milliseconds; sorting by date only
        QString path;
    };
    std::vector<Keyed> keyed(size_t(entries.size()));
    QCollator &collator = nameCollator();
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const ImageEntry &entry = entries.at(i);
        Keyed &item = keyed[size_t(i)];
        if (field == ImageSortField::name)
            item.nameKey = collator.sortKey(entry.image.displayName());
        else
            item.date = entry.modificationDate.toMSecsSinceEpoch();
        item.path = entry.image.pathText();
    }
    std::vector<qsizetype> order(keyed.size());
    std::iota(order.begin(), order.end(), qsizetype(0));
    std::sort(order.begin(), order.end(), [&](qsizetype leftIndex, qsizetype rightIndex) {
        const Keyed &left = keyed[size_t(leftIndex)];
        const Keyed &right = keyed[size_t(rightIndex)];
        int comparison = field == ImageSortField::modificationDate
                             ? (left.date > right.date) - (left.date < right.date)
                             : sign(left.nameKey->compare(*right.nameKey));
        if (comparison == 0)
            comparison = sign(left.path.compare(right.path));
        if (comparison == 0)
            return leftIndex < rightIndex;
        return inOrder(comparison, direction);
    });

    QList<ImageEntry> sorted;
    sorted.reserve(entries.size());
    for (qsizetype index : order)
        sorted.append(std::move(entries[index]));
    entries = std::move(sorted);
}

} // namespace mirvak
