#pragma once
// The strip of small thumbnails under the image in the gallery mode of a viewer window. The window
// content hands it the listing and the shown image's reference; a click on a cell emits
// openRequested once with its reference (also for the cell already shown). The shown image's cell is
// kept in the middle of the strip, scrolled there without animation, when the shown image changes
// (to a reference), when the listing changes (while a reference is shown) and when the strip first
// comes on screen; the scroll area's limits decide how far it can move at the ends.
//
// Virtualised: one item model and one painted delegate draw every cell (no widget per entry); only
// cells on screen ask the ThumbnailCache for their thumbnails (ThumbnailCells).
//
// Geometry in logical pixels, fonts by pixel size: 130 high, on AppPalette::night; cells 10 apart,
// 16 of padding left and right, 12 above and below; a cell is 114 wide: 5 of padding, a 104 × 76
// thumbnail (corners rounded 3), 6 below it the name (10 px, semibold when selected); the selected
// cell on AppPalette::mist at 22 % with a 1.5 outline of mist (radius 5). Accessible text of a
// cell: "縮圖：%@" with its name; the selected cell is reported selected.
//
// GUI thread only. The cache must outlive the strip.

#include "images/ImageEntry.h"
#include "images/ImageReference.h"

#include <QListView>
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

class GalleryFilmstrip : public QListView
{
    Q_OBJECT
public:
    static constexpr int stripHeight = 130;
    static constexpr int cellWidth = 114;
    static constexpr int cellSpacing = 10;
    static constexpr int horizontalPadding = 16;
    static constexpr int thumbnailWidth = 104;
    static constexpr int thumbnailHeight = 76;

    // `cache` may be null (thumbnails then stay loading).
    explicit GalleryFilmstrip(ThumbnailCache *cache, QWidget *parent = nullptr);
    ~GalleryFilmstrip() override;

    void setEntries(const QList<ImageEntry> &entries);
    const QList<ImageEntry> &entries() const;
    void setSelected(const std::optional<ImageReference> &selected);
    const std::optional<ImageReference> &selected() const;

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
    // The rectangle of a row's cell in viewport coordinates (invalid for an unknown row).
    QRect cellRect(int row) const;
    // The rectangle of a row's thumbnail in viewport coordinates (invalid for an unknown row).
    QRect pictureRect(int row) const;

signals:
    void openRequested(const ImageReference &reference);

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool viewportEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void centreSelected();
    void emitOpen(const QModelIndex &index);

    ImageEntryListModel *m_model;
    ThumbnailCells *m_cells;
    ThumbnailLoadingAnimation *m_loading = nullptr;
    QRegion m_painting;            // the region being painted, during paintEvent
    bool m_centreOnResize = false; // shown, not yet painted: the first layout may move the cell
    QPoint m_releasePosition;      // of the click being handled, in viewport coordinates
};

} // namespace mirvak
