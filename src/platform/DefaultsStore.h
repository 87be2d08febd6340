#pragma once
// The user's defaults database: a flat key/value store in a JSON file, so that numbers, Booleans,
// texts and lists keep their types across a restart (an INI file would turn them all into text).
//
// Values are read from memory; a change is written back on the I/O pool (BackgroundFileWriter:
// one write in flight, the latest wins), so stepping through photos, which updates the recent
// documents, never syncs a file on the GUI thread. flush() (and the destructor) writes what is
// still pending at once. Main thread only. changed() fires after every write made through this
// object.

#include <QObject>
#include <QString>
#include <QVariant>
#include <QVariantMap>

namespace mirvak {

class BackgroundFileWriter;

class DefaultsStore : public QObject
{
    Q_OBJECT
public:
    // A store over the given file, read now; the file is created on the first write.
    explicit DefaultsStore(const QString &filePath, QObject *parent = nullptr);
    ~DefaultsStore() override;

    // $XDG_CONFIG_HOME/MIRVAK.qx/settings.json
    static QString defaultFilePath();

    QString filePath() const { return m_filePath; }

    // The stored value, or an invalid QVariant when the key is not set.
    QVariant value(const QString &key) const;
    bool contains(const QString &key) const;

    void setValue(const QString &key, const QVariant &value);
    void remove(const QString &key);

    // Re-reads the file (another program may have changed it). While a change of ours is still
    // being written, ours is the newer and the file is left to it.
    void reload();
    // Writes a change still pending now (the program ends).
    void flush();

signals:
    void changed();

private:
    void readFile();
    void scheduleWrite();
    QByteArray encoded() const;

    QString m_filePath;
    QVariantMap m_values;
    BackgroundFileWriter *m_writer;
};

} // namespace mirvak
