#pragma once
// The environment of a program that a test or a benchmark launches: home, configuration, data and
// cache folders of its own below `home`, a private runtime folder `runtime` (made with mode 0700),
// the X11 platform, the recipe service on a loopback port where nothing answers, and no session
// bus, so that nothing leaves the machine and no launch sees another's settings by accident.

#include <QDir>
#include <QFile>
#include <QProcessEnvironment>
#include <QString>

namespace mirvak::test {

// `display` empty: the benchmark's own DISPLAY is passed on.
inline QProcessEnvironment privateLaunchEnvironment(const QString &home, const QString &runtime,
                                                    const QString &display = {})
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    QDir().mkpath(home);
    QDir().mkpath(runtime);
    QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    environment.insert(QStringLiteral("HOME"), home);
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/config"));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/data"));
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), home + QStringLiteral("/cache"));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    if (!display.isEmpty())
        environment.insert(QStringLiteral("DISPLAY"), display);
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.insert(QStringLiteral("MIRVAK_RECIPE_SERVICE_URL"), QStringLiteral("http://127.0.0.1:9"));
    environment.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
    return environment;
}

} // namespace mirvak::test
