#pragma once
// The two accessibility preferences the desktop publishes that our views honour, and how the
// desktop settings portal's answers turn into them. Pure: any thread.
//
// Answers are grouped as the portal groups them: namespace -> key -> value.
//  - reduce motion: GNOME's org.gnome.desktop.interface enable-animations false, or KDE's
//    org.kde.kdeglobals.KDE AnimationDurationFactor 0 (KDE turns animations off that way);
//  - increased contrast: org.freedesktop.appearance contrast 1 where the portal has that key
//    (0 is "no preference"), else org.gnome.desktop.a11y.interface high-contrast true.
// A missing key or a value of another type counts as not set: motion on, standard contrast.

#include <QMap>
#include <QString>
#include <QVariant>
#include <QVariantMap>

namespace mirvak {

using PortalSettings = QMap<QString, QVariantMap>;

struct AccessibilityFlags {
    bool reduceMotion = false;
    bool increasedContrast = false;

    friend bool operator==(const AccessibilityFlags &, const AccessibilityFlags &) = default;

    static AccessibilityFlags fromPortal(const PortalSettings &settings);

    // The namespaces and keys read above, for asking the portal and filtering its change signal.
    static const QStringList &namespaces();
    static bool isRelevant(const QString &settingNamespace, const QString &key);
};

} // namespace mirvak
