#pragma once
// How every decode that goes through Qt's image plug-ins opens its reader.

#include <QByteArray>

#include <memory>

class QBuffer;
class QImageReader;

namespace mirvak {

// Qt refuses images above 256 MB by default: raises its limit to maxDecodedPixels, once, process-wide.
void raiseImageAllocationLimit();
// A reader over the bytes. A file's name suffix is tried first, as QImageReader does for a file it
// opens itself: the handler of that format is used only if it recognises the bytes; otherwise the
// content alone chooses, as it does for bytes that came without a name worth trusting.
std::unique_ptr<QImageReader> openImageReader(QBuffer &buffer, const QByteArray &suffix);

} // namespace mirvak
