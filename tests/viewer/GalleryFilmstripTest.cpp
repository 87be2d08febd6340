/*
 * Runs the filmstrip as a real widget and reads back its cell rectangles, scroll position, model
 * roles, signals and painted pixels. Entries are generated from a prefix and a number, and a test
 * selects one by building the same image reference again. Tests on StripFixture start with a
 * hundred entries in a strip already exposed, laid out and painted. The others build their own
 * strip, because they need a selection before showing, a short list or a camera entry.
 */
#include "viewer/GalleryFilmstrip.h"

#include "ui/AppPalette.h"
#include "viewer/GalleryFilmstripDelegate.h"
#include "viewer/ImageEntryListModel.h"
#include "viewer/ThumbnailCells.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPainter>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QUuid>

#include <gtest/gtest.h>

namespace mirvak {
namespace {

// Numbers are padded to four digits, so k = 7 gives /photos/P0007.JPG. Entries of one list differ
// only in their path.
QList<ImageEntry> entries(int count, const QString &prefix = QStringLiteral("P"))
{
    QList<ImageEntry> list;
    for (int k = 0; k < count; ++k)
        list.append({ImageReference::file(
                         QStringLiteral("/photos/%1%2.JPG").arg(prefix).arg(k, 4, 10, QLatin1Char('0'))),
                     ImageEntry::distantPast(), -1});
    return list;
}

// The last of number + 1 entries is the one at row `number` in any longer list with the same
// prefix. `number` must not be negative, since last() needs a list that is not empty.
ImageReference photo(int number, const QString &prefix = QStringLiteral("P"))
{
    return entries(number + 1, prefix).last().image;
}

// How far the cell of `row` is from the middle of the strip, in pixels.
int offCentre(GalleryFilmstrip &strip, int row)
{
    // Negative when the cell lies left of the middle. Integer centres can round differently, so
    // the tests accept a distance of 1.
    return strip.cellRect(row).center().x() - strip.viewport()->rect().center().x();
}

struct StripFixture : ::testing::Test {
    StripFixture()
    {
        strip.resize(800, GalleryFilmstrip::stripHeight);
        strip.setEntries(entries(100));
        strip.show();
        // An ASSERT cannot be used in a constructor, so a window that is not exposed in time is
        // recorded and the setup goes on.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&strip));
        // Layout and painting are forced here so that tests can read cell rectangles without
        // waiting for the event loop.
        strip.doItemsLayout();
        strip.viewport()->repaint();
    }
    GalleryFilmstrip strip{nullptr};
};

TEST_F(StripFixture, ANewSelectionIsScrolledToTheMiddle)
{
    strip.setSelected(photo(50));
    EXPECT_LE(qAbs(offCentre(strip, 50)), 1);
    // Row 51 is next to the centred cell and already in view, so scrolling just far enough to make
    // it visible would fail here.
    strip.setSelected(photo(51));
    EXPECT_LE(qAbs(offCentre(strip, 51)), 1);
    // At the ends the scroll area's limits decide.
    strip.setSelected(photo(0));
    EXPECT_EQ(strip.horizontalScrollBar()->value(), 0);
    strip.setSelected(photo(99));
    EXPECT_EQ(strip.horizontalScrollBar()->value(), strip.horizontalScrollBar()->maximum());
}

TEST_F(StripFixture, AListingRefreshRecentresTheShownImageAndWithoutOneDoesNotScroll)
{
    strip.setSelected(photo(40));
    // Moved away first, so that only the refresh can bring the image back to the middle.
    strip.horizontalScrollBar()->setValue(0);
    QList<ImageEntry> refreshed = entries(100);
    refreshed.prepend({ImageReference::file(QStringLiteral("/photos/A.JPG")), ImageEntry::distantPast(), -1});
    strip.setEntries(refreshed); // the shown image is now row 41
    EXPECT_LE(qAbs(offCentre(strip, 41)), 1);

    strip.setSelected(std::nullopt);
    strip.horizontalScrollBar()->setValue(300);
    // With nothing selected, even a list of entirely different paths leaves the position alone.
    strip.setEntries(entries(100, QStringLiteral("Q")));
    EXPECT_EQ(strip.horizontalScrollBar()->value(), 300);
}

TEST(GalleryFilmstrip, ComingOnScreenCentresTheShownImage)
{
    GalleryFilmstrip strip(nullptr);
    strip.resize(800, GalleryFilmstrip::stripHeight);
    strip.setEntries(entries(100));
    // Selected before the strip is shown, so the centring has to hold once the strip has its
    // layout on screen.
    strip.setSelected(photo(70));
    strip.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&strip));
    strip.doItemsLayout();
    strip.viewport()->repaint();
    EXPECT_LE(qAbs(offCentre(strip, 70)), 1);
}

TEST_F(StripFixture, ClickingACellOpensItOnceAlsoTheShownOne)
{
    strip.setSelected(photo(50));
    QSignalSpy opened(&strip, &GalleryFilmstrip::openRequested);
    // Both cells are in view, as 50 is centred and 51 is beside it. The spy is cleared for each,
    // so the count of 1 belongs to a single click.
    for (const int row : {51, 50}) {
        opened.clear();
        QTest::mouseClick(strip.viewport(), Qt::LeftButton, {}, strip.cellRect(row).center());
        ASSERT_EQ(opened.count(), 1);
        EXPECT_EQ(opened.at(0).at(0).value<ImageReference>(), photo(row));
    }
}

TEST_F(StripFixture, GeometryAndAccessibility)
{
    EXPECT_EQ(strip.height(), 130);
    strip.horizontalScrollBar()->setValue(0);
    EXPECT_EQ(strip.cellRect(0).left(), GalleryFilmstrip::horizontalPadding);
    EXPECT_EQ(strip.cellRect(0).width(), GalleryFilmstrip::cellWidth);
    // QRect::right() is left + width - 1, hence the extra 1: with edges at 109 and 116 the gap is
    // 6.
    EXPECT_EQ(strip.cellRect(1).left() - strip.cellRect(0).right() - 1, GalleryFilmstrip::cellSpacing);
    strip.setSelected(photo(3));
    EXPECT_EQ(strip.entryModel()->index(3).data(Qt::AccessibleTextRole).toString(),
              QStringLiteral("縮圖：P0003.JPG"));
    EXPECT_TRUE(strip.selectionModel()->isSelected(strip.entryModel()->index(3)));
    EXPECT_FALSE(strip.selectionModel()->isSelected(strip.entryModel()->index(2)));
}

// The name line under each picture is measured once per application font: a new font (the
// desktop's, or the interface language's Han face) gives the cells its height.
TEST_F(StripFixture, CellsFollowTheApplicationsFont)
{
    // The font is taken by value, so the fixed size and weight leave the caller's font unchanged.
    const auto nameHeight = [](QFont font) {
        font.setPixelSize(10);
        font.setWeight(QFont::DemiBold);
        return QFontMetrics(font).height();
    };
    const QFont original = QApplication::font();
    const int before = strip.cellRect(0).height();
    QFont han = original;
    han.setFamilies({QStringLiteral("Noto Sans CJK TC")}); // a taller line than the Latin faces
    // With equal heights the checks below would prove nothing. This is also the last early exit
    // before the application font changes, so the original is put back even when a later check
    // fails.
    ASSERT_NE(nameHeight(han), nameHeight(original));

    QApplication::setFont(han);
    EXPECT_EQ(strip.cellRect(0).height() - before, nameHeight(han) - nameHeight(original));
    QApplication::setFont(original);
    EXPECT_EQ(strip.cellRect(0).height(), before);
}

// The shown image's cell lies on a rounded rectangle in the accent, outlined 1.5 wide. Its ring
// outside the picture and the name shows exactly that, at each pixel ratio in turn (the background
// is drawn once per size and ratio, and a change of ratio must draw it anew).
TEST(GalleryFilmstrip, TheShownCellLiesOnTheAccentsRoundedRectangleAtEveryPixelRatio)
{
    GalleryFilmstrip strip(nullptr);
    strip.setEntries(entries(3));
    strip.setSelected(photo(1));
    const QModelIndex shown = strip.entryModel()->index(1);
    const QRect item(0, 0, GalleryFilmstripDelegate::cellRect({}, 1, 3).width(), GalleryFilmstrip::stripHeight - 14);
    const QRect cell = GalleryFilmstripDelegate::cellRect(item, 1, 3);
    const QRect picture = GalleryFilmstripDelegate::thumbnailRect(item, 1, 3);
    const QColor background = AppPalette::night();

    // The item size stays the same throughout, so only the ratio can call for a new background.
    // The final 1.0 checks the way back from 1.5.
    for (const qreal ratio : {1.0, 2.0, 1.5, 1.0}) {
        SCOPED_TRACE(testing::Message() << "ratio " << ratio);
        const auto canvas = [&] {
            // The image is sized in device pixels, and its ratio lets both painters work in the
            // same logical coordinates.
            QImage image(item.size() * ratio, QImage::Format_ARGB32_Premultiplied);
            image.setDevicePixelRatio(ratio);
            image.fill(background);
            return image;
        };
        QImage drawn = canvas();
        {
            // The inner scope ends the painter before the image's pixels are read.
            QPainter painter(&drawn);
            // No state flags are set, so the accent cannot depend on State_Selected in the option.
            QStyleOptionViewItem option;
            option.rect = item;
            strip.itemDelegate()->paint(&painter, option, shown);
        }
        QImage expected = canvas();
        {
            QPainter painter(&expected);
            painter.setRenderHint(QPainter::Antialiasing, true);
            QColor fill = AppPalette::mist();
            fill.setAlphaF(0.22);
            painter.setPen(QPen(AppPalette::mist(), 1.5, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
            painter.setBrush(fill);
            // The pen is centred on its path, so an inset of half its width keeps the outline
            // inside the cell: a path 0.75 from the edge is stroked from 0 to 1.5.
            painter.drawRoundedRect(QRectF(cell).adjusted(0.75, 0.75, -0.75, -0.75), 5, 5);
        }
        // The ring between the cell's edge and its picture, above the name.
        int compared = 0;
        for (int y = 0; y < drawn.height(); ++y) {
            for (int x = 0; x < drawn.width(); ++x) {
                // The pixel's middle in logical coordinates: x = 3 at ratio 2 gives 1.75.
                const QPointF at = QPointF(x + 0.5, y + 0.5) / ratio;
                // The picture is widened by 1 on each side to keep its blended edge pixels out of
                // the comparison.
                if (!QRectF(cell).contains(at) || QRectF(picture).adjusted(-1, -1, 1, 1).contains(at) ||
                    at.y() > picture.bottom() + 1)
                    continue;
                const QColor a = drawn.pixelColor(x, y), b = expected.pixelColor(x, y);
                // The limit of 6 is for the three channels together, leaving room for small
                // rounding differences.
                ASSERT_LE(qAbs(a.red() - b.red()) + qAbs(a.green() - b.green()) + qAbs(a.blue() - b.blue()), 6)
                    << "at " << x << ", " << y;
                ++compared;
            }
        }
        // Guards against a loop that skipped every pixel. The count grows with the square of the
        // ratio, so 2.0 needs more than 4000.
        EXPECT_GT(compared, 1000 * ratio * ratio);
        EXPECT_NE(drawn.pixelColor(QPoint(cell.center().x(), cell.top() + 2) * ratio), background);
    }
}

TEST(GalleryFilmstrip, CameraCellsShowTheFailedThumbnailWithTheirNames)
{
    GalleryFilmstrip strip(nullptr);
    strip.resize(600, GalleryFilmstrip::stripHeight);
    const ImageReference camera =
        ImageReference::camera({QUuid::createUuid(), QUuid::createUuid(), QStringLiteral("PA010001.JPG"),
                                QStringLiteral("/DCIM/PA010001.JPG")});
    strip.setEntries({{camera, ImageEntry::distantPast(), -1}});
    strip.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&strip));
    strip.doItemsLayout();
    strip.viewport()->repaint();
    const PhotoThumbnail *cell = strip.thumbnailCells()->existingCell(0);
    ASSERT_NE(cell, nullptr);
    // Read straight after the paint, with no wait for a thumbnail to arrive.
    EXPECT_EQ(cell->display(), PhotoThumbnail::Display::failed);
    EXPECT_EQ(strip.entryModel()->index(0).data(Qt::DisplayRole).toString(), QStringLiteral("PA010001.JPG"));
    EXPECT_EQ(strip.entryModel()->index(0).data(Qt::AccessibleDescriptionRole).toString(),
              QStringLiteral("無法產生縮圖，請點擊開啟原圖。"));
}

} // namespace
} // namespace mirvak
