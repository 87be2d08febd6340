/*
 * Two factories mark the value as a path or as bytes, and fileName() follows that mark.
 */
#include "images/EncodedImage.h"

namespace mirvak {

EncodedImage EncodedImage::fromFile(const QString &path)
{
    EncodedImage image;
    image.m_isFile = true;
    image.m_filePath = path;
    return image;
}

EncodedImage EncodedImage::fromData(const QByteArray &data, const QString &fileName)
{
    EncodedImage image;
    image.m_data = data;
    image.m_fileName = fileName;
    return image;
}

QString EncodedImage::fileName() const
{
    if (!m_isFile)
        return m_fileName;
    // Without a slash, lastIndexOf() gives -1 and mid(0) keeps the whole path; "/a/b.jpg" gives
    // mid(3), "b.jpg".
    return m_filePath.mid(m_filePath.lastIndexOf(QLatin1Char('/')) + 1);
}

} // namespace mirvak
