#pragma once
// The equipment tab's content for one photo: the camera and lens with catalogue pictures, the
// exposure card, the photo information rows and the location card with a small map.
//
// Built once per photo by the inspector and replaced when the shown photo changes. Main thread.
// Nothing here touches the disk on the GUI thread: whether the photo is a local JPEG and its GPS
// position are read on TaskPools::io() when the view is created, and again when the location
// notifier reports a write into the same file; an answer that arrives for an older read or for a
// path the view no longer shows is dropped. The location sheet is opened through `sheets` for
// this photo. The view redraws its pictures when the catalogue installs a new revision.

#include "metadata/PhotoEquipment.h"
#include "platform/GeoCoordinate.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <memory>
#include <optional>

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace mirvak {

class EquipmentBlueprints;
class PhotoLocationSheets;
class TileMapView;

class PhotoEquipmentView : public QWidget
{
    Q_OBJECT
public:
    PhotoEquipmentView(PhotoEquipment equipment, QString photoPath, EquipmentBlueprints &blueprints,
                       PhotoLocationSheets &sheets, QWidget *parent = nullptr);
    ~PhotoEquipmentView() override;

    QString photoPath() const { return m_photoPath; }
    const PhotoEquipment &equipment() const { return m_equipment; }
    // The position shown (nothing until read, or when the photo has none).
    std::optional<GeoCoordinate> location() const;
    // Whether the photo was found to be a local JPEG (false until read).
    bool isLocalJPEG() const { return m_isLocalJPEG; }

    // Opens the location sheet for this photo (the add / edit button).
    void showLocationSheet();

signals:
    // After each completed read of the photo's kind and position (tests wait on it).
    void locationRead();

private:
    struct State;
    void rebuildEquipment();
    void rebuildLocation();
    void startLocationRead();

    PhotoEquipment m_equipment;
    QString m_photoPath;
    EquipmentBlueprints &m_blueprints;
    PhotoLocationSheets &m_sheets;
    std::unique_ptr<State> m_state;
    bool m_isLocalJPEG = false;
    quint64 m_readGeneration = 0;

    QVBoxLayout *m_equipmentBox = nullptr;
    QVBoxLayout *m_locationBox = nullptr;
};

} // namespace mirvak
