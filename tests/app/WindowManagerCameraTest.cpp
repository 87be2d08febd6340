// Open Camera through the window manager, over the fake camera: one picker at a time, the hand-over
// that keeps the session ready, the picker on a closing window, duplication of a camera window, and
// camera windows kept out of the session file.

#include "app/WindowManager.h"
#include "app/window/ViewerWindow.h"
#include "app/window/ViewerWindowController.h"
#include "camera/CameraBrowser.h"
#include "camera/CameraImageSource.h"
#include "cameraviews/CameraContentsView.h"
#include "cameraviews/CameraPicker.h"
#include "cameraviews/CameraPickerView.h"

#include "ControllerFixture.h"
#include "support/FakeClock.h"
#include "support/ImageFixtures.h"
#include "support/camera/FakeCameraDevice.h"

#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace mirvak {
namespace {

using namespace mirvak::test;

class WindowManagerCameraTest : public ::testing::Test
{
protected:
    WindowManagerCameraTest()
    {
        device->addFile("/DCIM/100TEST", "P1.JPG", encodeJpeg(quadrantImage(40, 30)));
        device->addFile("/DCIM/100TEST", "P2.JPG", encodeJpeg(quadrantImage(48, 30)));
        WindowManager::Dependencies parts;
        parts.preferences = &controllers.preferences;
        parts.sessionFilePath = directory.filePath(QStringLiteral("Session.json"));
        parts.clock = clock;
        parts.cameraBrowser = &browser;
        manager = std::make_unique<WindowManager>(std::move(parts));
    }

    ~WindowManagerCameraTest() override
    {
        manager.reset();
        flush();
    }

    std::shared_ptr<CameraSession> session() const { return browser.sessions().first(); }

    // Open Camera, the camera chosen and ready, its table sorted.
    CameraContentsView *showReadyPicker()
    {
        manager->showCameraPicker();
        EXPECT_TRUE(manager->cameraPicker());
        if (!manager->cameraPicker())
            return nullptr;
        backend.add(device); // browsing started with the picker
        device->finishOpen();
        device->completeCatalogue();
        CameraContentsView *contents = manager->cameraPicker()->view()->contentsView();
        EXPECT_TRUE(contents);
        if (!contents)
            return nullptr;
        for (int turn = 0; turn < 1000 && contents->isSorting(); ++turn)
            QTest::qWait(5);
        flush();
        return contents;
    }

    ControllerFixture controllers;
    std::shared_ptr<FakeClock> clock = std::make_shared<FakeClock>();
    QTemporaryDir directory;
    FakeCameraBackend backend;
    CameraBrowser browser{backend, *clock};
    std::shared_ptr<FakeCameraDevice> device = std::make_shared<FakeCameraDevice>();
    std::unique_ptr<WindowManager> manager;
};

TEST_F(WindowManagerCameraTest, OpenCameraMakesAWindowAndASecondOneIsIgnored)
{
    manager->showCameraPicker();
    ASSERT_EQ(manager->windowControllers().size(), 1);
    CameraPicker *picker = manager->cameraPicker();
    ASSERT_TRUE(picker);
    EXPECT_EQ(picker->parentWidget(), manager->windowControllers().first()->window());
    EXPECT_EQ(backend.startCalls, 1);
    manager->showCameraPicker();
    EXPECT_EQ(manager->cameraPicker(), picker);
    EXPECT_EQ(manager->windowControllers().size(), 1);
}

TEST_F(WindowManagerCameraTest, OpeningAnImageKeepsTheSessionReadyAndShowsIt)
{
    CameraContentsView *contents = showReadyPicker();
    ASSERT_TRUE(contents && contents->openButton()->isEnabled());
    QSignalSpy states(session().get(), &CameraSession::stateChanged);
    contents->openButton()->click();
    EXPECT_EQ(states.count(), 0);
    EXPECT_EQ(session()->state(), CameraSession::State::ready);
    EXPECT_EQ(session()->clients().size(), 1); // the window's; the picker's has gone
    EXPECT_FALSE(manager->cameraPicker());

    ViewerWindowController *controller = manager->windowControllers().first();
    finishOpen(*controller);
    flush();
    EXPECT_TRUE(controller->showsCameraSource());
    ASSERT_TRUE(controller->imageDocument()->reference());
    EXPECT_EQ(controller->imageDocument()->reference()->displayName(), QStringLiteral("P2.JPG"));
    EXPECT_EQ(controller->imageDocument()->image().size(), QSize(48, 30));
    // Camera windows are never remembered.
    EXPECT_FALSE(manager->hasSessionContent());
    EXPECT_FALSE(controller->restoration()->sessionWindowState());
}

TEST_F(WindowManagerCameraTest, ClosingTheWindowThatCarriesThePickerEndsItAndReleasesTheCamera)
{
    showReadyPicker();
    ASSERT_TRUE(manager->cameraPicker());
    EXPECT_EQ(session()->clients().size(), 1);
    manager->windowControllers().first()->window()->close();
    flush();
    EXPECT_FALSE(manager->cameraPicker());
    EXPECT_TRUE(session()->clients().isEmpty());
    EXPECT_EQ(session()->state(), CameraSession::State::closing);
    // A later Open Camera shows a new picker.
    manager->showCameraPicker();
    EXPECT_TRUE(manager->cameraPicker());
}

TEST_F(WindowManagerCameraTest, ACameraWindowIsDuplicatedWithItsOwnSourceOverTheSameSession)
{
    CameraContentsView *contents = showReadyPicker();
    ASSERT_TRUE(contents);
    contents->openButton()->click();
    ViewerWindowController *original = manager->windowControllers().first();
    finishOpen(*original);
    flush();
    ASSERT_TRUE(original->restoration()->canDuplicate());
    manager->duplicateActiveWindow();
    ASSERT_EQ(manager->windowControllers().size(), 2);
    ViewerWindowController *copy = manager->windowControllers().last();
    finishOpen(*copy);
    flush();
    EXPECT_TRUE(copy->showsCameraSource());
    EXPECT_NE(copy->navigator()->source(), original->navigator()->source());
    EXPECT_EQ(session()->clients().size(), 2);
    EXPECT_EQ(copy->imageDocument()->reference(), original->imageDocument()->reference());

    original->window()->close();
    flush();
    EXPECT_EQ(session()->state(), CameraSession::State::ready);
}

} // namespace
} // namespace mirvak
