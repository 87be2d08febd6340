#include "ui/BandedImageDrawing.h"

#include <QRandomGenerator>

#include <gtest/gtest.h>

namespace mirvak {
namespace {

// A picture with soft alpha (premultiplied, as the backdrop's circles are) and detail in every row,
// so that a band drawn one row off or filtered at its edge shows.
QImage picture(int width, int height, qreal ratio)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    QRandomGenerator random(uint(width * 31 + height));
    for (int y = 0; y < height; ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const int alpha = int(random.bounded(256));
            line[x] = qPremultiply(qRgba(int(random.bounded(256)), (y * 7) % 256, (x * 5) % 256, alpha));
        }
    }
    image.setDevicePixelRatio(ratio);
    return image;
}

QImage canvas(QSize logical, qreal ratio)
{
    QImage image(logical * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(QColor(20, 40, 60));
    return image;
}

// Drawn in bands, the picture covers exactly what one drawing of it covers, pixel for pixel: at
// ratios 1, 1.5 and 2, with the origin on whole device pixels (inside and partly outside the
// canvas), heights below, at and across the band size, and under an opacity.
TEST(BandedImageDrawingTest, BandsDrawWhatOneDrawingDraws)
{
    struct Case {
        qreal ratio;
        QSize pixels;
        QPoint originPixels;
        double opacity;
    };
    const Case cases[] = {
        {1.0, {150, 150}, {10, 20}, 1.0},   {1.0, {90, BandedImageDrawing::kBandRows}, {0, 0}, 0.6},
        {1.5, {201, 201}, {-30, 45}, 0.35}, {2.0, {300, 260}, {120, -64}, 1.0},
        {2.0, {40, 17}, {3, 5}, 0.8},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "ratio " << c.ratio << " height " << c.pixels.height());
        const QImage drawn = picture(c.pixels.width(), c.pixels.height(), c.ratio);
        const QPointF origin = QPointF(c.originPixels) / c.ratio;
        QImage whole = canvas({320, 240}, c.ratio);
        QImage banded = whole.copy();
        {
            QPainter painter(&whole);
            painter.setOpacity(c.opacity);
            painter.drawImage(origin, drawn);
        }
        {
            QPainter painter(&banded);
            painter.setOpacity(c.opacity);
            BandedImageDrawing::draw(painter, origin, drawn);
        }
        EXPECT_EQ(banded, whole);
        EXPECT_NE(whole, canvas({320, 240}, c.ratio)); // the picture was drawn at all
    }
}

} // namespace
} // namespace mirvak
