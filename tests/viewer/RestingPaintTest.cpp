// A window at rest paints only what moves: the backdrop's frames leave an opaque photo and the
// grid's cards alone, drawings made from SVG are drawn once, and no frame is scheduled while
// motion is reduced or the window is hidden or minimised.
#include "platform/TaskPools.h"
#include "support/FakeClock.h"
#include "thumbnails/ThumbnailCache.h"
#include "thumbnails/ThumbnailTestSupport.h"
#include "ui/SvgPictures.h"
#include "ui/SymbolIcon.h"
#include "viewer/ContentFixture.h"
#include "viewer/FolderBrowser.h"
#include "viewer/FolderBrowserDelegate.h"
#include "viewer/ImageStage.h"
#include "viewer/ThumbnailCells.h"
#include "viewer/ThumbnailLoadingAnimation.h"
#include "viewer/TinvaBokehBackground.h"
#include "viewer/TinvaWelcomeView.h"
#include "viewer/ZoomableImageView.h"

#include <QSignalSpy>
#include <QWindow>

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace mirvak {
namespace {

using namespace std::chrono_literals;

// One second of animation: twenty frames, each followed by the paint it asks for.
void animateOneSecond(test::ContentFixture &f)
{
    for (int i = 0; i < 20; ++i) {
        f.clock->advance(50ms);
        test::flush();
    }
}

DecodedImage translucentPicture()
{
    QImage image(640, 480, QImage::Format_ARGB32);
    image.fill(QColor(0, 128, 0, 128));
    return DecodedImage::prepare(image);
}

struct PhotoCase {
    const char *name;
    bool translucent;
};

class StagePhotoTest : public testing::TestWithParam<PhotoCase>
{
};

TEST_P(StagePhotoTest, TheBackdropsFramesRepaintOnlyAPhotoThatLetsItThrough)
{
    const PhotoCase &c = GetParam();
    test::ContentFixture f;
    ImageViewerView &view = f.build({}, QSize(1400, 900));
    f.open(QStringLiteral("/photos/a.jpg"), c.translucent ? translucentPicture() : test::picture(1600, 1000));
    test::flush();
    // The reduced level the fitted photo asked for is made on the decoding pool and repaints the
    // photo once it is there: that paint belongs to the open, not to the backdrop's frames.
    ASSERT_TRUE(TaskPools::decoding()->waitForDone(10'000));
    test::flush();
    ImageStage *stage = view.imageStage();
    ASSERT_EQ(stage->state(), ImageStage::State::image);
    TinvaBokehBackground *backdrop = stage->backdrop();
    ASSERT_TRUE(backdrop->isFrameTimerRunning());
    // The photo fills most of the stage, so the circles pass over it.
    const QRect photo = stage->imageView()->opaqueImageRect();
    EXPECT_EQ(photo.isEmpty(), c.translucent);

    const int imagePaints = stage->imageView()->imagePaintCount();
    const int frames = backdrop->drawnFrameCount();
    const int scheduled = backdrop->scheduledRepaintCount();
    animateOneSecond(f);
    EXPECT_EQ(backdrop->scheduledRepaintCount() - scheduled, 20);
    EXPECT_GT(backdrop->drawnFrameCount(), frames);
    if (c.translucent)
        EXPECT_GT(stage->imageView()->imagePaintCount(), imagePaints);
    else
        EXPECT_EQ(stage->imageView()->imagePaintCount(), imagePaints);
}

INSTANTIATE_TEST_SUITE_P(Photos, StagePhotoTest,
                         testing::Values(PhotoCase{"Opaque", false}, PhotoCase{"Translucent", true}),
                         [](const testing::TestParamInfo<PhotoCase> &info) {
                             return std::string(info.param.name);
                         });

TEST(RestingPaintTest, TheGridsCardsAreNotRepaintedByTheBackdrop)
{
    // Thumbnails that arrive at once: no loading mark turns, so only the backdrop could repaint a card.
    test::GeneratorProbe probe;
    ThumbnailCache::Options options;
    options.generate = probe.generator();
    ThumbnailCache cache(options);
    test::ContentFixture f;
    ViewerContentServices services;
    services.thumbnails = &cache;
    ImageViewerView &view = f.build(services, QSize(1400, 900));
    f.presentation.setEntries(test::ContentFixture::listing(30));
    f.presentation.setBrowseMode(ViewerWindowPresentation::browseModeGrid);
    view.refresh();
    test::flush();
    ASSERT_TRUE(view.showsBrowser());
    FolderBrowser *browser = view.folderBrowser();
    QSignalSpy arrived(browser->thumbnailCells(), &ThumbnailCells::rowChanged);
    for (int round = 0; round < 400 && !browser->thumbnailCells()->loadingRows().isEmpty(); ++round) {
        arrived.wait(50);
        test::flush();
    }
    ASSERT_TRUE(browser->thumbnailCells()->loadingRows().isEmpty());
    const auto *delegate = qobject_cast<FolderBrowserDelegate *>(browser->itemDelegate());
    ASSERT_NE(delegate, nullptr);
    EXPECT_FALSE(browser->opaqueRegion().isEmpty());
    TinvaBokehBackground *backdrop = view.browserBackdrop();
    ASSERT_TRUE(backdrop->isFrameTimerRunning());

    // The list view lays its items out and paints them once more in the next pass: settled after.
    // The marks' animation stops at its next frame, since nothing loads any more.
    f.clock->advance(50ms);
    test::flush();
    ASSERT_FALSE(browser->loadingAnimation()->isRunning());
    ASSERT_GT(delegate->paintedCardCount(), 0);

    const int cards = delegate->paintedCardCount();
    const int frames = backdrop->drawnFrameCount();
    animateOneSecond(f);
    EXPECT_GT(backdrop->drawnFrameCount(), frames);
    EXPECT_EQ(delegate->paintedCardCount(), cards);
    // A paint of the browser itself still draws them.
    browser->viewport()->repaint();
    EXPECT_GT(delegate->paintedCardCount(), cards);
}

TEST(RestingPaintTest, SymbolsAndTheBrandBlockAreDrawnFromTheirSvgOncePerSizeAndRatio)
{
    // Sizes no other view asks for, so nothing of them was drawn before.
    const int renders = SvgPictures::renderCount();
    const QPixmap first = SymbolIcon::pixmap(QStringLiteral("folder"), Qt::white, 17, 2);
    EXPECT_EQ(SvgPictures::renderCount(), renders + 1);
    const int parses = SvgPictures::parseCount();
    const QPixmap again = SymbolIcon::pixmap(QStringLiteral("folder"), Qt::white, 17, 2);
    EXPECT_EQ(SvgPictures::renderCount(), renders + 1);
    EXPECT_EQ(again.cacheKey(), first.cacheKey());
    // Another colour of the same size (an icon's dimmed state) is a fill of the same drawing.
    const QPixmap red = SymbolIcon::pixmap(QStringLiteral("folder"), QColor(255, 0, 0), 17, 2);
    EXPECT_EQ(SvgPictures::renderCount(), renders + 1);
    const QImage whiteImage = first.toImage();
    const QImage redImage = red.toImage();
    int covered = 0;
    for (int y = 0; y < whiteImage.height(); ++y) {
        for (int x = 0; x < whiteImage.width(); ++x) {
            const QColor white = whiteImage.pixelColor(x, y);
            const QColor filled = redImage.pixelColor(x, y);
            ASSERT_EQ(filled.alpha(), white.alpha()) << x << "," << y;
            if (white.alpha() == 255) {
                ++covered;
                EXPECT_EQ(white.rgb(), QColor(Qt::white).rgb());
                EXPECT_EQ(filled.rgb(), QColor(255, 0, 0).rgb());
            }
        }
    }
    EXPECT_GT(covered, 0);
    // Another size or ratio draws once more, from the drawing parsed before.
    const QPixmap larger = SymbolIcon::pixmap(QStringLiteral("folder"), Qt::white, 23, 2);
    const QPixmap sharper = SymbolIcon::pixmap(QStringLiteral("folder"), Qt::white, 17, 3);
    EXPECT_EQ(SvgPictures::renderCount(), renders + 3);
    EXPECT_EQ(SvgPictures::parseCount(), parses);
    EXPECT_EQ(larger.width(), 46);
    EXPECT_EQ(sharper.width(), 51);

    // The brand block above the photo: painting it again and again draws the logo once.
    test::ContentFixture f;
    ImageViewerView &view = f.build({}, QSize(1200, 820));
    f.open(QStringLiteral("/photos/a.jpg"));
    QWidget *brand = view.imageStage()->brandBlock();
    ASSERT_TRUE(brand->isVisible());
    brand->repaint();
    const int afterFirst = SvgPictures::renderCount();
    const int parsed = SvgPictures::parseCount();
    for (int i = 0; i < 5; ++i)
        brand->repaint();
    EXPECT_EQ(SvgPictures::renderCount(), afterFirst);
    EXPECT_EQ(SvgPictures::parseCount(), parsed);
    // A new size draws it anew.
    brand->setFixedWidth(brand->width() + 10);
    brand->repaint();
    EXPECT_EQ(SvgPictures::renderCount(), afterFirst + 1);
}

TEST(RestingPaintTest, ReducedMotionRunsNoFrameTimerAnywhere)
{
    test::ContentFixture f;
    f.portal->setAnimations(false);
    ImageViewerView &view = f.build();
    ImageStage *stage = view.imageStage();
    ASSERT_EQ(stage->state(), ImageStage::State::welcome);
    EXPECT_FALSE(stage->welcome()->bokeh()->isFrameTimerRunning());
    EXPECT_EQ(f.clock->pendingTimerCount(), 0);

    f.open(QStringLiteral("/photos/a.jpg"));
    test::flush();
    ASSERT_EQ(stage->state(), ImageStage::State::image);
    EXPECT_FALSE(stage->backdrop()->isFrameTimerRunning());
    const int painted = stage->backdrop()->drawnFrameCount();
    animateOneSecond(f);
    EXPECT_EQ(stage->backdrop()->scheduledRepaintCount(), 0);
    EXPECT_EQ(stage->backdrop()->drawnFrameCount(), painted);

    // Motion allowed again: the frames start.
    f.portal->setAnimations(true);
    EXPECT_TRUE(stage->backdrop()->isFrameTimerRunning());
}

struct AwayCase {
    const char *name;
    std::function<void(QWidget &)> away;
    std::function<void(QWidget &)> back;
};

class AwayWindowTest : public testing::TestWithParam<AwayCase>
{
};

TEST_P(AwayWindowTest, SchedulesNoFrames)
{
    const AwayCase &c = GetParam();
    test::ContentFixture f;
    QWidget window;
    window.resize(600, 400);
    TinvaBokehBackground bokeh(*f.clock, f.accessibility.get(), &window);
    bokeh.resize(600, 400);
    window.show();
    test::flush();
    ASSERT_TRUE(bokeh.isFrameTimerRunning());

    c.away(window);
    test::flush();
    EXPECT_FALSE(bokeh.isFrameTimerRunning());
    const int scheduled = bokeh.scheduledRepaintCount();
    animateOneSecond(f);
    EXPECT_EQ(bokeh.scheduledRepaintCount(), scheduled);

    c.back(window);
    test::flush();
    EXPECT_TRUE(bokeh.isFrameTimerRunning());
    animateOneSecond(f);
    EXPECT_EQ(bokeh.scheduledRepaintCount(), scheduled + 20);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, AwayWindowTest,
    testing::Values(AwayCase{"Hidden", [](QWidget &w) { w.hide(); }, [](QWidget &w) { w.show(); }},
                    AwayCase{"Minimised", [](QWidget &w) { w.setWindowState(Qt::WindowMinimized); },
                             [](QWidget &w) { w.setWindowState(Qt::WindowNoState); }}),
    [](const testing::TestParamInfo<AwayCase> &info) { return std::string(info.param.name); });

} // namespace
} // namespace mirvak
