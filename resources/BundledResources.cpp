/*
 * Puts together resource paths without checking that anything exists at them, and places the
 * display font ahead of a caller's own families. displayFont() gets the family through
 * displayFontFamily(), so no separate registration call has to come first.
 */
#include "resources/BundledResources.h"

#include <QFontDatabase>
#include <QStringList>

namespace mirvak {

QString BundledResources::brandLogoPath()
{
    return QStringLiteral(":/mirvak/brand/mirvak-logo.svg");
}

QString BundledResources::symbolPath(const QString &name)
{
    return QStringLiteral(":/mirvak/symbols/%1.svg").arg(name);
}

QString BundledResources::equipmentCataloguePath(const QString &name)
{
    return QStringLiteral(":/mirvak/equipment/") + name + QStringLiteral(".json");
}

QString BundledResources::equipmentPicturePath(const QString &name)
{
    return QStringLiteral(":/mirvak/equipment/") + name + QStringLiteral(".svg");
}

QString BundledResources::displayFontPath()
{
    return QStringLiteral(":/mirvak/fonts/Kristi.ttf");
}

QString BundledResources::translationsDirectory()
{
    return QStringLiteral(":/mirvak/i18n");
}

QString BundledResources::displayFontFamily()
{
    // The initialiser runs once, so a failure is kept as the empty text too and later calls do not
    // try again.
    static const QString family = [] {
        const int id = QFontDatabase::addApplicationFont(displayFontPath());
        if (id < 0)
            return QString();
        const QStringList families = QFontDatabase::applicationFontFamilies(id);
        return families.isEmpty() ? QString() : families.first();
    }();
    return family;
}

QFont BundledResources::displayFont(const QFont &base)
{
    const QString family = displayFontFamily();
    if (family.isEmpty())
        return base;
    QStringList families = base.families();
    if (families.isEmpty() && !base.family().isEmpty())
        families.append(base.family());
    // Removed before it is prepended, so the family is listed once: {"Sans", family} becomes
    // {family, "Sans"}, and applying this twice changes nothing.
    families.removeAll(family);
    families.prepend(family);
    QFont font = base;
    font.setFamilies(families);
    return font;
}

} // namespace mirvak
