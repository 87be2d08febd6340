// equipment_render DIR: for every entry of the built-in equipment catalogue, the picture that
// EquipmentBlueprints::image() gives (the built-in drawing, at the size the equipment tab keeps),
// written to DIR/<camera|lens>-<id>.png on the inspector's light ground, plus one contact sheet
// (DIR/equipment-sheet.png) of all of them with their ids. An entry without a picture is reported
// and fails the run. For looking at by eye; run it offscreen (QT_QPA_PLATFORM=offscreen).
#include "metadata/EquipmentBlueprints.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <cstdio>

using namespace mirvak;

namespace {

const QColor kGround(236, 239, 241);
constexpr int kCell = 280;

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: equipment_render DIR\n");
        return 2;
    }
    const QDir dir(QString::fromLocal8Bit(argv[1]));
    QDir().mkpath(dir.path());
    // An empty snapshot folder: the built-in catalogue stays.
    QTemporaryDir root;
    EquipmentBlueprints catalogue(
        root.path(), EquipmentBlueprints::endpointFor(QUrl(QStringLiteral("http://127.0.0.1:9"))));

    struct Picture {
        QString name;
        QImage image;
    };
    QList<Picture> pictures;
    bool ok = true;
    for (const bool camera : {true, false}) {
        const auto &entries = camera ? catalogue.catalogue().cameras : catalogue.catalogue().lenses;
        for (const EquipmentBlueprints::Entry &entry : entries) {
            const QString name = (camera ? QStringLiteral("camera-") : QStringLiteral("lens-")) + entry.id;
            const QImage image = catalogue.image(entry, camera);
            if (image.isNull()) {
                std::fprintf(stderr, "equipment_render: no picture for %s\n", qPrintable(name));
                ok = false;
                continue;
            }
            QImage framed(image.size() + QSize(32, 32), QImage::Format_RGB32);
            framed.fill(kGround);
            QPainter(&framed).drawImage(16, 16, image);
            const QString path = dir.filePath(name + QStringLiteral(".png"));
            if (!framed.save(path)) {
                std::fprintf(stderr, "equipment_render: cannot write %s\n", qPrintable(path));
                ok = false;
            }
            std::printf("%s %dx%d (%s)\n", qPrintable(path), image.width(), image.height(),
                        qPrintable(entry.model));
            pictures.append({name, image});
        }
    }
    if (pictures.isEmpty())
        return 1;

    const int columns = 4;
    const int rows = int((pictures.size() + columns - 1) / columns);
    QImage sheet(columns * kCell, rows * (kCell + 24), QImage::Format_RGB32);
    sheet.fill(kGround);
    QPainter painter(&sheet);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    for (qsizetype i = 0; i < pictures.size(); ++i) {
        const QRect cell(int(i % columns) * kCell, int(i / columns) * (kCell + 24), kCell, kCell + 24);
        const QImage scaled = pictures.at(i).image.scaled(kCell - 20, kCell - 20, Qt::KeepAspectRatio,
                                                          Qt::SmoothTransformation);
        painter.drawImage(cell.x() + (kCell - scaled.width()) / 2,
                          cell.y() + 10 + (kCell - 20 - scaled.height()) / 2, scaled);
        painter.setPen(Qt::black);
        painter.drawText(QRect(cell.x(), cell.y() + kCell, kCell, 22), Qt::AlignCenter, pictures.at(i).name);
    }
    painter.end();
    const QString sheetPath = dir.filePath(QStringLiteral("equipment-sheet.png"));
    ok = sheet.save(sheetPath) && ok;
    std::printf("%s\n", qPrintable(sheetPath));
    return ok ? 0 : 1;
}
