/*
 * Builds a window controller, either through the caller's replacement function or by filling a
 * Dependencies struct from the shared services, and then wires the content's requests to the
 * program's commands. The controller gets its collaborators as closures that run later, so what
 * they capture decides what must still exist when a window opens a folder, shows a sheet or is
 * duplicated. Wiring comes last and is the same for both kinds of controller.
 */
#include "app/window/ViewerWindowFactory.h"

#include "app/window/ViewerWindowController.h"
#include "camera/CameraImageSource.h"
#include "images/FileImageSource.h"
#include "images/ImagePreloadCache.h"
#include "inspector/RecipeInspector.h"
#include "metadataviews/PhotoLocationSheets.h"
#include "viewer/ImageViewerView.h"

#include <utility>

namespace mirvak {

ViewerWindowFactory::ViewerWindowFactory(Services services, Commands commands)
    : m_services(std::move(services)), m_commands(std::move(commands))
{
}

std::unique_ptr<ViewerWindowController>
ViewerWindowFactory::make(std::shared_ptr<ImagePreloadCache> launchCache,
                          std::shared_ptr<const EarlyPhotoFacts> launchFacts) const
{
    // When makeController is set, the launch cache and the launch facts go unused, since that
    // function takes no arguments.
    std::unique_ptr<ViewerWindowController> controller =
        m_services.makeController ? m_services.makeController()
                                  : build(std::move(launchCache), std::move(launchFacts));
    // A null controller means no window could be made; it is passed on unwired.
    if (controller)
        connectCommands(*controller);
    return controller;
}

std::unique_ptr<ViewerWindowController>
ViewerWindowFactory::build(std::shared_ptr<ImagePreloadCache> launchCache,
                           std::shared_ptr<const EarlyPhotoFacts> launchFacts) const
{
    AppPreferences *preferences = m_services.preferences;
    ViewerWindowController::Dependencies parts;
    parts.preferences = preferences;
    parts.accessibility = m_services.accessibility;
    parts.equipmentCatalogue = m_services.equipmentCatalogue;
    // The catalogues and sheets are captured as plain pointers, so they must outlive the window
    // whose column is built from them.
    parts.makeInspectorColumn = [recipes = m_services.recipeCatalog,
                                 equipment = m_services.equipmentCatalogue,
                                 sheets = m_services.locationSheets](ImageDocument *document) {
        RecipeInspector::Services services;
        services.recipeCatalog = recipes;
        services.equipmentCatalogue = equipment;
        services.locationSheets = sheets;
        return new RecipeInspector(document, std::move(services));
    };
    if (PhotoLocationSheets *sheets = m_services.locationSheets) {
        parts.locationNotifier = &sheets->notifier();
        // The guarded pointer turns a request made after the sheets are gone into a no-op.
        parts.showLocationSheet = [sheets = QPointer<PhotoLocationSheets>(sheets)](const QUrl &url,
                                                                                   QWidget *window) {
            if (sheets)
                sheets->open(url.toLocalFile(), window);
        };
    }
    parts.thumbnailCache = m_services.thumbnailCache;
    parts.launchFacts = std::move(launchFacts);
    if (launchCache) {
        // The first call takes the launch cache out of the closure, leaving null, so the second
        // and later calls each create a cache of their own. The lambda is mutable because it
        // changes its capture.
        parts.makeFolderSource = [preferences, cache = std::move(launchCache)]() mutable {
            std::shared_ptr<ImagePreloadCache> first = std::exchange(cache, nullptr);
            return std::make_shared<FileImageSource>(preferences,
                                                     first ? std::move(first) : ImagePreloadCache::create());
        };
    }
    parts.makeCameraSourceLike = [preferences](ImageSource &cameraSource) {
        return CameraImageSource::makeLike(cameraSource, preferences);
    };
    return std::make_unique<ViewerWindowController>(std::move(parts));
}

void ViewerWindowFactory::connectCommands(ViewerWindowController &controller) const
{
    ImageViewerView *content = controller.contentView();
    QObject *context = m_commands.context;
    // Without a context no command is connected. The context is also the receiver, so Qt drops
    // these connections when it is destroyed.
    if (!content || !context)
        return;
    // The header bar's and the welcome screen's commands leave the window only through here.
    if (const auto show = m_commands.showOpenPanel)
        QObject::connect(content, &ImageViewerView::openPanelRequested, context, [show] { show(); });
    // An empty function gets no connection, because calling an empty std::function would throw.
    if (const auto reveal = m_commands.reveal)
        QObject::connect(content, &ImageViewerView::revealRequested, context,
                         [reveal](const QUrl &url) { reveal(url); });
    if (const auto navigate = m_commands.navigate)
        QObject::connect(content, &ImageViewerView::navigationRequested, context,
                         [navigate](ImageNavigationCommand command) { navigate(command); });
}

} // namespace mirvak
