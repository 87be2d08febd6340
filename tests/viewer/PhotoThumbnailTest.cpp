#include "viewer/PhotoThumbnail.h"

#include "viewer/ThumbnailStore.h"

#include <QPainter>
#include <QUuid>

#include <gtest/gtest.h>

namespace mirvak {
namespace {

QImage solid(const QColor &colour)
{
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

ImageReference cameraItem(QUuid item, const QString &name)
{
    static const QUuid session = QUuid::createUuid();
    return ImageReference::camera({session, item, name, QStringLiteral("/DCIM/100OLYMP/") + name});
}

const ImageReference kFileA = ImageReference::file(QStringLiteral("/photos/a.jpg"));
const ImageReference kFileB = ImageReference::file(QStringLiteral("/photos/b.jpg"));

TEST(PhotoThumbnail, ACameraReferenceFailsAtOnceWithoutAskingForAThumbnail)
{
    ThumbnailStore store;
    PhotoThumbnail cell(cameraItem(QUuid::createUuid(), QStringLiteral("P1.JPG")));
    EXPECT_EQ(cell.display(), PhotoThumbnail::Display::loading);
    EXPECT_EQ(cell.begin(store), PhotoThumbnail::Begin::settled);
    EXPECT_EQ(cell.display(), PhotoThumbnail::Display::failed);
}

TEST(PhotoThumbnail, AStoredThumbnailIsLoadedDuringBeginAndAMissAsksTheCache)
{
    ThumbnailStore store;
    store.insert(kFileA.filePath(), solid(Qt::red));
    PhotoThumbnail hit(kFileA);
    EXPECT_EQ(hit.begin(store), PhotoThumbnail::Begin::settled);
    EXPECT_EQ(hit.display(), PhotoThumbnail::Display::loaded);
    EXPECT_EQ(hit.loadedReference(), kFileA);

    PhotoThumbnail miss(kFileB);
    EXPECT_EQ(miss.begin(store), PhotoThumbnail::Begin::needsRequest);
    EXPECT_EQ(miss.display(), PhotoThumbnail::Display::loading);
}

TEST(PhotoThumbnail, AReusedCellShowsLoadingUntilItsOwnResultAndDropsTheLateOne)
{
    ThumbnailStore store;
    PhotoThumbnail cell(kFileA);
    cell.finish(kFileA, solid(Qt::red));
    ASSERT_EQ(cell.display(), PhotoThumbnail::Display::loaded);

    cell.setReference(kFileB);
    EXPECT_EQ(cell.display(), PhotoThumbnail::Display::loading); // the old picture is still held
    EXPECT_FALSE(cell.image().isNull());
    cell.finish(kFileA, solid(Qt::green)); // late answer for the earlier reference
    EXPECT_EQ(cell.display(), PhotoThumbnail::Display::loading);
    EXPECT_EQ(cell.image().pixelColor(0, 0), QColor(Qt::red));
    cell.finish(kFileB, solid(Qt::blue));
    EXPECT_EQ(cell.display(), PhotoThumbnail::Display::loaded);
    EXPECT_EQ(cell.image().pixelColor(0, 0), QColor(Qt::blue));

    // Back to a reference whose state the cell has: that state, at once.
    cell.finish(kFileB, QImage());
    EXPECT_EQ(cell.display(), PhotoThumbnail::Display::loaded); // a failure keeps the loaded picture
    cell.setReference(kFileA);
    cell.finish(kFileA, QImage());
    EXPECT_EQ(cell.display(), PhotoThumbnail::Display::failed);
    EXPECT_EQ(cell.loadedReference(), kFileB);
    cell.setReference(kFileB);
    EXPECT_EQ(cell.display(), PhotoThumbnail::Display::loaded);
}

TEST(PhotoThumbnail, DrawsTheImageLetterboxedInsideItsFrame)
{
    PhotoThumbnail cell(kFileA);
    QImage wide(400, 100, QImage::Format_RGB32);
    wide.fill(Qt::red);
    cell.finish(kFileA, wide);
    QImage canvas(200, 200, QImage::Format_RGB32);
    canvas.fill(Qt::black);
    QPainter painter(&canvas);
    cell.paint(painter, QRect(0, 0, 200, 200), Qt::white);
    painter.end();
    EXPECT_EQ(canvas.pixelColor(100, 100), QColor(Qt::red)); // centred band 200 × 50
    EXPECT_EQ(canvas.pixelColor(100, 20), QColor(Qt::black));
    EXPECT_EQ(canvas.pixelColor(100, 180), QColor(Qt::black));
    EXPECT_EQ(canvas.pixelColor(1, 100), QColor(Qt::red));
}

TEST(PhotoThumbnail, TextsAreTheSystemsOwn)
{
    EXPECT_EQ(PhotoThumbnail::loadingAccessibleText(), QStringLiteral("正在載入縮圖"));
    EXPECT_EQ(PhotoThumbnail::failedToolTip(), QStringLiteral("無法產生縮圖，請點擊開啟原圖。"));
}

} // namespace
} // namespace mirvak
