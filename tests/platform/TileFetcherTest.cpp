/*
 * Runs a TileFetcher against an HTTP server on the loopback interface, with a new server and cache
 * directory for each test. A test registers the server's answer for a tile's path, names the
 * wanted tiles with setWanted(), and learns the outcome from the fetched and failed signals.
 * Responses marked as held wait for releaseHeld(), so that requests can be examined while they are
 * in flight. The paths, headers, disconnects and byte counts recorded by the server show what the
 * fetcher did on the network.
 */
#include "platform/TileFetcher.h"

#include "platform/MapTileService.h"
#include "support/LoopbackHttpResponder.h"

#include <QBuffer>
#include <QEventLoop>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

namespace mirvak {
namespace {

using test::LoopbackHttpResponder;

// PNG is lossless and RGB32 has no transparency, so tests can compare pixels of the decoded tile
// with the exact fill colour.
QByteArray tilePng(QColor colour, int side = 256)
{
    QImage image(side, side, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

using Header = std::pair<QByteArray, QByteArray>;

// The default headers make a tile fresh for an hour. A test that passes its own list replaces the
// caching headers, while the content type is sent either way.
LoopbackHttpResponder::Response tileResponse(const QByteArray &body,
                                             QList<Header> headers = {{"Cache-Control", "max-age=3600"}})
{
    LoopbackHttpResponder::Response response;
    response.headers.append(Header("Content-Type", "image/png"));
    response.headers.append(headers);
    response.body = body;
    return response;
}

// Must give the same path as the template set in SetUp(), since answers are registered and
// requests compared by this text: {3, 1, 2} becomes /tiles/3/1/2.png.
QString target(const TileKey &key)
{
    return QStringLiteral("/tiles/%1/%2/%3.png").arg(key.z).arg(key.x).arg(key.y);
}

class TileFetcherTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(cacheDir.isValid());
        ASSERT_TRUE(server.listen());
        // The server has to be listening before this point, because the template below takes its
        // base URL.
        fetcher = std::make_unique<TileFetcher>(
            TileFetcher::Settings{cacheDir.path(), 10 * 1000 * 1000, MapTileService::userAgent()});
        fetcher->setTemplate(server.baseUrl().toString() + QStringLiteral("/tiles/{z}/{x}/{y}.png"));
    }

    // Asks for `key` and waits until it is answered; true when it was fetched (not failed).
    bool fetchOnce(const TileKey &key, QImage *image = nullptr)
    {
        QSignalSpy fetched(fetcher.get(), &TileFetcher::fetched);
        QSignalSpy failed(fetcher.get(), &TileFetcher::failed);
        QEventLoop loop;
        QObject::connect(fetcher.get(), &TileFetcher::fetched, &loop, &QEventLoop::quit);
        QObject::connect(fetcher.get(), &TileFetcher::failed, &loop, &QEventLoop::quit);
        // The loop is also the timer's context object, so a guard that has not fired is dropped
        // when the loop goes out of scope.
        QTimer::singleShot(10000, &loop, &QEventLoop::quit); // a guard against a hang, not a timing
        fetcher->setWanted({key});
        // An answer given during setWanted() has already called quit(), which has no effect on a
        // loop not yet running. Entering it then would block until the guard fires.
        if (fetched.isEmpty() && failed.isEmpty())
            loop.exec();
        // Exactly one answer is allowed: a timeout shows up as 0, and a tile reported twice or
        // both fetched and failed as 2.
        EXPECT_EQ(fetched.size() + failed.size(), 1);
        fetcher->setWanted({}); // unwanted again, so that the next ask fetches anew
        if (!fetched.isEmpty() && image)
            *image = fetched.first().at(1).value<QImage>();
        return !fetched.isEmpty();
    }

    // Members are destroyed in reverse order, so the fetcher goes before the server it talks to
    // and the cache directory it was given.
    QTemporaryDir cacheDir;
    LoopbackHttpResponder server;
    std::unique_ptr<TileFetcher> fetcher;
};

TEST_F(TileFetcherTest, NamesTheProgramAndDeliversTheDecodedTile)
{
    const TileKey key{14, 13360, 7138};
    server.respond(target(key), tileResponse(tilePng(Qt::darkGreen)));
    QImage image;
    ASSERT_TRUE(fetchOnce(key, &image));
    EXPECT_EQ(image.size(), QSize(256, 256));
    EXPECT_EQ(image.pixelColor(10, 10), QColor(Qt::darkGreen));
    ASSERT_EQ(server.requests(), QStringList{target(key)});
    const QByteArray agent = server.requestHeader(0, "User-Agent");
    EXPECT_TRUE(agent.startsWith("MIRVAK.qx/")) << agent.constData();
    EXPECT_EQ(agent, MapTileService::userAgent());
}

TEST_F(TileFetcherTest, AFreshCachedTileIsNotFetchedAgain)
{
    const TileKey key{3, 1, 2};
    server.respond(target(key), tileResponse(tilePng(Qt::blue), {{"Cache-Control", "max-age=3600"}}));
    ASSERT_TRUE(fetchOnce(key));
    QImage again;
    ASSERT_TRUE(fetchOnce(key, &again));
    EXPECT_EQ(again.pixelColor(0, 0), QColor(Qt::blue));
    // Both asks succeeded, yet the server saw one request, so the second picture came from the
    // cache.
    EXPECT_EQ(server.requests().size(), 1);
}

TEST_F(TileFetcherTest, AnExpiredTileIsRevalidatedAndServedFromTheCache)
{
    const TileKey key{3, 4, 5};
    // A date long past makes the stored tile stale at once, so the second ask has to go back to
    // the server without any waiting in the test.
    const Header expired("Expires", "Thu, 01 Jan 1970 00:00:00 GMT");
    server.respond(target(key), tileResponse(tilePng(Qt::red), {{"ETag", "\"v1\""}, expired}));
    ASSERT_TRUE(fetchOnce(key));
    LoopbackHttpResponder::Response notModified;
    notModified.status = 304;
    notModified.headers.append(Header("ETag", "\"v1\""));
    notModified.headers.append(expired);
    // Replaces the first answer for the same path; from here on the server offers no picture, only
    // the 304.
    server.respond(target(key), notModified);
    QImage again;
    ASSERT_TRUE(fetchOnce(key, &again));
    ASSERT_EQ(server.requests().size(), 2);
    EXPECT_EQ(server.requestHeader(1, "If-None-Match"), QByteArray("\"v1\""));
    EXPECT_EQ(again.pixelColor(0, 0), QColor(Qt::red)); // the stored body, not the empty 304
}

TEST_F(TileFetcherTest, NeverMoreThanTwoRequestsAtATime)
{
    QList<TileKey> keys;
    for (int x = 0; x < 5; ++x) {
        keys.append({3, x, 0});
        LoopbackHttpResponder::Response response = tileResponse(tilePng(Qt::gray));
        response.held = true;
        server.respond(target(keys.last()), response);
    }
    // Holds, for each request, how many others were unanswered when it arrived. The request itself
    // is not counted, which is why the bound below is one less than the limit.
    QList<int> outstandingAtArrival;
    QObject::connect(&server, &LoopbackHttpResponder::requestReceived, &server,
                     [&] { outstandingAtArrival.append(server.heldCount()); });
    QSignalSpy fetched(fetcher.get(), &TileFetcher::fetched);
    fetcher->setWanted(keys);
    while (fetched.size() < keys.size()) {
        QSignalSpy arrived(&server, &LoopbackHttpResponder::requestReceived);
        if (server.heldCount() == 0) {
            ASSERT_TRUE(arrived.wait(5000));
        }
        server.releaseHeld();
        ASSERT_TRUE(fetched.wait(5000));
    }
    // Every response was held until released: a third request in flight would have found two
    // others still outstanding when it arrived.
    ASSERT_EQ(outstandingAtArrival.size(), keys.size());
    for (const int outstanding : outstandingAtArrival)
        EXPECT_LE(outstanding, TileFetcher::kMaximumInFlight - 1);
    EXPECT_EQ(server.requests().first(), target(keys.first())); // the most wanted first
}

TEST_F(TileFetcherTest, TilesThatLeaveTheViewAreAborted)
{
    const TileKey left{5, 1, 1};
    const TileKey right{5, 2, 1};
    const TileKey next{5, 9, 9};
    for (const TileKey &key : {left, right, next}) {
        LoopbackHttpResponder::Response response = tileResponse(tilePng(Qt::yellow));
        response.held = true;
        server.respond(target(key), response);
    }
    QSignalSpy fetched(fetcher.get(), &TileFetcher::fetched);
    QSignalSpy failed(fetcher.get(), &TileFetcher::failed);
    fetcher->setWanted({left, right});
    // Both requests must have reached the server before the view changes; otherwise the abort
    // might only drop requests that were never sent.
    while (server.requests().size() < 2) {
        QSignalSpy arrived(&server, &LoopbackHttpResponder::requestReceived);
        ASSERT_TRUE(arrived.wait(5000));
    }
    fetcher->setWanted({next});
    // Checked before the event loop runs again, so setWanted() itself must drop the old requests
    // and start the new one.
    EXPECT_EQ(fetcher->inFlight(), QList<TileKey>{next});
    while (server.clientDisconnects() < 2) {
        QSignalSpy closed(&server, &LoopbackHttpResponder::clientDisconnected);
        ASSERT_TRUE(closed.wait(5000));
    }
    while (!server.requests().contains(target(next))) {
        QSignalSpy arrived(&server, &LoopbackHttpResponder::requestReceived);
        ASSERT_TRUE(arrived.wait(5000));
    }
    server.releaseHeld();
    ASSERT_TRUE(fetched.wait(5000));
    ASSERT_EQ(fetched.size(), 1);
    EXPECT_EQ(fetched.first().at(0).value<TileKey>(), next);
    EXPECT_TRUE(failed.isEmpty()); // a cancellation is not a failure
}

TEST_F(TileFetcherTest, ALongBodyIsCutOffWhileItStreams)
{
    const TileKey key{2, 1, 1};
    LoopbackHttpResponder::Response endless;
    // 256 << 20 is 268,435,456 bytes, eight times the 32 << 20 allowed below, so a fetcher that
    // read to the end would clearly exceed the bound.
    endless.generatedBodySize = qint64(256) << 20;
    server.respond(target(key), endless);
    EXPECT_FALSE(fetchOnce(key));
    // Stopped near the limit, far from the whole body (socket buffers allow some slack).
    EXPECT_LT(server.bodyBytesWritten(), qint64(32) << 20);
}

TEST_F(TileFetcherTest, ADeclaredLengthOverTheLimitFails)
{
    const TileKey key{2, 2, 1};
    server.respond(target(key), tileResponse(QByteArray(TileFetcher::kMaximumBodyBytes + 1, 'x')));
    EXPECT_FALSE(fetchOnce(key));
}

TEST_F(TileFetcherTest, PicturesOverTheSideLimitAndBrokenBodiesFail)
{
    const TileKey large{4, 1, 1};
    const TileKey broken{4, 1, 2};
    const TileKey missing{4, 1, 3};
    const TileKey limit{4, 1, 4};
    // One pixel over the limit must fail, while the picture of exactly the limit registered below
    // must pass: the limit is inclusive.
    server.respond(target(large), tileResponse(tilePng(Qt::black, TileFetcher::kMaximumImageSide + 1)));
    // Sent as image/png like the others, so the content type cannot reveal it; the failure has to
    // come from the body.
    server.respond(target(broken), tileResponse("not a picture"));
    server.respond(target(limit), tileResponse(tilePng(Qt::black, TileFetcher::kMaximumImageSide)));
    EXPECT_FALSE(fetchOnce(large));
    EXPECT_FALSE(fetchOnce(broken));
    EXPECT_FALSE(fetchOnce(missing)); // 404
    EXPECT_TRUE(fetchOnce(limit));
}

TEST_F(TileFetcherTest, WithoutAUsableTemplateNothingIsRequested)
{
    fetcher->setTemplate(QString());
    QSignalSpy failed(fetcher.get(), &TileFetcher::failed);
    fetcher->setWanted({{1, 0, 0}});
    EXPECT_TRUE(fetcher->inFlight().isEmpty());
    // The tile is still wanted from the call above, so a template accepted here would have
    // something to fetch.
    fetcher->setTemplate(QStringLiteral("ftp://example.org/{z}/{x}/{y}"));
    EXPECT_TRUE(fetcher->inFlight().isEmpty());
    EXPECT_TRUE(server.requests().isEmpty());
}

} // namespace
} // namespace mirvak
