#include "WindowManagerFixture.h"
#include "viewer/ImageViewerView.h"

#include <QClipboard>
#include <QFileDialog>
#include <QMimeData>
#include <QSignalSpy>

namespace mirvak {
namespace {

using test::activate;
using test::ManagerFixture;
using test::photoPath;
using test::shownPath;

QUrl photoUrl(int number)
{
    return QUrl::fromLocalFile(photoPath(number));
}

TEST(WindowManagerTest, TheActiveWindowIsTheLastFocusedOneElseTheNewest)
{
    ManagerFixture f;
    WindowManager &manager = *f.manager;
    EXPECT_EQ(manager.activeWindowController(), nullptr);

    ViewerWindowController *first = f.openPhoto(1);
    ViewerWindowController *second = f.openPhoto(2);
    EXPECT_EQ(manager.windowControllers(), (QList<ViewerWindowController *>{first, second}));
    EXPECT_EQ(manager.activeWindowController(), second);

    ASSERT_TRUE(activate(first->window()));
    EXPECT_EQ(manager.lastFocusedWindowController(), first);
    EXPECT_EQ(manager.activeWindowController(), first);

    // A window in the background that finishes an open becomes the active one, though not key.
    second->showNext();
    f.settle(*second);
    EXPECT_TRUE(first->window()->isActiveWindow());
    EXPECT_EQ(manager.activeWindowController(), second);
    EXPECT_EQ(manager.state().activeImageURL, photoUrl(3));

    // Closing the active window makes the remaining one active at once.
    second->window()->close();
    EXPECT_EQ(manager.windowControllers(), QList<ViewerWindowController *>{first});
    EXPECT_EQ(manager.activeWindowController(), first);
    EXPECT_EQ(manager.state().activeImageURL, photoUrl(1));
}

TEST(WindowManagerTest, ThePublishedStateDescribesTheActiveWindow)
{
    ManagerFixture f;
    WindowManager &manager = *f.manager;
    EXPECT_EQ(manager.state(), WindowManager::PublishedState{});

    ViewerWindowController *empty = manager.openWindow();
    test::flush();
    WindowManager::PublishedState expected;
    expected.hasOpenWindows = true;
    EXPECT_EQ(manager.state(), expected);

    ViewerWindowController *shown = f.openPhoto(2);
    expected.activeImageURL = photoUrl(2);
    expected.activeCanNavigate = true;
    expected.activeCanSaveCopy = true;
    expected.activeCanClone = true;
    expected.activeCanZoom = true;
    expected.activeZoomToFit = true;
    EXPECT_EQ(manager.state(), expected);

    QSignalSpy changes(&manager, &WindowManager::stateChanged);
    shown->viewportController()->setZoomToFill(true);
    expected.activeZoomToFit = false;
    expected.activeZoomToFill = true;
    EXPECT_EQ(manager.state(), expected);
    EXPECT_EQ(changes.count(), 1);

    manager.setActiveStickyZoom(true);
    expected.activeStickyZoom = true;
    EXPECT_EQ(manager.state(), expected);
    EXPECT_TRUE(shown->isStickyZoom());
    // The same value again changes nothing and announces nothing.
    manager.setActiveStickyZoom(true);
    EXPECT_EQ(changes.count(), 2);

    // Saving a copy disables the command for that window only while it runs.
    shown->setSavingCopy(true);
    EXPECT_FALSE(manager.state().activeCanSaveCopy);
    shown->setSavingCopy(false);
    EXPECT_TRUE(manager.state().activeCanSaveCopy);

    ASSERT_TRUE(activate(empty->window()));
    expected = WindowManager::PublishedState{};
    expected.hasOpenWindows = true;
    EXPECT_EQ(manager.state(), expected);
}

TEST(WindowManagerTest, ActualSizeAndStickyZoomWithoutAWindowOnlyRefresh)
{
    ManagerFixture f;
    QSignalSpy changes(f.manager.get(), &WindowManager::stateChanged);
    f.manager->zoomActiveToActualSize();
    f.manager->setActiveStickyZoom(true);
    EXPECT_EQ(changes.count(), 0);
    EXPECT_FALSE(f.manager->state().activeStickyZoom);
}

TEST(WindowManagerTest, ActualSizeSetsTheMagnificationToOne)
{
    ManagerFixture f;
    ViewerWindowController *controller = f.openPhoto(1);
    f.manager->zoomActiveToActualSize();
    EXPECT_DOUBLE_EQ(test::imageViewOf(*controller).magnification(), 1.0);
    EXPECT_EQ(controller->viewportController()->zoomMode(), ViewportZoomMode::manual);
    EXPECT_FALSE(f.manager->state().activeZoomToFit);
}

TEST(WindowManagerTest, DuplicatingOpensTheSameImageInANewWindow)
{
    ManagerFixture f;
    ViewerWindowController *source = f.openPhoto(4);
    f.manager->duplicateActiveWindow();
    ASSERT_EQ(f.manager->windowControllers().size(), 2);
    ViewerWindowController *copy = f.manager->windowControllers().last();
    f.settle(*copy);
    EXPECT_EQ(shownPath(*copy), photoPath(4));
    // The copy lies on the original (within the few pixels a window frame may shift it).
    EXPECT_EQ(copy->window()->geometry().size(), source->window()->geometry().size());
    EXPECT_LE(
        (copy->window()->geometry().topLeft() - source->window()->geometry().topLeft()).manhattanLength(), 4);
}

TEST(WindowManagerTest, DuplicatingIsRefusedWhileLoadingOrWithoutImage)
{
    ManagerFixture f;
    f.manager->openWindow();
    test::flush();
    f.manager->duplicateActiveWindow();
    EXPECT_EQ(f.manager->windowControllers().size(), 1);

    f.controllers.holdsDecodes = true;
    ViewerWindowController *loading = f.manager->openWindow(photoUrl(1));
    test::flush();
    ASSERT_TRUE(loading->imageDocument()->isLoading());
    f.manager->duplicateActiveWindow();
    EXPECT_EQ(f.manager->windowControllers().size(), 2);
    while (test::ControllerFixture::sourceOf(*loading).answerDecode())
        test::flush();
}

TEST(WindowManagerTest, RevealAndCopyUseTheActiveLocalFile)
{
    ManagerFixture f;
    f.manager->showActiveImageInFinder();
    f.manager->copyActiveImage();
    EXPECT_TRUE(f.revealed.isEmpty());

    f.openPhoto(3);
    f.manager->showActiveImageInFinder();
    EXPECT_EQ(f.revealed, QList<QUrl>{photoUrl(3)});
    f.manager->copyActiveImage();
    const QMimeData *copied = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->urls(), QList<QUrl>{photoUrl(3)});
    EXPECT_EQ(copied->data(QStringLiteral("x-special/gnome-copied-files")),
              QByteArray("copy\n") + photoUrl(3).toEncoded());
}

TEST(WindowManagerTest, TheHeaderBarsCommandsReachTheWindowsThroughTheManager)
{
    ManagerFixture f;
    ViewerWindowController *first = f.openPhoto(1);
    ViewerWindowController *second = f.openPhoto(3);
    ASSERT_TRUE(activate(first->window()));

    // Next from either window's header acts on the last focused window.
    emit second->contentView()->navigationRequested(ImageNavigationCommand::next);
    f.settle(*first);
    EXPECT_EQ(first->imageDocument()->url(), photoUrl(2));
    EXPECT_EQ(second->imageDocument()->url(), photoUrl(3));

    emit second->contentView()->revealRequested(photoUrl(3));
    EXPECT_EQ(f.revealed, QList<QUrl>{photoUrl(3)});
}

TEST(WindowManagerTest, TheOpenPanelAttachesToANewWindowWhenThereIsNone)
{
    ManagerFixture f;
    f.manager->showOpenPanel();
    ASSERT_EQ(f.manager->windowControllers().size(), 1);
    ViewerWindowController *controller = f.manager->windowControllers().first();
    auto *panel = qobject_cast<QFileDialog *>(controller->window()->attachedSheet());
    ASSERT_NE(panel, nullptr);
    // A second panel on a window that shows one already is refused.
    f.manager->showOpenPanel();
    EXPECT_EQ(controller->window()->findChildren<QFileDialog *>().size(), 1);

    // Cancelling leaves the empty window.
    panel->reject();
    test::flush();
    EXPECT_EQ(f.manager->windowControllers().size(), 1);
    EXPECT_FALSE(controller->imageDocument()->reference().has_value());
}

TEST(WindowManagerTest, OpenRecentOpensInTheActiveWindowOrANewOne)
{
    ManagerFixture f;
    f.manager->openInActiveWindow(photoUrl(5));
    ASSERT_EQ(f.manager->windowControllers().size(), 1);
    ViewerWindowController *controller = f.manager->windowControllers().first();
    f.settle(*controller);
    EXPECT_EQ(shownPath(*controller), photoPath(5));

    f.manager->openInActiveWindow(photoUrl(2));
    f.settle(*controller);
    EXPECT_EQ(f.manager->windowControllers().size(), 1);
    EXPECT_EQ(shownPath(*controller), photoPath(2));
}

TEST(WindowManagerTest, FullScreenRemembersTheFrameBefore)
{
    ManagerFixture f;
    ViewerWindowController *controller = f.openPhoto(1);
    ViewerWindow *window = controller->window();
    const QRect before = window->geometry();
    window->setWindowState(window->windowState() | Qt::WindowFullScreen);
    test::flush();
    EXPECT_EQ(controller->restoration()->frameBeforeFullScreen(), before);
    window->setWindowState(window->windowState() & ~Qt::WindowFullScreen);
    test::flush();
    EXPECT_FALSE(controller->restoration()->frameBeforeFullScreen().has_value());
}

TEST(WindowManagerTest, CloseAllClosesEveryViewerWindow)
{
    ManagerFixture f;
    f.openPhoto(1);
    f.manager->openWindow();
    f.openPhoto(2);
    QSignalSpy changes(f.manager.get(), &WindowManager::stateChanged);
    f.manager->closeAllWindows();
    EXPECT_TRUE(f.manager->windowControllers().isEmpty());
    EXPECT_FALSE(f.manager->state().hasOpenWindows);
    EXPECT_EQ(f.manager->activeWindowController(), nullptr);
    // The controllers are gone on the next turn.
    test::flush();
}

} // namespace
} // namespace mirvak
