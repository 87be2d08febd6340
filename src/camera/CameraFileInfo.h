#pragma once
// One file on a camera as its backend lists it.
//
// A camera has no file objects we could hold on to: a file is known by its folder and its name, kept
// as the raw bytes the camera reported so that every later call names exactly that file, whatever
// their encoding. The texts derived from them (name, path) are for display and sorting only. A plain
// value, safe to pass between threads.

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <optional>

namespace mirvak {

struct CameraFileInfo {
    QByteArray folder; // the camera's folder path, "/" for the root, e.g. "/DCIM/100OLYMP"
    QByteArray name;   // the file name within that folder
    qint64 size = -1;  // bytes, as the camera reported them; -1 when it reported none
    std::optional<QDateTime> modificationDate;
    std::optional<QDateTime> creationDate;

    // The identity of the file on its camera: folder and name. A file renamed on the camera is
    // therefore a different file.
    QByteArray key() const;
    // The name as text (bytes that are not UTF-8 become replacement characters).
    QString displayName() const;
    // Every enclosing folder's name, outermost first, then the name, joined by "/" (the root
    // folder has the empty name, so paths start with "/").
    QString path() const;

    friend bool operator==(const CameraFileInfo &, const CameraFileInfo &) = default;
};

} // namespace mirvak
