#include "viewer/ViewPicture.h"
#include "viewer/ZoomableImageView.h"

#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace mirvak {
namespace {

// Smooth colour changes in both directions and a few hard edges, so that a picture sampled at
// other positions or from another level differs from the smooth paint.
QImage detailedImage(int width, int height, bool withAlpha = false)
{
    QImage image(width, height, withAlpha ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const int alpha = withAlpha ? 40 + (x * 215) / std::max(1, width - 1) : 255;
            const int red = (x * 255) / std::max(1, width - 1);
            const int green = (y * 255) / std::max(1, height - 1);
            const int blue = ((x / 37 + y / 23) % 2) ? 230 : 20;
            line[x] = qPremultiply(qRgba(red, green, blue, alpha));
        }
    }
    return image;
}

void settle(ZoomableImageView &view)
{
    QCoreApplication::sendPostedEvents(&view, QEvent::LayoutRequest);
}

// The largest difference of any channel between two images of one size.
int largestDifference(const QImage &a, const QImage &b)
{
    const QImage first = a.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QImage second = b.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (first.size() != second.size())
        return 256;
    int largest = 0;
    for (int y = 0; y < first.height(); ++y) {
        const auto *p = reinterpret_cast<const QRgb *>(first.constScanLine(y));
        const auto *q = reinterpret_cast<const QRgb *>(second.constScanLine(y));
        for (int x = 0; x < first.width(); ++x) {
            largest =
                std::max({largest, std::abs(qRed(p[x]) - qRed(q[x])), std::abs(qGreen(p[x]) - qGreen(q[x])),
                          std::abs(qBlue(p[x]) - qBlue(q[x])), std::abs(qAlpha(p[x]) - qAlpha(q[x]))});
        }
    }
    return largest;
}

ViewPicture pictureOfTheView(const ZoomableImageView &view)
{
    const std::optional<ViewPicture::Placement> placement = view.placement();
    return placement ? ViewPicture::render(view.decodedImage(), *placement) : ViewPicture();
}

struct Geometry {
    std::string name;
    QSize image;
    QSize view;
    std::function<void(ZoomableImageView &)> zoom; // after the fit
    bool withAlpha = false;
};

const std::vector<Geometry> &geometries()
{
    static const std::vector<Geometry> cases{
        // 0.1485 fitted, x offset 47.5: the left edge lies halfway through a pixel.
        {"fitted at a half pixel", QSize(6000, 4000), QSize(986, 594), nullptr},
        {"fitted, taller than wide", QSize(1500, 2400), QSize(700, 500), nullptr},
        {"zoomed in, only a part visible", QSize(1200, 900), QSize(300, 200),
         [](ZoomableImageView &view) { view.setMagnification(2.7); }},
        {"zoomed out between levels", QSize(3000, 2000), QSize(500, 400),
         [](ZoomableImageView &view) { view.setMagnification(0.13); }},
        {"with alpha", QSize(1600, 1200), QSize(520, 330), nullptr, true},
    };
    return cases;
}

// The view painting from a picture looks like the view painting the image smoothly, and the
// picture is what that paint copied.
TEST(ViewPictureTest, AViewPaintingItsPictureLooksLikeItsSmoothPaint)
{
    for (const Geometry &geometry : geometries()) {
        SCOPED_TRACE(geometry.name);
        ZoomableImageView view;
        view.resize(geometry.view);
        view.setImage(DecodedImage::prepare(
            detailedImage(geometry.image.width(), geometry.image.height(), geometry.withAlpha)));
        settle(view);
        if (geometry.zoom)
            geometry.zoom(view);
        const ViewPicture picture = pictureOfTheView(view);
        ASSERT_FALSE(picture.isNull());
        EXPECT_EQ(picture.pixels().hasAlphaChannel(), geometry.withAlpha);
        // Made from the level a smooth paint samples, which is then there.
        const QImage smooth = view.grab().toImage();
        ASSERT_EQ(view.pendingLevel(), -1);

        view.offerPicture(picture);
        const int copies = view.picturePaintCount();
        const QImage copied = view.grab().toImage();
        EXPECT_EQ(view.picturePaintCount(), copies + 1);
        EXPECT_LE(largestDifference(smooth, copied), 1);
        // Only pixels the smooth paint draws: none of the slate around the image.
        EXPECT_TRUE(QRect(QPoint(0, 0), geometry.view).contains(picture.deviceRect()));
    }
}

// At a device pixel ratio of 2 the picture holds twice as many pixels a side, sampled as a smooth
// paint onto a device of that ratio samples them.
TEST(ViewPictureTest, APictureAtTwiceTheDevicePixelsMatchesASmoothPaintAtThatRatio)
{
    const DecodedImage image = DecodedImage::prepare(detailedImage(4000, 3000));
    // Fitted into 450 × 350: 0.1125, 450 × 337.5 at y 6.25.
    ViewPicture::Placement placement;
    placement.magnification = 0.1125;
    placement.imageRect = QRectF(0, 6.25, 450, 337.5);
    placement.viewSize = QSize(450, 350);
    placement.devicePixelRatio = 2.0;
    placement.level = image.pyramid().levelIndexFor(placement.magnification * 2.0);
    ASSERT_EQ(placement.level, 2); // 1000 × 750
    const ViewPicture picture = ViewPicture::render(image, placement);
    ASSERT_FALSE(picture.isNull());
    EXPECT_EQ(picture.pixels().devicePixelRatio(), 2.0);
    // 900 × 675 device pixels from y 12.5: the edge rows halfway through a pixel go one way or the
    // other, as the paint engine rounds them.
    EXPECT_EQ(picture.deviceRect().left(), 0);
    EXPECT_EQ(picture.deviceRect().width(), 900);
    EXPECT_GE(picture.deviceRect().top(), 12);
    EXPECT_LE(picture.deviceRect().top(), 13);
    EXPECT_GE(picture.deviceRect().height(), 674);
    EXPECT_LE(picture.deviceRect().height(), 676);
    EXPECT_EQ(picture.origin(), QPointF(picture.deviceRect().topLeft()) / 2.0);

    QImage reference(900, 700, QImage::Format_ARGB32_Premultiplied);
    reference.fill(Qt::transparent);
    reference.setDevicePixelRatio(2.0);
    {
        QPainter painter(&reference);
        painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
        const QImage level = image.pyramid().level(placement.level);
        painter.drawImage(placement.imageRect, level,
                          ViewPicture::sourceRect(placement.imageRect, placement.imageRect,
                                                  placement.magnification, QSizeF(level.size()),
                                                  image.pyramid().baseSize()));
    }
    EXPECT_LE(largestDifference(reference.copy(picture.deviceRect()), picture.pixels()), 1);
    // The paint drew nothing outside the picture.
    int drawnOutside = 0;
    for (int y = 0; y < reference.height(); ++y) {
        for (int x = 0; x < reference.width(); ++x)
            drawnOutside += !picture.deviceRect().contains(x, y) && qAlpha(reference.pixel(x, y)) != 0;
    }
    EXPECT_EQ(drawnOutside, 0);
}

// A picture counts for the image object it was made from and the placement it was made for only.
TEST(ViewPictureTest, APictureIsForItsOwnImageAndPlacementOnly)
{
    const QImage pixels = detailedImage(800, 600);
    const DecodedImage image = DecodedImage::prepare(pixels);
    ViewPicture::Placement placement;
    placement.imageRect = QRectF(10, 20.5, 400, 300);
    placement.magnification = 0.5;
    placement.viewSize = QSize(420, 340);
    placement.devicePixelRatio = 1.0;
    placement.level = 1;
    const ViewPicture picture = ViewPicture::render(image, placement);
    ASSERT_FALSE(picture.isNull());
    EXPECT_TRUE(picture.isFor(image, placement));
    EXPECT_TRUE(picture.isFor(DecodedImage(image), placement)); // a copy is the same image
    // Equal pixels in another image object are another image.
    EXPECT_FALSE(picture.isFor(DecodedImage::prepare(pixels), placement));
    EXPECT_FALSE(picture.isFor(DecodedImage(), placement));

    const std::vector<std::pair<std::string, std::function<void(ViewPicture::Placement &)>>> changes{
        {"moved", [](ViewPicture::Placement &p) { p.imageRect.translate(0.25, 0); }},
        {"scaled", [](ViewPicture::Placement &p) { p.imageRect.setWidth(401); }},
        {"magnification", [](ViewPicture::Placement &p) { p.magnification = 0.5001; }},
        {"view size", [](ViewPicture::Placement &p) { p.viewSize = QSize(421, 340); }},
        {"pixel ratio", [](ViewPicture::Placement &p) { p.devicePixelRatio = 1.25; }},
        {"level", [](ViewPicture::Placement &p) { p.level = 0; }},
    };
    for (const auto &[name, change] : changes) {
        ViewPicture::Placement other = placement;
        change(other);
        EXPECT_FALSE(picture.isFor(image, other)) << name;
    }
    // Nothing to picture: no image, or an image wholly outside the view.
    EXPECT_TRUE(ViewPicture::render(DecodedImage(), placement).isNull());
    ViewPicture::Placement outside = placement;
    outside.imageRect.moveLeft(500);
    EXPECT_TRUE(ViewPicture::render(image, outside).isNull());
}

// The view's forecast for a new image is where its layout then puts it.
TEST(ViewPictureTest, ThePlacementToShowIsWhereTheNextLayoutPutsTheImage)
{
    struct Case {
        std::string name;
        ViewportZoomMode mode;
        QSize first;
        QSize next;
    };
    const std::vector<Case> cases{
        {"fit, same size", ViewportZoomMode::fit, QSize(3000, 2000), QSize(3000, 2000)},
        {"fit, other aspect", ViewportZoomMode::fit, QSize(3000, 2000), QSize(1000, 1700)},
        {"fill, other aspect", ViewportZoomMode::fill, QSize(3000, 2000), QSize(1700, 1000)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ZoomableImageView view;
        view.resize(613, 411);
        view.setZoomMode(c.mode, true);
        view.setImage(DecodedImage::prepare(detailedImage(c.first.width(), c.first.height())));
        settle(view);
        const DecodedImage next = DecodedImage::prepare(detailedImage(c.next.width(), c.next.height()));
        const std::optional<ViewPicture::Placement> forecast = view.placementToShow(next);
        ASSERT_TRUE(forecast.has_value());
        view.setImage(next);
        view.setZoomMode(c.mode, false); // what the window's controller does on each refresh
        ASSERT_TRUE(view.placement().has_value());
        EXPECT_EQ(*forecast, *view.placement());
        settle(view);
        EXPECT_EQ(*forecast, *view.placement());
    }
    ZoomableImageView unsized;
    unsized.resize(0, 0);
    EXPECT_FALSE(unsized.placementToShow(DecodedImage::prepare(detailedImage(40, 30))).has_value());
}

// A picture is copied while the image keeps its geometry; a zoom, a pan or a resize makes the
// view paint smoothly again and let the picture go.
TEST(ViewPictureTest, APictureGoesWhenItsImageChangesGeometry)
{
    const std::vector<std::pair<std::string, std::function<void(ZoomableImageView &)>>> changes{
        {"zoom", [](ZoomableImageView &view) { view.setMagnification(view.magnification() * 1.5); }},
        {"resize", [](ZoomableImageView &view) { view.resize(view.width() + 30, view.height()); }},
        {"fill", [](ZoomableImageView &view) { view.setZoomMode(ViewportZoomMode::fill, true); }},
    };
    for (const auto &[name, change] : changes) {
        SCOPED_TRACE(name);
        ZoomableImageView view;
        view.resize(500, 300);
        view.setImage(DecodedImage::prepare(detailedImage(2000, 1500)));
        settle(view);
        view.offerPicture(pictureOfTheView(view));
        view.grab();
        ASSERT_EQ(view.picturePaintCount(), 1);

        change(view);
        settle(view);
        view.grab();
        EXPECT_EQ(view.picturePaintCount(), 1);
        EXPECT_TRUE(view.picture().isNull());
        EXPECT_EQ(view.imagePaintCount(), 2);
        // What it paints instead, once its level is there, is the smooth paint of the new geometry.
        ASSERT_TRUE(QTest::qWaitFor([&view] { return view.pendingLevel() < 0; }, 10'000));
        const QImage after = view.grab().toImage();
        EXPECT_EQ(view.picturePaintCount(), 1);
        view.offerPicture(pictureOfTheView(view));
        EXPECT_LE(largestDifference(after, view.grab().toImage()), 1);
        EXPECT_EQ(view.picturePaintCount(), 2);
    }
}

// The window offers the picture of the image it is about to show: the image shown meanwhile paints
// as before and the picture waits; its own image takes it, another image drops it.
TEST(ViewPictureTest, AnOfferedPictureWaitsForItsImageAndGoesWithAnother)
{
    ZoomableImageView view;
    view.resize(400, 300);
    const DecodedImage shown = DecodedImage::prepare(detailedImage(1600, 1200));
    const DecodedImage next = DecodedImage::prepare(detailedImage(1200, 1600));
    view.setImage(shown);
    settle(view);
    const std::optional<ViewPicture::Placement> placement = view.placementToShow(next);
    ASSERT_TRUE(placement.has_value());
    view.offerPicture(ViewPicture::render(next, *placement));
    view.grab();
    EXPECT_EQ(view.picturePaintCount(), 0);
    EXPECT_TRUE(view.picture().isFor(next, *placement));

    view.setImage(next);
    view.setZoomMode(ViewportZoomMode::fit, false);
    const QImage copied = view.grab().toImage();
    EXPECT_EQ(view.picturePaintCount(), 1);
    view.offerPicture(ViewPicture());
    EXPECT_LE(largestDifference(copied, view.grab().toImage()), 1);

    const DecodedImage third = DecodedImage::prepare(detailedImage(800, 600));
    view.offerPicture(ViewPicture::render(third, *view.placementToShow(third)));
    view.setImage(DecodedImage::prepare(detailedImage(800, 600)));
    EXPECT_TRUE(view.picture().isNull());
    view.setZoomMode(ViewportZoomMode::fit, false);
    view.grab();
    EXPECT_EQ(view.picturePaintCount(), 1);
}

} // namespace
} // namespace mirvak
