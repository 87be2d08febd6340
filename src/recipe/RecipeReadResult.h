#pragma once
// What the inspector shows for a photo's recipe: the settings, or a ready-to-show message.
// fromFile() opens the file (regular files only, opened non-blocking, no memory mapping), reads
// its head up to the start of scan (JpegHeadReader: the recipe never lies past it), runs the reader
// and turns every outcome into a result; it never fails and may run on any thread. fromOpenFile()
// does the same with a file a caller opened, which it reads along with other facts.

#include "platform/OpenedFile.h"
#include "recipe/ColorRecipeSettings.h"

#include <QString>
#include <QUrl>

#include <optional>

namespace mirvak {

struct RecipeReadResult {
    QUrl url;
    std::optional<ColorRecipeSettings> settings; // present exactly when the recipe was read
    QString message;                             // empty when the recipe was read

    static RecipeReadResult fromFile(const QUrl &url);
    static RecipeReadResult fromOpenFile(const QUrl &url, OpenedFile &file);
    // The read failure of a file that could not be opened, with the system's text for `error`.
    static RecipeReadResult fromOpenFailure(const QUrl &url, int error);

    // The ready-to-show text for a reader failure (the reader's own failures only).
    static QString messageFor(OMRecipeJPEG::Failure failure);
};

} // namespace mirvak
