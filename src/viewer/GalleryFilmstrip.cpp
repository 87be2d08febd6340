/*
 * Keeps a horizontal list view in step with the shown image: a changed listing or reference goes
 * into the model, then centreSelected() brings the matching cell to the middle. Showing the strip
 * centres too, and so do resizes until the first paint, as the width may still change. A paint
 * records its region for the delegate's isExposed() questions, then sweeps the thumbnail cells and
 * lets the loading animation look again. Clicks and the activation keys both end in openRequested,
 * a click after its release point has been checked against the cell.
 */
#include "viewer/GalleryFilmstrip.h"

#include "platform/Localization.h"
#include "ui/AppPalette.h"
#include "ui/ScrollIndicator.h"
#include "viewer/GalleryFilmstripDelegate.h"
#include "viewer/ImageEntryListModel.h"
#include "viewer/PhotoThumbnail.h"
#include "viewer/ThumbnailCells.h"
#include "viewer/ThumbnailLoadingAnimation.h"

#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QToolTip>

namespace mirvak {

GalleryFilmstrip::GalleryFilmstrip(ThumbnailCache *cache, QWidget *parent)
    : QListView(parent), m_model(new ImageEntryListModel(localized("縮圖：%@"), this)),
      m_cells(new ThumbnailCells(cache, this))
{
    setModel(m_model);
    setItemDelegate(new GalleryFilmstripDelegate(this, m_cells));
    setViewMode(QListView::ListMode);
    setFlow(QListView::LeftToRight);
    setWrapping(false);
    setUniformItemSizes(false); // the first and last items carry the padding
    // The view puts the spacing on both sides of an item, so half of it, 5, leaves 10 between
    // neighbouring cells.
    setSpacing(cellSpacing / 2);
    setMovement(QListView::Static);
    setResizeMode(QListView::Adjust);
    // The selection model mirrors the shown image only, for accessibility; users cannot change it.
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFixedHeight(stripHeight);
    QPalette colours = palette();
    colours.setColor(QPalette::Base, AppPalette::night());
    colours.setColor(QPalette::Window, AppPalette::night());
    setPalette(colours);
    setAutoFillBackground(true);
    viewport()->setAutoFillBackground(true);
    showAsScrollIndicator(horizontalScrollBar(), AppPalette::night());

    // The model knows nothing of thumbnails, so their state reaches accessibility through this
    // callback.
    m_model->setAccessibleDescription([this](int row) { return m_cells->accessibleDescription(row); });
    connect(m_cells, &ThumbnailCells::rowChanged, this,
            [this](int row) { viewport()->update(visualRect(m_model->index(row))); });
    connect(this, &QAbstractItemView::clicked, this, &GalleryFilmstrip::emitOpen);
}

GalleryFilmstrip::~GalleryFilmstrip() = default;

void GalleryFilmstrip::animateLoading(std::shared_ptr<Clock> clock, DesktopAccessibility *accessibility)
{
    // A second call replaces the running animation; deleting the initial null pointer does
    // nothing.
    delete m_loading;
    m_loading = new ThumbnailLoadingAnimation(
        *this, *m_cells, [this](int row) { return pictureRect(row); }, std::move(clock), accessibility);
    viewport()->update();
}

double GalleryFilmstrip::loadingTurn() const
{
    return m_loading ? m_loading->turn() : 0;
}

void GalleryFilmstrip::setEntries(const QList<ImageEntry> &entries)
{
    // An equal listing returns here and so keeps its thumbnail cells and the scroll position.
    if (entries == m_model->entries())
        return;
    // Cells are asked for by row number, so they are dropped before the rows stand for other
    // entries.
    m_cells->clear();
    m_model->setEntries(entries);
    if (m_model->selected())
        centreSelected();
}

const QList<ImageEntry> &GalleryFilmstrip::entries() const
{
    return m_model->entries();
}

void GalleryFilmstrip::setSelected(const std::optional<ImageReference> &selected)
{
    if (selected == m_model->selected())
        return;
    // Goes first, because centreSelected() reads the row found by the model.
    m_model->setSelected(selected);
    if (selected)
        centreSelected();
}

const std::optional<ImageReference> &GalleryFilmstrip::selected() const
{
    return m_model->selected();
}

void GalleryFilmstrip::centreSelected()
{
    // Mirrors the shown image into the selection model (accessibility reports it selected).
    const int row = m_model->selectedRow();
    if (selectionModel()) {
        // select() leaves the current index alone, so mirroring the shown image does not move the
        // keyboard's position, which keyPressEvent() opens.
        if (row >= 0)
            selectionModel()->select(m_model->index(row), QItemSelectionModel::ClearAndSelect);
        else
            selectionModel()->clearSelection();
    }
    if (row < 0)
        return; // no cell carries the reference: nothing to centre
    // The view puts off its layout after a reset or resize; finishing it now lets the scroll work
    // with current item positions and limits.
    executeDelayedItemsLayout();
    scrollTo(m_model->index(row), QAbstractItemView::PositionAtCenter);
}

QRect GalleryFilmstrip::cellRect(int row) const
{
    const QModelIndex index = m_model->index(row);
    if (!index.isValid())
        return {};
    // The first item is 125 wide, 114 and 11 of padding, and its cell starts 11 in. A middle item
    // is as wide as its cell.
    return GalleryFilmstripDelegate::cellRect(visualRect(index), row, m_model->rowCount());
}

QRect GalleryFilmstrip::pictureRect(int row) const
{
    const QModelIndex index = m_model->index(row);
    if (!index.isValid())
        return {};
    return GalleryFilmstripDelegate::thumbnailRect(visualRect(index), row, m_model->rowCount());
}

void GalleryFilmstrip::showEvent(QShowEvent *event)
{
    QListView::showEvent(event);
    // A spontaneous show comes from the window system, as on restoring the window, and leaves the
    // scroll position as it was.
    if (event->spontaneous())
        return;
    m_centreOnResize = true; // the first layout may still change the width
    if (m_model->selected())
        centreSelected();
}

void GalleryFilmstrip::resizeEvent(QResizeEvent *event)
{
    QListView::resizeEvent(event);
    if (m_centreOnResize && m_model->selected())
        centreSelected();
}

void GalleryFilmstrip::paintEvent(QPaintEvent *event)
{
    m_centreOnResize = false;
    // The delegate reads this region through isExposed() while the base class paints. It is
    // emptied afterwards, and empty means that everything counts as exposed.
    m_painting = event->region();
    QListView::paintEvent(event);
    m_painting = QRegion();
    m_cells->sweepOffScreen(*this);
    if (m_loading)
        m_loading->reconsider();
}

bool GalleryFilmstrip::viewportEvent(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        const auto *help = static_cast<QHelpEvent *>(event);
        const QModelIndex index = indexAt(help->pos());
        // Away from the items the index is invalid: the row is then -1 and the rectangle null.
        m_cells->showToolTip(*help, index.row(), pictureRect(index.row()), viewport());
        return true;
    }
    // Noted before the base class handles the release, since it emits clicked from there and
    // emitOpen() needs the position.
    if (event->type() == QEvent::MouseButtonRelease)
        m_releasePosition = static_cast<QMouseEvent *>(event)->position().toPoint();
    return QListView::viewportEvent(event);
}

void GalleryFilmstrip::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        // Opens the cell the keyboard stands on, which may differ from the shown image. Without a
        // current cell the key goes to the base class.
        if (currentIndex().isValid()) {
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

void GalleryFilmstrip::emitOpen(const QModelIndex &index)
{
    // The view reports clicks for whole items, and the end items include side padding: a release
    // in the first item's leading 11 pixels opens nothing.
    if (!index.isValid() || !cellRect(index.row()).contains(m_releasePosition))
        return;
    emit openRequested(index.data(ImageEntryListModel::ReferenceRole).value<ImageReference>());
}

} // namespace mirvak
