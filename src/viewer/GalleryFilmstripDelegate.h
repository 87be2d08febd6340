#pragma once
// Draws the filmstrip's cells and answers their geometry; the strip's hit tests use the same
// rectangles. Each cell's thumbnail comes from the strip's ThumbnailCells, asked while the cell is
// drawn, so only drawn cells ask for thumbnails.
//
// The strip's side padding is carried by its first and last items (wider by the padding less the
// half spacing every item has), so it scrolls with the cells.
//
// GUI thread only.

#include <QStyledItemDelegate>

namespace mirvak {

class GalleryFilmstrip;
class ThumbnailCells;

class GalleryFilmstripDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    GalleryFilmstripDelegate(GalleryFilmstrip *strip, ThumbnailCells *cells);

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    // The cell (114 wide) inside an item of `row` out of `rowCount`, and its thumbnail.
    static QRect cellRect(const QRect &item, int row, int rowCount);
    static QRect thumbnailRect(const QRect &item, int row, int rowCount);

private:
    GalleryFilmstrip *m_strip;
    ThumbnailCells *m_cells;
};

} // namespace mirvak
