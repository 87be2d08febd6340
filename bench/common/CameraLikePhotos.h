#pragma once
// Camera-sized test photos for the benchmarks: a 6000 × 4000 JPEG with smooth gradients under
// per-pixel noise (so the entropy decoder has as much to do as with a real photo), written as a
// folder of numbered copies that lives as long as the program.

#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <QList>
#include <QString>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

namespace mirvak::bench {

inline QByteArray cameraLikeJpeg()
{
    QImage image(6000, 4000, QImage::Format_RGB32);
    quint32 state = 0x2545F491;
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            state = state * 1664525u + 1013904223u;
            const int noise = int(state >> 28) - 8;
            const int r = std::clamp(40 + x * 180 / 6000 + noise, 0, 255);
            const int g = std::clamp(70 + y * 150 / 4000 + noise, 0, 255);
            const int b = std::clamp(160 - (x + y) * 120 / 10000 + noise, 0, 255);
            line[x] = qRgb(r, g, b);
        }
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(92);
    writer.write(image);
    return bytes;
}

struct PhotoFolder {
    QTemporaryDir directory;
    QList<QString> photos;
};

// `count` copies named P0000001.JPG ..., made on first use.
inline PhotoFolder &cameraLikePhotoFolder(int count)
{
    static PhotoFolder made = [count] {
        PhotoFolder folder;
        const QByteArray jpeg = cameraLikeJpeg();
        for (int number = 1; number <= count; ++number) {
            const QString path =
                folder.directory.filePath(QStringLiteral("P%1.JPG").arg(number, 7, 10, QLatin1Char('0')));
            QFile file(path);
            if (!file.open(QIODevice::WriteOnly) || file.write(jpeg) != jpeg.size())
                std::fprintf(stderr, "benchmark: cannot write %s\n", qPrintable(path));
            folder.photos.append(path);
        }
        return folder;
    }();
    return made;
}

} // namespace mirvak::bench
