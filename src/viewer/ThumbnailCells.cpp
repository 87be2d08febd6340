/*
 * Keeps one thumbnail state per row in a hash and ties it to requests on a shared cache. A painted
 * row goes through cell(), which makes or repoints its entry and asks the cache when begin()
 * reports that a request is needed. The cache's signal comes back through answer(), which matches
 * cells by path and reports changed rows. A request's ticket lives in its cell, so a cell is
 * passed to withdraw() before it is repointed or dropped. The reading methods work on existing
 * cells and make none.
 */
#include "viewer/ThumbnailCells.h"

#include <QAbstractItemView>
#include <QToolTip>

namespace mirvak {

ThumbnailCells::ThumbnailCells(ThumbnailCache *cache, QObject *parent) : QObject(parent), m_cache(cache)
{
    if (m_cache)
        connect(m_cache, &ThumbnailCache::thumbnailFinished, this, &ThumbnailCells::answer);
}

ThumbnailCells::~ThumbnailCells()
{
    clear();
}

// The returned reference points into m_cells, so use it before the next call that adds or removes
// a cell.
const PhotoThumbnail &ThumbnailCells::cell(int row, const ImageReference &reference)
{
    auto found = m_cells.find(row);
    if (found == m_cells.end())
        found = m_cells.insert(row, Cell{PhotoThumbnail(reference), std::nullopt, QString()});
    Cell &cell = found.value();
    if (cell.thumbnail.reference() != reference) {
        withdraw(cell); // a reused row: the earlier reference's answer is no longer wanted
        cell.thumbnail.setReference(reference);
    }
    // A held ticket means a request is in progress, so repainting a loading row does not ask
    // twice.
    if (!cell.ticket && cell.thumbnail.display() == PhotoThumbnail::Display::loading) {
        static const ThumbnailStore noStore(0);
        const ThumbnailStore &store = m_cache ? m_cache->store() : noStore;
        if (cell.thumbnail.begin(store) == PhotoThumbnail::Begin::needsRequest && m_cache) {
            cell.requestedPath = reference.filePath();
            cell.ticket = m_cache->request(cell.requestedPath);
        }
    }
    return cell.thumbnail;
}

const PhotoThumbnail *ThumbnailCells::existingCell(int row) const
{
    const auto found = m_cells.constFind(row);
    return found == m_cells.constEnd() ? nullptr : &found.value().thumbnail;
}

void ThumbnailCells::withdraw(Cell &cell)
{
    if (cell.ticket && m_cache)
        m_cache->cancel(*cell.ticket);
    cell.ticket.reset();
    cell.requestedPath.clear();
}

void ThumbnailCells::sweep(const std::function<bool(int row)> &isVisible)
{
    for (auto it = m_cells.begin(); it != m_cells.end();) {
        if (isVisible(it.key())) {
            ++it;
            continue;
        }
        withdraw(it.value());
        // erase() returns the next entry, so the iterator is advanced in only one of the two
        // branches.
        it = m_cells.erase(it);
    }
}

void ThumbnailCells::sweepOffScreen(const QAbstractItemView &view)
{
    const QRect visible = view.viewport()->rect();
    sweep([&view, &visible](int row) {
        // A row the model no longer has gives an invalid index and is swept like one off screen.
        const QModelIndex index = view.model()->index(row, 0);
        return index.isValid() && view.visualRect(index).intersects(visible);
    });
}

QString ThumbnailCells::accessibleDescription(int row) const
{
    const PhotoThumbnail *thumbnail = existingCell(row);
    if (!thumbnail || thumbnail->display() == PhotoThumbnail::Display::loading)
        return PhotoThumbnail::loadingAccessibleText();
    return thumbnail->display() == PhotoThumbnail::Display::failed ? PhotoThumbnail::failedToolTip()
                                                                   : QString();
}

void ThumbnailCells::showToolTip(const QHelpEvent &help, int row, const QRect &picture,
                                 QWidget *viewport) const
{
    const PhotoThumbnail *thumbnail = existingCell(row);
    if (thumbnail && thumbnail->display() == PhotoThumbnail::Display::failed && picture.contains(help.pos()))
        QToolTip::showText(help.globalPos(), PhotoThumbnail::failedToolTip(), viewport, picture);
    else
        QToolTip::hideText();
}

void ThumbnailCells::clear()
{
    for (Cell &cell : m_cells)
        withdraw(cell);
    m_cells.clear();
}

// Rows come in hash order, which is not sorted.
QList<int> ThumbnailCells::loadingRows() const
{
    QList<int> rows;
    for (auto it = m_cells.cbegin(); it != m_cells.cend(); ++it) {
        if (it.value().thumbnail.display() == PhotoThumbnail::Display::loading)
            rows.append(it.key());
    }
    return rows;
}

int ThumbnailCells::pendingRequestCount() const
{
    int count = 0;
    for (const Cell &cell : m_cells)
        count += cell.ticket ? 1 : 0;
    return count;
}

void ThumbnailCells::answer(const QString &path, const QImage &image)
{
    // Several rows may show the same file, so the walk goes on after a match and one answer
    // settles them all.
    for (auto it = m_cells.begin(); it != m_cells.end(); ++it) {
        Cell &cell = it.value();
        const ImageReference &reference = cell.thumbnail.reference();
        if (!reference.isFile() || reference.filePath() != path)
            continue;
        if (!cell.ticket && cell.thumbnail.display() != PhotoThumbnail::Display::loading)
            continue; // settled already
        // The request is over: dropping the ticket first keeps a later withdraw() from cancelling
        // it.
        cell.ticket.reset();
        cell.requestedPath.clear();
        const PhotoThumbnail::Display before = cell.thumbnail.display();
        cell.thumbnail.finish(reference, image);
        if (cell.thumbnail.display() != before)
            emit rowChanged(it.key());
    }
}

} // namespace mirvak
