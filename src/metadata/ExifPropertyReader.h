#pragma once
// The one door to exiv2: reads the image properties of a photo (pixel size, IFD0, Exif and GPS
// directory values) for PhotoEquipment, PhotoFolioDate and PhotoLocation.
//
// exiv2 throws on bad input and writes warnings to stderr: every call into it is guarded here and
// its log is muted. Its XMP parser must be initialised before any background read (it is not
// thread-safe): initialize() once on the main thread at start; the readers call it again, which
// does nothing after the first time.
//
// Files are opened through OpenedFile (regular files only, never blocking, never mapped: a file
// truncated while mapped kills the process). A JPEG is parsed in place through ExifFileIo, which
// reads its header segments on demand and not its compressed image; any other file (exiv2 would map
// TIFF-based RAW files whole) is read whole into memory, bounded, and parsed from there, as is a
// JPEG whose metadata exiv2 could not read through or size. Only the metadata is parsed, never the
// pixels; when exiv2 does not know the format or gives no pixel size, the size comes from the image
// header through QImageReader.
//
// Any thread after initialize(); no shared state.

#include "metadata/ExifProperties.h"
#include "platform/OpenedFile.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace mirvak {

class ExifPropertyReader
{
public:
    // Largest file read for its metadata (RAW files of the largest sensors stay below it).
    static constexpr qint64 kMaximumFileBytes = 400'000'000;

    // Prepares exiv2 (mutes its log, initialises its XMP parser). Main thread, before any read.
    static void initialize();

    // The properties of the file's first image; nothing when it cannot be read or is not an image.
    static std::optional<ExifProperties> readFile(const QString &path);
    // The same for a file a caller opened (it reads other facts of the same open file).
    static std::optional<ExifProperties> readOpenFile(OpenedFile &file, const QString &path);
    // The same for bytes in memory.
    static std::optional<ExifProperties> readBytes(const QByteArray &bytes);
};

} // namespace mirvak
