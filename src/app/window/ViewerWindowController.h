#pragma once
// The controller of one viewer window. It owns the window, the window's ImageDocument, the
// ImageNavigator over the window's image source (a folder, or a camera), the ImageViewportController
// that steers the image view, and the ViewerWindowPresentation that the window content observes.
//
// The open path: ImageOpening turns a URL or an ImageReference into the window's one open task
// (and its decode); the task runs performOpen(), the document's open with a resolver, this
// controller's hook and the opening's loader, and its result goes to the navigator's selection,
// the viewport's zoom, the title, the owner's signals and the preloading of the neighbours.
//
// The opening (ImageOpening), the decode-mode policy (DecodeModePolicy) and the session record
// with duplication (WindowRestoration) are parts of their own that work on this controller.
//
// The owner (the window manager) hears from the controller only through its four signals. After
// tearDown() none of them is emitted again and no work is started.
//
// Everything here runs on the main thread. The tasks are coroutines on the main thread; each holds
// the controller through a QPointer and stops when it is gone.

#include "app/savecopy/SaveCopyHost.h"
#include "app/session/SessionWindowState.h"
#include "app/window/OpenTaskSlot.h"
#include "images/ImageDocument.h"
#include "images/ImageNavigationCommand.h"
#include "images/ImageNavigator.h"
#include "images/ImageSource.h"
#include "images/PreferenceEnums.h"
#include "platform/CancellationToken.h"
#include "viewer/ViewerContentServices.h"

#include <QObject>
#include <QPointer>

class QThreadPool;
#include <QRect>
#include <QString>
#include <QUrl>
#include <QUuid>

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
class PhotoLocationNotifier;
class SaveCopyDialogs;
class ShownPhotoFacts;
struct PhotoFacts;
class ThumbnailCache;
class ViewerWindow;
class ViewerWindowPresentation;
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
    ImageNavigator *navigator() const { return m_navigator; }
    ViewerWindowPresentation *presentation() const { return m_presentation; }
    AppPreferences *preferences() const { return m_preferences; }
    // The thumbnail cache handed in (null without one); the window content takes it from here.
    ThumbnailCache *thumbnailCache() const { return m_dependencies.thumbnailCache; }

    bool isStickyZoom() const { return m_isStickyZoom; }
    // Stores a different value and tells the owner (zoomModeChanged); an equal one changes nothing.
    void setStickyZoom(bool sticky);
    bool isSavingCopy() const override { return m_isSavingCopy; }
    void setSavingCopy(bool saving) override;
    // The frame before full screen, kept by the window manager while the window is in full screen.
    const std::optional<QRect> &frameBeforeFullScreen() const;
    void setFrameBeforeFullScreen(std::optional<QRect> frame);
    // Set by the window manager while it restores the session: no neighbour preloading meanwhile.
    bool isImagePreloadingSuspended() const { return m_isImagePreloadingSuspended; }
    void setImagePreloadingSuspended(bool suspended) { m_isImagePreloadingSuspended = suspended; }

    std::optional<double> zoomPercentage() const { return m_zoomPercentage; }
    bool isTitleBarHidden() const { return m_isTitleBarHidden; }
    bool isHoveringWindowButtons() const { return m_isHoveringWindowButtons; }
    std::optional<ImageDecodeMode> displayedImageDecodeMode() const;
    std::optional<ImageDecodeMode> pendingImageDecodeMode() const;
    const std::optional<SessionWindowState> &pendingRestoredWindowState() const;
    bool isTornDown() const { return m_isTornDown; }

    // SaveCopyHost: an image can be copied while the controller can navigate (an image is shown and
    // its source is available), nothing loads, the document has a reference, there is a window and
    // no sheet is attached to it.
    std::optional<Copyable> copyableImage() const override;
    bool isClosed() const override { return m_isTornDown; }
    QObject *lifetime() override { return this; }
    // True while the navigator reads from a camera source.
    bool showsCameraSource() const { return m_showsCameraSource; }

    // --- Opening ----------------------------------------------------------------------------------

    // Opens a file, or the newest image of a folder (an alert sheet when it has none).
    void open(const QUrl &url);
    // Opens an image of the current navigator's source, superseding any open in progress.
    void open(const ImageReference &reference);
    // Cancels the open and decode tasks and starts a new open task with the resolver.
    void startOpenTask(Resolver resolver);
    // One open; true when it ended as opened or failed. `cancellation` is that of the task running
    // it: once cancelled, the open changes nothing more.
    QCoro::Task<bool> performOpen(Resolver resolver, bool addsToRecentDocuments,
                                  bool showsLoadingIndicatorImmediately, CancellationToken cancellation = {});
    // The document has a reference and the source can deliver images now.
    bool canNavigate() const;
    void preloadAdjacentImagesIfNeeded();
    // Replace the navigator (closing the old one and its source) by one over the given source.
    void installFileNavigator(std::shared_ptr<ImageSource> source);
    void installCameraNavigator(std::shared_ptr<ImageSource> source);
    void setTitleBarHidden(bool hidden);

    // True while an open task (an open, a re-decode, a restore or a duplication) is current.
    bool hasOpenTask() const;
    // Resumes once the open task current now has ended (at once when there is none).
    QCoro::Task<> waitForOpenTask() const;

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

    void applyPendingDecodeMode();
    // The window is closing: cancels every task, clears the document and closes the navigator.
    void tearDown();

    ImageOpening *opening() const { return m_opening; }
    DecodeModePolicy *decodeModePolicy() const { return m_decodeModePolicy; }
    WindowRestoration *restoration() const { return m_restoration; }

    // --- Title ------------------------------------------------------------------------------------

    void updateTitle(bool animated);
    void applyTitle(const QString &title, bool animated);
    void updateWindowButtonAlpha();

    // --- Session state and duplication ------------------------------------------------------------

    // The record the session file keeps for this window; nothing without a window or for a camera
    // image.
    std::optional<SessionWindowState> sessionWindowState() const;
    // Applies a remembered record: sticky zoom, browse mode, and opening its image.
    void restore(const SessionWindowState &state);
    // An image is shown, nothing loads and the source is available.
    bool canDuplicate() const;
    // Called on a new controller before its window is shown: open what `source` shows, with its
    // zoom, sticky zoom and frame.
    void duplicate(ViewerWindowController &source);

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
    friend class DecodeModePolicy;
    friend class ImageOpening;
    friend class WindowRestoration;

    void build();
    void connectParts();
    void subscribe();
    std::shared_ptr<ImageSource> makeFolderSource();
    void installNavigator(std::shared_ptr<ImageSource> source, bool camera);

    ImageDecodeMode preferredDecodeMode() const;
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
    ImageNavigator *m_navigator = nullptr;
    ImageOpening *m_opening = nullptr;
    DecodeModePolicy *m_decodeModePolicy = nullptr;
    WindowRestoration *m_restoration = nullptr;
    ShownPhotoFacts *m_shownPhotoFacts = nullptr;
    bool m_showsCameraSource = false;
    bool m_isSavingCopy = false;
    bool m_isStickyZoom = false;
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
