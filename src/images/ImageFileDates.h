#pragma once
// A file's creation and modification dates, each optional, as carried to a saved copy.

#include "images/ImageSourceError.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace mirvak {

struct ImageFileDates {
    std::optional<QDateTime> creation;
    std::optional<QDateTime> modification;

    // The dates of an existing file (symbolic links followed): the modification date always, the
    // creation (birth) date where the file system records one.
    static Result<ImageFileDates, ImageSourceError> of(const QString &path);

    // Sets the modification date of the file at `path` when present. Linux cannot set a creation
    // date, so `creation` is skipped without failing. Nothing present: nothing is touched. The file
    // system's error is passed on unchanged.
    ImageSourceResult apply(const QString &path) const;
};

} // namespace mirvak
