#include "platform/MapTileService.h"

#include "platform/DefaultsStore.h"
#include "support/FakeClock.h"
#include "support/LoopbackHttpResponder.h"

#include <QBuffer>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace mirvak {
namespace {

using test::LoopbackHttpResponder;

LoopbackHttpResponder::Response pngTile()
{
    QImage image(256, 256, QImage::Format_RGB32);
    image.fill(Qt::darkBlue);
    LoopbackHttpResponder::Response response;
    QBuffer buffer(&response.body);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    response.headers.append(std::pair<QByteArray, QByteArray>("Cache-Control", "max-age=3600"));
    return response;
}

class MapTileServiceTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        ASSERT_TRUE(server.listen());
        defaults = std::make_unique<DefaultsStore>(folder.filePath(QStringLiteral("settings.json")));
        defaults->setValue(QString::fromLatin1(MapTileService::kTemplateDefaultsKey),
                           server.baseUrl().toString() + QStringLiteral("/{z}/{x}/{y}.png"));
        service =
            std::make_unique<MapTileService>(defaults.get(), folder.filePath(QStringLiteral("tiles")), clock);
    }

    void waitForTile(const TileKey &key)
    {
        QSignalSpy ready(service.get(), &MapTileService::tileReady);
        while (service->tile(key).isNull())
            ASSERT_TRUE(ready.wait(5000));
    }

    void waitForRequest(const QString &target)
    {
        while (!server.requests().contains(target)) {
            QSignalSpy arrived(&server, &LoopbackHttpResponder::requestReceived);
            ASSERT_TRUE(arrived.wait(5000));
        }
    }

    QTemporaryDir folder;
    LoopbackHttpResponder server;
    FakeClock clock;
    std::unique_ptr<DefaultsStore> defaults;
    std::unique_ptr<MapTileService> service;
};

TEST(MapTileServiceDefaultsTest, UsesTheStandardOpenStreetMapAddressByDefault)
{
    FakeClock clock;
    MapTileService service(nullptr, QString(), clock);
    EXPECT_EQ(service.tileTemplate(), QStringLiteral("https://tile.openstreetmap.org/{z}/{x}/{y}.png"));
    EXPECT_TRUE(service.hasTiles());
}

TEST_F(MapTileServiceTest, SharesOneFetchBetweenMapsAndKeepsTheTile)
{
    server.setFallback(pngTile());
    const TileKey key{6, 52, 28};
    const int first = service->addClient();
    const int second = service->addClient();
    service->setWanted(first, {key});
    service->setWanted(second, {key});
    waitForTile(key);
    EXPECT_EQ(service->tile(key).size(), QSize(256, 256));
    EXPECT_EQ(server.requests(), QStringList{QStringLiteral("/6/52/28.png")});
    EXPECT_EQ(server.requestHeader(0, "User-Agent"), MapTileService::userAgent());
}

TEST_F(MapTileServiceTest, AFailedTileWaitsForTheRetryDelay)
{
    server.setFallback(pngTile());
    LoopbackHttpResponder::Response missing;
    missing.status = 404;
    server.respond(QStringLiteral("/2/0/0.png"), missing);
    const TileKey failing{2, 0, 0};
    const int client = service->addClient();
    service->setWanted(client, {failing});
    waitForRequest(QStringLiteral("/2/0/0.png"));

    // Asked again together with a good tile: the good one comes, the failed one is not asked for.
    const TileKey good{2, 1, 0};
    service->setWanted(client, {failing, good});
    waitForTile(good);
    EXPECT_EQ(server.requests().count(QStringLiteral("/2/0/0.png")), 1);

    clock.advance(MapTileService::kRetryDelay);
    service->setWanted(client, {good, failing});
    while (server.requests().count(QStringLiteral("/2/0/0.png")) < 2) {
        QSignalSpy arrived(&server, &LoopbackHttpResponder::requestReceived);
        ASSERT_TRUE(arrived.wait(5000));
    }
}

TEST_F(MapTileServiceTest, AnEmptyTemplateMeansGridOnly)
{
    QSignalSpy changed(service.get(), &MapTileService::templateChanged);
    defaults->setValue(QString::fromLatin1(MapTileService::kTemplateDefaultsKey), QString());
    EXPECT_EQ(changed.size(), 1);
    EXPECT_FALSE(service->hasTiles());
    defaults->setValue(QString::fromLatin1(MapTileService::kTemplateDefaultsKey),
                       QStringLiteral("gopher://example.org/{z}/{x}/{y}"));
    EXPECT_FALSE(service->hasTiles());
    EXPECT_EQ(changed.size(), 1); // still grid only: no change
}

} // namespace
} // namespace mirvak
