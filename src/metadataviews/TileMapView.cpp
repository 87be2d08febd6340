/*
 * Keeps the view as a centre coordinate plus a fractional zoom and derives everything else from
 * these two and the widget's size. Moving the map means turning the centre into a world pixel at
 * the current zoom, shifting that pixel and turning it back into a coordinate. After a change of
 * centre, zoom or size, requestTiles() passes the visible tile keys to the tile service and
 * update() schedules a repaint. Painting takes the images the service has at that moment, and the
 * tileReady signal brings another repaint when a missing one arrives.
 */
#include "metadataviews/TileMapView.h"

#include "platform/MapTileService.h"
#include "platform/WebMercator.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace mirvak {
namespace {

const QColor kGridBackground(232, 236, 239);
const QColor kGridLine(205, 212, 218);

} // namespace

TileMapView::TileMapView(MapTileService &tiles, QWidget *parent)
    : QWidget(parent), m_tiles(tiles), m_client(tiles.addClient())
{
    // paintEvent() leaves the corners outside its rounded clip untouched, so the widget must not
    // claim to paint all of its area.
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    setCursor(Qt::OpenHandCursor);
    connect(&m_tiles, &MapTileService::tileReady, this, [this](const TileKey &key) {
        // The service is shared between clients, so tiles that this map did not ask for cause no
        // repaint here.
        if (m_lastWanted.contains(key))
            update();
    });
    connect(&m_tiles, &MapTileService::templateChanged, this, [this] {
        // The visible keys are the same under the new template. Without clearing the list,
        // requestTiles() would find it unchanged and ask for nothing.
        m_lastWanted.clear();
        requestTiles();
        update();
    });
}

TileMapView::~TileMapView()
{
    m_tiles.removeClient(m_client);
}

void TileMapView::setInteractive(bool interactive)
{
    m_interactive = interactive;
    setCursor(interactive ? Qt::OpenHandCursor : Qt::ArrowCursor);
}

void TileMapView::setCentreMarker(bool shown)
{
    m_centreMarker = shown;
    update();
}

void TileMapView::setPin(std::optional<GeoCoordinate> position, const QString &title)
{
    m_pin = position;
    // The title decides only about the child widget. A pin without one is still painted, and a
    // child left from an earlier title is hidden and kept for reuse.
    if (m_pin && !title.isEmpty()) {
        if (!m_pinMarker) {
            // No painting of its own: it gives the painted pin its tool tip and an element for
            // assistive technology. Presses on it reach the map.
            m_pinMarker = new QWidget(this);
            m_pinMarker->setObjectName(QStringLiteral("mapPin"));
        }
        m_pinMarker->setToolTip(title);
        m_pinMarker->setAccessibleName(title);
        m_pinMarker->show();
    } else if (m_pinMarker) {
        m_pinMarker->hide();
    }
    placePinMarker();
    update();
}

QPointF TileMapView::pinTip() const
{
    if (!m_pin)
        return {};
    const QPointF world = WebMercator::project(m_pin->latitude, m_pin->longitude, m_zoom);
    const QPointF centre = centrePixel();
    // The nearest copy of the pin's world to the centre.
    const double size = WebMercator::worldSize(m_zoom);
    // The world repeats horizontally, so x is shifted by whole worlds until it lies within half a
    // world of the centre. With a world of 256, a centre at 250 and a pin at 10, the distance 240
    // exceeds 128, so x becomes 266 and the pin shows 16 pixels right of the middle.
    double x = world.x();
    while (x - centre.x() > size / 2)
        x -= size;
    while (centre.x() - x > size / 2)
        x += size;
    return QPointF(width() / 2.0, height() / 2.0) - centre + QPointF(x, world.y());
}

void TileMapView::placePinMarker()
{
    if (!m_pinMarker || !m_pin)
        return;
    // The painted pin: 18 wide, 28 high above its tip.
    const QPointF tip = pinTip();
    // The height of 29 reaches one pixel below the tip, and toAlignedRect() rounds outwards, so
    // the element covers the painted pin at fractional positions too.
    m_pinMarker->setGeometry(QRectF(tip.x() - 9, tip.y() - 28, 18, 29).toAlignedRect());
}

void TileMapView::setCornerRadius(qreal radius)
{
    m_cornerRadius = radius;
    update();
}

void TileMapView::setRegion(GeoCoordinate centre, double latitudeSpan, double longitudeSpan)
{
    // The region is stored as well as applied, because the zoom that fits it depends on the
    // widget's size. While m_dragged is false, resizeEvent() can fit it again.
    m_region = Region{centre, latitudeSpan, longitudeSpan};
    m_dragged = false;
    applyRegion();
}

void TileMapView::applyRegion()
{
    if (!m_region)
        return;
    // The centre is normalised first because the zoom is computed from its latitude. No
    // userRegionChanged is emitted on this path, so listeners can tell a programmed region from a
    // user's move.
    m_centre = {WebMercator::clampedLatitude(m_region->centre.latitude),
                WebMercator::normalizedLongitude(m_region->centre.longitude)};
    // A widget without a size yet counts as one pixel, which keeps a zero out of the fit.
    m_zoom = WebMercator::zoomForRegion(m_centre.latitude, m_region->latitudeSpan, m_region->longitudeSpan,
                                        QSizeF(std::max(1, width()), std::max(1, height())));
    placePinMarker();
    requestTiles();
    update();
}

GeoCoordinate TileMapView::centre() const
{
    return m_centre;
}

QPointF TileMapView::centrePixel() const
{
    return WebMercator::project(m_centre.latitude, m_centre.longitude, m_zoom);
}

// Interprets the pixel at the current m_zoom, so a new zoom must be stored before this is called.
// It also moves the pin's element, but requesting tiles and repainting are left to the caller.
void TileMapView::setCentrePixel(QPointF pixel)
{
    const double size = WebMercator::worldSize(m_zoom);
    const double top = WebMercator::project(WebMercator::kMaximumLatitude, 0, m_zoom).y();
    // The vertical range ends at the projection's latitude limit, which lies equally far from both
    // edges of the world. x is not clamped, so a drag can pass the 180th meridian.
    pixel.setY(std::clamp(pixel.y(), top, size - top));
    double latitude = 0;
    double longitude = 0;
    WebMercator::unproject(pixel, m_zoom, latitude, longitude);
    m_centre = {latitude, longitude};
    placePinMarker();
}

int TileMapView::tileZoom() const
{
    // Tiles exist at whole zooms, so the nearest one is scaled. At zoom 12.4, level 12 is drawn
    // with tiles about 338 pixels wide; at 12.6, level 13 is drawn with tiles about 194 wide.
    return std::clamp(int(std::lround(m_zoom)), WebMercator::kMinimumZoom, WebMercator::kMaximumZoom);
}

QList<TileKey> TileMapView::visibleTiles() const
{
    const int z = tileZoom();
    const double tileSide = WebMercator::kTileSize * std::exp2(m_zoom - z);
    const QPointF centre = centrePixel();
    const double left = centre.x() - width() / 2.0;
    const double top = centre.y() - height() / 2.0;
    const int count = 1 << z;
    // Columns may be negative or beyond the last one and are wrapped below, while rows are cut off
    // because nothing lies above or below the world.
    const int firstX = int(std::floor(left / tileSide));
    // The small subtraction leaves out a column that merely touches the right edge: with left 0, a
    // width of 512 and tiles of 256, the last column is 1 and not 2.
    const int lastX = int(std::floor((left + width() - 1e-9) / tileSide));
    const int firstY = std::max(0, int(std::floor(top / tileSide)));
    const int lastY = std::min(count - 1, int(std::floor((top + height() - 1e-9) / tileSide)));

    struct Candidate {
        TileKey key;
        double distance;
    };
    QList<Candidate> candidates;
    for (int ty = firstY; ty <= lastY; ++ty) {
        for (int tx = firstX; tx <= lastX; ++tx) {
            // The % operator keeps the sign of its left operand, hence the second step: with 8
            // columns, -1 gives -1, then 7.
            const int wrapped = ((tx % count) + count) % count;
            const double dx = (tx + 0.5) * tileSide - centre.x();
            const double dy = (ty + 0.5) * tileSide - centre.y();
            const TileKey key{z, wrapped, ty};
            // At low zooms the widget can be wider than the world, so several columns may wrap to
            // the same tile, which is listed once.
            if (std::none_of(candidates.cbegin(), candidates.cend(),
                             [&](const Candidate &c) { return c.key == key; }))
                candidates.append({key, dx * dx + dy * dy});
        }
    }
    // Tiles nearest the centre come first in the list given to the service. Equal distances keep
    // their row order, so the same view gives the same list.
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const Candidate &a, const Candidate &b) { return a.distance < b.distance; });
    QList<TileKey> keys;
    for (const Candidate &candidate : std::as_const(candidates))
        keys.append(candidate.key);
    return keys;
}

void TileMapView::requestTiles()
{
    if (width() <= 0 || height() <= 0)
        return;
    const QList<TileKey> wanted = visibleTiles();
    // Small moves often leave the same tiles visible, and then the service is not called. The
    // comparison includes the order, so a move that changes just the ranking is passed on.
    if (wanted == m_lastWanted)
        return;
    m_lastWanted = wanted;
    m_tiles.setWanted(m_client, wanted);
}

void TileMapView::dragBy(QPoint delta)
{
    if (!m_interactive)
        return;
    // The content follows the pointer, so the centre moves the opposite way: a drag of 30 to the
    // right takes the centre 30 pixels to the left in the world.
    setCentrePixel(centrePixel() - QPointF(delta));
    m_dragged = true;
    requestTiles();
    update();
    emit userRegionChanged(m_centre);
}

void TileMapView::zoomBy(double steps, QPointF anchor)
{
    if (!m_interactive)
        return;
    const double zoom = WebMercator::clampedZoom(m_zoom + steps);
    // At either end of the zoom range nothing moves, so no change is reported.
    if (zoom == m_zoom)
        return;
    const QPointF offset = anchor - QPointF(width() / 2.0, height() / 2.0);
    // Keeps the point under the anchor in place, using the centre at the old zoom. With the centre
    // at x 1000, the anchor 100 to its right and one step in, the point at 1100 moves to 2200 and
    // the centre becomes 2100, again 100 to its left.
    const QPointF underAnchor = (centrePixel() + offset) * std::exp2(zoom - m_zoom);
    m_zoom = zoom;
    m_dragged = true;
    setCentrePixel(underAnchor - offset);
    requestTiles();
    update();
    emit userRegionChanged(m_centre);
}

void TileMapView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // A region set before the map had its size is fitted now; later resizes keep centre and zoom.
    if (m_region && !m_dragged) {
        applyRegion();
    } else {
        // The pin is positioned from the widget's middle, which a resize shifts even when centre
        // and zoom stay.
        placePinMarker();
        requestTiles();
    }
}

void TileMapView::mousePressEvent(QMouseEvent *event)
{
    if (!m_interactive || event->button() != Qt::LeftButton) {
        // The base class ignores the press, so it can go on to the parent widget.
        QWidget::mousePressEvent(event);
        return;
    }
    m_dragging = true;
    m_movedInGesture = false;
    m_lastMouse = event->position();
    setCursor(Qt::ClosedHandCursor);
    event->accept();
}

void TileMapView::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_dragging)
        return;
    const QPointF delta = event->position() - m_lastMouse;
    m_lastMouse = event->position();
    setCentrePixel(centrePixel() - delta);
    m_dragged = true;
    // Remembered so that the release reports one change for the whole drag, and a click without
    // movement reports none.
    m_movedInGesture = true;
    requestTiles();
    update();
}

void TileMapView::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_dragging || event->button() != Qt::LeftButton)
        return;
    m_dragging = false;
    setCursor(Qt::OpenHandCursor);
    if (m_movedInGesture)
        emit userRegionChanged(m_centre);
}

void TileMapView::wheelEvent(QWheelEvent *event)
{
    if (!m_interactive) {
        // Left to the parent, so a scroll area around a fixed map keeps scrolling.
        event->ignore();
        return;
    }
    // One notch (120) is one zoom level; trackpads send finer steps that add up.
    m_wheelRemainder += event->angleDelta().y() / 120.0;
    // Zooms in quarter levels and carries the rest over. A delta of 40 adds a third of a level:
    // 0.25 is applied and about 0.083 stays. Truncation towards zero treats both directions alike.
    const double steps = std::trunc(m_wheelRemainder * 4) / 4;
    if (steps != 0) {
        m_wheelRemainder -= steps;
        zoomBy(steps, event->position());
    }
    // Accepted even when no quarter level is reached yet, so the parent does not scroll during a
    // fine zoom gesture.
    event->accept();
}

void TileMapView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(rect()), m_cornerRadius, m_cornerRadius);
    painter.setClipPath(clip);
    painter.fillRect(rect(), kGridBackground);

    const int z = tileZoom();
    const double tileSide = WebMercator::kTileSize * std::exp2(m_zoom - z);
    const QPointF centre = centrePixel();
    const QPointF origin = QPointF(width() / 2.0, height() / 2.0) - centre; // world → widget
    const int count = 1 << z;
    const double left = centre.x() - width() / 2.0;
    const double top = centre.y() - height() / 2.0;
    const int firstX = int(std::floor(left / tileSide));
    const int lastX = int(std::floor((left + width()) / tileSide));
    const int firstY = std::max(0, int(std::floor(top / tileSide)));
    const int lastY = std::min(count - 1, int(std::floor((top + height()) / tileSide)));
    painter.setPen(QPen(kGridLine, 1));
    for (int ty = firstY; ty <= lastY; ++ty) {
        for (int tx = firstX; tx <= lastX; ++tx) {
            const QRectF target(origin.x() + tx * tileSide, origin.y() + ty * tileSide, tileSide, tileSide);
            // Wrapping applies to the key while the target keeps the unwrapped column, so one
            // image can be drawn several times. At zoom 0, centred on longitude 0 and 600 pixels
            // wide, columns -1, 0 and 1 all show tile 0.
            const QImage image = m_tiles.tile({z, ((tx % count) + count) % count, ty});
            if (!image.isNull()) {
                painter.drawImage(target, image);
            } else {
                // The plain grid: the tile's outline and a finer quarter grid.
                painter.drawRect(target);
                painter.drawLine(QPointF(target.center().x(), target.top()),
                                 QPointF(target.center().x(), target.bottom()));
                painter.drawLine(QPointF(target.left(), target.center().y()),
                                 QPointF(target.right(), target.center().y()));
            }
        }
    }

    if (m_pin) {
        const QPointF at = pinTip();
        QPainterPath pin;
        pin.moveTo(at);
        pin.cubicTo(at + QPointF(-4, -7), at + QPointF(-9, -12), at + QPointF(-9, -19));
        // A negative sweep runs clockwise in Qt: from the left end of the first curve over the top
        // to the right, where the last curve returns to the tip.
        pin.arcTo(QRectF(at.x() - 9, at.y() - 28, 18, 18), 180, -180);
        pin.cubicTo(at + QPointF(9, -12), at + QPointF(4, -7), at);
        painter.setPen(QPen(QColor(0, 0, 0, 70), 1));
        painter.setBrush(QColor(230, 45, 40));
        painter.drawPath(pin);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::white);
        painter.drawEllipse(at + QPointF(0, -19), 3.5, 3.5);
    }

    if (m_centreMarker) {
        const QPointF at(width() / 2.0, height() / 2.0);
        const qreal radius = 11;
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0, 0, 0, 28)); // a soft shadow, black at a third in total
        painter.drawEllipse(at, radius + 2, radius + 2);
        painter.setBrush(QColor(0, 0, 0, 28));
        painter.drawEllipse(at, radius + 1, radius + 1);
        painter.setBrush(QColor(230, 45, 40));
        painter.drawEllipse(at, radius, radius);
        painter.setPen(QPen(Qt::white, 2.4, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(at + QPointF(-5.5, 0), at + QPointF(5.5, 0));
        painter.drawLine(at + QPointF(0, -5.5), at + QPointF(0, 5.5));
    }

    if (m_tiles.hasTiles()) {
        QFont font = this->font();
        font.setPixelSize(10);
        // The font must be set before measuring, since the box takes its size from the painter's
        // current metrics. The text is drawn last, so pin and marker cannot cover it.
        painter.setFont(font);
        const QString text = QString::fromUtf8(MapTileService::kAttribution);
        const QRectF bounds = painter.fontMetrics().boundingRect(text).adjusted(-5, -2, 5, 2);
        const QRectF box(width() - bounds.width(), height() - bounds.height(), bounds.width(),
                         bounds.height());
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(255, 255, 255, 190));
        painter.drawRect(box);
        painter.setPen(QColor(40, 40, 40));
        painter.drawText(box, Qt::AlignCenter, text);
    }
}

} // namespace mirvak
