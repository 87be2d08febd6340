#include "viewer/ZoomableImageView.h"
#include "ui/AppPalette.h"

#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

namespace mirvak {
namespace {

// An image whose top half is red and bottom half blue, so a flipped drawing shows.
QImage twoToneImage(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::blue);
    QPainter painter(&image);
    painter.fillRect(0, 0, width, height / 2, Qt::red);
    return image;
}

// Quadrants: red top-left, green top-right, blue bottom-left, yellow bottom-right.
QImage quadrantImage(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.fillRect(0, 0, width / 2, height / 2, Qt::red);
    painter.fillRect(width / 2, 0, width - width / 2, height / 2, Qt::green);
    painter.fillRect(0, height / 2, width / 2, height - height / 2, Qt::blue);
    painter.fillRect(width / 2, height / 2, width - width / 2, height - height / 2, Qt::yellow);
    return image;
}

void settle(ZoomableImageView &view)
{
    QCoreApplication::sendPostedEvents(&view, QEvent::LayoutRequest);
}

// Runs the event loop until the level a paint asked for has arrived (at most 10 s).
bool levelArrives(ZoomableImageView &view)
{
    return QTest::qWaitFor([&view] { return view.pendingLevel() < 0; }, 10'000);
}

bool near(QColor actual, QColor expected, int tolerance = 3)
{
    return std::abs(actual.red() - expected.red()) <= tolerance &&
           std::abs(actual.green() - expected.green()) <= tolerance &&
           std::abs(actual.blue() - expected.blue()) <= tolerance;
}

::testing::AssertionResult pixelIs(const QImage &image, int x, int y, QColor expected)
{
    const QColor actual = image.pixelColor(x, y);
    if (near(actual, expected))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "pixel (" << x << ", " << y << ") is " << actual.name().toStdString() << ", expected "
           << expected.name().toStdString();
}

TEST(ZoomableImageViewTest, FittedImageIsDrawnCentredOnSlateTheRightWayUp)
{
    ZoomableImageView view;
    view.resize(400, 300);
    view.setImage(
        DecodedImage::prepare(twoToneImage(200, 50))); // fit: magnification 2, drawn 400 × 100 at y 100
    settle(view);
    ASSERT_DOUBLE_EQ(view.magnification(), 2.0);

    const QImage shot = view.grab().toImage();
    ASSERT_EQ(shot.size(), QSize(400, 300));
    EXPECT_TRUE(pixelIs(shot, 200, 50, AppPalette::slate()));
    EXPECT_TRUE(pixelIs(shot, 200, 97, AppPalette::slate()));
    EXPECT_TRUE(pixelIs(shot, 200, 110, Qt::red));
    EXPECT_TRUE(pixelIs(shot, 2, 140, Qt::red));
    EXPECT_TRUE(pixelIs(shot, 397, 160, Qt::blue));
    EXPECT_TRUE(pixelIs(shot, 200, 190, Qt::blue));
    EXPECT_TRUE(pixelIs(shot, 200, 203, AppPalette::slate()));
    EXPECT_TRUE(pixelIs(shot, 200, 290, AppPalette::slate()));
}

TEST(ZoomableImageViewTest, LargeFittedImageIsDrawnFromAReducedLevel)
{
    // 6000 × 4000 with a vertical split: left green, right blue.
    QImage image(6000, 4000, QImage::Format_RGB32);
    image.fill(Qt::blue);
    {
        QPainter painter(&image);
        painter.fillRect(0, 0, 3000, 4000, Qt::green);
    }
    ZoomableImageView view;
    view.resize(600, 600); // fit 0.1: drawn 600 × 400 at y 100
    view.setImage(DecodedImage::prepare(image));
    settle(view);
    ASSERT_DOUBLE_EQ(view.magnification(), 0.1);
    ASSERT_GT(view.pyramid().levelCount(), 4);
    EXPECT_EQ(view.pyramid().levelIndexFor(0.1), 3); // 750 × 500

    const QImage shot = view.grab().toImage();
    EXPECT_TRUE(pixelIs(shot, 150, 300, Qt::green));
    EXPECT_TRUE(pixelIs(shot, 450, 300, Qt::blue));
    EXPECT_TRUE(pixelIs(shot, 300, 50, AppPalette::slate()));
    EXPECT_TRUE(pixelIs(shot, 300, 550, AppPalette::slate()));
}

TEST(ZoomableImageViewTest, ZoomedInPaintShowsTheVisiblePartOnly)
{
    ZoomableImageView view;
    view.resize(200, 200);
    view.setImage(DecodedImage::prepare(twoToneImage(1000, 1000)));
    settle(view);
    // 8×: the visible middle (500, 500) sits on the red/blue border at the view's middle row.
    view.setMagnification(8.0);
    const QImage shot = view.grab().toImage();
    EXPECT_TRUE(pixelIs(shot, 100, 60, Qt::red));
    EXPECT_TRUE(pixelIs(shot, 100, 140, Qt::blue));
    EXPECT_TRUE(pixelIs(shot, 5, 5, Qt::red));
    EXPECT_TRUE(pixelIs(shot, 195, 195, Qt::blue));
}

TEST(ZoomableImageViewTest, CroppedReducedLevelPaintMapsToTheRightPixels)
{
    ZoomableImageView view;
    view.resize(200, 200);
    view.setImage(DecodedImage::prepare(quadrantImage(4000, 4000)));
    settle(view);
    // 0.3 samples level 1 (2000 wide); the visible area is the middle 667 × 667 of the image.
    view.setMagnification(0.3);
    ASSERT_EQ(view.pyramid().levelIndexFor(view.magnification()), 1);
    const QImage shot = view.grab().toImage();
    EXPECT_TRUE(pixelIs(shot, 60, 60, Qt::red));
    EXPECT_TRUE(pixelIs(shot, 140, 60, Qt::green));
    EXPECT_TRUE(pixelIs(shot, 60, 140, Qt::blue));
    EXPECT_TRUE(pixelIs(shot, 140, 140, Qt::yellow));
    EXPECT_TRUE(pixelIs(shot, 2, 2, Qt::red));
    EXPECT_TRUE(pixelIs(shot, 197, 197, Qt::yellow));
}

TEST(ZoomableImageViewTest, LayoutAfterANewImageRunsInTheNextPass)
{
    ZoomableImageView view;
    view.resize(1000, 1000);
    view.setImage(DecodedImage::prepare(twoToneImage(4000, 2000)));
    settle(view);
    ASSERT_DOUBLE_EQ(view.magnification(), 0.25);

    view.setImage(DecodedImage::prepare(twoToneImage(500, 250)));
    EXPECT_DOUBLE_EQ(view.magnification(), 0.25); // not yet
    EXPECT_TRUE(view.model().shouldCenterAutomaticZoom());
    settle(view);
    EXPECT_DOUBLE_EQ(view.magnification(), 2.0);
    EXPECT_FALSE(view.model().shouldCenterAutomaticZoom());
}

// A stand-in is laid out as the full image it stands for and painted from its picture, scaled to
// any zoom; its full image then only replaces the pixels. One of another size (the file changed
// meanwhile) is a new image like any other.
TEST(ZoomableImageViewTest, TheFullImageReplacesAStandInOnlyInItsPixels)
{
    struct Case {
        const char *name;
        QSize fullSize;
        bool inPlace;
    };
    const Case cases[] = {{"the same size", {800, 600}, true}, {"another size", {600, 800}, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ZoomableImageView view;
        view.resize(400, 300);
        QImage picture(100, 75, QImage::Format_RGB32);
        picture.fill(Qt::red);
        view.setImage(DecodedImage::standIn(picture, QSize(800, 600)));
        settle(view);
        ASSERT_DOUBLE_EQ(view.magnification(), 0.5); // fitted as 800 x 600
        view.setMagnification(1.0);                  // larger than the picture: scaled up
        settle(view);
        EXPECT_EQ(view.zoomMode(), ViewportZoomMode::manual);
        EXPECT_TRUE(pixelIs(view.grab().toImage(), 200, 150, Qt::red));
        const QRectF placed = view.model().imageRectInView();

        QImage full(c.fullSize, QImage::Format_RGB32);
        full.fill(Qt::blue);
        view.setImage(DecodedImage::prepare(full));
        EXPECT_EQ(view.model().shouldCenterAutomaticZoom(), !c.inPlace);
        settle(view);
        EXPECT_EQ(view.model().imageSize(), QSizeF(c.fullSize));
        if (c.inPlace) {
            EXPECT_DOUBLE_EQ(view.magnification(), 1.0);
            EXPECT_EQ(view.model().imageRectInView(), placed);
            EXPECT_EQ(view.zoomMode(), ViewportZoomMode::manual);
        } else {
            EXPECT_NE(view.model().imageRectInView(), placed);
        }
        EXPECT_TRUE(pixelIs(view.grab().toImage(), 200, 150, Qt::blue));
    }
}

TEST(ZoomableImageViewTest, TheSameImageObjectChangesNothingAnotherOneResets)
{
    ZoomableImageView view;
    view.resize(1000, 1000);
    const QImage pixels = twoToneImage(4000, 3000);
    const DecodedImage image = DecodedImage::prepare(pixels);
    view.setImage(image);
    settle(view);
    view.setZoomMode(ViewportZoomMode::fill, false);
    view.setMagnification(1.0);      // manual now
    const DecodedImage copy = image; // the same image object
    view.setImage(copy);
    EXPECT_FALSE(view.model().shouldCenterAutomaticZoom());
    settle(view);
    EXPECT_DOUBLE_EQ(view.magnification(), 1.0);

    // The same pixels prepared again (a new decode of the same file): a new image.
    view.setImage(DecodedImage::prepare(pixels));
    EXPECT_TRUE(view.model().shouldCenterAutomaticZoom());

    // No image at all: only the background is drawn.
    view.setImage(DecodedImage());
    settle(view);
    EXPECT_TRUE(view.image().isNull());
    EXPECT_EQ(view.model().imageSize(), QSizeF(0, 0));
    const QImage shot = view.grab().toImage();
    EXPECT_TRUE(pixelIs(shot, 500, 500, AppPalette::slate()));
}

TEST(ZoomableImageViewTest, PaintsFromTheLevelsItIsGivenAndHoldsNoOtherCopy)
{
    QImage pixels(6000, 4000, QImage::Format_RGB32);
    pixels.fill(Qt::green);
    const DecodedImage given = DecodedImage::prepare(pixels, ImagePyramid::Levels::all);
    const std::vector<qint64> levelKeys = [&] {
        std::vector<qint64> keys;
        for (int index = 0; index < given.pyramid().levelCount(); ++index)
            keys.push_back(given.pyramid().level(index).cacheKey());
        return keys;
    }();

    ZoomableImageView view;
    view.resize(600, 600);
    view.setImage(given);
    settle(view);
    for (const double magnification : {0.1, 0.3, 1.0, 4.0}) {
        view.setMagnification(magnification);
        const QImage shot = view.grab().toImage();
        EXPECT_TRUE(pixelIs(shot, 300, 300, Qt::green)) << magnification;
    }

    // The view paints the very levels it was given: no level of its own, no converted copy, and
    // exactly one hold on them beside the test's.
    EXPECT_EQ(view.decodedImage().sharedPyramid(), given.sharedPyramid());
    EXPECT_EQ(&view.pyramid(), given.sharedPyramid().get());
    EXPECT_EQ(given.sharedPyramid().use_count(), 2);
    ASSERT_EQ(view.pyramid().levelCount(), int(levelKeys.size()));
    for (int index = 0; index < view.pyramid().levelCount(); ++index)
        EXPECT_EQ(view.pyramid().level(index).cacheKey(), levelKeys[size_t(index)]) << index;
}

TEST(ZoomableImageViewTest, TheLevelsOfAnImageNoLongerShownAreLetGo)
{
    ZoomableImageView view;
    view.resize(400, 300);
    std::weak_ptr<const ImagePyramid> first;
    {
        const DecodedImage image = DecodedImage::prepare(twoToneImage(800, 600));
        first = image.sharedPyramid();
        view.setImage(image);
    }
    settle(view);
    view.grab();
    ASSERT_TRUE(levelArrives(view)); // the level the paint asked for no longer holds the image
    EXPECT_FALSE(first.expired());   // shown: the view holds it

    std::weak_ptr<const ImagePyramid> second;
    {
        const DecodedImage image = DecodedImage::prepare(twoToneImage(300, 200));
        second = image.sharedPyramid();
        view.setImage(image);
    }
    EXPECT_TRUE(first.expired());
    EXPECT_FALSE(second.expired());

    view.setImage(DecodedImage());
    EXPECT_TRUE(second.expired());
}

TEST(ZoomableImageViewTest, APaintMakesOnlyTheLevelItsZoomNeedsAndPaintsFromALargerOneMeanwhile)
{
    // 4000 × 4000 quadrants fitted in 400 × 400: magnification 0.1 samples level 3 (500 × 500).
    const DecodedImage image = DecodedImage::prepare(quadrantImage(4000, 4000));
    ASSERT_EQ(image.pyramid().reducedLevelBytes(), 0);
    ZoomableImageView view;
    view.resize(400, 400);
    view.setImage(image);
    settle(view);
    ASSERT_EQ(image.pyramid().levelIndexFor(view.magnification()), 3);
    EXPECT_EQ(view.levelIndexToShow(image), 3);

    // The first paint finds no level 3: it asks for it and paints from level 0 meanwhile.
    const QImage meanwhile = view.grab().toImage();
    EXPECT_EQ(view.pendingLevel(), 3);
    EXPECT_EQ(view.imagePaintCount(), 1);
    EXPECT_TRUE(pixelIs(meanwhile, 100, 100, Qt::red));
    EXPECT_TRUE(pixelIs(meanwhile, 300, 300, Qt::yellow));

    ASSERT_TRUE(levelArrives(view));
    EXPECT_TRUE(image.pyramid().hasLevel(3));
    // No other level was made on the way: level 3 came straight from level 0.
    for (const int other : {1, 2, 4, 5, 6})
        EXPECT_FALSE(image.pyramid().hasLevel(other)) << other;
    EXPECT_EQ(image.pyramid().reducedLevelBytes(), image.pyramid().level(3).sizeInBytes());
    // The arrival asked for a paint; the level is there now, so nothing more is asked for.
    const QImage painted = view.grab().toImage();
    EXPECT_EQ(view.pendingLevel(), -1);
    EXPECT_TRUE(pixelIs(painted, 100, 100, Qt::red));
    EXPECT_TRUE(pixelIs(painted, 300, 100, Qt::green));
    EXPECT_TRUE(pixelIs(painted, 100, 300, Qt::blue));
    EXPECT_TRUE(pixelIs(painted, 300, 300, Qt::yellow));

    // Zooming in to 0.3 needs level 1, made from level 0 in turn; level 3 stays while shown.
    view.setMagnification(0.3);
    view.grab();
    EXPECT_EQ(view.pendingLevel(), 1);
    ASSERT_TRUE(levelArrives(view));
    EXPECT_TRUE(image.pyramid().hasLevel(1));
    EXPECT_FALSE(image.pyramid().hasLevel(2));
    EXPECT_TRUE(image.pyramid().hasLevel(3));
}

TEST(ZoomableImageViewTest, TheShownImagesLevelsAreReleasedBeforeTheNextImagesAreMade)
{
    // Both images stay held here, as the preload cache holds the previous image and the next.
    const DecodedImage first = DecodedImage::prepare(quadrantImage(3000, 2000));
    const DecodedImage second = DecodedImage::prepare(twoToneImage(3000, 2000));
    ZoomableImageView view;
    view.resize(600, 400); // fit 0.2: level 2 (750 × 500)
    view.setImage(first);
    settle(view);
    view.grab();
    ASSERT_TRUE(levelArrives(view));
    ASSERT_TRUE(first.pyramid().hasLevel(2));

    view.setImage(second);
    // The first image's levels are gone at once, and the second's not made yet.
    EXPECT_EQ(first.pyramid().reducedLevelBytes(), 0);
    EXPECT_EQ(second.pyramid().reducedLevelBytes(), 0);
    EXPECT_FALSE(first.image().isNull()); // its full-size level stays with its other holders
    settle(view);
    view.grab();
    EXPECT_EQ(view.pendingLevel(), 2);
    ASSERT_TRUE(levelArrives(view));
    EXPECT_TRUE(second.pyramid().hasLevel(2));
    EXPECT_EQ(first.pyramid().reducedLevelBytes(), 0);

    // Showing nothing releases the second image's levels too.
    view.setImage(DecodedImage());
    EXPECT_EQ(second.pyramid().reducedLevelBytes(), 0);
}

TEST(ZoomableImageViewTest, TheLevelToShowIsTheOneTheNextLayoutPaintsFrom)
{
    struct Case {
        const char *name;
        QSize image;
        ViewportZoomMode mode;
        double manualMagnification;
    };
    const Case cases[] = {
        {"fit, landscape", {6000, 4000}, ViewportZoomMode::fit, 0},
        {"fit, portrait", {4000, 6000}, ViewportZoomMode::fit, 0},
        {"fit, small", {300, 200}, ViewportZoomMode::fit, 0},
        {"fill", {6000, 4000}, ViewportZoomMode::fill, 0},
        {"manual", {6000, 4000}, ViewportZoomMode::manual, 0.3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ZoomableImageView view;
        view.resize(700, 500);
        view.setImage(DecodedImage::prepare(quadrantImage(100, 100)));
        settle(view);
        if (c.mode == ViewportZoomMode::manual)
            view.setMagnification(c.manualMagnification);
        else
            view.setZoomMode(c.mode, true);

        const DecodedImage next = DecodedImage::prepare(quadrantImage(c.image.width(), c.image.height()));
        const int predicted = view.levelIndexToShow(next);
        view.setImage(next);
        settle(view);
        EXPECT_EQ(predicted, next.pyramid().levelIndexFor(view.magnification()));
        EXPECT_EQ(view.levelIndexToShow(DecodedImage()), 0);
    }
}

TEST(ZoomableImageViewTest, ResizingTheWidgetRefitsInFitMode)
{
    ZoomableImageView view;
    view.resize(400, 300);
    view.setImage(DecodedImage::prepare(twoToneImage(800, 600)));
    settle(view);
    ASSERT_DOUBLE_EQ(view.magnification(), 0.5);
    view.show();
    view.resize(800, 900);
    EXPECT_DOUBLE_EQ(view.magnification(), 1.0);
    view.hide();
}

TEST(ZoomableImageViewTest, TransparentBackgroundLeavesTheBackdrop)
{
    ZoomableImageView view;
    view.resize(100, 100);
    view.setBackgroundColor(Qt::transparent);
    view.setImage(DecodedImage::prepare(twoToneImage(50, 100))); // fit: 50 × 100 at x 25
    settle(view);
    QImage canvas(100, 100, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::yellow);
    view.render(&canvas, QPoint(), QRegion(), QWidget::DrawChildren);
    EXPECT_TRUE(pixelIs(canvas, 5, 50, Qt::yellow));
    EXPECT_TRUE(pixelIs(canvas, 50, 20, Qt::red));
}

} // namespace
} // namespace mirvak
