#pragma once
// The caption's date line of a photo: a year-month-day text and the translation key naming which
// date it is. The recorded dates are tried in a fixed order (Exif DateTimeOriginal "拍攝日期", Exif
// DateTimeDigitized "數位化日期", IFD0 DateTime "影像日期"); one counts when its first ten characters
// are a real day in the form yyyy:MM:dd. Otherwise the file's modification day in local time, with
// "修改日期".
//
// A plain value. fromFile() blocks on the disk: callers run it off the GUI thread.

#include "metadata/ExifProperties.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace mirvak {

struct PhotoFolioDate {
    QString text;  // yyyy-MM-dd
    QString label; // the translation key itself, looked up when shown

    // Nothing only when neither a recorded date nor the modification date can be read.
    static std::optional<PhotoFolioDate> fromFile(const QString &path);
    // The recorded date of properties already read; nothing when no candidate qualifies.
    static std::optional<PhotoFolioDate> fromProperties(const ExifProperties &properties);
    // The fallback line for a modification date, formatted in the local time zone.
    static PhotoFolioDate fromModificationDate(const QDateTime &modified);
    // The day of a recorded text: its first ten user-perceived characters, when they parse strictly
    // as yyyy:MM:dd, with ":" turned into "-".
    static std::optional<QString> recordedDay(const QString &recorded);

    friend bool operator==(const PhotoFolioDate &, const PhotoFolioDate &) = default;
};

} // namespace mirvak
