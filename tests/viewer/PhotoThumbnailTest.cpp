/*
 * Tests the state and the drawing of one thumbnail cell that can be reused for another picture.
 * begin() settles the cell from the store or reports that a request is needed, and finish() later
 * delivers the answer together with the reference it belongs to. The cell keeps its last loaded
 * picture apart from the reference it now stands for, so display() decides whether that picture
 * counts. The painting tests compare pixels to pin down where each state may draw.
 */
#include "viewer/PhotoThumbnail.h"

#include "thumbnails/ThumbnailStore.h"

#include <QPainter>
#include <QPainterPath>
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

// The session is created once and shared by all calls, so two items differ only by their item id
// and name.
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
    // The store is keyed by file path, so only the cell for the same path finds this picture.
    store.insert(kFileA.filePath(), solid(Qt::red));
    PhotoThumbnail hit(kFileA);
    EXPECT_EQ(hit.begin(store), PhotoThumbnail::Begin::settled);
    EXPECT_EQ(hit.display(), PhotoThumbnail::Display::loaded);
    EXPECT_EQ(hit.loadedReference(), kFileA);

    PhotoThumbnail miss(kFileB);
    // A miss leaves the cell loading: the caller has to request the thumbnail and pass the answer
    // to finish().
    EXPECT_EQ(miss.begin(store), PhotoThumbnail::Begin::needsRequest);
    EXPECT_EQ(miss.display(), PhotoThumbnail::Display::loading);
}

TEST(PhotoThumbnail, AReusedCellShowsLoadingUntilItsOwnResultAndDropsTheLateOne)
{
    ThumbnailStore store;
    PhotoThumbnail cell(kFileA);
    // finish() works without a begin() before it, which lets the tests set a loaded state
    // directly.
    cell.finish(kFileA, solid(Qt::red));
    ASSERT_EQ(cell.display(), PhotoThumbnail::Display::loaded);

    cell.setReference(kFileB);
    EXPECT_EQ(cell.display(), PhotoThumbnail::Display::loading); // the old picture is still held
    // A non-null image() is no proof that the current reference has loaded; display() has to be
    // asked first.
    EXPECT_FALSE(cell.image().isNull());
    cell.finish(kFileA, solid(Qt::green)); // late answer for the earlier reference
    EXPECT_EQ(cell.display(), PhotoThumbnail::Display::loading);
    // Still red, not green: the late answer changed neither the state nor the held picture.
    EXPECT_EQ(cell.image().pixelColor(0, 0), QColor(Qt::red));
    cell.finish(kFileB, solid(Qt::blue));
    EXPECT_EQ(cell.display(), PhotoThumbnail::Display::loaded);
    EXPECT_EQ(cell.image().pixelColor(0, 0), QColor(Qt::blue));

    // Back to a reference whose state the cell has: that state, at once.
    cell.finish(kFileB, QImage());
    EXPECT_EQ(cell.display(), PhotoThumbnail::Display::loaded); // a failure keeps the loaded picture
    cell.setReference(kFileA);
    // A null image marks kFileA as failed but leaves kFileB's picture in place, which is why going
    // back to kFileB needs no new finish().
    cell.finish(kFileA, QImage());
    EXPECT_EQ(cell.display(), PhotoThumbnail::Display::failed);
    EXPECT_EQ(cell.loadedReference(), kFileB);
    cell.setReference(kFileB);
    EXPECT_EQ(cell.display(), PhotoThumbnail::Display::loaded);
}

TEST(PhotoThumbnail, DrawsTheImageLetterboxedInsideItsFrame)
{
    PhotoThumbnail cell(kFileA);
    // Scaled to the 200 wide frame, 400 × 100 becomes 200 × 50, covering rows 75 to 124. Rows 20
    // and 180 therefore keep the canvas's black.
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
    // Near the left edge, to show that the band spans the full width and not just the centre.
    EXPECT_EQ(canvas.pixelColor(1, 100), QColor(Qt::red));
}

TEST(PhotoThumbnail, TheLoadingMarkTurnsWithinItsOwnSquare)
{
    // Whatever a turn changes lies inside loadingMarkRect: a frame of the animation repaints only it.
    for (const QRect frame : {QRect(8, 8, 200, 155), QRect(0, 0, 64, 50), QRect(5, 3, 103, 77)}) {
        SCOPED_TRACE(frame.width());
        PhotoThumbnail thumbnail(kFileA);
        ASSERT_EQ(thumbnail.display(), PhotoThumbnail::Display::loading);
        const auto drawn = [&](double turn) {
            // QRect::right() is the last column inside the frame, so this leaves 9 pixels beyond
            // the right and bottom edges where stray drawing would show.
            QImage image(frame.right() + 10, frame.bottom() + 10, QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::black);
            QPainter painter(&image);
            thumbnail.paint(painter, frame, Qt::white, turn);
            return image;
        };
        const QImage still = drawn(0);
        const QRect mark = PhotoThumbnail::loadingMarkRect(frame);
        EXPECT_LE(mark.width(), 20);
        EXPECT_LE(mark.height(), 20);
        // The mark's square has to stay inside even the smallest frame, 64 × 50.
        EXPECT_TRUE(frame.contains(mark));
        for (const double turn : {0.125, 0.25, 0.5, 0.9}) {
            const QImage turned = drawn(turn);
            // Guards against an empty pass: a mark that ignored the turn would also change nothing
            // outside its square.
            bool changedInside = false;
            for (int y = 0; y < still.height(); ++y) {
                for (int x = 0; x < still.width(); ++x) {
                    const bool differs = still.pixel(x, y) != turned.pixel(x, y);
                    if (mark.contains(x, y))
                        changedInside = changedInside || differs;
                    else
                        ASSERT_FALSE(differs) << "outside the mark at " << x << "," << y << " turn " << turn;
                }
            }
            EXPECT_TRUE(changedInside) << turn;
        }
    }
}

// The filmstrip clips only a loaded picture to its frame's rounded corners: what the other states
// draw lies inside them, at a thumbnail's size. A loaded picture that fills its frame does reach
// them, which the clip is for.
TEST(PhotoThumbnail, OnlyALoadedPictureReachesTheRoundedCornersOfItsFrame)
{
    const QRect frame(6, 6, 104, 76); // GalleryFilmstrip::thumbnailWidth × thumbnailHeight
    const auto drawn = [&](const PhotoThumbnail &thumbnail, double turn, bool clipped) {
        // Leaves 6 pixels on every side of the frame: 109 + 7 gives a width of 116, with the frame
        // in columns 6 to 109.
        QImage image(frame.right() + 7, frame.bottom() + 7, QImage::Format_ARGB32_Premultiplied);
        image.fill(QColor(30, 40, 50));
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing, true);
        // The two renderings differ only in this clip, so any difference between them is something
        // drawn in the corners it cuts off.
        if (clipped) {
            QPainterPath clip;
            clip.addRoundedRect(QRectF(frame), 3, 3);
            painter.setClipPath(clip);
        }
        thumbnail.paint(painter, frame, QColor(255, 255, 255, 140), turn);
        return image;
    };
    ThumbnailStore store;
    PhotoThumbnail loading(kFileA);
    PhotoThumbnail failed(cameraItem(QUuid::createUuid(), QStringLiteral("P2.JPG")));
    // begin() is what turns the camera item into a failed cell; until then it would show as
    // loading.
    failed.begin(store);
    PhotoThumbnail loaded(kFileB);
    // scaled() ignores the aspect ratio by default, so the picture fills the frame exactly. Kept
    // at 4:3 it would be about 101 wide at a height of 76, and the letterbox strips would keep it
    // out of the corners.
    loaded.finish(kFileB, solid(Qt::red).scaled(104, 76));
    ASSERT_EQ(loading.display(), PhotoThumbnail::Display::loading);
    ASSERT_EQ(failed.display(), PhotoThumbnail::Display::failed);
    ASSERT_EQ(loaded.display(), PhotoThumbnail::Display::loaded);
    for (const double turn : {0.0, 0.2, 0.45, 0.7, 0.95}) {
        SCOPED_TRACE(turn);
        EXPECT_EQ(drawn(loading, turn, true), drawn(loading, turn, false));
        EXPECT_EQ(drawn(failed, turn, true), drawn(failed, turn, false));
    }
    // The opposite result for a filling picture also shows that the comparison can detect a corner
    // being cut.
    EXPECT_NE(drawn(loaded, 0, true), drawn(loaded, 0, false));
}

// Both texts are compared character by character, so a change of wording has to be made here as
// well.
TEST(PhotoThumbnail, TextsAreTheSystemsOwn)
{
    EXPECT_EQ(PhotoThumbnail::loadingAccessibleText(), QStringLiteral("正在載入縮圖"));
    EXPECT_EQ(PhotoThumbnail::failedToolTip(), QStringLiteral("無法產生縮圖，請點擊開啟原圖。"));
}

} // namespace
} // namespace mirvak
