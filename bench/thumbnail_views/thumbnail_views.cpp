// thumbnail_views OUTPUT_FOLDER
//
// Makes a folder of generated photos (landscape and portrait, one turned by its Exif orientation,
// one with an Exif thumbnail of its own colour, one damaged file) plus a camera item, shows them in
// the folder browser's grid and list and in the filmstrip over the viewer's dark background, waits
// until every thumbnail on screen is settled, and saves grid.png, list.png and filmstrip.png. Then it
// shows the grid with no thumbnails arriving (every cell loading, its mark turning on the real
// clock) and saves loading-1.png and, a quarter of a second later, loading-2.png.

#include "platform/SystemClock.h"
#include "support/ExifThumbnailFixture.h"
#include "support/ImageFixtures.h"
#include "thumbnails/ThumbnailCache.h"
#include "ui/AppPalette.h"
#include "viewer/FolderBrowser.h"
#include "viewer/GalleryFilmstrip.h"
#include "viewer/ThumbnailCells.h"
#include "viewer/ThumbnailLoadingAnimation.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QEventLoop>
#include <QPainter>
#include <QTemporaryDir>
#include <QTimer>
#include <QUuid>
#include <QVBoxLayout>

#include <cstdio>

using namespace mirvak;

namespace {

QImage scene(int width, int height, QColor sky, QColor ground, const QString &label)
{
    QImage image(width, height, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, 0, height);
    gradient.setColorAt(0, sky);
    gradient.setColorAt(0.6, sky.lighter(130));
    gradient.setColorAt(0.61, ground);
    gradient.setColorAt(1, ground.darker(150));
    painter.fillRect(image.rect(), gradient);
    painter.setBrush(QColor(250, 230, 120));
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(QPointF(width * 0.75, height * 0.25), width * 0.08, width * 0.08);
    QFont font;
    font.setPixelSize(height / 6);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(image.rect().adjusted(0, 0, 0, -height / 3), Qt::AlignCenter, label);
    return image;
}

// Paints until every cell on screen is loaded or failed (at most ten seconds).
void settle(QAbstractItemView &view, ThumbnailCells &cells)
{
    for (int round = 0; round < 200; ++round) {
        view.doItemsLayout();
        view.viewport()->repaint();
        bool settled = true;
        for (int row = 0; row < view.model()->rowCount(); ++row) {
            if (!view.visualRect(view.model()->index(row, 0)).intersects(view.viewport()->rect()))
                continue;
            const PhotoThumbnail *cell = cells.existingCell(row);
            settled = settled && cell && cell->display() != PhotoThumbnail::Display::loading;
        }
        if (settled)
            return;
        QEventLoop loop;
        QTimer::singleShot(50, &loop, &QEventLoop::quit);
        loop.exec();
    }
}

void save(QWidget &widget, const QString &path)
{
    if (widget.grab().save(path))
        std::printf("%s\n", qPrintable(path));
    else
        std::fprintf(stderr, "thumbnail_views: cannot write %s\n", qPrintable(path));
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: thumbnail_views OUTPUT_FOLDER\n");
        return 2;
    }
    const QString output = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(output);
    QTemporaryDir folder;
    QList<ImageEntry> entries;
    const auto add = [&](const QString &name, const QByteArray &bytes, qint64 size) {
        const QString path = folder.filePath(name);
        test::writeFile(path, bytes);
        entries.append({ImageReference::file(path),
                        QDateTime(QDate(2025, 3, 1 + int(entries.size())), QTime(10, 0)), size});
    };
    const QColor skies[] = {{70, 130, 200}, {200, 120, 80}, {90, 90, 140},
                            {60, 160, 170}, {150, 80, 160}, {40, 60, 90}};
    const QColor grounds[] = {{60, 120, 60}, {140, 110, 60}, {80, 80, 80},
                              {30, 90, 70},  {120, 60, 40},  {20, 30, 30}};
    for (int k = 0; k < 6; ++k) {
        const QImage photo = scene(3000, 2000, skies[k], grounds[k], QStringLiteral("P%1").arg(k + 1));
        const QByteArray jpeg = test::encodeJpeg(photo, 90);
        add(QStringLiteral("P100%1.JPG").arg(k + 1), jpeg, jpeg.size());
    }
    // Stored landscape, turned upright by its orientation tag.
    const QByteArray turned = test::withExifOrientation(
        test::encodeJpeg(scene(3000, 2000, skies[0], grounds[3], QStringLiteral("turned"))
                             .transformed(QTransform().rotate(-90)),
                         90),
        6);
    add(QStringLiteral("P2001-portrait.JPG"), turned, turned.size());
    // An Exif thumbnail of its own: magenta, unlike the photo.
    QImage magenta(160, 120, QImage::Format_RGB32);
    magenta.fill(QColor(200, 40, 200));
    const QByteArray embedded = test::withExifThumbnail(
        test::encodeJpeg(scene(3000, 2000, skies[1], grounds[1], QStringLiteral("Exif")), 90),
        test::encodeJpeg(magenta, 85));
    add(QStringLiteral("P2002-exif-thumbnail.JPG"), embedded, embedded.size());
    const QByteArray png = [&] {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        scene(1200, 1600, skies[4], grounds[2], QStringLiteral("PNG")).save(&buffer, "png");
        return bytes;
    }();
    add(QStringLiteral("P2003.png"), png, png.size());
    add(QStringLiteral("P2004-damaged.JPG"), QByteArray("\xFF\xD8\xFF\xE0 not really a photo", 24), 24);
    add(QStringLiteral("README"), QByteArray("no extension"), 0);
    entries.last().modificationDate = ImageEntry::distantPast();
    entries.append(
        {ImageReference::camera({QUuid::createUuid(), QUuid::createUuid(), QStringLiteral("PA010042.ORF"),
                                 QStringLiteral("/DCIM/100OLYMP/PA010042.ORF")}),
         ImageEntry::distantPast(), -1});
    const ImageReference selected = entries[2].image;

    ThumbnailCache cache;
    QWidget backdrop;
    QPalette colours = backdrop.palette();
    colours.setColor(QPalette::Window, AppPalette::ink());
    backdrop.setPalette(colours);
    backdrop.setAutoFillBackground(true);
    auto *layout = new QVBoxLayout(&backdrop);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *browser = new FolderBrowser(&cache);
    layout->addWidget(browser);
    browser->setEntries(entries);
    browser->setSelected(selected);
    backdrop.resize(1000, 720);
    backdrop.show();
    settle(*browser, *browser->thumbnailCells());
    save(backdrop, output + QStringLiteral("/grid.png"));
    browser->setListMode(true);
    settle(*browser, *browser->thumbnailCells());
    save(backdrop, output + QStringLiteral("/list.png"));

    GalleryFilmstrip strip(&cache);
    strip.resize(1000, GalleryFilmstrip::stripHeight);
    strip.setEntries(entries);
    strip.setSelected(entries[6].image);
    strip.show();
    settle(strip, *strip.thumbnailCells());
    save(strip, output + QStringLiteral("/filmstrip.png"));

    // No cache: every cell stays loading and its mark turns.
    browser->setListMode(false);
    auto *loading = new FolderBrowser(nullptr);
    loading->animateLoading(std::make_shared<SystemClock>(), nullptr);
    layout->replaceWidget(browser, loading);
    browser->hide();
    loading->setEntries(entries);
    loading->show();
    const auto wait = [](int milliseconds) {
        QEventLoop loop;
        QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
        loop.exec();
    };
    wait(100);
    save(backdrop, output + QStringLiteral("/loading-1.png"));
    wait(250);
    save(backdrop, output + QStringLiteral("/loading-2.png"));
    std::printf("loading marks turning: %s\n", loading->loadingAnimation()->isRunning() ? "yes" : "no");
    return 0;
}
