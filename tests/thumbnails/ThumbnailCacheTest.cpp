#include "thumbnails/ThumbnailCache.h"

#include "ThumbnailTestSupport.h"
#include "support/ImageFixtures.h"
#include "thumbnails/ThumbnailStore.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

namespace mirvak {
namespace {

using Answers = QList<QPair<QString, bool>>; // path, made

// Collects the cache's answers on the GUI thread (the cache emits on its own thread; the queued
// connection brings each answer here).
struct Listener : QObject {
    explicit Listener(ThumbnailCache &cache)
    {
        connect(&cache, &ThumbnailCache::thumbnailFinished, this,
                [this](const QString &path, const QImage &image) {
                    received.append({path, image});
                    if (loop)
                        loop->quit();
                });
    }
    // Runs the event loop until `count` answers have come in all; false after ten seconds without.
    bool awaitAnswers(int count)
    {
        QElapsedTimer clock;
        clock.start();
        while (received.size() < count) {
            if (clock.hasExpired(10000))
                return false;
            QEventLoop waiting;
            loop = &waiting;
            QTimer::singleShot(200, &waiting, &QEventLoop::quit);
            waiting.exec();
            loop = nullptr;
        }
        return true;
    }
    Answers answers() const
    {
        Answers list;
        for (const auto &[path, image] : received)
            list.append({path, !image.isNull()});
        return list;
    }
    QList<QPair<QString, QImage>> received;
    QEventLoop *loop = nullptr;
};

ThumbnailCache::Options withProbe(test::GeneratorProbe &probe)
{
    ThumbnailCache::Options options;
    options.generate = probe.generator();
    return options;
}

TEST(ThumbnailStore, DropsTheLeastRecentlyUsedPastItsLimitCountedInDecodedBytes)
{
    QImage image(64, 64, QImage::Format_RGB32); // 16 KiB
    image.fill(Qt::red);
    ThumbnailStore store(3 * image.sizeInBytes());
    store.insert(QStringLiteral("a"), image);
    store.insert(QStringLiteral("b"), image);
    store.insert(QStringLiteral("c"), image);
    EXPECT_EQ(store.totalCost(), 3 * image.sizeInBytes());
    ASSERT_TRUE(store.find(QStringLiteral("a"))); // a is now the most recently used
    store.insert(QStringLiteral("d"), image);
    EXPECT_TRUE(store.find(QStringLiteral("a")));
    EXPECT_FALSE(store.find(QStringLiteral("b")));
    EXPECT_TRUE(store.find(QStringLiteral("d")));
    EXPECT_LE(store.totalCost(), store.costLimit());

    QImage huge(256, 256, QImage::Format_RGB32); // larger than the whole limit: not kept
    huge.fill(Qt::blue);
    store.insert(QStringLiteral("huge"), huge);
    EXPECT_FALSE(store.find(QStringLiteral("huge")));
    EXPECT_EQ(ThumbnailStore().costLimit(), 64 * 1024 * 1024);
}

TEST(ThumbnailCache, MakesAThumbnailOffTheGuiThreadStoresItAndAnswers)
{
    test::GeneratorProbe probe;
    ThumbnailCache cache(withProbe(probe));
    Listener listener(cache);
    cache.request(QStringLiteral("/photos/a.jpg"));
    ASSERT_TRUE(listener.awaitAnswers(1));
    EXPECT_EQ(listener.answers(), (Answers{{QStringLiteral("/photos/a.jpg"), true}}));
    EXPECT_TRUE(cache.stored(QStringLiteral("/photos/a.jpg")));
    EXPECT_FALSE(probe.threads().contains(QThread::currentThread()));
    EXPECT_EQ(cache.generatedCount(), 1u);

    // Asked again: answered from the store, not made again.
    cache.request(QStringLiteral("/photos/a.jpg"));
    ASSERT_TRUE(listener.awaitAnswers(2));
    EXPECT_EQ(probe.callsFor(QStringLiteral("/photos/a.jpg")), 1);
}

TEST(ThumbnailCache, ASecondRequestForAPathInProgressJoinsIt)
{
    test::GeneratorProbe probe;
    probe.close();
    ThumbnailCache cache(withProbe(probe));
    Listener listener(cache);
    cache.request(QStringLiteral("/photos/a.jpg"));
    ASSERT_TRUE(probe.awaitWaiting(1));
    cache.request(QStringLiteral("/photos/a.jpg"));
    probe.open();
    ASSERT_TRUE(listener.awaitAnswers(1));
    // A request queued behind the running one would answer (from the store) after it; one made
    // again would call the generator a second time.
    cache.request(QStringLiteral("/photos/sentinel.jpg"));
    ASSERT_TRUE(listener.awaitAnswers(2));
    EXPECT_EQ(probe.callsFor(QStringLiteral("/photos/a.jpg")), 1);
    EXPECT_EQ(listener.answers().count({QStringLiteral("/photos/a.jpg"), true}), 1);
}

TEST(ThumbnailCache, ARequestWithdrawnBeforeItsDecodeStartsIsDropped)
{
    test::GeneratorProbe probe;
    ThumbnailCache cache(withProbe(probe));
    Listener listener(cache);
    // A stored path: asking for it again is answered by the cache's thread once it has handled
    // everything queued before, which tells the test when the withdrawal has arrived.
    cache.request(QStringLiteral("/photos/stored.jpg"));
    ASSERT_TRUE(listener.awaitAnswers(1));
    probe.close();
    // Every thread of the pool busy, then one more request that waits in the queue.
    const int threads = qMax(1, QThread::idealThreadCount());
    for (int k = 0; k < threads; ++k)
        cache.request(QStringLiteral("/photos/busy%1.jpg").arg(k));
    ASSERT_TRUE(probe.awaitWaiting(threads));
    const ThumbnailCache::Ticket ticket = cache.request(QStringLiteral("/photos/scrolled-away.jpg"));
    cache.cancel(ticket);
    cache.request(QStringLiteral("/photos/kept.jpg"));
    cache.request(QStringLiteral("/photos/stored.jpg"));
    ASSERT_TRUE(listener.awaitAnswers(2)); // the withdrawal has been handled; nothing has started
    probe.open();
    ASSERT_TRUE(listener.awaitAnswers(threads + 3));
    cache.request(QStringLiteral("/photos/sentinel.jpg"));
    ASSERT_TRUE(listener.awaitAnswers(threads + 4));
    EXPECT_EQ(probe.callsFor(QStringLiteral("/photos/scrolled-away.jpg")), 0);
    EXPECT_EQ(probe.callsFor(QStringLiteral("/photos/kept.jpg")), 1);
    for (const auto &answer : listener.answers())
        EXPECT_NE(answer.first, QStringLiteral("/photos/scrolled-away.jpg"));
}

TEST(ThumbnailCache, AWithdrawnAndRenewedRequestIsStillAnswered)
{
    test::GeneratorProbe probe;
    probe.close();
    ThumbnailCache cache(withProbe(probe));
    Listener listener(cache);
    const int threads = qMax(1, QThread::idealThreadCount());
    for (int k = 0; k < threads; ++k)
        cache.request(QStringLiteral("/photos/busy%1.jpg").arg(k));
    ASSERT_TRUE(probe.awaitWaiting(threads));
    cache.cancel(cache.request(QStringLiteral("/photos/back.jpg")));
    cache.request(QStringLiteral("/photos/back.jpg")); // scrolled back before it started
    probe.open();
    ASSERT_TRUE(listener.awaitAnswers(threads + 1));
    EXPECT_TRUE(listener.answers().contains({QStringLiteral("/photos/back.jpg"), true}));
    EXPECT_EQ(probe.callsFor(QStringLiteral("/photos/back.jpg")), 1);
}

TEST(ThumbnailCache, AFailureAnswersANullImageAndIsTriedAgainOnTheNextRequest)
{
    test::GeneratorProbe probe;
    probe.fail(QStringLiteral("/photos/broken.jpg"));
    ThumbnailCache cache(withProbe(probe));
    Listener listener(cache);
    cache.request(QStringLiteral("/photos/broken.jpg"));
    ASSERT_TRUE(listener.awaitAnswers(1));
    EXPECT_EQ(listener.answers(), (Answers{{QStringLiteral("/photos/broken.jpg"), false}}));
    EXPECT_FALSE(cache.stored(QStringLiteral("/photos/broken.jpg")));

    probe.succeed(QStringLiteral("/photos/broken.jpg"));
    cache.request(QStringLiteral("/photos/broken.jpg"));
    ASSERT_TRUE(listener.awaitAnswers(2));
    EXPECT_EQ(listener.answers().last(), qMakePair(QStringLiteral("/photos/broken.jpg"), true));
    EXPECT_EQ(probe.callsFor(QStringLiteral("/photos/broken.jpg")), 2);
}

TEST(ThumbnailCache, AFileReplacedOnDiskKeepsItsStoredThumbnail)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("photo.jpg"));
    QImage red(200, 100, QImage::Format_RGB32);
    red.fill(QColor(220, 20, 20));
    ASSERT_TRUE(test::writeFile(path, test::encodeJpeg(red)));
    ThumbnailCache cache; // the real generator
    Listener listener(cache);
    cache.request(path);
    ASSERT_TRUE(listener.awaitAnswers(1));

    QImage blue(200, 100, QImage::Format_RGB32);
    blue.fill(QColor(20, 20, 220));
    ASSERT_TRUE(test::writeFile(path, test::encodeJpeg(blue)));
    cache.request(path);
    ASSERT_TRUE(listener.awaitAnswers(2));
    const QImage answered = listener.received.at(1).second;
    EXPECT_TRUE(test::colorsClose(answered.pixelColor(100, 50), QColor(220, 20, 20)));
    EXPECT_EQ(cache.generatedCount(), 1u);
}

// The launch photo's thumbnail comes from the launch decode's image, whenever that arrives
// relative to the filmstrip's request (and after the request was withdrawn): reduced to the
// thumbnail size, stored, and never decoded from the file beside that decode.
TEST(ThumbnailCache, AnExpectedPathIsReducedFromTheSuppliedImageNotMadeFromTheFile)
{
    enum class Order { supplyFirst, requestFirst, requestWithdrawnFirst };
    struct Case {
        const char *name;
        Order order;
    };
    const Case cases[] = {{"supplied before the request", Order::supplyFirst},
                          {"requested before the supply", Order::requestFirst},
                          {"request withdrawn before the supply", Order::requestWithdrawnFirst}};
    const QString launched = QStringLiteral("/photos/launched.jpg");
    QImage picture(1500, 1000, QImage::Format_RGB888);
    picture.fill(QColor(200, 40, 90));
    const DecodedImage decoded = DecodedImage::prepare(picture);
    for (const Case &each : cases) {
        SCOPED_TRACE(each.name);
        test::GeneratorProbe probe;
        ThumbnailCache cache(withProbe(probe));
        Listener listener(cache);
        cache.expect(launched);
        if (each.order == Order::supplyFirst) {
            cache.supply(launched, decoded);
            ASSERT_TRUE(listener.awaitAnswers(1)); // stored (and told) with no request yet
        } else {
            const ThumbnailCache::Ticket ticket = cache.request(launched);
            if (each.order == Order::requestWithdrawnFirst)
                cache.cancel(ticket);
            // Another path is made meanwhile and answers; the expected one waits for its image.
            cache.request(QStringLiteral("/photos/other.jpg"));
            ASSERT_TRUE(listener.awaitAnswers(1));
            EXPECT_EQ(listener.answers(), (Answers{{QStringLiteral("/photos/other.jpg"), true}}));
            cache.supply(launched, decoded);
            ASSERT_TRUE(listener.awaitAnswers(2));
        }
        EXPECT_EQ(listener.received.last().first, launched);
        const QImage thumbnail = listener.received.last().second;
        EXPECT_EQ(thumbnail.size(), QSize(500, 333));
        EXPECT_EQ(thumbnail.format(), QImage::Format_RGB32);
        EXPECT_TRUE(test::colorsClose(thumbnail.pixelColor(250, 160), QColor(200, 40, 90)));
        ASSERT_TRUE(cache.stored(launched));
        EXPECT_EQ(cache.stored(launched)->size(), QSize(500, 333));

        // Asked for (again) afterwards: from the store.
        const qsizetype before = listener.received.size();
        cache.request(launched);
        ASSERT_TRUE(listener.awaitAnswers(int(before) + 1));
        EXPECT_EQ(probe.callsFor(launched), 0);
        EXPECT_EQ(cache.generatedCount(), each.order == Order::supplyFirst ? 0u : 1u); // other.jpg
    }
}

TEST(ThumbnailCache, AnExpectedPathWhoseDecodeFailedIsMadeFromTheFile)
{
    test::GeneratorProbe probe;
    ThumbnailCache cache(withProbe(probe));
    Listener listener(cache);
    const QString launched = QStringLiteral("/photos/launched.jpg");
    cache.expect(launched);
    cache.request(launched);
    cache.supply(launched, DecodedImage());
    ASSERT_TRUE(listener.awaitAnswers(1));
    EXPECT_EQ(listener.answers(), (Answers{{launched, true}}));
    EXPECT_EQ(listener.received.first().second.size(), QSize(40, 30)); // the generator's picture
    EXPECT_EQ(probe.callsFor(launched), 1);

    // A failed decode nobody asked a thumbnail for makes none; a later request is made as usual.
    const QString unasked = QStringLiteral("/photos/unasked.jpg");
    cache.expect(unasked);
    cache.supply(unasked, DecodedImage());
    cache.request(unasked);
    ASSERT_TRUE(listener.awaitAnswers(2));
    EXPECT_EQ(listener.answers().last(), qMakePair(unasked, true));
    EXPECT_EQ(probe.callsFor(unasked), 1);
}

TEST(ThumbnailCache, OnlyAnExpectedPathWaitsAndOnlyUntilItsSupply)
{
    test::GeneratorProbe probe;
    probe.close();
    ThumbnailCache cache(withProbe(probe));
    Listener listener(cache);
    const QString running = QStringLiteral("/photos/running.jpg");
    // Being made from its file already: a later expectation and supply leave that work alone.
    cache.request(running);
    ASSERT_TRUE(probe.awaitWaiting(1));
    cache.expect(running);
    QImage picture(800, 600, QImage::Format_RGB32);
    picture.fill(Qt::yellow);
    const DecodedImage decoded = DecodedImage::prepare(picture);
    cache.supply(running, decoded);
    probe.open();
    ASSERT_TRUE(listener.awaitAnswers(1));
    cache.request(QStringLiteral("/photos/sentinel.jpg"));
    ASSERT_TRUE(listener.awaitAnswers(2));
    EXPECT_EQ(listener.received.first().second.size(), QSize(40, 30));
    EXPECT_EQ(listener.answers().count({running, true}), 1);
    EXPECT_EQ(probe.callsFor(running), 1);

    // A path never expected is made from its file, even after a supply for it.
    const QString never = QStringLiteral("/photos/never.jpg");
    cache.supply(never, decoded);
    cache.request(never);
    ASSERT_TRUE(listener.awaitAnswers(3));
    EXPECT_EQ(listener.received.last().second.size(), QSize(40, 30));
    EXPECT_EQ(probe.callsFor(never), 1);
}

TEST(ThumbnailCache, DestroyedWithWorkInFlightLetsThatWorkEndHarmlessly)
{
    test::GeneratorProbe probe;
    probe.close();
    auto cache = std::make_unique<ThumbnailCache>(withProbe(probe));
    cache->request(QStringLiteral("/photos/a.jpg"));
    ASSERT_TRUE(probe.awaitWaiting(1));
    cache.reset(); // its thread stops; the decode still runs on the pool
    probe.open();
    // The pool goes on serving another cache; the orphaned work ended without touching the first.
    ThumbnailCache other(withProbe(probe));
    Listener listener(other);
    other.request(QStringLiteral("/photos/b.jpg"));
    ASSERT_TRUE(listener.awaitAnswers(1));
    EXPECT_EQ(listener.answers(), (Answers{{QStringLiteral("/photos/b.jpg"), true}}));
    EXPECT_EQ(probe.callsFor(QStringLiteral("/photos/a.jpg")), 1);
}

} // namespace
} // namespace mirvak
