/*
 * Asks the settings portal over the session bus and reports through the base class's signals.
 * readAll() sends one asynchronous call and ends in either answered() or unavailable(), while
 * changes arrive separately through onSettingChanged(). Both routes pass values through
 * plainValue(), so receivers see the same plain types whichever way a setting came.
 */
#include "platform/DBusSettingsPortal.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QTimer>

namespace mirvak {
namespace {

const QString kService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kInterface = QStringLiteral("org.freedesktop.portal.Settings");

// Nested variants (the older Read call wraps values twice) and D-Bus arguments become plain values.
QVariant plainValue(QVariant value)
{
    // Unwraps until no variant wrapper is left: a bool wrapped twice takes two turns. Code that
    // tests for an exact type, as AccessibilityFlags does, would take a wrapped bool for an unset
    // one.
    while (value.canConvert<QDBusVariant>() && value.metaType() == QMetaType::fromType<QDBusVariant>())
        value = qvariant_cast<QDBusVariant>(value).variant();
    return value;
}

PortalSettings decodeReadAll(const QDBusArgument &argument)
{
    // a{sa{sv}}
    PortalSettings settings;
    // The begin and end calls must pair up and follow the nesting of the signature, because
    // QDBusArgument is read as a forward stream.
    argument.beginMap();
    while (!argument.atEnd()) {
        QString settingNamespace;
        QVariantMap values;
        argument.beginMapEntry();
        argument >> settingNamespace >> values;
        argument.endMapEntry();
        // Demarshalling the inner map removes one variant layer; this pass takes off those that
        // remain inside the values.
        for (auto it = values.begin(); it != values.end(); ++it)
            it.value() = plainValue(it.value());
        settings.insert(settingNamespace, values);
    }
    argument.endMap();
    return settings;
}

} // namespace

DBusSettingsPortal::DBusSettingsPortal(QObject *parent) : DesktopSettingsPortal(parent)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (bus.isConnected()) {
        // The slot is found by its text signature at run time, so renaming it or changing its
        // parameter types needs the same change here.
        bus.connect(kService, kPath, kInterface, QStringLiteral("SettingChanged"), this,
                    SLOT(onSettingChanged(QString, QString, QDBusVariant)));
    }
}

void DBusSettingsPortal::readAll(const QStringList &namespaces)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        // Answer on the next turn, like a bus reply would.
        QTimer::singleShot(0, this, &DesktopSettingsPortal::unavailable);
        return;
    }
    QDBusMessage call =
        QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("ReadAll"));
    call << namespaces;
    // Owned by this object, so a call still pending when the portal object is destroyed goes with
    // it and no reply is delivered.
    auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher *done) {
        // Deferred because the watcher is still emitting its finished signal here.
        done->deleteLater();
        const QDBusMessage reply = done->reply();
        // An error reply, including one for a portal that is not running, ends here, as does a
        // reply with no demarshallable argument.
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty() ||
            !reply.arguments().first().canConvert<QDBusArgument>()) {
            emit unavailable();
            return;
        }
        const auto argument = qvariant_cast<QDBusArgument>(reply.arguments().first());
        // Checked before decoding, since decodeReadAll() reads this exact layout without testing
        // for any other.
        if (argument.currentSignature() != QLatin1String("a{sa{sv}}")) {
            emit unavailable();
            return;
        }
        emit answered(decodeReadAll(argument));
    });
}

void DBusSettingsPortal::onSettingChanged(const QString &settingNamespace, const QString &key,
                                          const QDBusVariant &value)
{
    emit settingChanged(settingNamespace, key, plainValue(value.variant()));
}

} // namespace mirvak
