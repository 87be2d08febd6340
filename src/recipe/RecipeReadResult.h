#pragma once
// What the inspector shows for a photo's recipe: the settings, or a ready-to-show message.
// fromFile() reads the file through BoundedFileReader (regular files only, opened non-blocking, no
// memory mapping), runs the reader and turns every outcome into a result; it never fails and may run on
// any thread.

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

    // The ready-to-show text for a reader failure (the reader's own failures only).
    static QString messageFor(OMRecipeJPEG::Failure failure);
};

} // namespace mirvak
