#pragma once
// Draws the folder browser's cards (grid) and rows (list) and answers their geometry; the browser
// and its hit tests use the same rectangles. Each cell's thumbnail comes from the browser's
// ThumbnailCells, asked while the cell is drawn, so only drawn cells ask for thumbnails.
//
// GUI thread only.

#include <QStyledItemDelegate>

namespace mirvak {

class FolderBrowser;
class ThumbnailCells;

class FolderBrowserDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    FolderBrowserDelegate(FolderBrowser *browser, ThumbnailCells *cells);

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    // The grid cell of a card is its column width plus the spacing around it; the card sits inside.
    static QSize gridCellSize(int columnWidth);
    static QRect cardRect(const QRect &gridCell);
    static QRect cardThumbnailRect(const QRect &gridCell);
    // A list item is its row and divider; the first also carries the header above them.
    static int headerHeight();
    static int rowHeight(); // without the divider
    static QRect listRowRect(const QRect &item, int row);
    static QRect listThumbnailRect(const QRect &item, int row);

    static QColor primaryText();
    static QColor secondaryText();

    // Grid cards drawn since construction (for tests of what a paint redraws).
    int paintedCardCount() const { return m_paintedCards; }

private:
    void paintCard(QPainter &painter, const QRect &item, const QModelIndex &index) const;
    void paintRow(QPainter &painter, const QRect &item, const QModelIndex &index) const;
    void paintHeader(QPainter &painter, const QRect &header) const;

    FolderBrowser *m_browser;
    ThumbnailCells *m_cells;
    mutable int m_paintedCards = 0;
};

} // namespace mirvak
