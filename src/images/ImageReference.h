#pragma once
// The identity of one image: a local file, or an item on a connected camera.
//
// A file reference holds the file's absolute path (its URL is derived from it on demand, so that a
// listing of thousands of files builds no URL objects). Two file references are equal when their
// paths are; two camera references when their session and item identifiers are, whatever their
// names and paths; a file reference never equals a camera reference. qHash agrees with ==.
// A plain value, safe to pass between threads.

#include <QHashFunctions>
#include <QMetaType>
#include <QString>
#include <QUrl>
#include <QUuid>

#include <variant>

namespace mirvak {

class ImageReference
{
public:
    struct CameraItem {
        QUuid session; // the camera session that lists the item
        QUuid item;    // the item's identifier within that session
        QString name;  // its file name
        QString path;  // its path on the camera
    };

    // An empty file reference (no path); exists for containers and queued signals.
    ImageReference() = default;

    static ImageReference file(const QString &absolutePath);
    static ImageReference file(const QUrl &fileUrl);
    static ImageReference camera(CameraItem item);

    bool isFile() const { return m_value.index() == 0; }
    bool isCamera() const { return m_value.index() == 1; }

    // A file reference's path and URL; empty for a camera reference.
    QString filePath() const;
    QUrl url() const;
    // A camera reference's item; nullptr for a file reference.
    const CameraItem *cameraItem() const { return std::get_if<CameraItem>(&m_value); }

    // The camera item's name, or the file's last path component.
    QString displayName() const;
    // The camera item's path, or the file's path.
    QString pathText() const;

    friend bool operator==(const ImageReference &left, const ImageReference &right);
    friend bool operator!=(const ImageReference &left, const ImageReference &right)
    {
        return !(left == right);
    }

private:
    std::variant<QString, CameraItem> m_value;
};

size_t qHash(const ImageReference &reference, size_t seed = 0);

} // namespace mirvak

Q_DECLARE_METATYPE(mirvak::ImageReference)
