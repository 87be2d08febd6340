/*
 * Both readers open through OpenedFile and pass its error on unchanged. One leaves the limit to
 * readToEnd(), the other sizes its own buffer and reads once from offset 0.
 */
#include "platform/BoundedFileReader.h"

#include <algorithm>

namespace mirvak {

Result<QByteArray, BoundedFileReader::Error> BoundedFileReader::readWholeFile(const QString &path,
                                                                              qint64 limit)
{
    Result<OpenedFile, Error> opened = OpenedFile::open(path);
    if (!opened)
        return fail(opened.error());
    return opened.value().readToEnd(limit);
}

Result<BoundedFileReader::Head, BoundedFileReader::Error> BoundedFileReader::readHead(const QString &path,
                                                                                      qint64 count)
{
    Result<OpenedFile, Error> opened = OpenedFile::open(path);
    if (!opened)
        return fail(opened.error());
    Head head;
    head.fileSize = opened->size();
    // A count of 100 on a 40-byte file allocates 40 bytes; a negative count allocates none.
    head.bytes.resize(qsizetype(std::clamp<qint64>(count, 0, head.fileSize)));
    const qint64 got = opened.value().readAt(0, head.bytes.data(), qint64(head.bytes.size()));
    if (got < 0)
        return fail(Error{Error::Kind::system, int(-got)});
    // Drops the unfilled tail when the read came back short.
    head.bytes.resize(qsizetype(got));
    return head;
}

} // namespace mirvak
