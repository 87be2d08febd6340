#pragma once
// The location sheet: a window-modal dialog in which the user sets where a local JPEG was taken.
// A map with a fixed centre marker (dragged and zoomed by the user), the coordinate under the
// marker, "read from a photo" (an image file's GPS position), "current position", and the write.
//
// Main thread; nothing here blocks it. The photo's own position, a reference photo's position and
// the verified write run on TaskPools::io() and are awaited: until the photo's position arrives
// the sheet shows the default centre without a selection (a position the user chose meanwhile
// wins); while a reference photo or the current position is fetched, both fetch buttons and the
// write button are disabled; while the write runs, every button is and the sheet cannot be
// dismissed. After a successful write the location notifier is told (on the main thread) and the
// sheet closes with accept(); a failure stays in the sheet as an alert.

#include "platform/Clock.h"
#include "platform/GeoCoordinate.h"

#include <QDialog>
#include <QPointer>
#include <QString>

#include <QCoro/QCoroTask>

#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QMessageBox;
class QPushButton;
class QStackedWidget;

namespace mirvak {

class CurrentLocation;
class MapTileService;
class PhotoLocationNotifier;
class PositionProvider;
class TileMapView;

class PhotoLocationView : public QDialog
{
    Q_OBJECT
public:
    static constexpr GeoCoordinate kDefaultCentre{22.1987, 113.5439};
    static constexpr double kInitialSpan = 0.03;
    static constexpr double kFetchedSpan = 0.01;
    // Reference photos larger than this are not read.
    static constexpr qint64 kMaximumReferenceBytes = qint64(512) << 20;

    // `provider` may be null (no location service).
    PhotoLocationView(QString photoPath, PhotoLocationNotifier &notifier, MapTileService &tiles,
                      std::unique_ptr<PositionProvider> provider, Clock &clock, QWidget *parent = nullptr);
    ~PhotoLocationView() override;

    QString photoPath() const { return m_photoPath; }
    GeoCoordinate coordinate() const { return m_coordinate; }
    bool hasSelection() const { return m_hasSelection; }
    bool isLoadingReference() const { return m_loadingReference; }
    bool isWriting() const { return m_writing; }
    QString readoutText() const;
    TileMapView *map() const { return m_map; }
    CurrentLocation &currentLocation() const { return *m_currentLocation; }
    QPushButton *writeButton() const { return m_writeButton; }
    QPushButton *cancelButton() const { return m_cancelButton; }
    QPushButton *referenceButton() const { return m_referenceButton; }
    QPushButton *currentLocationButton() const { return m_currentButton; }
    // The alert shown now, if any.
    QMessageBox *alert() const;

    // The readout of a chosen coordinate: "緯度 %.6f　經度 %.6f" with C-locale numbers.
    static QString coordinateText(GeoCoordinate coordinate);
    // The message for a reference photo read: the file's errno (0 when it was read), whether it
    // held any bytes, and whether a position was found; nothing for a position.
    static std::optional<QString> referenceMessage(int readErrno, bool empty, bool hasPosition);

    // "從照片讀取": a file dialog for an image, then loadReferencePhoto().
    void chooseReferencePhoto();
    // Reads the GPS position of the image at `path` on the I/O pool.
    QCoro::Task<> loadReferencePhoto(QString path);
    // "寫入位置".
    QCoro::Task<> saveLocation();

    void reject() override;

signals:
    // The photo's own position was read (or found missing).
    void photoPositionRead();
    void referenceLoaded();
    // A write ended; on success the sheet closes right after.
    void writeFinished(bool succeeded);
    void alertShown(QMessageBox *alert);

private:
    QCoro::Task<> readPhotoPosition();
    void select(GeoCoordinate coordinate, std::optional<double> span);
    void updateState();
    void showAlert(const QString &title, const QString &message, std::function<void()> cleared);

    QString m_photoPath;
    PhotoLocationNotifier &m_notifier;
    std::unique_ptr<CurrentLocation> m_currentLocation;
    GeoCoordinate m_coordinate = kDefaultCentre;
    bool m_hasSelection = false;
    bool m_loadingReference = false;
    bool m_writing = false;

    TileMapView *m_map = nullptr;
    QLabel *m_readout = nullptr;
    QPushButton *m_referenceButton = nullptr;
    QPushButton *m_currentButton = nullptr;
    QStackedWidget *m_referenceStack = nullptr;
    QStackedWidget *m_currentStack = nullptr;
    QPushButton *m_cancelButton = nullptr;
    QPushButton *m_writeButton = nullptr;
    QPointer<QMessageBox> m_alert;
};

} // namespace mirvak
