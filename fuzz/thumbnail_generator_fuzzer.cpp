// libFuzzer entry point: the thumbnail generator on arbitrary bytes. The first byte chooses the
// name the bytes come under (which decides RAW or not, and which Qt reader is tried first); the rest
// are the file. Besides memory errors and undefined behaviour (caught by the sanitizers), it aborts
// when a thumbnail breaks what the generator promises: at most 500 pixels on its longer side, never
// empty, in a format that draws without conversion; and when an embedded thumbnail found by the
// lookup does not lie inside the input.
#include "FuzzRequire.h"
#include "thumbnails/ExifThumbnail.h"
#include "thumbnails/ThumbnailGenerator.h"

#include <QCoreApplication>
#include <QImage>

#include <cstdint>
#include <cstdlib>

using mirvak::fuzz::require;

namespace {

const char *const kNames[] = {"photo.jpg", "photo.png", "photo.tif", "photo.webp", "photo.gif",
                              "photo.bmp", "photo.orf", "photo.dng", "photo.nef",  "photo"};

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    // Qt's image plugins (TIFF, WebP) are found through the application's library paths.
    static QCoreApplication application(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    const QString name = QString::fromLatin1(kNames[data[0] % (sizeof(kNames) / sizeof(kNames[0]))]);
    const QByteArray bytes(reinterpret_cast<const char *>(data) + 1, qsizetype(size - 1));

    if (const std::optional<mirvak::ExifThumbnail::Found> found = mirvak::ExifThumbnail::find(bytes)) {
        require(found->jpeg.size() >= 4 && found->jpeg.size() < bytes.size());
        require(bytes.contains(found->jpeg));
        require(found->orientation >= 1 && found->orientation <= 8);
    }

    if (const std::optional<QImage> made = mirvak::ThumbnailGenerator::fromBytes(bytes, name)) {
        require(!made->isNull() && made->width() > 0 && made->height() > 0);
        require(qMax(made->width(), made->height()) <= mirvak::ThumbnailGenerator::maxPixelSize);
        require(made->format() == QImage::Format_RGB32 ||
                made->format() == QImage::Format_ARGB32_Premultiplied);
    }
    return 0;
}
