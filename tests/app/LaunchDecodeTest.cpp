#include "app/LaunchDecode.h"

#include "images/AppPreferences.h"
#include "images/FileImageSource.h"
#include "images/ImagePreloadCache.h"
#include "platform/DefaultsStore.h"
#include "support/AwaitTask.h"
#include "support/GatedDecoder.h"
#include "support/ImageFixtures.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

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
        cache = ImagePreloadCache::create({decoder.function(), {}, {}, {}});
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

} // namespace
} // namespace mirvak
