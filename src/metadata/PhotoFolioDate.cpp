/*
 * Turns a photo's metadata or file time into one dated caption line. fromFile() reads the
 * properties and hands them to fromProperties(), which passes each candidate's text through
 * recordedDay() and takes the first that parses. Only when that yields nothing does the file's
 * modification time go through fromModificationDate(). Labels stay untranslated keys throughout.
 */
#include "metadata/PhotoFolioDate.h"

#include "metadata/ExifPropertyReader.h"
#include "platform/Localization.h"

#include <QDate>
#include <QFileInfo>
#include <QTextBoundaryFinder>

namespace mirvak {
namespace {

// The first `count` user-perceived characters of `text`; nothing when it has fewer.
std::optional<QString> firstGraphemes(const QString &text, int count)
{
    // Boundaries are counted in graphemes but returned as UTF-16 positions, so the result can hold
    // more than `count` code units.
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int seen = 0;
    while (seen < count) {
        const qsizetype next = finder.toNextBoundary();
        if (next < 0)
            return std::nullopt;
        ++seen;
        if (seen == count)
            return text.left(next);
    }
    return std::nullopt;
}

// Compares with ASCII limits because QChar::isDigit() also accepts digits of other scripts. Empty
// text passes, so callers must fix the length first.
bool isDigits(QStringView text)
{
    for (QChar c : text) {
        if (c < u'0' || c > u'9')
            return false;
    }
    return true;
}

} // namespace

std::optional<QString> PhotoFolioDate::recordedDay(const QString &recorded)
{
    // "2024:03:09 14:05:00" is cut to "2024:03:09" and returned as "2024-03-09". The size test
    // rejects ten graphemes that span more than ten code units, such as a digit with a combining
    // mark, which keeps the fixed indexes below valid.
    const std::optional<QString> first = firstGraphemes(recorded, 10);
    if (!first || first->size() != 10)
        return std::nullopt;
    // Strict yyyy:MM:dd: exactly four, two and two ASCII digits, and a day the Gregorian calendar
    // has (no 30 February, no month 13, no zeros).
    const QStringView day(*first);
    if (day[4] != u':' || day[7] != u':' || !isDigits(day.mid(0, 4)) || !isDigits(day.mid(5, 2)) ||
        !isDigits(day.mid(8, 2)))
        return std::nullopt;
    const int year = day.mid(0, 4).toInt();
    const int month = day.mid(5, 2).toInt();
    const int dayOfMonth = day.mid(8, 2).toInt();
    if (year < 1 || !QDate::isValid(year, month, dayOfMonth))
        return std::nullopt;
    QString text = *first;
    text.replace(u':', u'-');
    return text;
}

std::optional<PhotoFolioDate> PhotoFolioDate::fromProperties(const ExifProperties &properties)
{
    // Holds references into `properties`, so candidates must not outlive this call.
    struct Candidate {
        const QHash<QString, ExifValue> &directory;
        const char *tag;
        const char *label;
    };
    const Candidate candidates[] = {
        {properties.exif, "DateTimeOriginal", localizationKey("拍攝日期")},
        {properties.exif, "DateTimeDigitized", localizationKey("數位化日期")},
        {properties.tiff, "DateTime", localizationKey("影像日期")},
    };
    for (const Candidate &candidate : candidates) {
        const ExifValue *value = ExifProperties::find(candidate.directory, QLatin1String(candidate.tag));
        if (!value)
            continue;
        const std::optional<QString> text = value->textValue();
        if (!text)
            continue;
        // A present but unusable date, such as "0000:00:00", does not end the search; the next
        // candidate is tried.
        if (std::optional<QString> day = recordedDay(*text))
            return PhotoFolioDate{*day, QString::fromUtf8(candidate.label)};
    }
    return std::nullopt;
}

PhotoFolioDate PhotoFolioDate::fromModificationDate(const QDateTime &modified)
{
    return PhotoFolioDate{modified.toLocalTime().date().toString(QStringLiteral("yyyy-MM-dd")),
                          QString::fromUtf8(localizationKey("修改日期"))};
}

std::optional<PhotoFolioDate> PhotoFolioDate::fromFile(const QString &path)
{
    if (const std::optional<ExifProperties> properties = ExifPropertyReader::readFile(path)) {
        if (std::optional<PhotoFolioDate> recorded = fromProperties(*properties))
            return recorded;
    }
    const QFileInfo info(path);
    if (!info.exists())
        return std::nullopt;
    const QDateTime modified = info.lastModified();
    if (!modified.isValid())
        return std::nullopt;
    return fromModificationDate(modified);
}

} // namespace mirvak
