// Open Camera from end to end over libgphoto2's "Directory Browse" driver on a "disk:" port of a
// temporary DCIM tree (fed to the browser through the port-list seam): the picker chooses the
// camera and preselects its newest photo, the window's source opens it and steps through the
// others with preloading, and Save a Copy writes the camera file unchanged with its date.

#include "camera/CameraBrowser.h"
#include "camera/GphotoCameraBackend.h"
#include "cameraviews/CameraContentsView.h"
#include "cameraviews/CameraPicker.h"
#include "cameraviews/CameraPickerView.h"
#include "images/AppPreferences.h"
#include "platform/DefaultsStore.h"

#include "CameraTestSupport.h"
#include "support/AwaitTask.h"
#include "support/FakeClock.h"
#include "support/ImageFixtures.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace mirvak {
namespace {

using namespace mirvak::test;

constexpr int kWaitMs = 10000;

TEST(CameraEndToEndTest, ChooseOpenStepAndSaveACopyFromADirectoryCamera)
{
    QTemporaryDir root;
    QTemporaryDir output;
    const QDateTime base = QDateTime::fromSecsSinceEpoch(1700000000, Qt::UTC);
    QList<QByteArray> photos;
    for (int index = 0; index < 3; ++index) {
        const QString path = root.filePath(QStringLiteral("DCIM/100TEST/P100000%1.JPG").arg(index));
        QDir().mkpath(QFileInfo(path).path());
        photos.append(encodeJpeg(quadrantImage(40 + index * 4, 30)));
        ASSERT_TRUE(writeFile(path, photos.last()));
        // The middle one is the newest.
        ASSERT_TRUE(setModificationTime(path, base.addSecs(index == 1 ? 500 : index * 10)));
    }

    DefaultsStore store(output.filePath(QStringLiteral("settings.json")));
    AppPreferences preferences(&store);
    FakeClock clock;
    const QList<DetectedCamera> ports{
        {QStringLiteral("Directory Browse"), QStringLiteral("disk:") + root.path()}};
    GphotoCameraBackend backend(clock, [ports] { return std::optional<QList<DetectedCamera>>(ports); });
    CameraBrowser browser(backend, clock);

    std::shared_ptr<CameraImageSource> window;
    std::optional<ImageReference> chosen;
    bool cancelled = false;
    CameraPicker picker(
        browser, &preferences,
        [&](const ImageReference &reference, const std::shared_ptr<CameraSession> &session) {
            window = std::make_shared<CameraImageSource>(session, &preferences);
            chosen = reference;
        },
        [&] { cancelled = true; });

    ASSERT_TRUE(QTest::qWaitFor([&] { return picker.view()->contentsView() != nullptr; }, kWaitMs));
    CameraContentsView *contents = picker.view()->contentsView();
    const std::shared_ptr<CameraSession> session = contents->session();
    ASSERT_TRUE(QTest::qWaitFor([&] { return session->isReady() && !contents->isSorting(); }, kWaitMs))
        << session->status().toStdString();
    ASSERT_TRUE(contents->selection());
    EXPECT_EQ(contents->selection()->displayName(), QStringLiteral("P1000001.JPG"));
    ASSERT_TRUE(contents->openButton()->isEnabled());

    contents->openSelection();
    ASSERT_TRUE(window && chosen && cancelled);
    EXPECT_EQ(session->state(), CameraSession::State::ready);
    EXPECT_EQ(session->clients().size(), 1);

    // Open, then step through the others with the next one preloaded each time.
    const QList<ImageEntry> entries = session->entries();
    ASSERT_EQ(entries.size(), 3);
    for (int index = 0; index < entries.size(); ++index) {
        const ImageResult shown =
            awaitTask(window->image(entries[index].image, ImageDecodeMode::standard, {}));
        ASSERT_TRUE(shown.ok()) << shown.error().message.toStdString();
        ASSERT_TRUE(shown->has_value());
        const int number = entries[index].image.displayName().mid(7, 1).toInt();
        EXPECT_EQ((*shown)->size(), QSize(40 + number * 4, 30));
        if (index + 1 < entries.size())
            window->preload(entries[index].image, {entries[index + 1]}, ImageDecodeMode::standard);
    }

    const QString destination = output.filePath(QStringLiteral("copy.jpg"));
    const ImageSourceResult saved = awaitTask(window->saveCopy(*chosen, destination, {}));
    ASSERT_TRUE(saved.ok()) << saved.error().message.toStdString();
    QFile copy(destination);
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), photos[1]);
    EXPECT_EQ(QFileInfo(destination).lastModified().toUTC(), base.addSecs(500));
    window->close();
}

} // namespace
} // namespace mirvak
