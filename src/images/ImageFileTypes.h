#pragma once
// Which file names denote images this program can show, and which of those are camera RAW files.
//
// A name's type comes from its extension alone (the shared MIME database's globs; the contents are
// never read). An extension with no registered type has no type and is neither readable nor RAW.
// Readable types are those Qt's image readers report, plus the camera RAW types, which LibRaw
// decodes. RAW types are those that inherit image/x-dcraw (so a DNG is RAW, although it is also a
// kind of TIFF). All functions are thread-safe; the set of readable types is built once per process.

#include <QString>
#include <QStringView>

namespace mirvak {

// The text after the last dot of the name (the last path component); empty when there is none, or
// when the only dot starts the name.
QStringView pathExtension(QStringView fileName);

bool isSupportedImageFile(QStringView fileName);

bool isRawImageFile(QStringView fileName);

} // namespace mirvak
