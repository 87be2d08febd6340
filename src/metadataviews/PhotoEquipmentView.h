#pragma once
// The equipment tab's content for one photo: the camera and lens with catalogue pictures, the
// exposure card, the photo information rows and the location card with a small map.
//
// Built once per photo by the inspector and replaced when the shown photo changes. Main thread.
// The view reads no file: the record, whether the photo is a local JPEG and its GPS position come
// from the window's one read of the photo (PhotoFacts), and setLocation() hands in the position
// read again after a write into the file. The location sheet is opened through `sheets` for this
// photo. The view redraws its pictures when the catalogue installs a new revision.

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
    PhotoEquipmentView(PhotoEquipment equipment, QString photoPath, bool isLocalJPEG,
                       std::optional<GeoCoordinate> location, EquipmentBlueprints &blueprints,
                       PhotoLocationSheets &sheets, QWidget *parent = nullptr);
    ~PhotoEquipmentView() override;

    QString photoPath() const { return m_photoPath; }
    const PhotoEquipment &equipment() const { return m_equipment; }
    // The position shown (nothing when the photo has none).
    std::optional<GeoCoordinate> location() const;
    // Whether the photo is a local JPEG, whose position can be set.
    bool isLocalJPEG() const { return m_isLocalJPEG; }
    // The photo's kind and position read again (after a write): the location card follows.
    void setLocation(bool isLocalJPEG, std::optional<GeoCoordinate> location);

    // Opens the location sheet for this photo (the add / edit button).
    void showLocationSheet();

signals:
    // setLocation() has rebuilt the location card.
    void locationChanged();

private:
    struct State;
    void rebuildEquipment();
    void rebuildLocation();

    PhotoEquipment m_equipment;
    QString m_photoPath;
    EquipmentBlueprints &m_blueprints;
    PhotoLocationSheets &m_sheets;
    std::unique_ptr<State> m_state;
    bool m_isLocalJPEG = false;

    QVBoxLayout *m_equipmentBox = nullptr;
    QVBoxLayout *m_locationBox = nullptr;
};

} // namespace mirvak
