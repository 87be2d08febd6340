#pragma once
// The desktop settings portal (org.freedesktop.portal.Settings on the session bus, as
// xdg-desktop-portal serves it for GNOME, KDE and the others): ReadAll asked asynchronously,
// SettingChanged followed. Without a session bus or a portal, readAll answers unavailable().
//
// GUI thread only; nothing here waits on the bus.

#include "platform/DesktopSettingsPortal.h"

class QDBusVariant;

namespace mirvak {

class DBusSettingsPortal final : public DesktopSettingsPortal
{
    Q_OBJECT
public:
    explicit DBusSettingsPortal(QObject *parent = nullptr);

    void readAll(const QStringList &namespaces) override;

private slots:
    void onSettingChanged(const QString &settingNamespace, const QString &key, const QDBusVariant &value);
};

} // namespace mirvak
