#pragma once
// The thumbnail state of the cells of one virtualised view: a PhotoThumbnail per row that is on
// screen, the cache requests of those cells, and their answers.
//
// The view's delegate calls cell(row, reference) while it paints a row; that is the only moment a
// cell is made or its reference changes, so only cells on screen ever ask for thumbnails. After each
// paint the view calls sweep() with a test of which rows are still visible: cells that left the
// screen are forgotten (their requests withdrawn; a failure is tried again when the row comes
// back). Answers of the cache repaint the rows they belong to through rowChanged.
//
// GUI thread only. The cache must outlive this object.

#include "thumbnails/ThumbnailCache.h"
#include "viewer/PhotoThumbnail.h"

#include <QHash>
#include <QHelpEvent>
#include <QObject>

#include <functional>

class QAbstractItemView;

namespace mirvak {

class ThumbnailCells : public QObject
{
    Q_OBJECT
public:
    // `cache` may be null (no thumbnails: every file cell stays loading).
    explicit ThumbnailCells(ThumbnailCache *cache, QObject *parent = nullptr);
    ~ThumbnailCells() override;

    // The cell of `row`, made or pointed at `reference` as needed and its load begun.
    const PhotoThumbnail &cell(int row, const ImageReference &reference);
    // The cell of `row` when it exists; null otherwise.
    const PhotoThumbnail *existingCell(int row) const;

    // Forgets every cell whose row `isVisible` denies.
    void sweep(const std::function<bool(int row)> &isVisible);
    // sweep() for a view: forgets the cells of rows not within its viewport.
    void sweepOffScreen(const QAbstractItemView &view);
    // Forgets every cell (a new listing).
    void clear();

    // The accessible description of a row's thumbnail: loading (or no cell yet), failed, or none.
    QString accessibleDescription(int row) const;
    // Answers a tool-tip event over `row`: the failure text while the pointer is over the picture
    // of a failed cell, else no tool tip.
    void showToolTip(const QHelpEvent &help, int row, const QRect &picture, QWidget *viewport) const;

    // The rows whose cells exist and are loading.
    QList<int> loadingRows() const;

    int cellCount() const { return int(m_cells.size()); }
    int pendingRequestCount() const;

signals:
    // A cell's display changed by an answer of the cache.
    void rowChanged(int row);

private:
    struct Cell {
        PhotoThumbnail thumbnail;
        std::optional<ThumbnailCache::Ticket> ticket; // the request in progress
        QString requestedPath;
    };

    void withdraw(Cell &cell);
    void answer(const QString &path, const QImage &image);

    ThumbnailCache *m_cache;
    QHash<int, Cell> m_cells;
};

} // namespace mirvak
