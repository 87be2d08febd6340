/*
 * Turns the portal's answers into two booleans. fromPortal() looks up four settings, checks the
 * stored type of each before using it, and leaves a flag at its default when nothing usable is
 * found. namespaces() and isRelevant() repeat the same namespaces and keys for callers that
 * request or filter settings, so a setting added to one of the three functions has to be added to
 * the others.
 */
#include "platform/AccessibilityFlags.h"

#include <QMetaType>

namespace mirvak {
namespace {

const QString kGnomeInterface = QStringLiteral("org.gnome.desktop.interface");
const QString kGnomeA11y = QStringLiteral("org.gnome.desktop.a11y.interface");
const QString kKdeGlobals = QStringLiteral("org.kde.kdeglobals.KDE");
const QString kAppearance = QStringLiteral("org.freedesktop.appearance");
const QString kEnableAnimations = QStringLiteral("enable-animations");
const QString kHighContrast = QStringLiteral("high-contrast");
const QString kAnimationFactor = QStringLiteral("AnimationDurationFactor");
const QString kContrast = QStringLiteral("contrast");

// The value at namespace/key when it holds the wanted type; D-Bus gives booleans as bool, the
// contrast as uint32 and KDE's factor as double (older KDE portals give it as text).
QVariant valueAt(const PortalSettings &settings, const QString &settingNamespace, const QString &key)
{
    const auto group = settings.constFind(settingNamespace);
    if (group == settings.cend())
        return {};
    // A missing key gives an invalid QVariant, as a missing namespace does, so callers need only
    // one type check for both.
    return group->value(key);
}

// Tests the stored type, not convertibility: QVariant would also convert a bool or a text to a
// number, and those need different handling in fromPortal().
bool isNumber(const QVariant &value)
{
    switch (value.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::UChar:
        return true;
    default:
        return false;
    }
}

} // namespace

AccessibilityFlags AccessibilityFlags::fromPortal(const PortalSettings &settings)
{
    AccessibilityFlags flags;

    const QVariant animations = valueAt(settings, kGnomeInterface, kEnableAnimations);
    if (animations.metaType().id() == QMetaType::Bool && !animations.toBool())
        flags.reduceMotion = true;

    const QVariant factor = valueAt(settings, kKdeGlobals, kAnimationFactor);
    // Kept apart from the value because a missing factor also leaves 0.0 in factorValue, which
    // must not read as animations turned off.
    bool factorOk = isNumber(factor);
    double factorValue = factorOk ? factor.toDouble() : 0.0;
    // Text "0" parses to 0.0 and reduces motion, "0.5" leaves it alone, and text that is no number
    // sets factorOk to false.
    if (!factorOk && factor.metaType().id() == QMetaType::QString)
        factorValue = factor.toString().toDouble(&factorOk);
    if (factorOk && factorValue == 0.0)
        flags.reduceMotion = true;

    const QVariant contrast = valueAt(settings, kAppearance, kContrast);
    // A numeric contrast settles the matter whatever its value: with contrast 0 and high-contrast
    // true the flag stays false.
    if (isNumber(contrast)) {
        flags.increasedContrast = contrast.toLongLong() == 1;
    } else {
        const QVariant highContrast = valueAt(settings, kGnomeA11y, kHighContrast);
        flags.increasedContrast = highContrast.metaType().id() == QMetaType::Bool && highContrast.toBool();
    }
    return flags;
}

const QStringList &AccessibilityFlags::namespaces()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const QStringList names = {kGnomeInterface, kKdeGlobals, kAppearance, kGnomeA11y};
    return names;
}

bool AccessibilityFlags::isRelevant(const QString &settingNamespace, const QString &key)
{
    // Compares namespace and key as a pair, since a key name alone could also occur in another
    // namespace.
    return (settingNamespace == kGnomeInterface && key == kEnableAnimations) ||
           (settingNamespace == kKdeGlobals && key == kAnimationFactor) ||
           (settingNamespace == kAppearance && key == kContrast) ||
           (settingNamespace == kGnomeA11y && key == kHighContrast);
}

} // namespace mirvak
