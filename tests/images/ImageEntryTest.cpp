/*
 * Pins down the order of image entries: by name, with digit runs compared by value, or by
 * modification date, with the path text settling ties. Some tests ask the comparator directly;
 * others run sortEntries() and compare it with sortedPairwise(), a stable sort that calls the
 * comparator for each pair and so acts as the reference. Lists are compared through names(), which
 * reduces them to path texts. The comparator has to be a strict order, because a standard sort
 * given anything else has undefined behaviour.
 */
#include "images/ImageEntry.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace mirvak {
namespace {

// Entries made without a time share the same date, the epoch, so in the name tests only name and
// path can tell them apart.
ImageEntry entry(const QString &path, qint64 seconds = 0)
{
    return {ImageReference::file(path), QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC), 1};
}

QStringList names(const QList<ImageEntry> &entries)
{
    QStringList result;
    for (const ImageEntry &e : entries)
        result << e.image.pathText();
    return result;
}

// Takes the list by value, so the caller's list keeps its order and can be passed to both sorts.
// Entries that the comparator puts in neither order stay as they were given.
QList<ImageEntry> sortedPairwise(QList<ImageEntry> entries, ImageSortField field, SortDirection direction)
{
    std::stable_sort(entries.begin(), entries.end(), [&](const ImageEntry &a, const ImageEntry &b) {
        return ImageEntry::areInIncreasingOrder(a, b, field, direction);
    });
    return entries;
}

TEST(ImageEntryTest, NamesCompareDigitRunsByValueAndIgnoreCase)
{
    // A plain text comparison would fail several of these: "10" sorts before "2", and "B" before
    // "a". In x2y10 and x10y2 the first digit run decides, 2 before 10, and the later run no
    // longer counts.
    const struct {
        const char *left;
        const char *right;
    } ascending[] = {
        {"/p/IMG_2.JPG", "/p/IMG_10.JPG"}, {"/p/P9.ORF", "/p/P10.ORF"},
        {"/p/a.jpg", "/p/B.jpg"},          {"/p/B.jpg", "/p/c.jpg"},
        {"/p/x2y10.jpg", "/p/x10y2.jpg"},  {"/p/IMG_1.JPG", "/p/IMG_1a.JPG"},
    };
    for (const auto &test : ascending) {
        SCOPED_TRACE(testing::Message() << test.left << " < " << test.right);
        const ImageEntry left = entry(QString::fromUtf8(test.left));
        const ImageEntry right = entry(QString::fromUtf8(test.right));
        EXPECT_TRUE(
            ImageEntry::areInIncreasingOrder(left, right, ImageSortField::name, SortDirection::ascending));
        EXPECT_FALSE(
            ImageEntry::areInIncreasingOrder(right, left, ImageSortField::name, SortDirection::ascending));
        EXPECT_TRUE(
            ImageEntry::areInIncreasingOrder(right, left, ImageSortField::name, SortDirection::descending));
    }
}

TEST(ImageEntryTest, TiesFallBackToThePathTextAndDirectionReversesThemToo)
{
    // Equal names (case aside) in two folders; equal dates.
    const ImageEntry a = entry(QStringLiteral("/a/IMG.JPG"), 100);
    const ImageEntry b = entry(QStringLiteral("/b/img.jpg"), 100);
    for (ImageSortField field : {ImageSortField::name, ImageSortField::modificationDate}) {
        EXPECT_TRUE(ImageEntry::areInIncreasingOrder(a, b, field, SortDirection::ascending));
        EXPECT_FALSE(ImageEntry::areInIncreasingOrder(b, a, field, SortDirection::ascending));
        EXPECT_TRUE(ImageEntry::areInIncreasingOrder(b, a, field, SortDirection::descending));
        EXPECT_FALSE(ImageEntry::areInIncreasingOrder(a, b, field, SortDirection::descending));
        // The same entry is in order neither way.
        EXPECT_FALSE(ImageEntry::areInIncreasingOrder(a, a, field, SortDirection::ascending));
        // Descending therefore can't be the negation of ascending: that would put an entry before
        // itself, and the order would no longer be strict. Swapping the two sides keeps it strict.
        EXPECT_FALSE(ImageEntry::areInIncreasingOrder(a, a, field, SortDirection::descending));
    }
    // The tie-break is a plain comparison: "/p/Z" sorts before "/p/a" (upper case first).
    EXPECT_TRUE(ImageEntry::areInIncreasingOrder(entry(QStringLiteral("/p/Z.jpg"), 5),
                                                 entry(QStringLiteral("/p/a.jpg"), 5),
                                                 ImageSortField::modificationDate, SortDirection::ascending));
}

TEST(ImageEntryTest, DatesOrderAndTheDistantPastComesFirst)
{
    // The names run against the dates, z for the earliest and a for the latest, so an order by
    // name can't pass for an order by date.
    const ImageEntry undated{ImageReference::file(QStringLiteral("/p/z.jpg")), ImageEntry::distantPast(), -1};
    // Seconds before 1970 are negative. Sixty years of 365 days lead back to January 1910, which
    // shows that the distant past sorts before real dates older than the epoch, not merely before
    // zero.
    const ImageEntry old = entry(QStringLiteral("/p/y.jpg"), -86400 * 365 * 60); // 1910
    const ImageEntry recent = entry(QStringLiteral("/p/a.jpg"), 1700000000);
    QList<ImageEntry> list{recent, undated, old};
    sortEntries(list, ImageSortField::modificationDate, SortDirection::ascending);
    EXPECT_EQ(names(list), (QStringList{"/p/z.jpg", "/p/y.jpg", "/p/a.jpg"}));
    sortEntries(list, ImageSortField::modificationDate, SortDirection::descending);
    EXPECT_EQ(names(list), (QStringList{"/p/a.jpg", "/p/y.jpg", "/p/z.jpg"}));
}

TEST(ImageEntryTest, SameDateDescendingGivesDescendingPaths)
{
    // Comparing dates alone would leave b, c, a as given, because a stable sort keeps equal
    // entries in place. Only a reversed tie-break yields c, b, a.
    QList<ImageEntry> list{entry(QStringLiteral("/p/b.jpg"), 7), entry(QStringLiteral("/p/c.jpg"), 7),
                           entry(QStringLiteral("/p/a.jpg"), 7)};
    sortEntries(list, ImageSortField::modificationDate, SortDirection::descending);
    EXPECT_EQ(names(list), (QStringList{"/p/c.jpg", "/p/b.jpg", "/p/a.jpg"}));
}

TEST(ImageEntryTest, SortEntriesAgreesWithTheComparator)
{
    // Names of every kind a folder holds, several folders, repeated names and dates.
    const char *paths[] = {
        "/x/IMG_10.JPG",   "/x/IMG_2.JPG",    "/x/img_2.jpg",    "/y/IMG_2.JPG", "/x/P1010001.ORF",
        "/x/P1010001.JPG", "/x/_DSC0009.ARW", "/x/DSC00010.ARW", "/x/été.jpg",   "/x/Ete.jpg",
        "/x/照片 3.jpg",   "/x/照片 12.jpg",  "/x/a-b.png",      "/x/a b.png",   "/x/ab.png",
        "/x/0001.jpg",     "/x/1.jpg",        "/x/01.jpg",       "/x/Z.jpg",     "/x/z.jpg",
    };
    QList<ImageEntry> list;
    int i = 0;
    // The times cycle through 0, 1000, 2000 and 3000, so the twenty entries fall into four dates
    // of five each, and sorting by date has ties to settle within each group.
    for (const char *path : paths)
        list.append(entry(QString::fromUtf8(path), (i++ % 4) * 1000));
    for (ImageSortField field : {ImageSortField::name, ImageSortField::modificationDate}) {
        for (SortDirection direction : {SortDirection::ascending, SortDirection::descending}) {
            QList<ImageEntry> sorted = list;
            sortEntries(sorted, field, direction);
            // The paths are all different, so equal lists of path texts mean the same entries in
            // the same places.
            EXPECT_EQ(names(sorted), names(sortedPairwise(list, field, direction)));
            // A total order: every neighbouring pair is strictly in order.
            for (qsizetype k = 1; k < sorted.size(); ++k)
                EXPECT_TRUE(ImageEntry::areInIncreasingOrder(sorted[k - 1], sorted[k], field, direction));
        }
    }
}

// The keyed sort (one collation key per entry) against the comparator, on names where a key could
// part from a pairwise comparison: digit runs past 64 bits, leading zeros, digits of other scripts,
// full-width forms, ligatures, composed and decomposed accents (equal to the collator, so the path
// text decides), case-only differences, punctuation, names without an extension.
TEST(ImageEntryTest, KeyedSortEqualsTheComparatorOnTrickyNames)
{
    // 18446744073709551615 is the largest unsigned 64-bit number and the one ending in 616 is the
    // next, so a key that parsed digits into 64 bits would overflow there. 007, 7 and 0007 have
    // the same value and differ only in their zeros.
    const char *const paths[] = {
        "/t/IMG_99999999999999999999.jpg",
        "/t/IMG_100000000000000000000.jpg",
        "/t/IMG_18446744073709551616.jpg",
        "/t/IMG_18446744073709551615.jpg",
        "/t/007.jpg",
        "/t/7.jpg",
        "/t/0007.jpg",
        "/t/07a.jpg",
        "/t/\xd9\xa3.jpg",                 // ARABIC-INDIC DIGIT THREE
        "/t/\xef\xbc\x91\xef\xbc\x92.jpg", // full-width 12
        "/t/12.jpg",
        "/t/\xef\xac\x81le.jpg", // LATIN SMALL LIGATURE FI
        "/t/file.jpg",
        "/t/FILE.jpg",
        "/t/caf\xc3\xa9.jpg",  // é composed
        "/t/cafe\xcc\x81.jpg", // e + combining acute
        "/t/cafe.jpg",
        "/t/a_b.jpg",
        "/t/a-b.jpg",
        "/t/a.b.jpg",
        "/t/a b.jpg",
        "/t/ab.jpg",
        "/t/README",
        "/t/.jpg",
        "/u/IMG_7.jpg",
        "/t/IMG_7.JPG",
        "/t/img_7.jpg",
        "/t/\xe5\x86\x99\xe7\x9c\x9f 2.jpg",  // 写真 2
        "/t/\xe5\x86\x99\xe7\x9c\x9f 10.jpg", // 写真 10
        "/t/\xf0\x9f\x93\xb7 1.jpg",          // camera emoji
        "/t/x2y10.jpg",
        "/t/x10y2.jpg",
    };
    QList<ImageEntry> list;
    for (const char *path : paths)
        list.append(entry(QString::fromUtf8(path)));
    // Twice over, so that entries equal in name and path meet too.
    list += list;
    // A QList copy shares its data until one side is changed. This snapshot shows whether sorting
    // the copy below also moved entries in the original.
    const QStringList given = names(list);
    for (SortDirection direction : {SortDirection::ascending, SortDirection::descending}) {
        SCOPED_TRACE(direction == SortDirection::ascending ? "ascending" : "descending");
        QList<ImageEntry> sorted = list;
        sortEntries(sorted, ImageSortField::name, direction);
        EXPECT_EQ(names(list), given) << "the sort moves entries within its own copy only";
        EXPECT_EQ(names(sorted), names(sortedPairwise(list, ImageSortField::name, direction)));
        // The check runs backwards, that a later entry never belongs before an earlier one,
        // because each path occurs twice: two equal neighbours are in order neither way, and a
        // strict check would fail on them.
        for (qsizetype k = 1; k < sorted.size(); ++k)
            EXPECT_FALSE(
                ImageEntry::areInIncreasingOrder(sorted[k], sorted[k - 1], ImageSortField::name, direction))
                << names(sorted)[k - 1].toStdString() << " before " << names(sorted)[k].toStdString();
    }
}

} // namespace
} // namespace mirvak
