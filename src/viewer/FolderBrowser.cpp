/*
 * Lays one item model out as wrapped cards or full-width rows and leaves the drawing to the
 * delegate. A change of mode or width goes through updateGrid(), which derives the cell size;
 * click areas, thumbnail places and the opaque region are then built from visualRect() and the
 * delegate's static rectangles. paintEvent() keeps the region being painted for the delegate's
 * isExposed() questions and afterwards lets off-screen thumbnails go. A click and the open keys
 * both end in openRequested.
 */
#include "viewer/FolderBrowser.h"

#include "images/ImageFileTypes.h"
#include "platform/Localization.h"
#include "ui/ScrollIndicator.h"
#include "viewer/FolderBrowserDelegate.h"
#include "viewer/ImageEntryListModel.h"
#include "viewer/PhotoThumbnail.h"
#include "viewer/ThumbnailCells.h"
#include "viewer/ThumbnailLoadingAnimation.h"

#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QScrollBar>
#include <QToolTip>

namespace mirvak {
namespace {

// The grid's side padding beyond the half spacing each grid cell carries around its card.
constexpr int kGridSideMargin = FolderBrowser::gridPadding - FolderBrowser::columnSpacing / 2;
// 24 - 24 / 2 = 12: with the 12 that a cell keeps free above its card, the first card starts 24
// below the edge. The side margin is 24 - 20 / 2 = 14.
constexpr int kGridTopMargin = FolderBrowser::gridPadding - FolderBrowser::rowSpacing / 2;

} // namespace

FolderBrowser::FolderBrowser(ThumbnailCache *cache, QWidget *parent)
    : QListView(parent), m_model(new ImageEntryListModel(localized("開啟 %@"), this)),
      m_cells(new ThumbnailCells(cache, this))
{
    setModel(m_model);
    setItemDelegate(new FolderBrowserDelegate(this, m_cells));
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setMouseTracking(false);
    // No background of its own: the window content's backdrop shows through.
    setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);
    QPalette colours = palette();
    colours.setColor(QPalette::Base, Qt::transparent);
    setPalette(colours);
    showAsScrollIndicator(verticalScrollBar(), Qt::transparent);

    m_model->setAccessibleDescription([this](int row) { return m_cells->accessibleDescription(row); });
    connect(m_cells, &ThumbnailCells::rowChanged, this,
            [this](int row) { viewport()->update(visualRect(m_model->index(row))); });
    connect(this, &QAbstractItemView::clicked, this, &FolderBrowser::emitOpen);
    applyMode();
}

FolderBrowser::~FolderBrowser() = default;

void FolderBrowser::animateLoading(std::shared_ptr<Clock> clock, DesktopAccessibility *accessibility)
{
    // Null on the first call, which delete accepts. The old animation goes before the new one is
    // made, so two never exist for the same cells.
    delete m_loading;
    m_loading = new ThumbnailLoadingAnimation(
        *this, *m_cells, [this](int row) { return thumbnailRect(row); }, std::move(clock), accessibility);
    viewport()->update();
}

double FolderBrowser::loadingTurn() const
{
    return m_loading ? m_loading->turn() : 0;
}

void FolderBrowser::setEntries(const QList<ImageEntry> &entries)
{
    // An equal listing changes nothing, so the cells keep their thumbnails and no layout is run.
    if (entries == m_model->entries())
        return;
    const int scroll = verticalScrollBar()->value();
    // Cells are asked for by row, and after the next step a row may stand for another image.
    m_cells->clear();
    m_model->setEntries(entries);
    // A new listing keeps the user's scroll position as far as it still reaches.
    executeDelayedItemsLayout();
    // A scroll bar clamps a value to its current range, so this must follow the layout above,
    // which sets the range for the new listing. If that is shorter, the view ends at its bottom.
    verticalScrollBar()->setValue(scroll);
}

const QList<ImageEntry> &FolderBrowser::entries() const
{
    return m_model->entries();
}

void FolderBrowser::setSelected(const std::optional<ImageReference> &selected)
{
    m_model->setSelected(selected);
}

const std::optional<ImageReference> &FolderBrowser::selected() const
{
    return m_model->selected();
}

void FolderBrowser::setListMode(bool list)
{
    if (list == m_listMode)
        return;
    m_listMode = list;
    // The new mode starts with empty cells, as its thumbnails have another size: 155 high in the
    // grid, 64 by 50 in the list.
    m_cells->clear();
    applyMode();
}

void FolderBrowser::applyMode()
{
    // setViewMode() leaves alone the list view properties that were set explicitly before, so each
    // branch has to state its own flow, wrapping and grid size. Without that, a switch back to the
    // list would keep the cards' wrapping.
    if (m_listMode) {
        setViewMode(QListView::ListMode);
        setFlow(QListView::TopToBottom);
        setWrapping(false);
        setGridSize(QSize());
        // The first item is taller than the others by the header, so one size cannot stand for all
        // rows.
        setUniformItemSizes(false);
        setViewportMargins(0, 0, 0, 0);
    } else {
        setViewMode(QListView::IconMode);
        setMovement(QListView::Static);
        setFlow(QListView::LeftToRight);
        setWrapping(true);
        setUniformItemSizes(true);
        setViewportMargins(kGridSideMargin, kGridTopMargin, kGridSideMargin, kGridTopMargin);
    }
    setResizeMode(QListView::Adjust);
    setSpacing(0);
    updateGrid();
    scheduleDelayedItemsLayout();
}

// A column needs its width and one spacing, half of it on either side: 1000 wide leaves 1000 - 2 *
// 14 = 972, and 972 / 190 gives 5. The minimum of 1 also keeps gridColumnWidth() from dividing by
// zero.
int FolderBrowser::gridColumnCount(int width)
{
    const int available = width - 2 * kGridSideMargin;
    return qMax(1, available / (minimumColumnWidth + columnSpacing));
}

// At 1000 wide the 5 columns get 972 / 5 - 20 = 174 each. The upper bound matters when few columns
// fit: at 400 wide the single column would be 352 and is held to 250.
int FolderBrowser::gridColumnWidth(int width)
{
    const int available = width - 2 * kGridSideMargin;
    const int columns = gridColumnCount(width);
    return qBound(minimumColumnWidth, available / columns - columnSpacing, maximumColumnWidth);
}

void FolderBrowser::updateGrid()
{
    if (m_listMode)
        return;
    // The scroll bar's width is always set aside, so that its coming and going never changes the
    // number of columns.
    const int width = this->width() - verticalScrollBar()->sizeHint().width();
    const QSize cell = FolderBrowserDelegate::gridCellSize(gridColumnWidth(width));
    // Setting the grid size schedules a layout even when the size is equal, and a change of height
    // alone leaves it equal.
    if (gridSize() != cell)
        setGridSize(cell);
}

void FolderBrowser::resizeEvent(QResizeEvent *event)
{
    // Set before the base class handles the resize, so that the layout it schedules works with the
    // new cell size.
    updateGrid();
    QListView::resizeEvent(event);
    if (m_listMode)
        scheduleDelayedItemsLayout(); // rows take the full width
}

QString FolderBrowser::formatText(const ImageReference &reference)
{
    if (reference.isCamera())
        return localized("相片");
    return pathExtension(reference.displayName()).toString().toUpper();
}

QString FolderBrowser::sizeText(qint64 bytes, const QLocale &locale)
{
    if (bytes < 0)
        return QStringLiteral("—");
    return locale.formattedDataSize(bytes, 1, QLocale::DataSizeSIFormat);
}

QString FolderBrowser::dateText(const QDateTime &date, const QLocale &locale)
{
    if (!date.isValid() || date == ImageEntry::distantPast())
        return QStringLiteral("—");
    // A numeric date: the locale's short form, unless it spells the month out (the C locale's
    // "d MMM yyyy"), which gives way to the ISO form.
    QString format = locale.dateFormat(QLocale::ShortFormat);
    // Longer forms are caught as well, since "MMMM" contains "MMM"; a weekday in words counts like
    // a month.
    if (format.contains(QLatin1String("MMM")) || format.contains(QLatin1String("ddd")))
        format = QStringLiteral("yyyy-MM-dd");
    // The day is the local one: 23:30 UTC shows as the next day at UTC+8.
    return locale.toString(date.toLocalTime().date(), format);
}

QRect FolderBrowser::thumbnailRect(int row) const
{
    const QModelIndex index = m_model->index(row);
    if (!index.isValid())
        return {};
    const QRect item = visualRect(index);
    return m_listMode ? FolderBrowserDelegate::listThumbnailRect(item, row)
                      : FolderBrowserDelegate::cardThumbnailRect(item);
}

QRegion FolderBrowser::opaqueRegion() const
{
    if (m_listMode)
        return {};
    // The grid flows left to right, row under row: entries lie in reading order, so the first on
    // screen is found by halving and the rest follow it until one lies below the viewport.
    const QRect visible = viewport()->rect();
    const auto itemRect = [this](int row) { return visualRect(m_model->index(row)); };
    int first = 0;
    int last = m_model->rowCount();
    // Entries before `first` end above the viewport and those from `last` on do not. The two meet
    // at the first entry that reaches the viewport, or at rowCount() if none does; 10000 entries
    // take at most 14 steps.
    while (first < last) {
        const int middle = first + (last - first) / 2;
        if (itemRect(middle).bottom() < visible.top())
            first = middle + 1;
        else
            last = middle;
    }
    QRegion cards;
    for (int row = first; row < m_model->rowCount(); ++row) {
        const QRect item = itemRect(row);
        if (item.top() > visible.bottom())
            break;
        cards += FolderBrowserDelegate::cardRect(item) & visible;
    }
    // The rectangles so far are in viewport coordinates; the viewport lies inside the browser by
    // the margins set in applyMode().
    return cards.translated(viewport()->pos());
}

void FolderBrowser::paintEvent(QPaintEvent *event)
{
    m_painting = event->region();
    QListView::paintEvent(event);
    // Empty again, so that isExposed() answers true for any area outside a paint.
    m_painting = QRegion();
    // Cells that left the screen let their thumbnails go (asked again when they come back).
    m_cells->sweepOffScreen(*this);
    if (m_loading)
        m_loading->reconsider();
}

bool FolderBrowser::viewportEvent(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        const auto *help = static_cast<QHelpEvent *>(event);
        // Over empty space the index is invalid: its row is -1 and thumbnailRect() returns an
        // empty rectangle.
        const QModelIndex index = indexAt(help->pos());
        m_cells->showToolTip(*help, index.row(), thumbnailRect(index.row()), viewport());
        return true;
    }
    return QListView::viewportEvent(event);
}

void FolderBrowser::mouseReleaseEvent(QMouseEvent *event)
{
    // Stored before the base class runs, because that emits clicked from within its release
    // handling, and the signal carries no position for emitOpen() to test.
    m_releasePosition = event->position().toPoint();
    QListView::mouseReleaseEvent(event);
}

void FolderBrowser::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        if (currentIndex().isValid()) {
            // Emitted directly: emitOpen() would test the position of the last mouse release,
            // which has nothing to do with a key.
            emit openRequested(
                currentIndex().data(ImageEntryListModel::ReferenceRole).value<ImageReference>());
            event->accept();
            return;
        }
        break;
    default:
        break;
    }
    QListView::keyPressEvent(event);
}

void FolderBrowser::emitOpen(const QModelIndex &index)
{
    if (!index.isValid())
        return;
    // The clickable area: a card's rounded rectangle, a row's own rectangle (not the header above
    // the first).
    const QRect item = visualRect(index);
    const QRect area = m_listMode ? FolderBrowserDelegate::listRowRect(item, index.row())
                                  : FolderBrowserDelegate::cardRect(item);
    // The view reports a click anywhere in the item, so a release in the gap between cards ends
    // here: the first 10 pixels across a cell are spacing.
    if (!area.contains(m_releasePosition))
        return;
    emit openRequested(index.data(ImageEntryListModel::ReferenceRole).value<ImageReference>());
}

} // namespace mirvak
