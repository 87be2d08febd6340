#pragma once
// A map of Web-Mercator raster tiles (256 pixels, zoom 0 ... 19) from MapTileService: dragged with
// the mouse and zoomed with the wheel when interactive (never rotated or tilted), fixed otherwise.
// Tiles not at hand are drawn as a plain grid; the tile source's attribution stands in a corner
// whenever tiles are in use. The map asks only for the tiles it shows.
//
// The visible region is set by a centre and spans; the centre it reports always has its longitude
// within -180 ... 180 and its latitude within the projection's range, however far the map was
// dragged. Optional decorations: a fixed marker over the centre (the location sheet) and a red pin
// at one position (the equipment tab). Main thread.

#include "platform/GeoCoordinate.h"
#include "platform/TileKey.h"

#include <QList>
#include <QPoint>
#include <QString>
#include <QWidget>

#include <optional>

namespace mirvak {

class MapTileService;

class TileMapView : public QWidget
{
    Q_OBJECT
public:
    explicit TileMapView(MapTileService &tiles, QWidget *parent = nullptr);
    ~TileMapView() override;

    void setInteractive(bool interactive);
    bool isInteractive() const { return m_interactive; }
    void setCentreMarker(bool shown);
    // A red pin at `position`; a `title` is the pin's tool tip and its name for assistive
    // technology (an element of its own inside the map).
    void setPin(std::optional<GeoCoordinate> position, const QString &title = QString());
    // The pin's element while it has a title, else null (tests).
    QWidget *pinMarker() const { return m_pin ? m_pinMarker : nullptr; }
    void setCornerRadius(qreal radius);

    // Shows the region around `centre` with the given spans in degrees (the largest zoom that
    // fits them); applied again when the widget first gets its size. Not a change by the user.
    void setRegion(GeoCoordinate centre, double latitudeSpan, double longitudeSpan);
    // The point under the centre, normalised.
    GeoCoordinate centre() const;
    double zoom() const { return m_zoom; }
    // The tiles drawn now (tests).
    QList<TileKey> visibleTiles() const;

    // Moves the map by a drag of `delta` logical pixels / a wheel turn of `steps` zoom levels about
    // `anchor`, as the user does; each ends a change by the user. Ignored when not interactive.
    void dragBy(QPoint delta);
    void zoomBy(double steps, QPointF anchor);

signals:
    // The user ended a change of the visible region (a drag released, a wheel step); `centre` is the
    // point under the centre marker.
    void userRegionChanged(mirvak::GeoCoordinate centre);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    struct Region {
        GeoCoordinate centre;
        double latitudeSpan;
        double longitudeSpan;
    };
    void applyRegion();
    void setCentrePixel(QPointF pixel);
    void requestTiles();
    int tileZoom() const;
    QPointF centrePixel() const; // world pixel of the centre at m_zoom
    QPointF pinTip() const;      // where the pin points, in widget coordinates
    void placePinMarker();

    MapTileService &m_tiles;
    int m_client;
    bool m_interactive = true;
    bool m_centreMarker = false;
    std::optional<GeoCoordinate> m_pin;
    QWidget *m_pinMarker = nullptr;
    qreal m_cornerRadius = 8;
    std::optional<Region> m_region; // applied at the first resize
    GeoCoordinate m_centre;         // normalised
    double m_zoom = 0;
    bool m_dragging = false;
    bool m_dragged = false; // the user moved the map since the last setRegion()
    bool m_movedInGesture = false;
    QPointF m_lastMouse;
    double m_wheelRemainder = 0;
    QList<TileKey> m_lastWanted;
};

} // namespace mirvak
