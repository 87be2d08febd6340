/*
 * Divides an item's rectangle into the places of its parts and paints them, as a card in the grid
 * or a row in the list. The browser uses the same static rectangles for click areas and thumbnail
 * places, so changing one moves the drawing and the hit test together. Before drawing most parts,
 * the painting asks the browser whether the current paint reaches them, which keeps a frame of the
 * loading marks cheap. Heights follow the font metrics, so sizes and painting must go on using the
 * same helpers.
 */
#include "viewer/FolderBrowserDelegate.h"

#include "images/ImageEntry.h"
#include "platform/Localization.h"
#include "ui/AppPalette.h"
#include "viewer/CardOutline.h"
#include "viewer/FolderBrowser.h"
#include "viewer/ImageEntryListModel.h"
#include "viewer/PhotoThumbnail.h"
#include "viewer/ThumbnailCells.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

namespace mirvak {
namespace {

constexpr int kCardInset = 8;
constexpr int kNameBottom = 10;
constexpr int kRowPadding = 10;
constexpr int kRowSpacing = 12;
constexpr int kHeaderPadding = 12;
constexpr int kHeaderSpacing = 8; // the default spacing between a row's items
constexpr int kFormatWidth = 60;
constexpr int kSizeWidth = 80;
constexpr int kDateWidth = 120;

// Fonts and their metrics are made once: every card and row of every frame uses them.
const QFont &nameFont()
{
    // Made on the first call, not at program start, because QFont needs the application object. A
    // later change of the application's default font does not reach it.
    static const QFont font = [] {
        QFont made;
        made.setPixelSize(12);
        made.setWeight(QFont::Medium);
        return made;
    }();
    return font;
}

const QFont &captionFont()
{
    static const QFont font = [] {
        QFont made;
        made.setPixelSize(10);
        return made;
    }();
    return font;
}

const QFontMetrics &nameMetrics()
{
    static const QFontMetrics metrics(nameFont());
    return metrics;
}

int nameLineHeight()
{
    return nameMetrics().height();
}

int captionLineHeight()
{
    static const int height = QFontMetrics(captionFont()).height();
    return height;
}

// The top of a card: the picture with the inset above and below it.
constexpr int pictureBlockHeight()
{
    // 8 + 155 + 8 = 171, which is also the distance from a card's top to its name in paintCard().
    return kCardInset + FolderBrowser::cardPictureHeight + kCardInset;
}

ImageEntry entryOf(const QModelIndex &index)
{
    return index.data(ImageEntryListModel::EntryRole).value<ImageEntry>();
}

} // namespace

FolderBrowserDelegate::FolderBrowserDelegate(FolderBrowser *browser, ThumbnailCells *cells)
    : QStyledItemDelegate(browser), m_browser(browser), m_cells(cells)
{
}

QColor FolderBrowserDelegate::primaryText()
{
    return QColor(255, 255, 255, 217); // the dark appearance's label colour (85 %)
}

QColor FolderBrowserDelegate::secondaryText()
{
    return QColor(255, 255, 255, 140); // its secondary label colour (55 %)
}

QSize FolderBrowserDelegate::gridCellSize(int columnWidth)
{
    // The picture and the 8 around it, then the name and the 10 under it.
    const int cardHeight = pictureBlockHeight() + nameLineHeight() + kNameBottom;
    // A column 174 wide gives a cell 194 wide. The height is 171 + 10 + 24 = 205 plus the name's
    // line.
    return QSize(columnWidth + FolderBrowser::columnSpacing, cardHeight + FolderBrowser::rowSpacing);
}

QRect FolderBrowserDelegate::cardRect(const QRect &gridCell)
{
    // Takes off what gridCellSize() added: 10 at each side and 12 above and below, so neighbouring
    // cards stand 20 and 24 apart.
    return gridCell.adjusted(FolderBrowser::columnSpacing / 2, FolderBrowser::rowSpacing / 2,
                             -FolderBrowser::columnSpacing / 2, -FolderBrowser::rowSpacing / 2);
}

QRect FolderBrowserDelegate::cardThumbnailRect(const QRect &gridCell)
{
    const QRect card = cardRect(gridCell);
    return QRect(card.x() + kCardInset, card.y() + kCardInset, card.width() - 2 * kCardInset,
                 FolderBrowser::cardPictureHeight);
}

int FolderBrowserDelegate::headerHeight()
{
    return 2 * kHeaderPadding + captionLineHeight();
}

int FolderBrowserDelegate::rowHeight()
{
    // 70 as long as a caption line is no higher than the thumbnail's 50.
    return 2 * kRowPadding + qMax(FolderBrowser::listThumbnailHeight, captionLineHeight());
}

// Only row 0 carries the header, so its line starts lower within the item; a wrong row number
// would shift both the drawing and the click area. The result leaves out the divider's pixel, as
// its height is rowHeight() and not the item's.
QRect FolderBrowserDelegate::listRowRect(const QRect &item, int row)
{
    const int top = item.y() + (row == 0 ? headerHeight() : 0);
    return QRect(item.x(), top, item.width(), rowHeight());
}

QRect FolderBrowserDelegate::listThumbnailRect(const QRect &item, int row)
{
    const QRect line = listRowRect(item, row);
    return QRect(line.x() + kRowPadding, line.y() + (line.height() - FolderBrowser::listThumbnailHeight) / 2,
                 FolderBrowser::listThumbnailWidth, FolderBrowser::listThumbnailHeight);
}

QSize FolderBrowserDelegate::sizeHint(const QStyleOptionViewItem &, const QModelIndex &index) const
{
    if (!m_browser->isListMode())
        return m_browser->gridSize();
    const int width = qMax(1, m_browser->viewport()->width());
    return QSize(width, (index.row() == 0 ? headerHeight() : 0) + rowHeight() + 1);
}

void FolderBrowserDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                  const QModelIndex &index) const
{
    // The view paints its items with one painter, so the font and pen set for this one must not
    // carry over to the next.
    painter->save();
    if (m_browser->isListMode())
        paintRow(*painter, option.rect, index);
    else
        paintCard(*painter, option.rect, index);
    painter->restore();
}

void FolderBrowserDelegate::paintCard(QPainter &painter, const QRect &item, const QModelIndex &index) const
{
    const ImageEntry entry = entryOf(index);
    const bool selected = index.data(ImageEntryListModel::SelectedRole).toBool();
    const QRect card = cardRect(item);
    if (!m_browser->isExposed(card))
        return;
    ++m_paintedCards;
    // Fills the full rectangle, square corners included; opaqueRegion() reports this same
    // rectangle as covered.
    painter.fillRect(card, AppPalette::night());

    // Every part is left out when the paint does not reach it (a frame of the loading marks).
    const QRect picture = cardThumbnailRect(item);
    // Fetched before the exposure test, so the cell is looked up even when only the name or the
    // outline is repainted.
    const PhotoThumbnail &thumbnail = m_cells->cell(index.row(), entry.image);
    if (m_browser->isExposed(picture)) {
        painter.save();
        // Cuts off whatever the thumbnail draws beyond its place. The restore lifts the clip
        // again, without which the name and the outline would not show.
        painter.setClipRect(picture);
        thumbnail.paint(painter, picture, secondaryText(), m_browser->loadingTurn());
        painter.restore();
    }

    const QRect name(card.x() + kCardInset, card.y() + pictureBlockHeight(), card.width() - 2 * kCardInset,
                     nameLineHeight());
    if (m_browser->isExposed(name)) {
        painter.setFont(nameFont());
        painter.setPen(primaryText());
        painter.drawText(name, Qt::AlignLeft | Qt::AlignVCenter,
                         nameMetrics().elidedText(entry.image.displayName(), Qt::ElideRight, name.width()));
    }

    // The region is a hollow frame 3 pixels deep, which holds the straight edges of a pen at most
    // 2 wide. A repaint wholly inside the picture, which starts 8 in, does not touch it and skips
    // the outline.
    if (m_browser->isExposed(QRegion(card).subtracted(card.adjusted(3, 3, -3, -3)))) {
        QColor outline = primaryText();
        // Scales the text colour's own alpha: 217 / 255 is 0.85, so the plain outline has about
        // 0.085.
        outline.setAlphaF(outline.alphaF() * 0.1);
        CardOutline::paint(painter, card, 10, selected ? AppPalette::mist() : outline, selected ? 2.0 : 1.0);
    }
}

void FolderBrowserDelegate::paintHeader(QPainter &painter, const QRect &header) const
{
    painter.setFont(captionFont());
    painter.setPen(secondaryText());
    const QRect inner = header.adjusted(kHeaderPadding, kHeaderPadding, -kHeaderPadding, -kHeaderPadding);
    // QRect::right() is the last pixel inside, so 1 is added to get the edge just past it.
    int right = inner.right() + 1;
    // Hands out columns from the right and moves `right` past each, so the order of the calls sets
    // their places. In a header 800 wide the date takes 668 to 788, the size 580 to 660 and the
    // format 512 to 572; the first label gets the rest, up to 504.
    const auto column = [&](int width) {
        const QRect rect(right - width, inner.y(), width, inner.height());
        right -= width + kHeaderSpacing;
        return rect;
    };
    painter.drawText(column(kDateWidth), Qt::AlignCenter, localized("修改日期"));
    painter.drawText(column(kSizeWidth), Qt::AlignCenter, localized("大小"));
    painter.drawText(column(kFormatWidth), Qt::AlignCenter, localized("格式"));
    painter.drawText(QRect(inner.x(), inner.y(), right - inner.x(), inner.height()),
                     Qt::AlignLeft | Qt::AlignVCenter, localized("相片"));
}

void FolderBrowserDelegate::paintRow(QPainter &painter, const QRect &item, const QModelIndex &index) const
{
    const int row = index.row();
    const QRect header(item.x(), item.y(), item.width(), headerHeight());
    if (row == 0 && m_browser->isExposed(header))
        paintHeader(painter, header);
    const ImageEntry entry = entryOf(index);
    const QRect line = listRowRect(item, row);
    // Filled before the thumbnail and the texts, which lie on top. The header and the divider stay
    // free of it, as `line` contains neither.
    if (index.data(ImageEntryListModel::SelectedRole).toBool()) {
        QColor highlight = AppPalette::mist();
        highlight.setAlphaF(0.25);
        painter.fillRect(line, highlight);
    }

    const QRect thumbnail = listThumbnailRect(item, row);
    const PhotoThumbnail &cell = m_cells->cell(row, entry.image);
    if (m_browser->isExposed(thumbnail)) {
        painter.save();
        painter.setClipRect(thumbnail);
        cell.paint(painter, thumbnail, secondaryText(), m_browser->loadingTurn());
        painter.restore();
    }
    // The divider under the row.
    QColor divider = primaryText();
    // Replaces the text colour's alpha, where the card's outline scales it: the divider has 0.12,
    // not 12 % of 0.85.
    divider.setAlphaF(0.12);
    // This is the item's last pixel row, the one sizeHint() adds; without that 1 the divider would
    // fall on the next item.
    painter.fillRect(QRect(item.x(), line.bottom() + 1, item.width(), 1), divider);

    // The texts right of the thumbnail: left out when a paint reaches only the thumbnail.
    const QRect texts(thumbnail.right() + 1, line.y(), line.right() - thumbnail.right(), line.height());
    if (!m_browser->isExposed(texts))
        return;

    painter.setFont(captionFont());
    painter.setPen(primaryText());
    const QRect inner = line.adjusted(kRowPadding, kRowPadding, -kRowPadding, -kRowPadding);
    int right = inner.right() + 1;
    // Works from right to left like the header's columns, so these calls must keep the header's
    // order: date, size, format.
    const auto column = [&](int width) {
        const QRect rect(right - width, inner.y(), width, inner.height());
        right -= width + kRowSpacing;
        return rect;
    };
    const QLocale locale;
    painter.drawText(column(kDateWidth), Qt::AlignCenter,
                     FolderBrowser::dateText(entry.modificationDate, locale));
    painter.drawText(column(kSizeWidth), Qt::AlignCenter, FolderBrowser::sizeText(entry.fileSize, locale));
    painter.drawText(column(kFormatWidth), Qt::AlignCenter, FolderBrowser::formatText(entry.image));
    const int nameLeft = thumbnail.right() + 1 + kRowSpacing;
    // The name gets what the columns leave: 86 to 494 in a row 800 wide. At 392 or less nothing is
    // left, and qMax() keeps the width from turning negative.
    const QRect name(nameLeft, inner.y(), qMax(0, right - nameLeft), inner.height());
    painter.drawText(
        name, Qt::AlignLeft | Qt::AlignVCenter,
        painter.fontMetrics().elidedText(entry.image.displayName(), Qt::ElideRight, name.width()));
}

} // namespace mirvak
