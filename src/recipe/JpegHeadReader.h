#pragma once
// The head of a JPEG file: its bytes from the start up to and including the start-of-scan (or
// end-of-image) marker, read in steps from an open file by following the segment lengths, so that
// nothing of the compressed image after it is read. Everything the recipe reader looks at lies in
// the head, and the head is walked with the recipe reader's own walker and rules: a segment that
// claims more bytes than the file has makes the head the whole file (up to `limit`), and a walk that
// goes wrong ends the head past the byte where it went wrong, so the reader's failure is the same.
//
// A file that does not start with FF D8 gives its first block. Any thread; blocks on the disk.

#include "platform/OpenedFile.h"

#include <QByteArray>

namespace mirvak {

class JpegHeadReader
{
public:
    JpegHeadReader() = delete;

    // The first block read; also the least a head holds when the file has it.
    static constexpr qint64 kBlockBytes = 64 * 1024;

    // The head, never longer than `limit` bytes; a read failure gives its errno.
    static Result<QByteArray, OpenedFile::Error> read(OpenedFile &file, qint64 limit);
};

} // namespace mirvak
