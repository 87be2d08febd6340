#pragma once
// What the decoder reads: a file on disk, or the bytes of a file already in memory (read from a
// camera), with the name they came under. The name chooses between the RAW decoder and Qt's
// image readers. A plain value; creating one reads nothing.

#include <QByteArray>
#include <QString>

namespace mirvak {

class EncodedImage
{
public:
    static EncodedImage fromFile(const QString &path);
    static EncodedImage fromData(const QByteArray &data, const QString &fileName);

    bool isFile() const { return m_isFile; }
    const QString &filePath() const { return m_filePath; } // files only
    const QByteArray &data() const { return m_data; }      // in-memory images only
    // The file's last path component, or the name given with the bytes.
    QString fileName() const;

private:
    bool m_isFile = false;
    QString m_filePath;
    QByteArray m_data;
    QString m_fileName;
};

} // namespace mirvak
