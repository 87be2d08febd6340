#pragma once
// The whole listing of a viewer window at once: a grid of thumbnail cards, or a list with format,
// size and date columns. The window content shows it in place of the image stage and hands it the
// listing, the shown image's reference and the mode; a click on an entry emits openRequested once
// with its reference (also for the entry already shown); what follows is the caller's. The browser
// never scrolls by itself: the scroll position is the user's.
//
// Virtualised: one item model and one painted delegate draw every entry (no widget per entry), and
// only the cells on screen ask the ThumbnailCache for their thumbnails (ThumbnailCells). The
// browser draws no background of its own: the window content draws it over its backdrop.
//
// Geometry in logical pixels, fonts by pixel size. Grid: columns 170 to 250 wide, 20 apart, as many
// as fit; rows 24 apart; 24 of padding around; a card is a 155-high picture, 8 in from the card's
// edges, over its name (12 px, medium), on AppPalette::night, outlined (radius 10) in AppPalette::mist at 2
// when selected, else the text colour at 10 % at 1. List: a header row that scrolls with the rows
// ("相片", then "格式" 60, "大小" 80, "修改日期" 120 wide), then per entry a row (10 of padding,
// 12 between items: a 64 × 50 thumbnail, the name, the three columns) and a divider; the selected
// row on AppPalette::mist at 25 %.
//
// GUI thread only. The cache must outlive the browser.

#include "images/ImageEntry.h"
#include "images/ImageReference.h"

#include <QDateTime>
#include <QListView>
#include <QLocale>
#include <QRegion>

#include <memory>
#include <optional>

namespace mirvak {

class ImageEntryListModel;
class ThumbnailCache;
class ThumbnailCells;
class ThumbnailLoadingAnimation;
class DesktopAccessibility;
class Clock;

class FolderBrowser : public QListView
{
    Q_OBJECT
public:
    // Grid geometry.
    static constexpr int minimumColumnWidth = 170;
    static constexpr int maximumColumnWidth = 250;
    static constexpr int columnSpacing = 20;
    static constexpr int rowSpacing = 24;
    static constexpr int gridPadding = 24;
    static constexpr int cardPictureHeight = 155;
    // List geometry.
    static constexpr int listThumbnailWidth = 64;
    static constexpr int listThumbnailHeight = 50;

    // `cache` may be null (thumbnails then stay loading).
    explicit FolderBrowser(ThumbnailCache *cache, QWidget *parent = nullptr);
    ~FolderBrowser() override;

    void setEntries(const QList<ImageEntry> &entries);
    const QList<ImageEntry> &entries() const;
    void setSelected(const std::optional<ImageReference> &selected);
    const std::optional<ImageReference> &selected() const;
    // True: list mode; false: grid mode (the start).
    void setListMode(bool list);
    bool isListMode() const { return m_listMode; }

    // The texts of the list's columns. Format: "相片" (translated) for a camera item, else the name's
    // extension in upper case (empty without one). Size: "—" for a negative (unknown) size, else
    // QLocale::formattedDataSize in decimal (SI) units. Date: "—" for the distant past (unknown),
    // else the locale's short numeric date without time (ISO yyyy-MM-dd where the locale's short
    // form names the month in words, as the C locale's does).
    static QString formatText(const ImageReference &reference);
    static QString sizeText(qint64 bytes, const QLocale &locale = QLocale());
    static QString dateText(const QDateTime &date, const QLocale &locale = QLocale());

    // Grid columns for a viewport `width` wide, and their width.
    static int gridColumnCount(int width);
    static int gridColumnWidth(int width);

    // For the window content's tests and the benchmarks.
    ImageEntryListModel *entryModel() const { return m_model; }
    ThumbnailCells *thumbnailCells() const { return m_cells; }

    // Turns the marks of loading thumbnails on `clock` (still under reduce motion; `accessibility`
    // may be null). Without it they stand still.
    void animateLoading(std::shared_ptr<Clock> clock, DesktopAccessibility *accessibility);
    ThumbnailLoadingAnimation *loadingAnimation() const { return m_loading; }
    // The loading marks' rotation for the frame being painted, in turns.
    double loadingTurn() const;
    // While the viewport paints: whether `area` (viewport coordinates) is part of what it repaints.
    // A frame of the loading marks repaints their small squares only, and the delegate leaves out
    // what lies wholly outside them.
    bool isExposed(const QRegion &area) const { return m_painting.isEmpty() || m_painting.intersects(area); }
    // The rectangle of a row's thumbnail in viewport coordinates (invalid for an unknown row).
    QRect thumbnailRect(int row) const;
    // What the browser covers opaquely, in its own coordinates: the grid's cards on screen (the
    // list's rows let the backdrop through).
    QRegion opaqueRegion() const;

signals:
    void openRequested(const ImageReference &reference);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool viewportEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void applyMode();
    void updateGrid();
    void emitOpen(const QModelIndex &index);

    ImageEntryListModel *m_model;
    ThumbnailCells *m_cells;
    ThumbnailLoadingAnimation *m_loading = nullptr;
    QRegion m_painting; // the region being painted, during paintEvent
    bool m_listMode = false;
    QPoint m_releasePosition;             // of the click being handled, in viewport coordinates
};

} // namespace mirvak
