#pragma once
// Builds viewer windows: a ViewerWindowController with its window, its content and the content's
// inspector column, handed the program's shared services (preferences, accessibility, equipment
// and recipe catalogues, location sheets, thumbnails, camera sources) and wired to the commands
// the content raises (Open, reveal in the file manager, previous and next). What the window
// manager keeps track of once a window exists (its registration, activation, closing and the
// controller's signals) is the manager's, not the factory's.
//
// Main thread only.

#include "images/ImageNavigationCommand.h"

#include <QPointer>
#include <QUrl>

#include <functional>
#include <memory>

namespace mirvak {

class AppPreferences;
class DesktopAccessibility;
class EquipmentBlueprints;
class ImagePreloadCache;
struct EarlyPhotoFacts;
class PhotoLocationSheets;
class PublicRecipeCatalog;
class ThumbnailCache;
class ViewerWindowController;

class ViewerWindowFactory
{
public:
    struct Services {
        // Required; must outlive every window made.
        AppPreferences *preferences = nullptr;
        // A new controller with its window instead of the one built here (null: no window).
        std::function<std::unique_ptr<ViewerWindowController>()> makeController;
        // Each may be null; they must outlive every window made.
        DesktopAccessibility *accessibility = nullptr;
        EquipmentBlueprints *equipmentCatalogue = nullptr;
        PublicRecipeCatalog *recipeCatalog = nullptr;
        PhotoLocationSheets *locationSheets = nullptr;
        ThumbnailCache *thumbnailCache = nullptr;
    };

    // What the content's commands do; run while `context` lives.
    struct Commands {
        QPointer<QObject> context;
        std::function<void()> showOpenPanel;
        std::function<void(const QUrl &url)> reveal;
        std::function<void(ImageNavigationCommand command)> navigate;
    };

    ViewerWindowFactory(Services services, Commands commands);

    // A new controller with its window, or null when none can be built. The window's first folder
    // source uses `launchCache` when one is given (a new cache otherwise, as for every later
    // source), and its first photo's facts come from `launchFacts` when that read is for it.
    std::unique_ptr<ViewerWindowController>
    make(std::shared_ptr<ImagePreloadCache> launchCache = nullptr,
         std::shared_ptr<const EarlyPhotoFacts> launchFacts = nullptr) const;

private:
    std::unique_ptr<ViewerWindowController> build(std::shared_ptr<ImagePreloadCache> launchCache,
                                                  std::shared_ptr<const EarlyPhotoFacts> launchFacts) const;
    void connectCommands(ViewerWindowController &controller) const;

    Services m_services;
    Commands m_commands;
};

} // namespace mirvak
