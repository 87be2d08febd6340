#include "ui/ScrollIndicator.h"

#include "ui/AppPalette.h"

#include <QImage>
#include <QScrollBar>
#include <QStyle>

#include <gtest/gtest.h>

namespace mirvak {
namespace {

QImage drawn(QScrollBar &bar, const QColor &under)
{
    QImage image(bar.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(under);
    bar.render(&image, {}, {}, QWidget::DrawChildren);
    return image;
}

// The handle's columns along a horizontal bar's middle row: where the picture differs from the track.
std::pair<int, int> handleColumns(const QImage &image, const QColor &track)
{
    int first = -1, last = -1;
    const int y = image.height() / 2;
    for (int x = 0; x < image.width(); ++x) {
        if (image.pixelColor(x, y) != track) {
            if (first < 0)
                first = x;
            last = x;
        }
    }
    return {first, last};
}

// As thick as the style's bar, no arrow buttons: the handle runs from the start of the track at the
// lowest value to its end at the highest, and is in the accent over the given track colour.
TEST(ScrollIndicatorTest, TheHandleSpansTheWholeTrackWithoutArrowButtons)
{
    QScrollBar bar(Qt::Horizontal);
    const int thickness = bar.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, &bar);
    showAsScrollIndicator(&bar, AppPalette::night());
    EXPECT_EQ(bar.sizeHint().height(), thickness);
    bar.resize(400, bar.sizeHint().height());
    bar.setRange(0, 1200);
    bar.setPageStep(400); // the handle is a quarter of the track

    bar.setValue(0);
    const auto [startFirst, startLast] = handleColumns(drawn(bar, Qt::red), AppPalette::night());
    EXPECT_LE(startFirst, 3);
    EXPECT_NEAR(startLast - startFirst, 100, 6);

    bar.setValue(1200);
    const QImage atEnd = drawn(bar, Qt::red);
    const auto [endFirst, endLast] = handleColumns(atEnd, AppPalette::night());
    EXPECT_GE(endLast, 400 - 4);
    EXPECT_NEAR(endLast - endFirst, 100, 6);

    // The track is the given colour at both ends of the bar; the handle is the accent, lighter.
    EXPECT_EQ(atEnd.pixelColor(1, 1), AppPalette::night());
    const QColor handle = atEnd.pixelColor((endFirst + endLast) / 2, atEnd.height() / 2);
    EXPECT_GT(handle.lightness(), AppPalette::night().lightness() + 20);
}

// A transparent track leaves what lies under the bar; a vertical bar keeps the style's width.
TEST(ScrollIndicatorTest, ATransparentTrackShowsWhatLiesUnderIt)
{
    QScrollBar bar(Qt::Vertical);
    const int thickness = bar.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, &bar);
    showAsScrollIndicator(&bar, Qt::transparent);
    EXPECT_EQ(bar.sizeHint().width(), thickness);
    bar.resize(bar.sizeHint().width(), 300);
    bar.setRange(0, 600);
    bar.setPageStep(300);
    bar.setValue(0);
    const QImage image = drawn(bar, QColor(200, 40, 40));
    EXPECT_EQ(image.pixelColor(image.width() / 2, 290), QColor(200, 40, 40));
    EXPECT_NE(image.pixelColor(image.width() / 2, 20), QColor(200, 40, 40));
}

} // namespace
} // namespace mirvak
