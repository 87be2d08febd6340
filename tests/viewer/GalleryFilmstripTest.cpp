#include "viewer/GalleryFilmstrip.h"

#include "viewer/ImageEntryListModel.h"
#include "viewer/ThumbnailCells.h"

#include <QApplication>
#include <QFontMetrics>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QUuid>

#include <gtest/gtest.h>

namespace mirvak {
namespace {

QList<ImageEntry> entries(int count, const QString &prefix = QStringLiteral("P"))
{
    QList<ImageEntry> list;
    for (int k = 0; k < count; ++k)
        list.append({ImageReference::file(
                         QStringLiteral("/photos/%1%2.JPG").arg(prefix).arg(k, 4, 10, QLatin1Char('0'))),
                     ImageEntry::distantPast(), -1});
    return list;
}

ImageReference photo(int number, const QString &prefix = QStringLiteral("P"))
{
    return entries(number + 1, prefix).last().image;
}

// How far the cell of `row` is from the middle of the strip, in pixels.
int offCentre(GalleryFilmstrip &strip, int row)
{
    return strip.cellRect(row).center().x() - strip.viewport()->rect().center().x();
}

struct StripFixture : ::testing::Test {
    StripFixture()
    {
        strip.resize(800, GalleryFilmstrip::stripHeight);
        strip.setEntries(entries(100));
        strip.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&strip));
        strip.doItemsLayout();
        strip.viewport()->repaint();
    }
    GalleryFilmstrip strip{nullptr};
};

TEST_F(StripFixture, ANewSelectionIsScrolledToTheMiddle)
{
    strip.setSelected(photo(50));
    EXPECT_LE(qAbs(offCentre(strip, 50)), 1);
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
    strip.horizontalScrollBar()->setValue(0);
    QList<ImageEntry> refreshed = entries(100);
    refreshed.prepend({ImageReference::file(QStringLiteral("/photos/A.JPG")), ImageEntry::distantPast(), -1});
    strip.setEntries(refreshed); // the shown image is now row 41
    EXPECT_LE(qAbs(offCentre(strip, 41)), 1);

    strip.setSelected(std::nullopt);
    strip.horizontalScrollBar()->setValue(300);
    strip.setEntries(entries(100, QStringLiteral("Q")));
    EXPECT_EQ(strip.horizontalScrollBar()->value(), 300);
}

TEST(GalleryFilmstrip, ComingOnScreenCentresTheShownImage)
{
    GalleryFilmstrip strip(nullptr);
    strip.resize(800, GalleryFilmstrip::stripHeight);
    strip.setEntries(entries(100));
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
    const auto nameHeight = [](QFont font) {
        font.setPixelSize(10);
        font.setWeight(QFont::DemiBold);
        return QFontMetrics(font).height();
    };
    const QFont original = QApplication::font();
    const int before = strip.cellRect(0).height();
    QFont han = original;
    han.setFamilies({QStringLiteral("Noto Sans CJK TC")}); // a taller line than the Latin faces
    ASSERT_NE(nameHeight(han), nameHeight(original));

    QApplication::setFont(han);
    EXPECT_EQ(strip.cellRect(0).height() - before, nameHeight(han) - nameHeight(original));
    QApplication::setFont(original);
    EXPECT_EQ(strip.cellRect(0).height(), before);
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
    EXPECT_EQ(cell->display(), PhotoThumbnail::Display::failed);
    EXPECT_EQ(strip.entryModel()->index(0).data(Qt::DisplayRole).toString(), QStringLiteral("PA010001.JPG"));
    EXPECT_EQ(strip.entryModel()->index(0).data(Qt::AccessibleDescriptionRole).toString(),
              QStringLiteral("無法產生縮圖，請點擊開啟原圖。"));
}

} // namespace
} // namespace mirvak
