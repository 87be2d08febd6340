#pragma once
// How an image view chooses its magnification. Stored by name in Session.json.

#include <QString>
#include <QStringView>

#include <optional>

namespace mirvak {

enum class ViewportZoomMode {
    manual, // whatever the user or a command set
    fit,    // the whole image visible: min(view width / image width, view height / image height)
    fill,   // the view covered: max(view width / image width, view height / image height)
};

// "manual", "fit" or "fill".
QString viewportZoomModeName(ViewportZoomMode mode);

// The mode with exactly that name (case-sensitive); nothing for any other text.
std::optional<ViewportZoomMode> viewportZoomModeFromName(QStringView name);

} // namespace mirvak
