#pragma once
// The whole content of one viewer window. From top to bottom: the header bar (ViewerToolbar), a
// divider, and a split of the content area on the left and, while wanted and while the document
// has an image reference, the inspector column on the right behind a 9-wide resize handle. Over
// everything, 66 below the top, the equipment-update card floats while the catalogue refreshes,
// letting clicks through.
//
// The content area is the folder browser (grid or list) when not in gallery mode and the listing
// is not empty, else the image stage (ImageStage) with the filmstrip below it when the listing is
// not empty. The window's one ZoomableImageView lives in the stage for the content's life.
//
// The column's width follows InspectorColumnWidth: the user's width from the end of a handle drag
// (or an accessibility step of 20) when there is one, else 0.28 of the split; it slides in from the
// trailing edge over 0.24 s (ease-in-out), or fades over 0.12 s (ease-out) under reduce motion.
//
// For the shown local file the window controller hands in, once it has read the file, the caption's
// date line and whether the file is a local JPEG (which enables set location): showFileFacts(). The
// content itself reads no file; it clears the date line when the shown URL changes and drops facts
// that arrive for a URL it no longer shows. A drop on the window opens its first local file URL
// only (openDroppedFile), whether dropped on the stage (with the accent outline while the drag
// hovers) or elsewhere (no outline).
//
// It writes the browse mode and the preferences the header bar changes; commands that reach beyond
// the window leave as signals its owner connects. Like any observer of several models it brings
// itself up to date once per turn of the event loop after they changed; refresh() does it at once.
//
// GUI thread only. The models belong to the window controller; the view refers to them without
// owning and shows nothing of one that is gone.

#include "images/ImageNavigationCommand.h"
#include "viewer/CaptionDate.h"
#include "viewer/ViewerContentServices.h"

#include <QList>
#include <QPointer>
#include <QUrl>
#include <QWidget>

#include <functional>
#include <optional>

class QFrame;
class QGraphicsOpacityEffect;

namespace mirvak {

class AppPreferences;
class FolderBrowser;
class GalleryFilmstrip;
class ImageReference;
class TinvaBokehBackground;
class ImageDocument;
class ImageStage;
class ImageViewportController;
class InspectorResizeHandle;
class TinvaLoadingView;
class ViewerToolbar;
class ViewerWindowPresentation;
class ZoomableImageView;

class ImageViewerView : public QWidget
{
    Q_OBJECT
public:
    // Opens a dropped file or folder in the window; answers whether the window took it.
    using OpenDroppedFile = std::function<bool(const QUrl &url)>;

    enum class Stage { empty, opening, loading, image, decodeError };

    static constexpr int kBannerOffset = 66;
    static constexpr double kSlideSeconds = 0.24;
    static constexpr double kFadeSeconds = 0.12;

    ImageViewerView(ImageDocument *document, ViewerWindowPresentation *presentation,
                    AppPreferences *preferences, ImageViewportController *viewportController,
                    OpenDroppedFile openDroppedFile, QWidget *parent = nullptr);
    ImageViewerView(ImageDocument *document, ViewerWindowPresentation *presentation,
                    AppPreferences *preferences, ImageViewportController *viewportController,
                    OpenDroppedFile openDroppedFile, ViewerContentServices services,
                    QWidget *parent = nullptr);
    ~ImageViewerView() override;

    // --- Parts ----------------------------------------------------------------------------------

    ZoomableImageView *imageView() const { return m_imageView; }
    ImageStage *imageStage() const { return m_stage; }
    // The browser and its backdrop, the filmstrip and the equipment banner are built when first
    // shown (or asked for here): a window that never shows them does not pay for them.
    FolderBrowser *folderBrowser();
    TinvaBokehBackground *browserBackdrop();
    GalleryFilmstrip *filmstrip();
    // The browser is shown (not in gallery mode and the listing is not empty); else the stage.
    bool showsBrowser() const;
    ViewerToolbar *toolbar() const { return m_toolbar; }
    // The column's widget; one made on demand is made now.
    QWidget *inspectorColumn();
    // The column's widget if there is one yet.
    QWidget *madeInspectorColumn() const { return m_column; }
    QWidget *resizeHandle() const;
    TinvaLoadingView *equipmentBanner();

    Stage stage() const;
    // The texts of the loading and error states as shown.
    QString messageTitle() const;
    QString messageDetail() const;

    // Brings everything up to date now. What changed while the view was hidden is brought up to
    // date when it is shown, before its first frame and without motion: a window opened with a
    // photo has its column in place from its first frame instead of sliding it in.
    void refresh();

    // --- Inspector column -----------------------------------------------------------------------

    bool showsInspector() const { return m_showsInspector; }
    void setShowsInspector(bool shows);
    // The column takes part in the layout (wanted, a reference, a column widget), animating or not.
    bool isInspectorPresent() const;
    std::optional<double> storedInspectorWidth() const { return m_inspectorWidth; }
    // The width the column has when fully in, for the current split width and drag.
    double shownInspectorWidth() const;
    // The handle's drag: a translation in progress, and the end of a drag (stores the width shown).
    void dragInspectorHandle(double translation);
    void endInspectorHandleDrag(double translation);
    // A drag that could not finish: the column shows its stored (or default) width again.
    void cancelInspectorHandleDrag();
    // One accessibility step: +20 or -20 on the shown width, stored.
    void adjustInspectorWidth(bool increment);
    // A width set by an assistive technology, limited like a drag's and stored.
    void setInspectorWidth(double width);
    // The drag in progress (0 outside a drag).
    double inspectorDrag() const { return m_inspectorDrag; }
    // True while the column slides or fades.
    bool isInspectorAnimating() const { return m_columnTimer != nullptr; }

    // --- Equipment catalogue, window buttons ----------------------------------------------------

    // The catalogue refreshes: the banner shows.
    void setEquipmentRefreshing(bool refreshing);
    // The window's own buttons in the header (a window without the desktop's title bar).
    void setWindowButtonsShown(bool shown);
    void setWindowButtonAlpha(double alpha);

    // --- Drops ----------------------------------------------------------------------------------

    // The first local file URL goes to openDroppedFile; a drop without one is refused.
    bool handleDrop(const QList<QUrl> &urls);

    // --- Facts of the shown file -----------------------------------------------------------------

    // The date line and the local-JPEG answer of the file at `url`; dropped unless it is shown.
    void showFileFacts(const QUrl &url, const std::optional<CaptionDate> &date, bool isLocalJPEG);
    // The shown local file whose facts are awaited or shown, if any.
    std::optional<QUrl> factsUrl() const { return m_factsUrl; }

signals:
    // The header bar's and the welcome screen's commands, for the window's owner.
    void openPanelRequested();
    void revealRequested(const QUrl &fileUrl);
    void navigationRequested(mirvak::ImageNavigationCommand command);
    void locationSheetRequested(const QUrl &fileUrl);
    // The pointer came within 6 of the window's own buttons, or left.
    void windowButtonHoverChanged(bool hovering);
    // A column made on demand was made (once).
    void inspectorColumnMade(QWidget *column);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    void build();
    void buildBrowser();
    void buildFilmstrip();
    void buildBanner();
    void adoptColumn(QWidget *column);
    bool hasColumn() const;
    void placeBanner();
    void refresh(bool animated);
    void scheduleRefresh();
    void documentUrlChanged();
    void layoutBody();
    void updateContentArea();
    void openFromBrowser(const ImageReference &reference);
    void openFromFilmstrip(const ImageReference &reference);
    void updateColumnPresence(bool animated);
    void columnStep();
    double splitWidth() const;

    QPointer<ImageDocument> m_document;
    QPointer<ViewerWindowPresentation> m_presentation;
    AppPreferences *m_preferences;
    QPointer<ImageViewportController> m_viewportController;
    OpenDroppedFile m_openDroppedFile;
    ViewerContentServices m_services;

    ViewerToolbar *m_toolbar = nullptr;
    QFrame *m_headerDivider = nullptr;
    QWidget *m_body = nullptr;
    ImageStage *m_stage = nullptr;
    TinvaBokehBackground *m_browserBackdrop = nullptr;
    FolderBrowser *m_browser = nullptr;
    QFrame *m_filmstripDivider = nullptr;
    GalleryFilmstrip *m_filmstrip = nullptr;
    ZoomableImageView *m_imageView = nullptr;
    QFrame *m_columnDivider = nullptr;
    InspectorResizeHandle *m_handle = nullptr;
    QWidget *m_column = nullptr;
    QGraphicsOpacityEffect *m_columnOpacity = nullptr;
    TinvaLoadingView *m_banner = nullptr;

    bool m_refreshScheduled = false;
    bool m_showsInspector = true;
    std::optional<double> m_inspectorWidth;
    double m_inspectorDrag = 0;
    bool m_layingOut = false;
    // 0 = the column out, 1 = fully in; animated between.
    double m_columnProgress = 0;
    double m_columnTarget = 0;
    double m_columnFrom = 0;
    bool m_columnFades = false;
    Clock::Duration m_columnStart{};
    std::unique_ptr<Clock::Timer> m_columnTimer;

    std::optional<QUrl> m_factsUrl;
};

} // namespace mirvak
