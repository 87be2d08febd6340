/*
 * Looks keys up in the program's translation context and fills their placeholders. formatLocalized
 * scans the format once, so a percent sign inside an inserted argument is never read as a
 * placeholder.
 */
#include "platform/Localization.h"

#include <QCoreApplication>

namespace mirvak {

QString localized(const char *key)
{
    return QCoreApplication::translate(kTranslationContext, key);
}

QString formatLocalized(const QString &format, const QStringList &arguments)
{
    QString out;
    out.reserve(format.size() + 32);
    qsizetype nextArgument = 0;
    const qsizetype n = format.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = format.at(i);
        if (c != u'%' || i + 1 >= n) {
            out.append(c);
            continue;
        }
        if (format.at(i + 1) == u'%') {
            out.append(u'%');
            ++i;
            continue;
        }
        // Parse: optional "N$", flags/width/precision, length modifiers, conversion.
        qsizetype j = i + 1;
        qsizetype position = -1;
        qsizetype digitsEnd = j;
        while (digitsEnd < n && format.at(digitsEnd).isDigit())
            ++digitsEnd;
        // Digits count as an argument number only when $ follows: "%2$@" gives index 1, while the
        // digits of "%08d" are left for the width loop below.
        if (digitsEnd > j && digitsEnd < n && format.at(digitsEnd) == u'$') {
            position = format.mid(j, digitsEnd - j).toLongLong() - 1;
            j = digitsEnd + 1;
        }
        while (j < n && QStringView(u"-+ #0123456789.").contains(format.at(j)))
            ++j;
        while (j < n && QStringView(u"hlqLzjt").contains(format.at(j)))
            ++j;
        if (j >= n || !QStringView(u"@sdiufFeEgGxXc").contains(format.at(j))) {
            // Only the percent sign is copied here; the characters after it go through the loop as
            // ordinary text.
            out.append(c); // not a placeholder we know: keep it as text
            continue;
        }
        // A numbered placeholder does not advance the running index: "%2$@ %@" with a, b gives "b
        // a".
        const qsizetype index = position >= 0 ? position : nextArgument++;
        if (index >= 0 && index < arguments.size())
            out.append(arguments.at(index));
        // The loop's own increment then steps past the conversion letter.
        i = j;
    }
    return out;
}

QString localizedFormat(const char *key, const QStringList &arguments)
{
    return formatLocalized(localized(key), arguments);
}

} // namespace mirvak
