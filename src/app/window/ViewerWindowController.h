#pragma once
// The controller of one viewer window. It owns the window, the window's ImageDocument, the slot of
// the ImageNavigator over the window's image source (a folder, or a camera), the
// ImageViewportController that steers the image view, and the ViewerWindowPresentation that the
// window content observes.
//
// The open path runs downward from here: open() hands a URL or an ImageReference to the window's
// ImageOpening, which owns the whole open (the request, the decode through the navigator's source,
// the selection, the zoom and the drawn frame) and reports its course by signals; the controller
// follows them with the title, the owner's signals and the preloading of the neighbours.
//
// The parts are built here and handed what they work on: the navigator slot (NavigatorSlot), the
// opening, the decode-mode policy (DecodeModePolicy, which re-decodes through the opening) and the
// session record with duplication (WindowRestoration, which opens through the opening). None of
// them calls back into the controller.
//
// The owner (the window manager) hears from the controller only through its four signals. After
// tearDown() none of them is emitted again and no work is started.
//
// Everything here runs on the main thread. The tasks are coroutines on the main thread; each holds
// the object that runs it through a QPointer and stops when it is gone.

#include "app/savecopy/SaveCopyHost.h"
#include "images/ImageDocument.h"
#include "images/ImageNavigationCommand.h"
#include "images/ImageNavigator.h"
#include "images/ImageSource.h"
#include "images/PreferenceEnums.h"
#include "viewer/ViewerContentServices.h"

#include <QObject>
#include <QPointer>

class QThreadPool;
#include <QString>
#include <QUrl>

#include <QCoro/QCoroTask>

#include <functional>
#include <memory>
#include <optional>

namespace mirvak {

class AppPreferences;
class DecodeModePolicy;
class DesktopAccessibility;
class EquipmentBlueprints;
class ImageOpening;
class ImageViewerView;
class ImageViewportController;
class NavigatorSlot;
class PhotoLocationNotifier;
class SaveCopyDialogs;
class ShownPhotoFacts;
struct PhotoFacts;
class ThumbnailCache;
class ViewerWindow;
class ViewerWindowPresentation;
struct EarlyPhotoFacts;
class WindowRestoration;
class ZoomLevelDialog;

class ViewerWindowController : public QObject, public SaveCopyHost
{
    Q_OBJECT
public:
    using Resolver = ImageDocument::Resolver;

    // What a controller uses; everything but `preferences` may be left empty for the default.
    struct Dependencies {
        // Required; must outlive the controller.
        AppPreferences *preferences = nullptr;
        // A new folder source. Default: a FileImageSource with its own ImagePreloadCache.
        std::function<std::shared_ptr<ImageSource>()> makeFolderSource;
        // The newest readable image of a folder (RAW files only when the flag says so), searched
        // off the main thread. Default: findNewestImage() on the I/O pool.
        std::function<QCoro::Task<std::optional<QString>>(QString folder, bool showRAW)> findNewestImage;
        // A new source over the same camera session as the given camera source, for a duplicated
        // window. Without it a window showing camera images cannot be duplicated.
        std::function<std::shared_ptr<ImageSource>(ImageSource &cameraSource)> makeCameraSourceLike;
        // Times the loading indicator's delay and the title bubble. Default: a SystemClock.
        std::shared_ptr<Clock> clock;
        // The navigator's random draw. Default: the system's generator.
        ImageNavigator::RandomIndex random;
        // The save panel, progress sheet and failure alert of Save a Copy. Default: the Qt dialogs.
        std::shared_ptr<SaveCopyDialogs> saveCopyDialogs;
        // Reduce motion and increased contrast for the content's animations; must outlive the
        // controller. Null: motion on.
        DesktopAccessibility *accessibility = nullptr;
        // The program's equipment catalogue: its refresh shows the content's banner. Must outlive
        // the controller; null: no banner.
        EquipmentBlueprints *equipmentCatalogue = nullptr;
        // The inspector column for the window's document, owned by the content. Null: no column.
        std::function<QWidget *(ImageDocument *document)> makeInspectorColumn;
        // What the window content takes beyond the viewer (clock, accessibility, thumbnails).
        ViewerContentServices contentServices;
        // The one read of the shown photo's facts (recipe, equipment, date, kind, position) and
        // where it runs. Default: PhotoFacts::read on the I/O pool.
        std::function<PhotoFacts(const QUrl &url)> readPhotoFacts;
        QThreadPool *factsPool = nullptr;
        // The facts of the photo the window opens first, read before it asked (at launch); used
        // when the window does show that file first. Default: none.
        std::shared_ptr<const EarlyPhotoFacts> launchFacts;
        // Tells of positions written into photos: the shown photo's facts are read again. Must
        // outlive the controller; null: never read again.
        PhotoLocationNotifier *locationNotifier = nullptr;
        // Shows the location sheet for a photo, window-modal on the window; the sheet keeps the
        // photo it was opened for. Default: none (nothing happens).
        std::function<void(const QUrl &fileUrl, QWidget *window)> showLocationSheet;
        // The program's one thumbnail cache for the filmstrip and the folder browser; must outlive
        // the controller. Without it they show no thumbnails.
        ThumbnailCache *thumbnailCache = nullptr;
    };

    explicit ViewerWindowController(Dependencies dependencies, QObject *parent = nullptr);
    ~ViewerWindowController() override;

    // --- Parts and state --------------------------------------------------------------------------

    ViewerWindow *window() const;
    ImageViewerView *contentView() const { return m_contentView; }
    ImageDocument *imageDocument() const { return m_imageDocument; }
    ImageViewportController *viewportController() const { return m_viewportController; }
    ImageNavigator *navigator() const;
    ViewerWindowPresentation *presentation() const { return m_presentation; }
    AppPreferences *preferences() const { return m_preferences; }
    // The thumbnail cache handed in (null without one); the window content takes it from here.
    ThumbnailCache *thumbnailCache() const { return m_dependencies.thumbnailCache; }

    // Sticky zoom, kept by the opening that applies it.
    bool isStickyZoom() const;
    // Stores a different value and tells the owner (zoomModeChanged); an equal one changes nothing.
    void setStickyZoom(bool sticky);
    bool isSavingCopy() const override { return m_isSavingCopy; }
    void setSavingCopy(bool saving) override;
    // Set by the window manager while it restores the session: no neighbour preloading meanwhile.
    bool isImagePreloadingSuspended() const { return m_isImagePreloadingSuspended; }
    void setImagePreloadingSuspended(bool suspended) { m_isImagePreloadingSuspended = suspended; }

    std::optional<double> zoomPercentage() const { return m_zoomPercentage; }
    bool isTitleBarHidden() const { return m_isTitleBarHidden; }
    bool isHoveringWindowButtons() const { return m_isHoveringWindowButtons; }
    bool isTornDown() const { return m_isTornDown; }

    // SaveCopyHost: an image can be copied while the controller can navigate (an image is shown and
    // its source is available), nothing loads, the document has a reference, there is a window and
    // no sheet is attached to it.
    std::optional<Copyable> copyableImage() const override;
    bool isClosed() const override { return m_isTornDown; }
    QObject *lifetime() override { return this; }
    // True while the navigator reads from a camera source.
    bool showsCameraSource() const;

    // --- Opening ----------------------------------------------------------------------------------

    // Opens a file, or the newest image of a folder (an alert sheet when it has none).
    void open(const QUrl &url);
    // Opens an image of the current navigator's source, superseding any open in progress.
    void open(const ImageReference &reference);
    // The document has a reference and the source can deliver images now.
    bool canNavigate() const;
    void preloadAdjacentImagesIfNeeded();
    // Replace the navigator (closing the old one and its source) by one over the given source.
    void installFileNavigator(std::shared_ptr<ImageSource> source);
    void installCameraNavigator(std::shared_ptr<ImageSource> source);
    void setTitleBarHidden(bool hidden);

    // --- Navigation, zoom and decode mode ---------------------------------------------------------

    void showPrevious() { navigate(ImageNavigationCommand::previous); }
    void showNext() { navigate(ImageNavigationCommand::next); }
    void jumpBack() { navigate(ImageNavigationCommand::jumpBack); }
    void jumpForward() { navigate(ImageNavigationCommand::jumpForward); }
    void showFirst() { navigate(ImageNavigationCommand::first); }
    void showLast() { navigate(ImageNavigationCommand::last); }
    void showRandom() { navigate(ImageNavigationCommand::random); }
    void navigate(ImageNavigationCommand command);
    // The keyboard's form: runs in the caller's task, stores and cancels no open task.
    QCoro::Task<bool> performNavigation(ImageNavigationCommand command);
    // A swipe: forward is the next image.
    void navigateAdjacent(bool forward);

    // Zoom commands, all through the viewport controller; zoom in and out by the zoom-step setting.
    void zoomIn();
    void zoomOut();
    void showZoomLevelSheet();
    // Save a Copy of the shown image's file (SaveCopyFlow); does nothing when it cannot start.
    void saveCopy();
    // The Set Zoom Level sheet while it is open.
    ZoomLevelDialog *zoomLevelSheet() const;

    // The window is closing: cancels every task, clears the document and closes the navigator.
    void tearDown();

    // The open task (hasOpenTask(), waitForOpenTask()) is the opening's; the decode modes shown and
    // pending are the policy's; the session record, the frame before full screen and duplication
    // are the restoration's.
    ImageOpening *opening() const { return m_opening; }
    DecodeModePolicy *decodeModePolicy() const { return m_decodeModePolicy; }
    WindowRestoration *restoration() const { return m_restoration; }

    // --- Title ------------------------------------------------------------------------------------

    void updateTitle(bool animated);
    void applyTitle(const QString &title, bool animated);
    void updateWindowButtonAlpha();

signals:
    // After an open that ended as opened or failed; true when the file belongs in Open Recent.
    void didOpenImage(bool addsToRecentDocuments);
    // That open has since been laid out and drawn (what the window shows is on screen).
    void openPresented();
    // The document's loading state, the listing or the Save a Copy state changed.
    void documentStateChanged();
    // An open of a given file, folder or camera image starts (not a navigation step or a restore).
    void willOpenImage();
    // The zoom mode or the sticky-zoom switch changed.
    void zoomModeChanged();

private:
    void build();
    void buildParts();
    void connectParts();
    void connectOpening();
    void subscribe();

    void imageLoadWillBegin();
    void zoomPercentageDidChange(std::optional<double> percent);
    void listingDidChange();
    void showRAWDidChange(bool showRAW);
    Resolver navigationResolver(ImageNavigationCommand command, ImageReference from) const;

    void notifyDocumentStateChanged();
    void notifyZoomModeChanged();

    Dependencies m_dependencies;
    AppPreferences *m_preferences;

    ImageDocument *m_imageDocument = nullptr;
    ImageViewportController *m_viewportController = nullptr;
    NavigatorSlot *m_navigators = nullptr;
    ImageOpening *m_opening = nullptr;
    DecodeModePolicy *m_decodeModePolicy = nullptr;
    WindowRestoration *m_restoration = nullptr;
    ShownPhotoFacts *m_shownPhotoFacts = nullptr;
    bool m_isSavingCopy = false;
    std::optional<double> m_zoomPercentage;
    QList<QMetaObject::Connection> m_subscriptions;
    ViewerWindowPresentation *m_presentation = nullptr;
    bool m_isTitleBarHidden = false;
    bool m_isHoveringWindowButtons = false;
    bool m_isImagePreloadingSuspended = false;
    bool m_isTornDown = false;

    ImageViewerView *m_contentView = nullptr;
    std::unique_ptr<ViewerWindow> m_window;
    QPointer<ZoomLevelDialog> m_zoomLevelSheet;
};

} // namespace mirvak
