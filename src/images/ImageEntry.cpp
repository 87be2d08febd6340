#include "images/ImageEntry.h"

#include <QCollator>
#include <QLocale>

#include <algorithm>
#include <numeric>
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
    // areInIncreasingOrder gives; a key (or a date) is taken once per entry. Only the keys and an
    // index per entry are held beside the list, and the entries are then moved into place within
    // the list: a listing of thousands allocates little more than its keys. Entries equal in both
    // field and path keep their order (the position breaks the tie), as a stable sort keeps them.
    const qsizetype count = entries.size();
    ImageEntry *const items = entries.data(); // detaches once, before anything is moved
    std::vector<qsizetype> order(static_cast<size_t>(count));
    std::iota(order.begin(), order.end(), qsizetype(0));
    // Equal in the field: the plain comparison of the path texts, then the position. Rare, so
    // the path texts are not kept beside the keys.
    const auto tieBreak = [&](qsizetype left, qsizetype right) {
        const int comparison = sign(items[left].image.pathText().compare(items[right].image.pathText()));
        return comparison == 0 ? left < right : inOrder(comparison, direction);
    };

    if (field == ImageSortField::name) {
        QCollator &collator = nameCollator();
        std::vector<QCollatorSortKey> keys;
        keys.reserve(size_t(count));
        for (qsizetype i = 0; i < count; ++i)
            keys.push_back(collator.sortKey(items[i].image.displayName()));
        std::sort(order.begin(), order.end(), [&](qsizetype left, qsizetype right) {
            const int comparison = sign(keys[size_t(left)].compare(keys[size_t(right)]));
            return comparison == 0 ? tieBreak(left, right) : inOrder(comparison, direction);
        });
    } else {
        std::vector<qint64> dates(static_cast<size_t>(count));
        for (qsizetype i = 0; i < count; ++i)
            dates[size_t(i)] = items[i].modificationDate.toMSecsSinceEpoch();
        std::sort(order.begin(), order.end(), [&](qsizetype left, qsizetype right) {
            const qint64 a = dates[size_t(left)];
            const qint64 b = dates[size_t(right)];
            return a == b ? tieBreak(left, right) : inOrder(a < b ? -1 : 1, direction);
        });
    }

    // order[k] is the entry that belongs at position k: follow each cycle of the permutation,
    // moving every entry once.
    for (qsizetype start = 0; start < count; ++start) {
        if (order[size_t(start)] == start)
            continue;
        ImageEntry held = std::move(items[start]);
        qsizetype position = start;
        for (;;) {
            const qsizetype from = order[size_t(position)];
            order[size_t(position)] = position;
            if (from == start) {
                items[position] = std::move(held);
                break;
            }
            items[position] = std::move(items[from]);
            position = from;
        }
    }
}

} // namespace mirvak
