/*
 * Builds one viewer window and joins its parts by signals. User commands pass through here to the
 * opening part, navigation as a resolver that finds the target image once the open runs it.
 * Signals of the opening part, the document, the listing and the viewport come back here, where
 * they update the title, start preloading and are passed on to the owner. tearDown() sets a flag
 * that is tested before each signal to the owner, so late results stay silent.
 */
#include "app/window/ViewerWindowController.h"

#include "app/savecopy/QtSaveCopyDialogs.h"
#include "app/savecopy/SaveCopyFlow.h"
#include "app/window/DecodeModePolicy.h"
#include "app/window/ImageOpening.h"
#include "app/window/NavigatorSlot.h"
#include "app/window/ShownPhotoFacts.h"
#include "app/window/ViewerWindow.h"
#include "app/window/WindowRestoration.h"
#include "images/AppPreferences.h"
#include "images/FileImageSource.h"
#include "images/ImageFileTypes.h"
#include "images/ImagePreloadCache.h"
#include "inspector/RecipeInspector.h"
#include "metadata/EquipmentBlueprints.h"
#include "metadata/PhotoLocationNotifier.h"
#include "platform/Localization.h"
#include "ui/AppPalette.h"
#include "ui/WindowButtons.h"
#include "viewer/ImageViewerView.h"
#include "viewer/ImageViewportController.h"
#include "viewer/ViewerToolbar.h"
#include "viewer/ViewerWindowPresentation.h"
#include "viewer/ViewerWindowTitle.h"
#include "viewer/ZoomLevelDialog.h"
#include "viewer/ZoomableImageView.h"

#include <QLineEdit>

namespace mirvak {
namespace {

// A free coroutine with parameters by value: its frame keeps the step and the reference alive
// while it is suspended, even if the lambda that called it is gone. A navigator deleted before the
// start gives no target.
QCoro::Task<std::optional<ImageReference>> resolveNavigation(QPointer<ImageNavigator> navigator,
                                                             ImageNavigationStep step, ImageReference from)
{
    if (!navigator)
        co_return std::nullopt;
    co_return co_await navigator->target(step, from);
}

} // namespace

// --- Construction -------------------------------------------------------------------------------

ViewerWindowController::ViewerWindowController(Dependencies dependencies, QObject *parent)
    : QObject(parent), m_dependencies(std::move(dependencies)), m_preferences(m_dependencies.preferences)
{
    // The preferences are required: build() dereferences them for the navigators, and later
    // methods read them without a test.
    Q_ASSERT(m_preferences);
    if (!m_dependencies.makeFolderSource) {
        m_dependencies.makeFolderSource = [preferences = m_preferences]() -> std::shared_ptr<ImageSource> {
            return std::make_shared<FileImageSource>(preferences, ImagePreloadCache::create());
        };
    }
    // One function for every folder source of the window, whoever asks for the next one (the
    // first may hand out a cache of its own just once).
    m_dependencies.makeFolderSource = [make = std::make_shared<std::function<std::shared_ptr<ImageSource>()>>(
                                           std::move(m_dependencies.makeFolderSource))] { return (*make)(); };
    // The order matters. buildParts() passes on the document, navigators and window that build()
    // made, and connectParts() connects to the opening part that buildParts() made. The first
    // navigator is installed in build(), before anything here listens to the slot, so that
    // installation does not reach listingDidChange().
    build();
    buildParts();
    connectParts();
    subscribe();
    // The hide-title-bar setting is applied once now; its subscription only follows changes.
    setTitleBarHidden(m_preferences->hideTitleBar());
}

ViewerWindowController::~ViewerWindowController()
{
    // Closes the parts while the window and the document still exist. Does nothing when the owner
    // has called it before.
    tearDown();
    // The window content refers to the document and the presentation: it goes first.
    m_window.reset();
}

void ViewerWindowController::build()
{
    m_imageDocument = new ImageDocument(m_dependencies.clock, this);
    m_viewportController = new ImageViewportController(this);
    m_navigators = new NavigatorSlot(*m_preferences, m_dependencies.random, this);
    // The second argument tells a camera source (true) from a folder source (false); a window
    // starts with a folder source.
    m_navigators->install(m_dependencies.makeFolderSource(), false);
    m_presentation = new ViewerWindowPresentation(m_dependencies.clock, this);

    const QPointer<ViewerWindowController> self(this);
    // Works on a copy: a service the caller set there wins, and the window's own dependency fills
    // in only what is null.
    ViewerContentServices services = m_dependencies.contentServices;
    if (!services.clock)
        services.clock = m_dependencies.clock;
    if (!services.accessibility)
        services.accessibility = m_dependencies.accessibility;
    if (!services.thumbnails)
        services.thumbnails = m_dependencies.thumbnailCache;
    // The column is made when it first shows (a window without a photo never makes it).
    if (m_dependencies.makeInspectorColumn && !services.inspectorColumn && !services.makeInspectorColumn)
        services.makeInspectorColumn = [make = m_dependencies.makeInspectorColumn,
                                        document = m_imageDocument] { return make(document); };
    // Made without a parent; setCentralWidget() below gives it to the window, so it is deleted
    // together with m_window.
    m_contentView = new ImageViewerView(
        m_imageDocument, m_presentation, m_preferences, m_viewportController,
        [self](const QUrl &url) {
            // False reports that no open was started. m_opening is made only in buildParts(), so
            // the content must not call this while it is being constructed.
            if (!self || self->m_isTornDown)
                return false;
            self->m_opening->open(url);
            return true;
        },
        std::move(services));

    m_window = std::make_unique<ViewerWindow>();
    m_window->setCentralWidget(m_contentView);
    m_window->setWindowTitle(ViewerWindowTitle::productName());
    QPalette palette = m_window->palette();
    palette.setColor(QPalette::Window, AppPalette::slate());
    m_window->setPalette(palette);
    m_window->setAutoFillBackground(true);
    // No menu bar yet: the window is its content (installMenuBar() grows it by the bar).
    m_window->resize(ViewerWindow::contentSize);
    m_window->setMinimumSize(ViewerWindow::minimumContentSize);
    // Set directly and not through applyTitle(), whose queued call would leave the presentation
    // without a title until the event loop runs.
    m_presentation->setTitle(m_window->windowTitle(), false);

    // One read of the shown photo for the caption, the header bar, the inspector and its equipment
    // tab.
    m_shownPhotoFacts =
        new ShownPhotoFacts(m_imageDocument, m_dependencies.factsPool, m_dependencies.readPhotoFacts,
                            std::exchange(m_dependencies.launchFacts, nullptr), this);
    connect(m_shownPhotoFacts, &ShownPhotoFacts::factsRead, this, [this](const PhotoFacts &facts) {
        if (m_isTornDown)
            return;
        // Stays empty for a photo without a date; the content is still told of the file, so it can
        // let go of the date of the photo before.
        std::optional<CaptionDate> date;
        if (facts.date)
            date = CaptionDate{facts.date->text, facts.date->label};
        m_contentView->showFileFacts(facts.url, date, facts.isLocalJPEG);
        // The cast gives null for no column and for a column of another type. A column made later
        // gets the facts from the inspectorColumnMade handler below.
        if (auto *inspector = qobject_cast<RecipeInspector *>(m_contentView->madeInspectorColumn()))
            inspector->showFacts(facts);
    });
    // A column made after the facts were read starts with them.
    connect(m_contentView, &ImageViewerView::inspectorColumnMade, this, [this](QWidget *column) {
        auto *inspector = qobject_cast<RecipeInspector *>(column);
        if (!m_isTornDown && inspector && m_shownPhotoFacts->facts())
            inspector->showFacts(*m_shownPhotoFacts->facts());
    });
    // reread() compares the path with the shown file, so a position written into another photo
    // causes no read here.
    if (PhotoLocationNotifier *notifier = m_dependencies.locationNotifier)
        connect(notifier, &PhotoLocationNotifier::locationChanged, m_shownPhotoFacts,
                &ShownPhotoFacts::reread);
}

// Hands the objects of build() to the three parts. The opening part comes first because the other
// two take a pointer to it. The parts get the window as m_window.get() while the controller keeps
// the ownership, which is why the destructor closes them before it resets the window.
void ViewerWindowController::buildParts()
{
    ImageOpening::Parts opening;
    opening.preferences = m_preferences;
    opening.document = m_imageDocument;
    opening.navigators = m_navigators;
    opening.viewport = m_viewportController;
    opening.presentation = m_presentation;
    opening.window = m_window.get();
    opening.content = m_contentView;
    opening.makeFolderSource = m_dependencies.makeFolderSource;
    opening.findNewestImage = m_dependencies.findNewestImage;
    m_opening = new ImageOpening(std::move(opening), this);

    m_decodeModePolicy = new DecodeModePolicy(
        {m_preferences, m_imageDocument, m_navigators, m_opening, m_viewportController}, this);

    WindowRestoration::Parts restoration;
    restoration.window = m_window.get();
    restoration.document = m_imageDocument;
    restoration.viewport = m_viewportController;
    restoration.presentation = m_presentation;
    restoration.navigators = m_navigators;
    restoration.opening = m_opening;
    restoration.makeCameraSourceLike = m_dependencies.makeCameraSourceLike;
    m_restoration = new WindowRestoration(std::move(restoration), this);
}

void ViewerWindowController::connectOpening()
{
    connect(m_navigators, &NavigatorSlot::listingChanged, this, &ViewerWindowController::listingDidChange);
    connect(m_opening, &ImageOpening::willOpenImage, this, [this] {
        if (!m_isTornDown)
            emit willOpenImage();
    });
    connect(m_opening, &ImageOpening::loadWillBegin, this, &ViewerWindowController::imageLoadWillBegin);
    // The old image's zoom must not get into the title of the new one; the next report of the
    // viewport sets it again.
    connect(m_opening, &ImageOpening::imageReplacing, this, [this] { m_zoomPercentage.reset(); });
    // The title is brought up to date before the signal, so an owner that reads the window's title
    // in its slot finds the new one.
    connect(m_opening, &ImageOpening::imageReplaced, this, [this](bool addsToRecentDocuments) {
        updateTitle(true);
        if (!m_isTornDown)
            emit didOpenImage(addsToRecentDocuments);
    });
    connect(m_opening, &ImageOpening::presented, this, [this] {
        if (m_isTornDown)
            return;
        emit openPresented();
        // Tested a second time because a slot of openPresented may have torn the controller down.
        if (!m_isTornDown)
            preloadAdjacentImagesIfNeeded();
    });
    connect(m_opening, &ImageOpening::standInReplaced, this, [this] {
        if (!m_isTornDown)
            preloadAdjacentImagesIfNeeded();
    });
    connect(m_opening, &ImageOpening::stickyZoomChanged, this,
            &ViewerWindowController::notifyZoomModeChanged);
    connect(m_decodeModePolicy, &DecodeModePolicy::imageRedecoded, this, [this] { updateTitle(true); });
    connect(m_decodeModePolicy, &DecodeModePolicy::preloadWanted, this,
            &ViewerWindowController::preloadAdjacentImagesIfNeeded);
}

void ViewerWindowController::connectParts()
{
    connectOpening();
    // The hover over the window's own buttons is reported by the header that draws them.
    connect(m_contentView, &ImageViewerView::windowButtonHoverChanged, this, [this](bool hovering) {
        m_isHoveringWindowButtons = hovering;
        updateWindowButtonAlpha();
    });
    connect(m_contentView, &ImageViewerView::locationSheetRequested, this, [this](const QUrl &url) {
        if (m_dependencies.showLocationSheet && m_window && !m_isTornDown)
            m_dependencies.showLocationSheet(url, m_window.get());
    });
    if (EquipmentBlueprints *catalogue = m_dependencies.equipmentCatalogue) {
        // The signal tells only of changes: without this call a refresh already under way would
        // not be shown.
        m_contentView->setEquipmentRefreshing(catalogue->isRefreshing());
        connect(catalogue, &EquipmentBlueprints::isRefreshingChanged, m_contentView,
                &ImageViewerView::setEquipmentRefreshing);
    }
    // Writes the same flag as the header's signal above, and the last report counts. The window
    // itself only ever reports false, which setTitleBarHidden() has to allow for.
    connect(m_window.get(), &ViewerWindow::windowButtonHoverChanged, this, [this](bool hovering) {
        m_isHoveringWindowButtons = hovering;
        updateWindowButtonAlpha();
    });
    connect(m_window.get(), &ViewerWindow::activeChanged, this, [this] {
        if (!m_isTornDown)
            updateWindowButtonAlpha();
    });
    connect(m_viewportController, &ImageViewportController::zoomChanged, this,
            &ViewerWindowController::zoomPercentageDidChange);
    connect(m_viewportController, &ImageViewportController::zoomModeChanged, this,
            &ViewerWindowController::notifyZoomModeChanged);
    connect(m_viewportController, &ImageViewportController::adjacentNavigationRequested, this,
            [this](int step) {
                // Only the sign counts: 1 and 3 both ask for the next image, -1 for the previous
                // one, and 0 for none.
                if (step != 0)
                    navigateAdjacent(step > 0);
            });
}

void ViewerWindowController::subscribe()
{
    // Qt signals fire only on change, and never with the current value on connection.
    m_subscriptions << connect(m_preferences, &AppPreferences::showRAWChanged, this,
                               &ViewerWindowController::showRAWDidChange);
    m_subscriptions << connect(m_preferences, &AppPreferences::stickyZoomChanged, this,
                               &ViewerWindowController::setStickyZoom);
    m_subscriptions << connect(m_imageDocument, &ImageDocument::isLoadingChanged, this,
                               [this] { notifyDocumentStateChanged(); });
    m_subscriptions << connect(m_imageDocument, &ImageDocument::isShowingLoadingIndicatorChanged, this,
                               [this](bool showing) {
                                   if (showing)
                                       updateTitle(true);
                               });
    m_subscriptions << connect(m_preferences, &AppPreferences::hideTitleBarChanged, this,
                               &ViewerWindowController::setTitleBarHidden);
    m_subscriptions << connect(m_preferences, &AppPreferences::preloadAdjacentImagesChanged, this,
                               [this](bool on) {
                                   // The navigator is looked up when the setting changes, so the
                                   // source installed last is the one told. Switching on also
                                   // preloads at once, since no open need follow that would do it
                                   // for the shown image.
                                   navigator()->source()->setPreloadingEnabled(on);
                                   if (on)
                                       preloadAdjacentImagesIfNeeded();
                               });
}

ViewerWindow *ViewerWindowController::window() const
{
    return m_window.get();
}

// Either install method can replace the navigator, so callers ask for it each time and do not keep
// the pointer.
ImageNavigator *ViewerWindowController::navigator() const
{
    return m_navigators->current();
}

bool ViewerWindowController::showsCameraSource() const
{
    return m_navigators->showsCamera();
}

bool ViewerWindowController::isStickyZoom() const
{
    return m_opening->isStickyZoom();
}

void ViewerWindowController::setStickyZoom(bool sticky)
{
    // The opening tells of a different value (stickyZoomChanged), and the owner hears of it.
    m_opening->setStickyZoom(sticky);
}

void ViewerWindowController::setSavingCopy(bool saving)
{
    // Without this test, setting the same value again would tell the owner of a change that did
    // not happen.
    if (saving == m_isSavingCopy)
        return;
    m_isSavingCopy = saving;
    notifyDocumentStateChanged();
}

// --- Owner callbacks -----------------------------------------------------------------------------

void ViewerWindowController::notifyDocumentStateChanged()
{
    if (!m_isTornDown)
        emit documentStateChanged();
}

void ViewerWindowController::notifyZoomModeChanged()
{
    if (!m_isTornDown)
        emit zoomModeChanged();
}

// --- Opening -------------------------------------------------------------------------------------

void ViewerWindowController::open(const QUrl &url)
{
    m_opening->open(url);
}

void ViewerWindowController::open(const ImageReference &reference)
{
    m_opening->open(reference);
}

void ViewerWindowController::imageLoadWillBegin()
{
    if (m_isTornDown)
        return;
    // Reset before updateTitle(), which copies the percentage into the facts the title is made
    // from.
    m_zoomPercentage.reset();
    updateTitle(true);
    notifyDocumentStateChanged();
}

void ViewerWindowController::zoomPercentageDidChange(std::optional<double> percent)
{
    // A late report of the image shown before (a failed open keeps it on screen until the content
    // refreshes) is not the zoom of the document's image.
    const ZoomableImageView *view = m_viewportController->viewport();
    // An empty percentage skips the comparison and clears the stored value. A number is refused
    // when there is no viewport, as there is then no image to match it with.
    if (percent && (!view || !view->decodedImage().isSameAs(m_imageDocument->decodedImage())))
        return;
    m_zoomPercentage = percent;
    updateTitle(true);
}

bool ViewerWindowController::canNavigate() const
{
    // The navigation methods dereference reference() on the strength of this test, so it must keep
    // covering the reference as well as the source.
    return m_imageDocument->reference().has_value() && navigator()->source()->isAvailable();
}

void ViewerWindowController::preloadAdjacentImagesIfNeeded()
{
    if (m_isTornDown || !m_preferences->preloadAdjacentImages() || m_isImagePreloadingSuspended)
        return;
    const std::optional<ImageReference> &reference = m_imageDocument->reference();
    // While a stand-in is shown its full decode comes first: the neighbours follow it.
    if (!reference || m_imageDocument->isLoading() || m_imageDocument->decodedImage().isStandIn())
        return;
    ImageNavigator *navigator = m_navigators->current();
    navigator->source()->preload(*reference, navigator->adjacentEntries(reference),
                                 m_opening->preferredDecodeMode());
}

void ViewerWindowController::listingDidChange()
{
    if (m_isTornDown)
        return;
    m_presentation->setEntries(navigator()->entries());
    // The position and the count are read from the new listing, so the title may need to change
    // although the shown image is the same.
    updateTitle(false);
    preloadAdjacentImagesIfNeeded();
    notifyDocumentStateChanged();
}

void ViewerWindowController::installFileNavigator(std::shared_ptr<ImageSource> source)
{
    // The opening drops what runs through the old source first (NavigatorSlot::aboutToReplace).
    m_navigators->install(std::move(source), false);
}

void ViewerWindowController::installCameraNavigator(std::shared_ptr<ImageSource> source)
{
    m_navigators->install(std::move(source), true);
}

void ViewerWindowController::setTitleBarHidden(bool hidden)
{
    if (!m_window)
        return;
    // Stored before updateWindowButtonTracking() below, whose signal runs
    // updateWindowButtonAlpha() at once, and that reads this flag.
    m_isTitleBarHidden = hidden;
    // Hidden: no frame of the desktop's, and the header draws the window's buttons.
    m_window->setFramelessMode(hidden);
    m_contentView->setWindowButtonsShown(hidden);
    m_window->updateWindowButtonTracking();
    // Has to follow updateWindowButtonTracking(), which sets the flag to false through its signal.
    // With the pointer over the header's buttons the flag goes to false there and back to true
    // here; in the other order it would stay false.
    m_isHoveringWindowButtons = hidden && m_contentView->toolbar()->windowButtons()->isHovering();
    updateWindowButtonAlpha();
}

void ViewerWindowController::showRAWDidChange(bool showRAW)
{
    // Queued so that the direct slots of the same preference signal have run before the entries
    // are read, whatever the order of connection. The controller is the context object, so the
    // call is dropped if it is destroyed first; a teardown in between is caught by the flag
    // inside.
    QMetaObject::invokeMethod(
        this,
        [this, showRAW] {
            // Showing RAW files again hides nothing, so the shown image can stay.
            if (m_isTornDown || showRAW)
                return;
            const std::optional<ImageReference> &reference = m_imageDocument->reference();
            if (!reference || !isRawImageFile(reference->displayName()))
                return;
            // The shown RAW file is hidden now: show the first visible image instead, if any.
            const QList<ImageEntry> visible = navigator()->entries();
            if (visible.isEmpty()) {
                // Cancelled before the document is cleared, so that a task under way does not act
                // on the emptied document.
                m_opening->cancelOpenAndDecodeTasks();
                m_imageDocument->clear();
                // The title must not keep naming the image that went away.
                updateTitle(false);
                return;
            }
            // The first entry of the whole listing is taken, not the nearest neighbour: if the
            // hidden file stood between the fifth and sixth visible images, the window still goes
            // to the first. It is copied because open() may change the listing.
            const ImageReference first = visible.first().image;
            // An entry that is not a file has no file URL to open; the shown image then stays.
            if (!first.isFile())
                return;
            // Read before open() and written back after it, so a change that open() makes to the
            // browse mode before it returns does not last.
            const int browseMode = m_presentation->browseMode();
            m_opening->open(first.url());
            m_presentation->setBrowseMode(browseMode);
        },
        Qt::QueuedConnection);
}

// --- Navigation ----------------------------------------------------------------------------------

ViewerWindowController::Resolver ViewerWindowController::navigationResolver(ImageNavigationCommand command,
                                                                            ImageReference from) const
{
    // The resolver captures what it needs and not the controller. Its QPointer turns null if the
    // navigator is deleted before the open runs it, and the result is then no target. The starting
    // image is copied now, so the step counts from the image shown when the command came.
    const QPointer<ImageNavigator> navigator(m_navigators->current());
    AppPreferences *preferences = m_preferences;
    // The jump distance is read when the open runs the resolver.
    return [navigator, preferences, command, from] {
        return resolveNavigation(navigator, navigationStep(command, preferences->navigationJumpDistance()),
                                 from);
    };
}

// Loading alone does not refuse a command, so the user can go on to further images before the
// present one is decoded. Only loading while the image is still being resolved does.
void ViewerWindowController::navigate(ImageNavigationCommand command)
{
    if (m_isTornDown)
        return;
    // The folder is still being listed for an earlier open.
    if (m_imageDocument->isLoading() && m_imageDocument->isResolvingImage())
        return;
    if (!canNavigate())
        return;
    m_opening->startOpenTask(navigationResolver(command, *m_imageDocument->reference()));
}

// The form of navigate() that can be awaited: false at once when the window is torn down or cannot
// navigate, otherwise the answer of performOpen(). It does not test isResolvingImage(), so the
// open is performed even while an earlier one is still looking for its image.
QCoro::Task<bool> ViewerWindowController::performNavigation(ImageNavigationCommand command)
{
    if (m_isTornDown || !canNavigate())
        co_return false;
    Resolver resolver = navigationResolver(command, *m_imageDocument->reference());
    auto opening = m_opening->performOpen(std::move(resolver), true, false);
    co_return co_await opening;
}

void ViewerWindowController::navigateAdjacent(bool forward)
{
    // Stricter than navigate(): a request is dropped whenever an image is being resolved, whether
    // or not the document also counts as loading.
    if (m_isTornDown || m_imageDocument->isResolvingImage() || !canNavigate())
        return;
    m_opening->startOpenTask(
        navigationResolver(forward ? ImageNavigationCommand::next : ImageNavigationCommand::previous,
                           *m_imageDocument->reference()));
}

// --- Zoom ----------------------------------------------------------------------------------------

void ViewerWindowController::zoomIn()
{
    // The step is read on each call, so a changed preference counts from the next zoom on.
    m_viewportController->zoomIn(m_preferences->zoomStepPercent());
}

void ViewerWindowController::zoomOut()
{
    m_viewportController->zoomOut(m_preferences->zoomStepPercent());
}

ZoomLevelDialog *ViewerWindowController::zoomLevelSheet() const
{
    return m_zoomLevelSheet;
}

void ViewerWindowController::showZoomLevelSheet()
{
    // attachedSheet() finds a visible window-modal dialog directly below the window. The sheet
    // made here is one, so asking again while it is open does nothing, and a sheet of another kind
    // blocks it too.
    if (!m_window || m_window->attachedSheet() || m_imageDocument->image().isNull() ||
        m_imageDocument->isLoading())
        return;
    // The magnification is a factor and the dialog takes percent: 1.25 is offered as 125.
    const double percent = m_viewportController->sessionState().magnification * 100;
    auto *sheet = new ZoomLevelDialog(percent, &ZoomLevelDialog::parseZoomLevel, m_window.get());
    sheet->setWindowModality(Qt::WindowModal);
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    m_zoomLevelSheet = sheet;
    // The sheet deletes itself after closing but still exists while it emits finished, so its
    // value can be read here. A rejected sheet, or an accepted one without a value, leaves the
    // zoom as it is.
    connect(sheet, &QDialog::finished, this, [this, sheet](int result) {
        if (result != QDialog::Accepted)
            return;
        if (const std::optional<double> value = sheet->value())
            m_viewportController->setZoomPercentage(*value);
    });
    // open() returns at once, and the result comes through finished. The text is selected so that
    // typing replaces the percentage offered.
    sheet->open();
    sheet->field()->setFocus();
    sheet->field()->selectAll();
}

std::optional<SaveCopyHost::Copyable> ViewerWindowController::copyableImage() const
{
    // Covers a document without an image and a source that is not available. While loading there
    // is nothing to copy yet.
    if (!canNavigate() || m_imageDocument->isLoading())
        return std::nullopt;
    const std::optional<ImageReference> &shown = m_imageDocument->reference();
    // The window must be free of sheets, so a copy cannot be started while the zoom sheet or
    // another window-modal dialog is open.
    if (!shown || !m_window || m_window->attachedSheet())
        return std::nullopt;
    return Copyable{*shown, navigator()->source(), m_window.get()};
}

void ViewerWindowController::saveCopy()
{
    // Made on first use and kept, so later copies share the same dialogs; dialogs passed in with
    // the dependencies take their place.
    if (!m_dependencies.saveCopyDialogs)
        m_dependencies.saveCopyDialogs = std::make_shared<QtSaveCopyDialogs>();
    SaveCopyFlow::start(*this, m_dependencies.saveCopyDialogs);
}

// --- Closing -------------------------------------------------------------------------------------

void ViewerWindowController::tearDown()
{
    // The owner may call this before the destructor does, so a second run must change nothing.
    if (m_isTornDown)
        return;
    // Set before anything is closed: closing and clearing can emit signals, and the handlers that
    // test the flag then stay quiet.
    m_isTornDown = true;
    // Cut before the document is cleared below, so that the changes this makes in it no longer
    // reach the handlers of subscribe().
    for (const QMetaObject::Connection &subscription : std::as_const(m_subscriptions))
        disconnect(subscription);
    m_subscriptions.clear();
    // The parts that work on the document and the navigators are closed before those two are. The
    // window itself stays until the destructor, so its pointer is still valid after a teardown.
    m_opening->close();
    m_restoration->close();
    m_decodeModePolicy->close();
    m_imageDocument->clear();
    m_navigators->close();
}

// --- Title ---------------------------------------------------------------------------------------

void ViewerWindowController::updateTitle(bool animated)
{
    ViewerWindowTitle::Facts facts;
    facts.isLoading = m_imageDocument->isLoading();
    facts.isShowingLoadingIndicator = m_imageDocument->isShowingLoadingIndicator();
    facts.isResolvingImage = m_imageDocument->isResolvingImage();
    facts.hasDecodeError = m_imageDocument->hasDecodeError();
    facts.zoomPercentage = m_zoomPercentage;
    facts.displayName = m_imageDocument->displayName();
    // Without a reference the navigator is not asked, and position and count keep the defaults of
    // Facts.
    if (const std::optional<ImageReference> &reference = m_imageDocument->reference()) {
        facts.hasReference = true;
        facts.position = navigator()->index(*reference);
        facts.listingCount = navigator()->entries().size();
    }
    // No title from compose() means that the present one stays, on the window and in the
    // presentation.
    if (const std::optional<QString> title = ViewerWindowTitle::compose(facts))
        applyTitle(*title, animated);
}

// The queued call has the presentation as its context, so it is dropped if that is deleted first,
// and it carries its own copy of the title. Two titles applied in one turn both arrive, in their
// order.
void ViewerWindowController::applyTitle(const QString &title, bool animated)
{
    if (m_window)
        m_window->setWindowTitle(title);
    // Observers of the presentation see the title one turn after the window did.
    QMetaObject::invokeMethod(
        m_presentation,
        [presentation = m_presentation, title, animated] { presentation->setTitle(title, animated); },
        Qt::QueuedConnection);
}

void ViewerWindowController::updateWindowButtonAlpha()
{
    // unique_ptr::reset() clears the pointer before it deletes the window, so a hover or
    // activation signal sent during that deletion stops here and does not touch the content.
    if (!m_window)
        return;
    // The alpha depends on three values, so each place that changes one of them has to call this
    // method. The window stores the result and the content is handed the same number.
    const double alpha =
        WindowButtons::alphaFor(m_isTitleBarHidden, m_window->isActiveWindow(), m_isHoveringWindowButtons);
    m_window->setWindowButtonAlpha(alpha);
    m_contentView->setWindowButtonAlpha(alpha);
}

} // namespace mirvak
