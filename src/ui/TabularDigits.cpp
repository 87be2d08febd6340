#include "ui/TabularDigits.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QHash>
#include <QStringList>

#include <optional>

namespace mirvak {
namespace {

// Sans-serif faces whose default digits are tabular, in the order they are tried.
const char *const kCandidates[] = {"DejaVu Sans",      "Noto Sans CJK TC", "Noto Sans CJK SC",
                                   "Noto Sans CJK JP", "Liberation Sans",  "Nimbus Sans",
                                   "Noto Sans Mono"};

QFont withFamily(const QFont &base, const QString &family)
{
    QFont font = base;
    QStringList families = base.families();
    if (families.isEmpty())
        families.append(base.family());
    families.removeAll(family);
    families.prepend(family);
    font.setFamilies(families);
    return font;
}

QString chooseFamily(const QFont &base)
{
    const QString own = QFontInfo(base).family();
    if (TabularDigits::hasTabularDigits(base))
        return own;
    const QStringList installed = QFontDatabase::families();
    for (const char *candidate : kCandidates) {
        const QString family = QString::fromLatin1(candidate);
        if (installed.contains(family) && TabularDigits::hasTabularDigits(withFamily(base, family)))
            return family;
    }
    return QFontInfo(QFontDatabase::systemFont(QFontDatabase::FixedFont)).family();
}

} // namespace

bool TabularDigits::hasTabularDigits(const QFont &font)
{
    const QFontMetricsF metrics(font);
    const qreal width = metrics.horizontalAdvance(QLatin1Char('0'));
    for (char digit = '1'; digit <= '9'; ++digit) {
        if (!qFuzzyCompare(metrics.horizontalAdvance(QLatin1Char(digit)), width))
            return false;
    }
    return width > 0;
}

QFont TabularDigits::font(const QFont &base)
{
    // Per base font's description: the family with tabular digits, or none when the base's own
    // face has them. Labels with figures are made for every photo shown, so a known base is
    // answered without a font lookup.
    static QHash<QString, std::optional<QString>> chosen;
    const QString key = base.toString() + QLatin1Char('|') + base.families().join(QLatin1Char(','));
    auto found = chosen.constFind(key);
    if (found == chosen.constEnd()) {
        QString family = chooseFamily(base);
        found = chosen.insert(key, family == QFontInfo(base).family() ? std::nullopt
                                                                      : std::optional<QString>(family));
    }
    return found.value() ? withFamily(base, *found.value()) : base;
}

} // namespace mirvak
