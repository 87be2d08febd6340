/*
 * Tests the tile map on its own: which tiles it asks for, what it paints and how drags, clicks and
 * the wheel move it. Tiles come from the fixture's local server through its tile service, and
 * tests that need pictures run the event loop until the visible tiles have arrived. User actions
 * are made both through the map's own methods and as real Qt events, with a spy on
 * userRegionChanged counting the changes reported.
 */
#include "metadataviews/TileMapView.h"

#include "LocationViewFixture.h"
#include "platform/WebMercator.h"

#include <QMouseEvent>
#include <QSignalSpy>
#include <QWheelEvent>

#include <algorithm>

namespace mirvak {
namespace {

using test::LocationViewFixture;

class TileMapViewTest : public LocationViewFixture
{
protected:
    // The map is sized but not shown. It uses the fixture's tile service, which outlives it
    // because each test holds the map in a local variable.
    std::unique_ptr<TileMapView> mapOf(QSize size)
    {
        auto map = std::make_unique<TileMapView>(*tiles);
        map->resize(size);
        return map;
    }
};

TEST_F(TileMapViewTest, AsksOnlyForTheTilesInView)
{
    const auto map = mapOf(QSize(620, 400));
    map->setRegion({22.1987, 113.5439}, 0.03, 0.03);
    const QList<TileKey> visible = map->visibleTiles();
    ASSERT_FALSE(visible.isEmpty());
    // 620 × 400 at most covers four by three tiles of 256 (scaled no larger than 1.41 times).
    EXPECT_LE(visible.size(), 12);
    const int z = visible.first().z;
    for (const TileKey &key : visible) {
        EXPECT_EQ(key.z, z);
        const QPointF centre = WebMercator::project(22.1987, 113.5439, map->zoom());
        // Tiles exist at whole levels only and are scaled to the map's fractional zoom. At zoom
        // 13.5 with tiles of level 13, a side is 256 × 2^0.5, about 362 pixels.
        const double side = 256 * std::exp2(map->zoom() - z);
        // A tile overlaps the view when its centre is less than half the view plus half a tile
        // from the map's centre. Half of 620 × 400 gives the 310 and 200.
        EXPECT_LT(std::abs((key.x + 0.5) * side - centre.x()), 310 + side / 2);
        EXPECT_LT(std::abs((key.y + 0.5) * side - centre.y()), 200 + side / 2);
    }
    ASSERT_TRUE(test::spinUntil([&] {
        return std::all_of(visible.cbegin(), visible.cend(),
                           [&](const TileKey &key) { return !tiles->tile(key).isNull(); });
    }));
    QStringList expected;
    for (const TileKey &key : visible)
        expected.append(QStringLiteral("/%1/%2/%3.png").arg(key.z).arg(key.x).arg(key.y));
    QStringList requested = tileServer.requests();
    // Replies and requests may come in any order, so both lists are sorted. Comparing them whole
    // also catches a tile requested twice.
    std::sort(expected.begin(), expected.end());
    std::sort(requested.begin(), requested.end());
    EXPECT_EQ(requested, expected); // nothing fetched ahead
}

TEST_F(TileMapViewTest, DrawsServedTilesGridAndAttribution)
{
    const auto map = mapOf(QSize(400, 300));
    map->setRegion({22.1987, 113.5439}, 0.03, 0.03);
    const QList<TileKey> visible = map->visibleTiles();
    // Painting before the tiles have arrived would leave nothing to find, so the grab waits for
    // all of them.
    ASSERT_TRUE(test::spinUntil([&] {
        return std::all_of(visible.cbegin(), visible.cend(),
                           [&](const TileKey &key) { return !tiles->tile(key).isNull(); });
    }));
    const QImage drawn = map->grab().toImage();
    // The tiles' ground colour is on screen, away from the corners.
    int ground = 0;
    // On a 400 × 300 image this looks at 52 × 38 = 1,976 points, of which more than 100 must have
    // the tiles' colour.
    for (int y = 20; y < drawn.height() - 20; y += 7)
        for (int x = 20; x < drawn.width() - 20; x += 7)
            ground += drawn.pixelColor(x, y) == QColor(236, 229, 214) ? 1 : 0;
    EXPECT_GT(ground, 100);

    defaults->setValue(QString::fromLatin1(MapTileService::kTemplateDefaultsKey), QString()); // grid only
    // The same map is painted again without being rebuilt, so the changed setting has to take
    // effect by the next paint.
    const QImage grid = map->grab().toImage();
    int groundLeft = 0;
    for (int y = 20; y < grid.height() - 20; y += 7)
        for (int x = 20; x < grid.width() - 20; x += 7)
            groundLeft += grid.pixelColor(x, y) == QColor(236, 229, 214) ? 1 : 0;
    EXPECT_EQ(groundLeft, 0);
    // Compares the strip at the bottom right, 120 by 14 pixels, where the attribution is drawn.
    EXPECT_NE(
        drawn.copy(drawn.width() - 120, drawn.height() - 14, 120, 14),
        grid.copy(grid.width() - 120, grid.height() - 14, 120, 14)); // the attribution went with the tiles
}

TEST_F(TileMapViewTest, DragsKeepTheCentreWithinTheWorld)
{
    const auto map = mapOf(QSize(620, 400));
    map->setRegion({10, 179.5}, 2, 2);
    QSignalSpy changed(map.get(), &TileMapView::userRegionChanged);
    for (int i = 0; i < 20; ++i)
        map->dragBy(QPoint(-500, 0)); // east past the date line
    // Each dragBy counts as one finished change of its own.
    EXPECT_EQ(changed.size(), 20);
    const GeoCoordinate east = map->centre();
    EXPECT_LT(east.longitude, 0);
    EXPECT_GE(east.longitude, -180);
    EXPECT_EQ(changed.last().at(0).value<GeoCoordinate>(), east);
    for (int i = 0; i < 200; ++i)
        map->dragBy(QPoint(0, 2000)); // far north
    // The Mercator projection never reaches the poles, so the centre has to stop at its limit. The
    // lower bound of 80 shows that the drags really got there.
    EXPECT_LE(map->centre().latitude, WebMercator::kMaximumLatitude);
    EXPECT_GT(map->centre().latitude, 80);
    EXPECT_TRUE(map->centre().isValid());
}

TEST_F(TileMapViewTest, AMouseDragEndsOneChangeOnRelease)
{
    const auto map = mapOf(QSize(620, 400));
    map->setRegion({22.1987, 113.5439}, 0.03, 0.03);
    QSignalSpy changed(map.get(), &TileMapView::userRegionChanged);
    // Sends the event straight to the map. The buttons argument is the state after the event, so
    // it is empty on release.
    const auto send = [&](QEvent::Type type, QPointF at, Qt::MouseButtons buttons) {
        QMouseEvent event(type, at, map->mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
        QCoreApplication::sendEvent(map.get(), &event);
    };
    send(QEvent::MouseButtonPress, QPointF(300, 200), Qt::LeftButton);
    send(QEvent::MouseMove, QPointF(280, 210), Qt::LeftButton);
    send(QEvent::MouseMove, QPointF(260, 220), Qt::LeftButton);
    EXPECT_TRUE(changed.isEmpty()); // still dragging
    send(QEvent::MouseButtonRelease, QPointF(260, 220), Qt::NoButton);
    // The two moves add up to 40 pixels left and 20 down, reported as one change. The centre
    // therefore goes east and north.
    ASSERT_EQ(changed.size(), 1);
    EXPECT_GT(map->centre().longitude, 113.5439);
    EXPECT_GT(map->centre().latitude, 22.1987);

    // A click without a move changes nothing.
    send(QEvent::MouseButtonPress, QPointF(100, 100), Qt::LeftButton);
    send(QEvent::MouseButtonRelease, QPointF(100, 100), Qt::NoButton);
    EXPECT_EQ(changed.size(), 1);
}

TEST_F(TileMapViewTest, TheWheelZoomsWithinTheLevels)
{
    const auto map = mapOf(QSize(300, 200));
    map->setRegion({0, 0}, 1, 1);
    const double start = map->zoom();
    // An angle delta of 120 is one notch of an ordinary wheel, which should zoom by one whole
    // level.
    QWheelEvent in(QPointF(150, 100), map->mapToGlobal(QPointF(150, 100)), QPoint(), QPoint(0, 120),
                   Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(map.get(), &in);
    EXPECT_NEAR(map->zoom(), start + 1, 1e-9);
    // Forty steps are meant to overshoot, so the exact comparison shows that the zoom stops on the
    // limit itself.
    for (int i = 0; i < 40; ++i)
        map->zoomBy(1, QPointF(150, 100));
    EXPECT_EQ(map->zoom(), WebMercator::kMaximumZoom);
    // Zooming around a point near the corner can shift the centre too, which is why its validity
    // is checked at the end.
    for (int i = 0; i < 40; ++i)
        map->zoomBy(-1, QPointF(10, 10));
    EXPECT_EQ(map->zoom(), WebMercator::kMinimumZoom);
    EXPECT_TRUE(map->centre().isValid());
}

TEST_F(TileMapViewTest, AFixedMapIgnoresTheUser)
{
    const auto map = mapOf(QSize(300, 150));
    map->setInteractive(false);
    // Set after the map is made fixed: only the user is shut out, the program can still place it.
    map->setRegion({22.1987, 113.5439}, 0.012, 0.012);
    const double zoom = map->zoom();
    QSignalSpy changed(map.get(), &TileMapView::userRegionChanged);
    // Direct calls and a real wheel event are both tried, since either could get past a check made
    // in only one place.
    map->dragBy(QPoint(100, 100));
    map->zoomBy(2, QPointF(0, 0));
    QWheelEvent wheel(QPointF(150, 75), map->mapToGlobal(QPointF(150, 75)), QPoint(), QPoint(0, 120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(map.get(), &wheel);
    EXPECT_EQ(map->zoom(), zoom);
    // Compared exactly, without a tolerance, because the centre must not have moved at all.
    EXPECT_EQ(map->centre(), (GeoCoordinate{22.1987, 113.5439}));
    EXPECT_TRUE(changed.isEmpty());
}

} // namespace
} // namespace mirvak
