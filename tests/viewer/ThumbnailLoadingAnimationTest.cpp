// The turning marks of thumbnails still loading: frames only while a loading cell is on screen and
// motion is allowed, each frame repainting only the marks.
#include "viewer/ThumbnailLoadingAnimation.h"

#include "support/FakeClock.h"
#include "thumbnails/ThumbnailTestSupport.h"
#include "viewer/ContentFixture.h"
#include "viewer/FolderBrowser.h"
#include "viewer/GalleryFilmstrip.h"
#include "viewer/PhotoThumbnail.h"
#include "viewer/ThumbnailCells.h"

#include <QPaintEvent>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QUuid>

#include <gtest/gtest.h>

namespace mirvak {
namespace {

using namespace std::chrono_literals;

void paintNow(QAbstractItemView &view)
{
    if (!view.window()->isVisible() || !QTest::qWaitForWindowExposed(view.window()))
        ADD_FAILURE() << "the view is not on screen";
    view.doItemsLayout();
    view.viewport()->repaint();
}

ImageEntry fileEntry(int number)
{
    return {ImageReference::file(QStringLiteral("/photos/P%1.JPG").arg(number, 4, 10, QLatin1Char('0'))),
            ImageEntry::distantPast(), -1};
}

// A camera item: its cell fails at once and never loads.
ImageEntry cameraEntry(int number)
{
    static const QUuid session = QUuid::createUuid();
    const QString name = QStringLiteral("C%1.JPG").arg(number);
    return {ImageReference::camera({session, QUuid::createUuid(), name, QStringLiteral("/DCIM/") + name}),
            ImageEntry::distantPast(), -1};
}

// Records the regions the viewport paints.
class PaintRecorder : public QObject
{
public:
    QList<QRegion> regions;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            regions.append(static_cast<QPaintEvent *>(event)->region());
        return false;
    }
};

struct AnimationFixture {
    std::shared_ptr<FakeClock> clock = std::make_shared<FakeClock>();
    test::DrivenPortal *portal = nullptr;
    std::unique_ptr<DesktopAccessibility> accessibility = [this] {
        auto made = std::make_unique<test::DrivenPortal>();
        portal = made.get();
        return std::make_unique<DesktopAccessibility>(std::move(made));
    }();
};

TEST(ThumbnailLoadingAnimation, RunsOnlyWhileALoadingCellIsOnScreenAndMotionIsAllowed)
{
    AnimationFixture f;
    FolderBrowser browser(nullptr); // no cache: file cells stay loading
    browser.animateLoading(f.clock, f.accessibility.get());
    ThumbnailLoadingAnimation &animation = *browser.loadingAnimation();
    browser.resize(800, 400);
    // One loading cell first, then camera items that fail at once: enough to scroll it away.
    QList<ImageEntry> entries{fileEntry(0)};
    for (int k = 1; k < 60; ++k)
        entries.append(cameraEntry(k));
    browser.setEntries(entries);
    browser.show();
    paintNow(browser);
    EXPECT_EQ(animation.visibleLoadingRows(), QList<int>{0});
    EXPECT_TRUE(animation.isRunning());
    EXPECT_EQ(f.clock->pendingTimerCount(), 1);

    // It keeps turning: one frame every 33 ms, and the mark's angle follows the clock.
    const double before = browser.loadingTurn();
    f.clock->advance(33ms);
    EXPECT_TRUE(animation.isRunning());
    EXPECT_NEAR(browser.loadingTurn() - before, 0.033, 1e-9);

    // Reduce motion: no frames, the mark at rest; motion back: frames again.
    f.portal->setAnimations(false);
    EXPECT_FALSE(animation.isRunning());
    EXPECT_EQ(f.clock->pendingTimerCount(), 0);
    EXPECT_EQ(browser.loadingTurn(), 0);
    paintNow(browser);
    EXPECT_FALSE(animation.isRunning());
    f.portal->setAnimations(true);
    EXPECT_TRUE(animation.isRunning());

    // The loading cell scrolled off screen: the next paint stops the frames; back: they start.
    browser.verticalScrollBar()->setValue(browser.verticalScrollBar()->maximum());
    paintNow(browser);
    EXPECT_TRUE(animation.visibleLoadingRows().isEmpty());
    EXPECT_FALSE(animation.isRunning());
    EXPECT_EQ(f.clock->pendingTimerCount(), 0);
    browser.verticalScrollBar()->setValue(0);
    paintNow(browser);
    EXPECT_TRUE(animation.isRunning());

    // The view hidden: the next frame finds it gone and schedules none.
    browser.hide();
    f.clock->advance(33ms);
    EXPECT_FALSE(animation.isRunning());
    EXPECT_EQ(f.clock->pendingTimerCount(), 0);
    f.clock->advance(1s);
    EXPECT_EQ(f.clock->pendingTimerCount(), 0);
    browser.show(); // shown again, it paints once exposed, and the frames resume
    EXPECT_TRUE(QTest::qWaitFor([&] { return animation.isRunning(); }, 5000));
}

TEST(ThumbnailLoadingAnimation, AFrameRepaintsOnlyTheMarks)
{
    AnimationFixture f;
    for (const bool filmstrip : {false, true}) {
        SCOPED_TRACE(filmstrip);
        std::unique_ptr<QAbstractItemView> view;
        std::function<QRect(int)> picture;
        QList<ImageEntry> entries;
        for (int k = 0; k < 8; ++k)
            entries.append(k % 2 ? cameraEntry(k) : fileEntry(k)); // every other cell loading
        if (filmstrip) {
            auto *strip = new GalleryFilmstrip(nullptr);
            strip->animateLoading(f.clock, f.accessibility.get());
            strip->setEntries(entries);
            picture = [strip](int row) { return strip->pictureRect(row); };
            view.reset(strip);
        } else {
            auto *browser = new FolderBrowser(nullptr);
            browser->animateLoading(f.clock, f.accessibility.get());
            browser->setEntries(entries);
            picture = [browser](int row) { return browser->thumbnailRect(row); };
            view.reset(browser);
        }
        view->resize(900, filmstrip ? GalleryFilmstrip::stripHeight : 500);
        view->show();
        paintNow(*view);
        QCoreApplication::processEvents(); // whatever showing the view left to paint
        PaintRecorder recorder;
        view->viewport()->installEventFilter(&recorder);

        f.clock->advance(33ms);
        QCoreApplication::processEvents();
        ASSERT_FALSE(recorder.regions.isEmpty());
        QRegion marks;
        int loadingOnScreen = 0;
        for (int row = 0; row < entries.size(); ++row) {
            if (row % 2 == 0 && picture(row).intersects(view->viewport()->rect())) {
                marks += PhotoThumbnail::loadingMarkRect(picture(row));
                ++loadingOnScreen;
            }
        }
        ASSERT_GE(loadingOnScreen, 2);
        QRegion painted;
        for (const QRegion &region : recorder.regions)
            painted += region;
        EXPECT_TRUE(painted.subtracted(marks).isEmpty()) << "painted beyond the marks";
        EXPECT_TRUE(marks.intersected(view->viewport()->rect()).subtracted(painted).isEmpty())
            << "a mark was left out";
        view->viewport()->removeEventFilter(&recorder);
    }
}

TEST(ThumbnailLoadingAnimation, AViewWhoseThumbnailsHaveAllArrivedSchedulesNoFrames)
{
    AnimationFixture f;
    test::GeneratorProbe probe;
    ThumbnailCache::Options options;
    options.generate = probe.generator();
    ThumbnailCache cache(options);
    FolderBrowser browser(&cache);
    browser.animateLoading(f.clock, f.accessibility.get());
    browser.resize(800, 400);
    QList<ImageEntry> entries;
    for (int k = 0; k < 6; ++k)
        entries.append(fileEntry(k));
    browser.setEntries(entries);
    browser.show();
    paintNow(browser);
    EXPECT_TRUE(browser.loadingAnimation()->isRunning()); // loading until the answers arrive
    QSignalSpy changed(browser.thumbnailCells(), &ThumbnailCells::rowChanged);
    for (int round = 0; round < 400 && !browser.thumbnailCells()->loadingRows().isEmpty(); ++round) {
        changed.wait(50);
        paintNow(browser);
    }
    ASSERT_TRUE(browser.thumbnailCells()->loadingRows().isEmpty());
    EXPECT_FALSE(browser.loadingAnimation()->isRunning());
    EXPECT_EQ(f.clock->pendingTimerCount(), 0);
    f.clock->advance(1s);
    paintNow(browser);
    EXPECT_EQ(f.clock->pendingTimerCount(), 0);
}

} // namespace
} // namespace mirvak
