#include "app/LaunchDecode.h"

#include "images/AppPreferences.h"
#include "images/FileImageSource.h"
#include "images/ImagePreloadCache.h"
#include "platform/DefaultsStore.h"
#include "support/AwaitTask.h"
#include "support/GatedDecoder.h"
#include "support/ImageFixtures.h"

#include <QCoreApplication>
#include <QMutex>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

#include <optional>

namespace mirvak {
namespace {

using namespace mirvak::test;

class LaunchDecodeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        photo = folder.filePath("photo.jpg");
        other = folder.filePath("other.jpg");
        ASSERT_TRUE(writeFile(photo, QByteArray(40, 'x')));
        ASSERT_TRUE(writeFile(other, QByteArray(50, 'x')));
        cache = ImagePreloadCache::create({decoder.function(), {}, {}});
    }

    // A failed test must not leave a decode waiting at the gate.
    void TearDown() override { decoder.openGate(); }

    QTemporaryDir folder;
    DefaultsStore defaults{folder.filePath("settings.json")};
    AppPreferences preferences{&defaults};
    GatedDecoder decoder;
    std::shared_ptr<ImagePreloadCache> cache;
    QString photo;
    QString other;
};

TEST_F(LaunchDecodeTest, TheWindowForThePhotoGetsTheRunningDecode)
{
    decoder.closeGate();
    LaunchDecode launch(preferences, photo, ImageDecodeMode::hdr, cache);
    // Started before any window exists.
    ASSERT_TRUE(decoder.waitForStarted(photo, 1));

    const std::shared_ptr<ImagePreloadCache> taken = launch.takeCache(QUrl::fromLocalFile(photo));
    ASSERT_EQ(taken, cache);
    FileImageSource source(&preferences, taken);
    auto request = source.image(ImageReference::file(photo), ImageDecodeMode::hdr, {});
    decoder.openGate();
    const ImageResult result = awaitTask(std::move(request));
    ASSERT_TRUE(result.ok() && result.value());
    EXPECT_EQ(result.value()->size(), GatedDecoder::imageFor(40, ImageDecodeMode::hdr).size());
    EXPECT_EQ(decoder.started(), 1); // one decode served both
}

TEST_F(LaunchDecodeTest, OnlyTheFirstWindowForExactlyThatPhotoTakesTheCache)
{
    LaunchDecode launch(preferences, photo, ImageDecodeMode::standard, cache);
    EXPECT_EQ(launch.takeCache(QUrl::fromLocalFile(other)), nullptr);
    EXPECT_EQ(launch.takeCache(QUrl::fromLocalFile(folder.path())), nullptr);
    EXPECT_EQ(launch.takeCache(QUrl(QStringLiteral("https://example.invalid/photo.jpg"))), nullptr);
    EXPECT_EQ(launch.takeCache(QUrl::fromLocalFile(photo)), cache);
    EXPECT_EQ(launch.takeCache(QUrl::fromLocalFile(photo)), nullptr); // a second window decodes on its own
}

TEST_F(LaunchDecodeTest, ADecodeInAnotherModeIsNotHandedOut)
{
    decoder.closeGate();
    LaunchDecode launch(preferences, photo, ImageDecodeMode::standard, cache);
    ASSERT_TRUE(decoder.waitForStarted(photo, 1));
    FileImageSource source(&preferences, launch.takeCache(QUrl::fromLocalFile(photo)));
    auto request = source.image(ImageReference::file(photo), ImageDecodeMode::hdr, {});
    decoder.openGate();
    const ImageResult result = awaitTask(std::move(request));
    ASSERT_TRUE(result.ok() && result.value());
    EXPECT_EQ(result.value()->size(), GatedDecoder::imageFor(40, ImageDecodeMode::hdr).size());
}

TEST_F(LaunchDecodeTest, NothingStartsWhilePreloadingIsOff)
{
    defaults.setValue(AppPreferences::preloadAdjacentImagesKey, false);
    preferences.reload();
    LaunchDecode launch(preferences, photo, ImageDecodeMode::standard, cache);
    // The window's source decodes without a cache then, so none is handed over.
    EXPECT_EQ(launch.takeCache(QUrl::fromLocalFile(photo)), nullptr);
    EXPECT_EQ(decoder.started(), 0);
}

// What a caller is told beforehand is what the launch decode then does: the launch tells the
// thumbnail cache to expect the image before making it.
TEST_F(LaunchDecodeTest, WhetherItWouldDecodeIsKnownBeforeItIsMade)
{
    for (const bool preloading : {true, false}) {
        for (const QString &path : {photo, QString()}) {
            SCOPED_TRACE(testing::Message()
                         << "preloading " << preloading << " path '" << path.toStdString() << "'");
            defaults.setValue(AppPreferences::preloadAdjacentImagesKey, preloading);
            preferences.reload();
            const bool predicted = LaunchDecode::wouldDecode(preferences, path);
            LaunchDecode launch(preferences, path, ImageDecodeMode::standard, ImagePreloadCache::create());
            EXPECT_EQ(launch.isDecoding(), predicted);
            EXPECT_EQ(predicted, preloading && !path.isEmpty());
        }
    }
}

// The image handed on once the decode has ended: one call, on the main thread, with the decode's
// pixels, whether or not the window took the decode over; a null image when the file could not be
// decoded (the thumbnail is then made from the file).
TEST_F(LaunchDecodeTest, TellsOnceWhenTheDecodeHasEndedWithItsImage)
{
    const QString empty = folder.filePath("empty.jpg");
    ASSERT_TRUE(writeFile(empty, QByteArray()));
    struct Case {
        const char *name;
        QString path;
        bool windowTakesIt;
        int expectedWidth; // 0: a null image
    };
    const Case cases[] = {{"decoded, no window", photo, false, 40},
                          {"decoded, window took it", photo, true, 40},
                          {"undecodable", empty, false, 0}};
    for (const Case &each : cases) {
        SCOPED_TRACE(each.name);
        std::shared_ptr<ImagePreloadCache> own = ImagePreloadCache::create({decoder.function(), {}, {}});
        QList<DecodedImage> told;
        QList<QThread *> threads;
        LaunchDecode launch(preferences, each.path, ImageDecodeMode::standard, own,
                            [&](const DecodedImage &image) {
                                told.append(image);
                                threads.append(QThread::currentThread());
                            });
        EXPECT_TRUE(launch.isDecoding());
        std::optional<FileImageSource> source;
        if (each.windowTakesIt) {
            source.emplace(&preferences, launch.takeCache(QUrl::fromLocalFile(each.path)));
            (void)awaitTask(source->image(ImageReference::file(each.path), ImageDecodeMode::standard, {}));
        }
        ASSERT_TRUE(QTest::qWaitFor([&] { return !told.isEmpty(); }, 10000));
        QCoreApplication::processEvents(); // a second call would come right behind the first
        ASSERT_EQ(told.size(), 1);
        EXPECT_EQ(threads.first(), QThread::currentThread());
        EXPECT_EQ(told.first().isNull(), each.expectedWidth == 0);
        if (each.expectedWidth) {
            EXPECT_EQ(told.first().width(), each.expectedWidth);
        }
    }
}

TEST_F(LaunchDecodeTest, NoDecodeTellsNothing)
{
    defaults.setValue(AppPreferences::preloadAdjacentImagesKey, false);
    preferences.reload();
    int calls = 0;
    LaunchDecode launch(preferences, photo, ImageDecodeMode::standard, cache,
                        [&](const DecodedImage &) { ++calls; });
    EXPECT_FALSE(launch.isDecoding());
    QCoreApplication::processEvents();
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(decoder.started(), 0);
    EXPECT_FALSE(LaunchDecode().isDecoding());
}

// With a stand-in size, a JPEG gets a stand-in beside its full decode: handed once to the window's
// source for exactly that file, told first to whoever waits for the photo's first picture (its
// thumbnail) at once on the thread that made it (while the main thread is still busy building the
// window), and never handed out by the cache in place of the full image.
TEST_F(LaunchDecodeTest, AJpegGetsAStandInThatTheCacheNeverHandsOutAsTheImage)
{
    const QString jpeg = folder.filePath("large.jpg");
    ASSERT_TRUE(writeFile(jpeg, encodeJpeg(quadrantImage(640, 480))));
    QMutex mutex;
    QList<DecodedImage> told;
    QList<QThread *> tellers;
    QSemaphore toldOnce;
    LaunchDecode launch(
        preferences, jpeg, ImageDecodeMode::standard, ImagePreloadCache::create(),
        [&](const DecodedImage &image) {
            {
                const QMutexLocker lock(&mutex);
                told.append(image);
                tellers.append(QThread::currentThread());
            }
            toldOnce.release();
        },
        80);
    // No event loop runs meanwhile.
    ASSERT_TRUE(toldOnce.tryAcquire(1, 10000));
    const auto toldSoFar = [&] {
        const QMutexLocker lock(&mutex);
        return told;
    };
    {
        const QMutexLocker lock(&mutex);
        EXPECT_NE(tellers.first(), QThread::currentThread());
    }
    ASSERT_TRUE(toldSoFar().first().isStandIn());
    EXPECT_EQ(toldSoFar().first().size(), QSize(640, 480));
    EXPECT_EQ(toldSoFar().first().image().size(), QSize(80, 60));

    FileImageSource source(&preferences, launch.takeCache(QUrl::fromLocalFile(jpeg)));
    EXPECT_FALSE(source.takeStandIn(ImageReference::file(other)));
    std::optional<QFuture<DecodedImage>> standIn = source.takeStandIn(ImageReference::file(jpeg));
    ASSERT_TRUE(standIn);
    EXPECT_FALSE(source.takeStandIn(ImageReference::file(jpeg))); // taken once
    standIn->waitForFinished();
    EXPECT_TRUE(standIn->result().isSameAs(toldSoFar().first()));

    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        const ImageResult full =
            awaitTask(source.image(ImageReference::file(jpeg), ImageDecodeMode::standard, {}));
        ASSERT_TRUE(full.ok() && full.value());
        EXPECT_FALSE(full.value()->isStandIn());
        EXPECT_EQ(full.value()->image().size(), QSize(640, 480));
    }
    QCoreApplication::processEvents();
    EXPECT_EQ(toldSoFar().size(), 1);
}

// A new window's stand-in size takes a 20-megapixel camera photo's eighth (drawn a little enlarged
// until the full image comes), not a 16-megapixel one's, which would be drawn too soft.
TEST_F(LaunchDecodeTest, ANewWindowTakesTheEighthOfATwentyMegapixelPhotoAsItsStandIn)
{
    struct Case {
        QSize size;
        bool standIn;
    };
    for (const Case &c : {Case{QSize(5184, 3888), true}, Case{QSize(4608, 3456), false}}) {
        SCOPED_TRACE(c.size.width());
        const QString jpeg = folder.filePath(QStringLiteral("camera-%1.jpg").arg(c.size.width()));
        QImage picture(c.size, QImage::Format_RGB32);
        picture.fill(QColor(90, 140, 60));
        ASSERT_TRUE(writeFile(jpeg, encodeJpeg(picture)));
        QMutex mutex;
        std::optional<DecodedImage> first;
        QSemaphore told;
        LaunchDecode launch(
            preferences, jpeg, ImageDecodeMode::standard, ImagePreloadCache::create(),
            [&](const DecodedImage &image) {
                {
                    const QMutexLocker lock(&mutex);
                    if (!first)
                        first = image;
                }
                told.release();
            },
            LaunchDecode::newWindowStandInLongSide(1.0));
        ASSERT_TRUE(QTest::qWaitFor([&] { return told.available() > 0; }, 20000));
        const QMutexLocker lock(&mutex);
        ASSERT_TRUE(first);
        EXPECT_EQ(first->isStandIn(), c.standIn);
        EXPECT_EQ(first->size(), c.size);
    }
}

// A file that is no JPEG gets no stand-in: the first picture told is its full decode.
TEST_F(LaunchDecodeTest, WithoutAStandInTheFullImageIsTheFirstPicture)
{
    QList<DecodedImage> told;
    LaunchDecode launch(
        preferences, photo, ImageDecodeMode::standard, cache,
        [&](const DecodedImage &image) { told.append(image); }, 80);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !told.isEmpty(); }, 10000));
    EXPECT_FALSE(told.first().isStandIn());
    EXPECT_EQ(told.first().width(), 40);
    FileImageSource source(&preferences, launch.takeCache(QUrl::fromLocalFile(photo)));
    std::optional<QFuture<DecodedImage>> standIn = source.takeStandIn(ImageReference::file(photo));
    ASSERT_TRUE(standIn);
    standIn->waitForFinished();
    EXPECT_TRUE(standIn->result().isNull());
}

// A stand-in decode begun before the application object is made is the launch's stand-in when it
// is for the launch photo and at least as large as asked: the file is rewritten in another colour
// after that decode, so the stand-in's colour tells which decode it came from. Otherwise the
// launch decodes its own stand-in.
TEST_F(LaunchDecodeTest, AStandInBegunEarlyIsUsedOnlyForThatPhotoAtLeastAsLarge)
{
    struct Case {
        const char *name;
        bool otherPhoto;
        int earlyLongSide;
        int askedLongSide;
        bool used;
    };
    const Case cases[] = {
        {"same photo, same size", false, 80, 80, true},
        {"same photo, a smaller screen", false, 80, 60, true},
        {"same photo, a screen of more pixels", false, 40, 80, false},
        {"another photo", true, 80, 80, false},
    };
    QImage red(640, 480, QImage::Format_RGB32);
    red.fill(QColor(220, 30, 30));
    QImage blue(640, 480, QImage::Format_RGB32);
    blue.fill(QColor(30, 30, 220));
    for (const Case &test : cases) {
        SCOPED_TRACE(test.name);
        const QString jpeg = folder.filePath("launch.jpg");
        const QString otherJpeg = folder.filePath("neighbour.jpg");
        ASSERT_TRUE(writeFile(jpeg, encodeJpeg(red)));
        ASSERT_TRUE(writeFile(otherJpeg, encodeJpeg(red)));
        LaunchDecode::EarlyStandIn early =
            LaunchDecode::startEarly(test.otherPhoto ? otherJpeg : jpeg, test.earlyLongSide);
        ASSERT_TRUE(QTest::qWaitFor([&] { return early.decode.isFinished(); }, 10000));
        ASSERT_TRUE(writeFile(jpeg, encodeJpeg(blue)));

        QList<DecodedImage> told;
        LaunchDecode launch(
            preferences, jpeg, ImageDecodeMode::standard, ImagePreloadCache::create(),
            [&](const DecodedImage &image) { told.append(image); }, test.askedLongSide, std::move(early));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !told.isEmpty(); }, 10000));
        ASSERT_TRUE(told.first().isStandIn());
        EXPECT_EQ(told.first().size(), QSize(640, 480));
        const QColor shown =
            averageColor(told.first().image().convertToFormat(QImage::Format_RGB32), QPoint(40, 30));
        EXPECT_TRUE(colorsClose(shown, test.used ? QColor(220, 30, 30) : QColor(30, 30, 220)))
            << shown.name().toStdString();
    }
}

// A file named as a RAW file gets no stand-in from an early decode either, whatever its bytes:
// the name is asked once the application object exists.
TEST_F(LaunchDecodeTest, AnEarlyStandInOfAFileNamedRawIsDropped)
{
    const QString raw = folder.filePath("photo.orf");
    ASSERT_TRUE(writeFile(raw, encodeJpeg(quadrantImage(640, 480))));
    LaunchDecode::EarlyStandIn early = LaunchDecode::startEarly(raw, 80);
    QList<DecodedImage> told;
    LaunchDecode launch(
        preferences, raw, ImageDecodeMode::standard, ImagePreloadCache::create(),
        [&](const DecodedImage &image) { told.append(image); }, 80, std::move(early));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !told.isEmpty(); }, 10000));
    EXPECT_FALSE(told.first().isStandIn());
}

} // namespace
} // namespace mirvak
