#pragma once
// What DesktopAccessibility needs of the desktop settings portal: one request for the current
// values of some namespaces, and the portal's change notices. DBusSettingsPortal is the real one;
// tests give their own.
//
// GUI thread: requests and signals stay on the thread that made the object. readAll never blocks:
// it answers later through answered() or unavailable().

#include "platform/AccessibilityFlags.h"

#include <QObject>

namespace mirvak {

class DesktopSettingsPortal : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    ~DesktopSettingsPortal() override = default;

    // Asks for every key of the given namespaces; answers once, with answered() or unavailable().
    virtual void readAll(const QStringList &namespaces) = 0;

signals:
    void answered(const mirvak::PortalSettings &settings);
    // No portal answered (none running, no session bus, an error reply).
    void unavailable();
    void settingChanged(const QString &settingNamespace, const QString &key, const QVariant &value);
};

} // namespace mirvak
