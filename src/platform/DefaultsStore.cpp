#include "platform/DefaultsStore.h"

#include <QIODevice>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QSettings>
#include <QStandardPaths>

namespace mirvak {
namespace {

bool readJson(QIODevice &device, QSettings::SettingsMap &map)
{
    const QByteArray bytes = device.readAll();
    if (bytes.trimmed().isEmpty())
        return true;
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return false;
    const QJsonObject object = document.object();
    for (auto it = object.begin(); it != object.end(); ++it)
        map.insert(it.key(), it.value().toVariant());
    return true;
}

bool writeJson(QIODevice &device, const QSettings::SettingsMap &map)
{
    QJsonObject object;
    for (auto it = map.begin(); it != map.end(); ++it)
        object.insert(it.key(), QJsonValue::fromVariant(it.value()));
    return device.write(QJsonDocument(object).toJson(QJsonDocument::Indented)) >= 0;
}

QSettings::Format jsonFormat()
{
    static const QSettings::Format format = QSettings::registerFormat(QStringLiteral("json"), readJson, writeJson);
    return format;
}

} // namespace

DefaultsStore::DefaultsStore(const QString &filePath, QObject *parent)
    : QObject(parent), m_settings(std::make_unique<QSettings>(filePath, jsonFormat()))
{
}

DefaultsStore::~DefaultsStore() = default;

QString DefaultsStore::defaultFilePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/MIRVAK.qx/settings.json");
}

QString DefaultsStore::filePath() const
{
    return m_settings->fileName();
}

QVariant DefaultsStore::value(const QString &key) const
{
    return m_settings->value(key);
}

bool DefaultsStore::contains(const QString &key) const
{
    return m_settings->contains(key);
}

void DefaultsStore::setValue(const QString &key, const QVariant &value)
{
    m_settings->setValue(key, value);
    m_settings->sync();
    emit changed();
}

void DefaultsStore::remove(const QString &key)
{
    m_settings->remove(key);
    m_settings->sync();
    emit changed();
}

void DefaultsStore::reload()
{
    m_settings->sync();
}

} // namespace mirvak
