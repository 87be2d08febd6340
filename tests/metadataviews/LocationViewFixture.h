#pragma once
// What the location sheet and the equipment tab tests share: a folder of photos made by code, the
// location notifier, map tiles served by a loopback responder (never a real tile server), a fake
// clock and position provider, and the sheet opener.

#include "FakePositionProvider.h"
#include "metadata/PhotoLocation.h"
#include "metadata/PhotoLocationNotifier.h"
#include "metadataviews/PhotoLocationSheets.h"
#include "platform/DefaultsStore.h"
#include "platform/MapTileService.h"
#include "support/FakeClock.h"
#include "support/LoopbackHttpResponder.h"

#include <QBuffer>
#include <QEventLoop>
#include <QImage>
#include <QPainter>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

namespace mirvak::test {

// Runs the event loop until `done` holds (a guard ends a hang; it is not a timing).
template <class Predicate> bool spinUntil(Predicate done, int guardMs = 10000)
{
    QEventLoop loop;
    QTimer poll;
    poll.setInterval(5);
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    QTimer::singleShot(guardMs, &loop, &QEventLoop::quit);
    if (done())
        return true;
    poll.start();
    loop.exec();
    return done();
}

// Waits until `spy` has recorded `count` signals (those already recorded count).
inline bool waitForCount(QSignalSpy &spy, qsizetype count)
{
    while (spy.size() < count) {
        if (!spy.wait(10000))
            return false;
    }
    return true;
}

// A map tile: a pale ground with a darker road grid, so that drawn tiles show in screenshots.
inline QByteArray mapTilePng(QColor ground = QColor(236, 229, 214))
{
    QImage image(256, 256, QImage::Format_RGB32);
    image.fill(ground);
    QPainter painter(&image);
    painter.setPen(QPen(QColor(255, 255, 255), 6));
    for (int at = 32; at < 256; at += 96) {
        painter.drawLine(at, 0, at, 256);
        painter.drawLine(0, at + 20, 256, at + 20);
    }
    painter.setPen(QPen(QColor(170, 205, 230), 14));
    painter.drawLine(0, 200, 256, 150);
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

class LocationViewFixture : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        ASSERT_TRUE(tileServer.listen());
        LoopbackHttpResponder::Response tile;
        tile.body = mapTilePng();
        tile.headers.append(std::pair<QByteArray, QByteArray>("Cache-Control", "max-age=3600"));
        tileServer.setFallback(tile);
        defaults = std::make_unique<DefaultsStore>(folder.filePath(QStringLiteral("settings.json")));
        defaults->setValue(QString::fromLatin1(MapTileService::kTemplateDefaultsKey),
                           tileServer.baseUrl().toString() + QStringLiteral("/{z}/{x}/{y}.png"));
        tiles =
            std::make_unique<MapTileService>(defaults.get(), folder.filePath(QStringLiteral("tiles")), clock);
        sheets = std::make_unique<PhotoLocationSheets>(notifier, *tiles, clock, [this] {
            auto provider = std::make_unique<FakePositionProvider>();
            lastProvider = provider.get();
            return provider;
        });
    }

    // A plain JPEG (no Exif) of a small picture.
    QString writeJpeg(const QString &name)
    {
        QImage image(64, 48, QImage::Format_RGB32);
        image.fill(QColor(90, 120, 150));
        const QString path = folder.filePath(name);
        EXPECT_TRUE(image.save(path, "JPEG"));
        return path;
    }

    // A JPEG with a GPS position, written by the program's own verified write.
    QString writeJpegWithGps(const QString &name, double latitude, double longitude)
    {
        const QString path = writeJpeg(name);
        const PhotoLocation::WriteResult written = PhotoLocation::write(latitude, longitude, path);
        EXPECT_TRUE(written.ok());
        return path;
    }

    QString writePng(const QString &name)
    {
        QImage image(64, 48, QImage::Format_RGB32);
        image.fill(Qt::darkGreen);
        const QString path = folder.filePath(name);
        EXPECT_TRUE(image.save(path, "PNG"));
        return path;
    }

    QTemporaryDir folder;
    LoopbackHttpResponder tileServer;
    FakeClock clock;
    PhotoLocationNotifier notifier;
    std::unique_ptr<DefaultsStore> defaults;
    std::unique_ptr<MapTileService> tiles;
    std::unique_ptr<PhotoLocationSheets> sheets;
    FakePositionProvider *lastProvider = nullptr;
};

} // namespace mirvak::test
