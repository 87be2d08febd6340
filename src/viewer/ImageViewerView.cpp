/*
 * Builds and lays out a viewer window's content: a toolbar over a body that shows the image stage
 * or the folder browser, with a filmstrip under the stage and an inspector column at the right.
 * Model signals are gathered by scheduleRefresh into one queued refresh, which updates the stage
 * and the toolbar, then chooses the body's visible views, then the column's target, and lays out
 * last. The column's movement is a progress from 0 to 1, advanced by columnStep on the shared
 * clock and turned into geometry by layoutBody. Browser, filmstrip, banner and a column that comes
 * from a factory are built at first need, so their pointers may be null. While m_layingOut is set,
 * a layout is running and must not be started again from within.
 */
#include "viewer/ImageViewerView.h"

#include "images/AppPreferences.h"
#include "images/ImageDocument.h"
#include "platform/DesktopAccessibility.h"
#include "platform/Localization.h"
#include "platform/SystemClock.h"
#include "ui/AppPalette.h"
#include "ui/WindowButtons.h"
#include "viewer/FolderBrowser.h"
#include "viewer/GalleryFilmstrip.h"
#include "viewer/ImageStage.h"
#include "viewer/ImageViewportController.h"
#include "viewer/InspectorColumnWidth.h"
#include "viewer/InspectorResizeHandle.h"
#include "viewer/TinvaBokehBackground.h"
#include "viewer/TinvaLoadingView.h"
#include "viewer/ViewerToolbar.h"
#include "viewer/ViewerWindowPresentation.h"
#include "viewer/ZoomableImageView.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFrame>
#include <QGraphicsOpacityEffect>
#include <QMimeData>
#include <QScopedValueRollback>

#include <algorithm>
#include <cmath>

namespace mirvak {
namespace {

// The content's own colours, whatever the desktop's theme: dark on ink.
QPalette darkPalette(QPalette palette)
{
    const QColor text = QColor::fromRgbF(1, 1, 1, 0.92f);
    palette.setColor(QPalette::Window, AppPalette::ink());
    palette.setColor(QPalette::WindowText, text);
    palette.setColor(QPalette::Base, AppPalette::night());
    palette.setColor(QPalette::AlternateBase, AppPalette::panel());
    palette.setColor(QPalette::Text, text);
    palette.setColor(QPalette::Button, AppPalette::panel());
    palette.setColor(QPalette::ButtonText, text);
    palette.setColor(QPalette::Highlight, AppPalette::mist());
    palette.setColor(QPalette::HighlightedText, Qt::white);
    palette.setColor(QPalette::ToolTipBase, AppPalette::panel());
    palette.setColor(QPalette::ToolTipText, text);
    palette.setColor(QPalette::PlaceholderText, QColor::fromRgbF(1, 1, 1, 0.45f));
    palette.setColor(QPalette::Light, AppPalette::mist());
    palette.setColor(QPalette::Mid, AppPalette::slate());
    palette.setColor(QPalette::Dark, AppPalette::night());
    // These come after the calls without a colour group, because those write every group, Disabled
    // included, and would overwrite the dimmer text.
    palette.setColor(QPalette::Disabled, QPalette::WindowText, QColor::fromRgbF(1, 1, 1, 0.35f));
    palette.setColor(QPalette::Disabled, QPalette::ButtonText, QColor::fromRgbF(1, 1, 1, 0.35f));
    palette.setColor(QPalette::Disabled, QPalette::Text, QColor::fromRgbF(1, 1, 1, 0.35f));
    return palette;
}

// The inspector column's: light on paper.
QPalette lightPalette(QPalette palette)
{
    palette.setColor(QPalette::Window, AppPalette::paper());
    palette.setColor(QPalette::WindowText, AppPalette::panel());
    palette.setColor(QPalette::Base, Qt::white);
    palette.setColor(QPalette::AlternateBase, AppPalette::paper());
    palette.setColor(QPalette::Text, AppPalette::panel());
    palette.setColor(QPalette::Button, AppPalette::paper());
    palette.setColor(QPalette::ButtonText, AppPalette::panel());
    palette.setColor(QPalette::Highlight, AppPalette::mist());
    palette.setColor(QPalette::HighlightedText, Qt::white);
    palette.setColor(QPalette::ToolTipBase, Qt::white);
    palette.setColor(QPalette::ToolTipText, AppPalette::panel());
    palette.setColor(QPalette::PlaceholderText, AppPalette::mist());
    // As in the dark palette, the Disabled colours must follow the calls that set all groups.
    palette.setColor(QPalette::Disabled, QPalette::WindowText, AppPalette::mist());
    palette.setColor(QPalette::Disabled, QPalette::ButtonText, AppPalette::mist());
    palette.setColor(QPalette::Disabled, QPalette::Text, AppPalette::mist());
    return palette;
}

// With no frame shape, the automatic fill in the Window colour is all that is drawn: black at 90
// of 255, about 35 %, so what lies beneath shows through. The caller gives the strip its geometry
// and, where needed, its place in the stacking.
QFrame *line(QWidget *parent)
{
    auto *frame = new QFrame(parent);
    frame->setFrameShape(QFrame::NoFrame);
    frame->setAutoFillBackground(true);
    QPalette palette = frame->palette();
    palette.setColor(QPalette::Window, QColor(0, 0, 0, 90));
    frame->setPalette(palette);
    frame->setAttribute(Qt::WA_TransparentForMouseEvents);
    return frame;
}

// Expects x from 0 to 1. The two parabolas meet at the middle: 0.25 gives 0.125, 0.5 gives 0.5 and
// 0.75 gives 0.875.
double easeInOut(double x)
{
    return x < 0.5 ? 2 * x * x : 1 - std::pow(-2 * x + 2, 2) / 2;
}

// Fast at first, then slowing: 0.5 already gives 0.75. Expects x from 0 to 1.
double easeOut(double x)
{
    return 1 - (1 - x) * (1 - x);
}

} // namespace

// Delegates with default services; the other constructor then supplies a clock if they hold none.
ImageViewerView::ImageViewerView(ImageDocument *document, ViewerWindowPresentation *presentation,
                                 AppPreferences *preferences, ImageViewportController *viewportController,
                                 OpenDroppedFile openDroppedFile, QWidget *parent)
    : ImageViewerView(document, presentation, preferences, viewportController, std::move(openDroppedFile), {},
                      parent)
{
}

ImageViewerView::ImageViewerView(ImageDocument *document, ViewerWindowPresentation *presentation,
                                 AppPreferences *preferences, ImageViewportController *viewportController,
                                 OpenDroppedFile openDroppedFile, ViewerContentServices services,
                                 QWidget *parent)
    : QWidget(parent), m_document(document), m_presentation(presentation), m_preferences(preferences),
      m_viewportController(viewportController), m_openDroppedFile(std::move(openDroppedFile)),
      m_services(std::move(services))
{
    // Must come before build(), which dereferences the clock for the stage.
    if (!m_services.clock)
        m_services.clock = std::make_shared<SystemClock>();
    build();
    refresh();
    // The starting state is laid out as it is, without an animation.
    m_columnTimer.reset();
    m_columnProgress = m_columnTarget;
    layoutBody();
}

// This body runs before QWidget's destructor deletes the child widgets, so the image view is still
// alive when it is detached.
ImageViewerView::~ImageViewerView()
{
    if (m_viewportController)
        m_viewportController->detach(m_imageView);
}

// Creates the parts that are always there and makes the connections. Siblings created later lie
// above earlier ones, so in the body the order is stage, column divider, handle; views built
// afterwards are put into that order with stackUnder.
void ImageViewerView::build()
{
    // Child widgets inherit this palette unless they set their own, as the inspector column does
    // in adoptColumn.
    setPalette(darkPalette(palette()));
    setAutoFillBackground(true);
    setAcceptDrops(true);

    m_toolbar = new ViewerToolbar(m_document, m_presentation, m_preferences, this);
    connect(m_toolbar, &ViewerToolbar::openRequested, this, &ImageViewerView::openPanelRequested);
    connect(m_toolbar, &ViewerToolbar::revealRequested, this, &ImageViewerView::revealRequested);
    connect(m_toolbar, &ViewerToolbar::navigationRequested, this, &ImageViewerView::navigationRequested);
    connect(m_toolbar, &ViewerToolbar::locationRequested, this, &ImageViewerView::locationSheetRequested);
    // The toolbar only asks. The flag is kept here, and setShowsInspector reports the new value
    // back to the toolbar.
    connect(m_toolbar, &ViewerToolbar::inspectorToggleRequested, this,
            [this] { setShowsInspector(!m_showsInspector); });
    connect(m_toolbar->windowButtons(), &WindowButtons::hoverChanged, this,
            &ImageViewerView::windowButtonHoverChanged);
    m_headerDivider = line(this);

    m_body = new QWidget(this);
    m_imageView = new ZoomableImageView(m_services.clock);
    // The header lies above the image view: nothing of the view is needed to move the window.
    m_imageView->setTitleBarStripHeight(0);
    if (m_preferences) {
        // The present value is set by hand because the signal only reports later changes.
        m_imageView->setZoomStepPercent(m_preferences->zoomStepPercent());
        connect(m_preferences, &AppPreferences::zoomStepPercentChanged, m_imageView,
                &ZoomableImageView::setZoomStepPercent);
    }
    m_stage = new ImageStage(m_document, m_presentation, m_preferences, m_viewportController, m_imageView,
                             *m_services.clock, m_services.accessibility, m_body);
    // A drop on the stage takes the same path as one on the rest of the view, so both open the
    // same file and give the same answer.
    m_stage->setDropHandler([this](const QList<QUrl> &urls) { return handleDrop(urls); });
    connect(m_stage, &ImageStage::openRequested, this, &ImageViewerView::openPanelRequested);

    m_body->setAutoFillBackground(true); // ink under the browser's backdrop
    m_columnDivider = line(m_body);
    m_handle = new InspectorResizeHandle(m_body);
    // A column handed over ready-made is adopted now; one that comes from a factory waits until
    // inspectorColumn() is first called. The handle must already exist, since the column is
    // stacked under it.
    if (m_services.inspectorColumn)
        adoptColumn(m_services.inspectorColumn);
    connect(m_handle, &InspectorResizeHandle::dragMoved, this, &ImageViewerView::dragInspectorHandle);
    connect(m_handle, &InspectorResizeHandle::dragEnded, this, &ImageViewerView::endInspectorHandleDrag);
    connect(m_handle, &InspectorResizeHandle::dragCancelled, this,
            &ImageViewerView::cancelInspectorHandleDrag);
    connect(m_handle, &InspectorResizeHandle::stepRequested, this, &ImageViewerView::adjustInspectorWidth);
    connect(m_handle, &InspectorResizeHandle::widthRequested, this, &ImageViewerView::setInspectorWidth);

    // One change of file can raise several of these signals; scheduleRefresh merges them into one
    // refresh.
    if (m_document) {
        connect(m_document, &ImageDocument::imageChanged, this, &ImageViewerView::scheduleRefresh);
        connect(m_document, &ImageDocument::referenceChanged, this, &ImageViewerView::scheduleRefresh);
        // Unlike the refresh, this is not queued: the old file's caption date goes as soon as the
        // reference changes.
        connect(m_document, &ImageDocument::referenceChanged, this, &ImageViewerView::documentUrlChanged);
        connect(m_document, &ImageDocument::errorMessageChanged, this, &ImageViewerView::scheduleRefresh);
        connect(m_document, &ImageDocument::isShowingLoadingIndicatorChanged, this,
                &ImageViewerView::scheduleRefresh);
        connect(m_document, &ImageDocument::hasDecodeErrorChanged, this, &ImageViewerView::scheduleRefresh);
        // A stage with nothing to show but the welcome screen or its backdrop shows the other when an
        // open begins or ends; one that shows an image (a step) does not change then.
        connect(m_document, &ImageDocument::isLoadingChanged, this, [this] {
            const ImageStage::State state = m_stage->state();
            if (state == ImageStage::State::welcome || state == ImageStage::State::opening)
                scheduleRefresh();
        });
    }
    if (m_presentation) {
        connect(m_presentation, &ViewerWindowPresentation::entriesChanged, this,
                &ImageViewerView::scheduleRefresh);
        connect(m_presentation, &ViewerWindowPresentation::browseModeChanged, this,
                &ImageViewerView::scheduleRefresh);
    }
    // Takes note of a file the document already had before the connections were made, for which no
    // signal will come.
    documentUrlChanged();
}

// The browser and the filmstrip lie beneath the column's divider, the column and its handle, as if
// they had been built with the rest.
void ImageViewerView::buildBrowser()
{
    m_browserBackdrop = new TinvaBokehBackground(*m_services.clock, m_services.accessibility, m_body);
    m_browserBackdrop->hide();
    // stackUnder puts a widget directly beneath the divider, so the browser, placed second, ends
    // up above its backdrop.
    m_browserBackdrop->stackUnder(m_columnDivider);
    m_browser = new FolderBrowser(m_services.thumbnails, m_body);
    m_browser->hide();
    m_browser->stackUnder(m_columnDivider);
    m_browser->animateLoading(m_services.clock, m_services.accessibility);
    // The grid's cards are opaque: the backdrop's frames leave them alone.
    m_browserBackdrop->setCoveredRegion([this] {
        return m_browser->isVisibleTo(m_body)
                   ? m_browser->opaqueRegion().translated(m_browser->pos() - m_browserBackdrop->pos())
                   : QRegion();
    });
    connect(m_browser, &FolderBrowser::openRequested, this, &ImageViewerView::openFromBrowser);
    // Gives the new widgets their geometry at once when an accessor built them, unless a layout is
    // already running.
    if (!m_layingOut)
        layoutBody();
}

void ImageViewerView::buildFilmstrip()
{
    m_filmstripDivider = line(m_body);
    // Divider and strip start hidden. layoutBody reserves height only for a filmstrip that is not
    // hidden, so building one early takes nothing from the stage.
    m_filmstripDivider->hide();
    m_filmstripDivider->stackUnder(m_columnDivider);
    m_filmstrip = new GalleryFilmstrip(m_services.thumbnails, m_body);
    m_filmstrip->hide();
    m_filmstrip->stackUnder(m_columnDivider);
    m_filmstrip->animateLoading(m_services.clock, m_services.accessibility);
    connect(m_filmstrip, &GalleryFilmstrip::openRequested, this, &ImageViewerView::openFromFilmstrip);
    if (!m_layingOut)
        layoutBody();
}

void ImageViewerView::buildBanner()
{
    // A child of the whole view and not of the body, so it can lie over the toolbar as well.
    m_banner = new TinvaLoadingView(localized("正在檢查器材資料更新⋯"), *m_services.clock,
                                    m_services.accessibility, this);
    m_banner->hide();
    placeBanner();
}

// Takes the column into the body, which as its Qt parent then owns it. Changing the parent hides
// the widget; layoutBody shows it when its turn comes.
void ImageViewerView::adoptColumn(QWidget *column)
{
    m_column = column;
    m_column->setParent(m_body);
    // Beneath its resize handle.
    m_column->stackUnder(m_handle);
    m_column->setPalette(lightPalette(m_column->palette()));
    m_column->setAutoFillBackground(true);
    m_columnOpacity = new QGraphicsOpacityEffect(m_column);
    // A disabled effect leaves normal painting alone. layoutBody turns it on only while the column
    // is partly in.
    m_columnOpacity->setEnabled(false);
    m_column->setGraphicsEffect(m_columnOpacity);
}

// True as well for a column that can still be made, so isInspectorPresent can ask for it before it
// exists.
bool ImageViewerView::hasColumn() const
{
    return m_column || m_services.makeInspectorColumn;
}

QWidget *ImageViewerView::inspectorColumn()
{
    if (!m_column && m_services.makeInspectorColumn) {
        // The factory is emptied before it is called, so it runs at most once. If it returns null,
        // there is no column from then on and hasColumn() turns false.
        if (QWidget *made = std::exchange(m_services.makeInspectorColumn, nullptr)()) {
            adoptColumn(made);
            // Sent after the adoption, so receivers find the column already in its place in the
            // widget tree, with palette and effect set.
            emit inspectorColumnMade(made);
            if (!m_layingOut)
                layoutBody();
        }
    }
    return m_column;
}

FolderBrowser *ImageViewerView::folderBrowser()
{
    if (!m_browser)
        buildBrowser();
    return m_browser;
}

// Backdrop and browser are built together, so whichever accessor is called first creates both.
TinvaBokehBackground *ImageViewerView::browserBackdrop()
{
    if (!m_browserBackdrop)
        buildBrowser();
    return m_browserBackdrop;
}

GalleryFilmstrip *ImageViewerView::filmstrip()
{
    if (!m_filmstrip)
        buildFilmstrip();
    return m_filmstrip;
}

TinvaLoadingView *ImageViewerView::equipmentBanner()
{
    if (!m_banner)
        buildBanner();
    return m_banner;
}

QWidget *ImageViewerView::resizeHandle() const
{
    return m_handle;
}

ImageViewerView::Stage ImageViewerView::stage() const
{
    switch (m_stage->state()) {
    case ImageStage::State::welcome:
        return Stage::empty;
    case ImageStage::State::opening:
        return Stage::opening;
    case ImageStage::State::loading:
        return Stage::loading;
    case ImageStage::State::image:
        return Stage::image;
    case ImageStage::State::decodeError:
        return Stage::decodeError;
    }
    // Only a value outside the enumerators gets here; every named state returns above.
    return Stage::empty;
}

QString ImageViewerView::messageTitle() const
{
    return m_stage->messageTitle();
}

QString ImageViewerView::messageDetail() const
{
    return m_stage->messageDetail();
}

void ImageViewerView::scheduleRefresh()
{
    // A refresh is already queued and will read the models as they are when it runs, so later
    // changes need no second one.
    if (m_refreshScheduled)
        return;
    m_refreshScheduled = true;
    // With this view as its context, the queued call is dropped if the view is destroyed first.
    QMetaObject::invokeMethod(
        this,
        [this] {
            // The flag is clear if a direct refresh, such as the one in showEvent, has already
            // done the work.
            if (m_refreshScheduled)
                refresh();
        },
        Qt::QueuedConnection);
}

void ImageViewerView::refresh()
{
    refresh(true);
}

void ImageViewerView::refresh(bool animated)
{
    // Cleared first, so that a change signalled during this refresh queues another one.
    m_refreshScheduled = false;
    m_stage->refresh();
    m_toolbar->refresh();
    // Must precede the layout, which reads the filmstrip's visibility to divide the height.
    updateContentArea();
    updateColumnPresence(animated);
    // Needed even when the column stays as it was: updateColumnPresence then returns early without
    // a layout, but the filmstrip may have come or gone.
    layoutBody();
}

void ImageViewerView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // A refresh still waiting is done now instead of after the view has appeared, and without
    // animation, so the column does not slide in as the window opens.
    if (m_refreshScheduled)
        refresh(false);
}

// --- Content area --------------------------------------------------------------------------------

bool ImageViewerView::showsBrowser() const
{
    return m_presentation && m_presentation->browseMode() != ViewerWindowPresentation::browseModeStage &&
           !m_presentation->entries().isEmpty();
}

void ImageViewerView::updateContentArea()
{
    const QList<ImageEntry> entries = m_presentation ? m_presentation->entries() : QList<ImageEntry>();
    const std::optional<ImageReference> selected =
        m_document ? m_document->reference() : std::optional<ImageReference>();
    const bool browser = showsBrowser();
    // The stage is hidden, never rebuilt, under the browser: its image view keeps its zoom.
    m_stage->setVisible(!browser);
    // Builds the browser only when it is to be seen. Once built it is kept, and from then on is
    // only shown and hidden.
    if (browser || m_browser) {
        folderBrowser();
        m_browserBackdrop->setVisible(browser);
        m_browser->setVisible(browser);
    }
    // Only a visible browser is given the entries and the selection. A hidden one keeps its old
    // ones until it is shown again, when this branch brings it up to date.
    if (browser) {
        m_browser->setListMode(m_presentation->browseMode() == ViewerWindowPresentation::browseModeList);
        m_browser->setEntries(entries);
        m_browser->setSelected(selected);
    }
    // Browser and filmstrip exclude each other. With no entries neither shows and the stage has
    // the body's full height.
    const bool filmstrip = !browser && !entries.isEmpty();
    if (filmstrip || m_filmstrip) {
        // The local variable of the same name hides the method, hence the explicit this.
        this->filmstrip();
        m_filmstrip->setVisible(filmstrip);
        m_filmstripDivider->setVisible(filmstrip);
    }
    if (filmstrip) {
        m_filmstrip->setEntries(entries);
        m_filmstrip->setSelected(selected);
    }
}

void ImageViewerView::openFromBrowser(const ImageReference &reference)
{
    // Opens through the same callback as a drop. Its answer is not used: the browser is left
    // whether or not the file opened.
    if (reference.isFile() && m_openDroppedFile)
        m_openDroppedFile(reference.url());
    // Back to the gallery in every case, also for a camera item.
    if (m_presentation)
        m_presentation->setBrowseMode(ViewerWindowPresentation::browseModeStage);
}

// The filmstrip only shows beside the stage, so unlike openFromBrowser this has no browse mode to
// change.
void ImageViewerView::openFromFilmstrip(const ImageReference &reference)
{
    if (reference.isFile() && m_openDroppedFile)
        m_openDroppedFile(reference.url());
}

// --- Facts of the shown file ---------------------------------------------------------------------

void ImageViewerView::documentUrlChanged()
{
    const std::optional<QUrl> url = m_document ? m_document->url() : std::nullopt;
    if (url == m_factsUrl)
        return; // the same file again: its facts stay
    m_factsUrl = url;
    // The caption has no date until showFileFacts delivers that of the new file.
    m_stage->setCaptionDate(std::nullopt);
}

// Takes facts that were found for a given URL and may arrive late. If the document went from A to
// B meanwhile, those of A are dropped and the caption and toolbar stay as they are.
void ImageViewerView::showFileFacts(const QUrl &url, const std::optional<CaptionDate> &date, bool isLocalJPEG)
{
    if (!m_document || m_document->url() != url)
        return; // a newer file owns the line
    // Remembered so that another referenceChanged for the same file does not clear the date set
    // here.
    m_factsUrl = url;
    m_stage->setCaptionDate(date);
    m_toolbar->setLocalJPEGAnswer(url, isLocalJPEG);
}

// --- Inspector column ----------------------------------------------------------------------------

double ImageViewerView::splitWidth() const
{
    return m_body->width();
}

// Works from the stored width and the offset of a running drag. The stored width stays untouched
// until the drag ends, so cancelling only has to reset the offset.
double ImageViewerView::shownInspectorWidth() const
{
    return InspectorColumnWidth::shown(splitWidth(), m_inspectorWidth, m_inspectorDrag);
}

// Wanting the inspector is not enough: it also needs a column and a document that refers to
// something. m_showsInspector survives while nothing is open, so the column returns with the next
// file.
bool ImageViewerView::isInspectorPresent() const
{
    return hasColumn() && m_showsInspector && m_document && m_document->reference().has_value();
}

void ImageViewerView::setShowsInspector(bool shows)
{
    if (m_showsInspector == shows)
        return;
    m_showsInspector = shows;
    m_toolbar->setShowsInspector(shows);
    updateColumnPresence(true);
    // A hidden view takes the new progress without any step of the animation, so the layout has to
    // be done here.
    layoutBody();
}

void ImageViewerView::dragInspectorHandle(double translation)
{
    // Replaces the last offset and does not add to it: the translation counts from where the drag
    // began.
    m_inspectorDrag = translation;
    layoutBody();
}

void ImageViewerView::endInspectorHandleDrag(double translation)
{
    m_inspectorWidth = InspectorColumnWidth::committed(splitWidth(), m_inspectorWidth, translation);
    // The translation is now part of the stored width; left in place, it would be counted twice.
    m_inspectorDrag = 0;
    layoutBody();
}

void ImageViewerView::cancelInspectorHandleDrag()
{
    m_inspectorDrag = 0;
    // The layout itself hides the handle of a leaving column, which ends its drag: it lays the
    // column out with the drag already undone.
    if (!m_layingOut)
        layoutBody();
}

void ImageViewerView::adjustInspectorWidth(bool increment)
{
    // Steps from the width on screen, which can differ from the stored one, so that a key press
    // moves the edge from where it is seen.
    m_inspectorWidth = InspectorColumnWidth::adjusted(splitWidth(), shownInspectorWidth(), increment);
    layoutBody();
}

void ImageViewerView::setInspectorWidth(double width)
{
    m_inspectorWidth = InspectorColumnWidth::clamped(splitWidth(), width);
    layoutBody();
}

void ImageViewerView::updateColumnPresence(bool animated)
{
    const double target = isInspectorPresent() ? 1.0 : 0.0;
    if (target > 0)
        inspectorColumn(); // made when first wanted
    // A refresh in the middle of a slide does not restart it, since the target is the same.
    if (target == m_columnTarget)
        return;
    m_columnTarget = target;
    if (target == 0)
        m_handle->cancelDrag(); // the column leaves: a drag of its handle cannot finish
    // Hidden, there is nothing to move: the column is in place when the view shows.
    if (!animated || !isVisible()) {
        // Jumps to the end without a layout of its own; both callers run layoutBody straight
        // afterwards.
        m_columnTimer.reset();
        m_columnProgress = target;
        return;
    }
    // Starts from wherever the column is now, so a change of mind does not make it jump: closed
    // again at 0.6, it goes from 0.6 to 0.
    m_columnFrom = m_columnProgress;
    // Read once for each movement, so a setting changed midway does not turn a slide into a fade.
    m_columnFades = m_services.accessibility && m_services.accessibility->reduceMotion();
    m_columnStart = m_services.clock->now();
    m_columnTimer.reset();
    // The first step runs at once, lays out the starting position and starts the timer.
    columnStep();
}

void ImageViewerView::columnStep()
{
    m_columnTimer.reset();
    const double duration = m_columnFades ? kFadeSeconds : kSlideSeconds;
    const double elapsed = std::chrono::duration<double>(m_services.clock->now() - m_columnStart).count();
    // A step that comes after the end counts as the end, so the column never overshoots its
    // target.
    const double fraction = std::clamp(elapsed / duration, 0.0, 1.0);
    const double eased = m_columnFades ? easeOut(fraction) : easeInOut(fraction);
    m_columnProgress = m_columnFrom + (m_columnTarget - m_columnFrom) * eased;
    layoutBody();
    // Each step asks for the next, about 60 a second; at fraction 1 nothing is started and the
    // movement is over.
    if (fraction < 1)
        m_columnTimer = m_services.clock->startTimer(std::chrono::milliseconds(16), [this] { columnStep(); });
}

// --- Layout --------------------------------------------------------------------------------------

void ImageViewerView::layoutBody()
{
    // Puts the former value back on leaving. Until then, signals raised by showing or hiding
    // widgets below, such as the end of the handle's drag, do not start a nested layout.
    const QScopedValueRollback layingOut(m_layingOut, true);
    const int w = m_body->width();
    const int h = m_body->height();
    const int columnWidth = int(std::lround(shownInspectorWidth()));
    // A column 300 wide makes a group of 301.
    const int group = m_column ? columnWidth + 1 : 0; // the divider, then the column
    // A fading column stands in place from the start of its fade in to the end of its fade out.
    const bool groupShown = m_column && (m_columnProgress > 0 || (m_columnFades && m_columnTarget > 0));

    // Without a group the content takes the full width.
    int contentWidth = w;
    int groupLeft = w;
    if (groupShown) {
        if (m_columnFades) {
            contentWidth = w - (m_columnTarget > 0 || m_columnTimer ? group : 0);
            // A fading group does not move: only its opacity follows the progress.
            groupLeft = w - group;
            m_columnOpacity->setEnabled(m_columnProgress < 1);
            m_columnOpacity->setOpacity(m_columnProgress);
        } else {
            // The group slides in from the right at its full width, and the body clips what hangs
            // over. With a body of 1000 and a group of 301, progress 0.5 gives 151 shown: the
            // content is 849 wide, the divider stands at 849 and the column at 850.
            const int shown = int(std::lround(group * m_columnProgress));
            contentWidth = w - shown;
            groupLeft = w - shown;
            m_columnOpacity->setEnabled(m_columnProgress < 1);
            m_columnOpacity->setOpacity(m_columnProgress);
        }
    }
    // A body narrower than the group would otherwise give a negative width.
    const int content = std::max(0, contentWidth);
    if (m_browser) {
        m_browserBackdrop->setGeometry(0, 0, content, h);
        m_browser->setGeometry(0, 0, content, h);
    }
    // isVisibleTo also holds before the window is on screen, when isVisible would be false, so the
    // layout made in the constructor already leaves room for the strip.
    const int strip = m_filmstrip && m_filmstrip->isVisibleTo(m_body) ? GalleryFilmstrip::stripHeight : 0;
    // The extra pixel is the filmstrip's divider: the stage ends at h - strip - 1, the divider
    // takes that row and the filmstrip the rest.
    m_stage->setGeometry(0, 0, content, std::max(0, h - (strip ? strip + 1 : 0)));
    if (m_filmstrip) {
        m_filmstripDivider->setGeometry(0, h - strip - 1, content, 1);
        m_filmstrip->setGeometry(0, h - strip, content, strip);
    }

    m_columnDivider->setVisible(groupShown);
    m_handle->setVisible(groupShown);
    const double maximum = InspectorColumnWidth::maximumFor(w);
    // In a body too narrow for the usual minimum, the lower bound drops to the maximum, so the
    // range is never upside down.
    m_handle->setWidthRange(std::round(shownInspectorWidth()),
                            std::min(InspectorColumnWidth::minimum, maximum), maximum);
    if (m_column) {
        m_column->setVisible(groupShown);
        if (groupShown) {
            m_columnDivider->setGeometry(groupLeft, 0, 1, h);
            m_column->setGeometry(groupLeft + 1, 0, columnWidth, h);
            // Centred on the divider, so the edge can be caught from either side; it therefore
            // overlaps content and column and must lie on top of both.
            m_handle->setGeometry(groupLeft - int(InspectorColumnWidth::handleWidth) / 2, 0,
                                  int(InspectorColumnWidth::handleWidth), h);
            m_handle->raise();
        }
    }
}

// Places everything by hand, from the top: toolbar, a one-pixel divider, then the body with what
// height is left, or 0. The body's children have no layout manager, so layoutBody has to follow
// once the body has its new size.
void ImageViewerView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const int w = width();
    m_toolbar->setGeometry(0, 0, w, ViewerToolbar::kHeight);
    m_headerDivider->setGeometry(0, ViewerToolbar::kHeight, w, 1);
    m_body->setGeometry(0, ViewerToolbar::kHeight + 1, w, std::max(0, height() - ViewerToolbar::kHeight - 1));
    layoutBody();
    if (m_banner)
        placeBanner();
}

void ImageViewerView::placeBanner()
{
    // The card itself, not the room for its shadow around it, starts kBannerOffset below the top.
    const QSize banner = m_banner->sizeHint();
    const int shadowAbove = int(std::lround(m_banner->cardRect().top()));
    // If the card begins 12 below its widget's top edge, the widget goes 12 above kBannerOffset. A
    // banner wider than the view hangs over equally on both sides.
    m_banner->setGeometry((width() - banner.width()) / 2, kBannerOffset - shadowAbove, banner.width(),
                          banner.height());
}

// --- Banner and window buttons -------------------------------------------------------------------

void ImageViewerView::setEquipmentRefreshing(bool refreshing)
{
    // Turning off a banner that was never shown must not build it.
    if (!refreshing && !m_banner)
        return;
    equipmentBanner()->setVisible(refreshing);
    // The banner shares its parent with toolbar and body and has to be above them.
    if (refreshing)
        m_banner->raise();
}

void ImageViewerView::setWindowButtonsShown(bool shown)
{
    m_toolbar->setWindowButtonsShown(shown);
}

void ImageViewerView::setWindowButtonAlpha(double alpha)
{
    m_toolbar->windowButtons()->setButtonAlpha(alpha);
}

// --- Drops ---------------------------------------------------------------------------------------

bool ImageViewerView::handleDrop(const QList<QUrl> &urls)
{
    // Only local files and folders can be opened; the first of them is, the rest are ignored.
    const auto first =
        std::find_if(urls.cbegin(), urls.cend(), [](const QUrl &url) { return url.isLocalFile(); });
    if (first == urls.cend() || !m_openDroppedFile)
        return false;
    // The callback's answer goes back to the drop, which is accepted only if the file was taken.
    return m_openDroppedFile(*first);
}

void ImageViewerView::dragEnterEvent(QDragEnterEvent *event)
{
    const QList<QUrl> urls = event->mimeData()->urls();
    // The same test as in handleDrop. A drag without a local file is not accepted here, so Qt
    // delivers no drop for it.
    if (std::any_of(urls.cbegin(), urls.cend(), [](const QUrl &url) { return url.isLocalFile(); }))
        event->acceptProposedAction();
}

void ImageViewerView::dropEvent(QDropEvent *event)
{
    if (handleDrop(event->mimeData()->urls()))
        event->acceptProposedAction();
    else
        event->ignore();
}

} // namespace mirvak
