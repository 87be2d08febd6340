#pragma once
// The catalogue of camera bodies and lenses from which the equipment tab takes a picture and a data
// link for the camera and lens named in a photo's EXIF data.
//
// What this build holds: the catalogue built into the program, which has no entries yet, and the
// once-per-launch refresh protocol. There is no download yet, so refresh() only records that this
// launch's one attempt was made and leaves the catalogue, the revision and the refreshing flag as
// they are, which is exactly what a refresh that fails does. Nothing pretends to have downloaded:
// the revision rises only when a downloaded catalogue is installed, and none ever is here.
//
// Main thread only. Signals fire only on change.

#include <QList>
#include <QObject>
#include <QString>

#include <QCoro/QCoroTask>

#include <optional>

namespace mirvak {

class EquipmentBlueprints : public QObject
{
    Q_OBJECT
public:
    struct Entry {
        struct Alias {
            QString value; // one EXIF model text
            friend bool operator==(const Alias &, const Alias &) = default;
        };
        QString id;    // unique within its list; also names the built-in picture
        QString model; // the body's or lens's model name
        std::optional<QString> sourceUrl;
        QList<Alias> exifAliases;
        std::optional<QString> previewAsset;
        std::optional<QString> previewSha256;
        friend bool operator==(const Entry &, const Entry &) = default;
    };
    struct Catalogue {
        qint64 schemaVersion = 1;
        QList<Entry> cameras;
        QList<Entry> lenses;
        friend bool operator==(const Catalogue &, const Catalogue &) = default;
    };

    // Starts from the built-in catalogue (empty lists, schema version 1).
    explicit EquipmentBlueprints(QObject *parent = nullptr);

    // Rises by one each time a downloaded catalogue is installed; 0 until then.
    qint64 revision() const { return m_revision; }
    // True while a refresh runs.
    bool isRefreshing() const { return m_isRefreshing; }
    // Set by the first refresh() and never cleared.
    bool attempted() const { return m_attempted; }
    const Catalogue &catalogue() const { return m_catalogue; }

    // The launch's one refresh: a later call returns at once. Never fails and reports nothing; see
    // the top of this file for what it does in this build.
    QCoro::Task<> refresh();

signals:
    void revisionChanged(qint64 revision);
    void isRefreshingChanged(bool refreshing);

private:
    qint64 m_revision = 0;
    bool m_isRefreshing = false;
    bool m_attempted = false;
    Catalogue m_catalogue;
};

} // namespace mirvak
