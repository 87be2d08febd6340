#pragma once
// The user's defaults database: a flat key/value store in a JSON file, so that numbers, Booleans,
// texts and lists keep their types across a restart (an INI file would turn them all into text).
// Main thread only. changed() fires after every write made through this object.

#include <QObject>
#include <QString>
#include <QVariant>

#include <memory>

class QSettings;

namespace mirvak {

class DefaultsStore : public QObject
{
    Q_OBJECT
public:
    // A store over the given file; it is created on the first write.
    explicit DefaultsStore(const QString &filePath, QObject *parent = nullptr);
    ~DefaultsStore() override;

    // $XDG_CONFIG_HOME/MIRVAK.qx/settings.json
    static QString defaultFilePath();

    QString filePath() const;

    // The stored value, or an invalid QVariant when the key is not set.
    QVariant value(const QString &key) const;
    bool contains(const QString &key) const;

    void setValue(const QString &key, const QVariant &value);
    void remove(const QString &key);

    // Re-reads the file (another writer may have changed it).
    void reload();

signals:
    void changed();

private:
    std::unique_ptr<QSettings> m_settings;
};

} // namespace mirvak
