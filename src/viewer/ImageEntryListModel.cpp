/*
 * Serves a flat list of entries to views and keeps the shown image both as a reference and as the
 * row found for it. The reference outlives a change of listing and is looked up again in the new
 * one, so a selection made before its entry arrives takes effect once the listing holds it.
 */
#include "viewer/ImageEntryListModel.h"

#include "platform/Localization.h"

namespace mirvak {

ImageEntryListModel::ImageEntryListModel(QString accessibleFormat, QObject *parent)
    : QAbstractListModel(parent), m_accessibleFormat(std::move(accessibleFormat))
{
}

void ImageEntryListModel::setEntries(const QList<ImageEntry> &entries)
{
    if (entries == m_entries)
        return;
    beginResetModel();
    m_entries = entries;
    // Looked up before the reset ends, because views may read SelectedRole as soon as it does.
    m_selectedRow = rowOf(m_selected);
    endResetModel();
}

void ImageEntryListModel::setSelected(const std::optional<ImageReference> &selected)
{
    const int previous = m_selectedRow;
    m_selected = selected;
    m_selectedRow = rowOf(selected);
    // Both the old and the new row are announced: a move from row 2 to row 5 signals 2, then 5,
    // and -1 is skipped. The new row is already stored, so listeners read the new answer.
    for (const int row : {previous, m_selectedRow}) {
        if (row >= 0)
            emit dataChanged(index(row), index(row));
    }
}

int ImageEntryListModel::rowOf(const std::optional<ImageReference> &reference) const
{
    if (!reference)
        return -1;
    // With duplicate references the first row wins.
    for (int row = 0; row < m_entries.size(); ++row) {
        if (m_entries[row].image == *reference)
            return row;
    }
    return -1;
}

void ImageEntryListModel::setAccessibleDescription(std::function<QString(int row)> description)
{
    m_accessibleDescription = std::move(description);
}

int ImageEntryListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_entries.size());
}

QVariant ImageEntryListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() < 0 || index.row() >= m_entries.size())
        return {};
    const ImageEntry &entry = m_entries[index.row()];
    switch (role) {
    case Qt::DisplayRole:
        return entry.image.displayName();
    case Qt::AccessibleDescriptionRole:
        return m_accessibleDescription ? m_accessibleDescription(index.row()) : QString();
    case Qt::AccessibleTextRole:
        return formatLocalized(m_accessibleFormat, {entry.image.displayName()});
    case EntryRole:
        return QVariant::fromValue(entry);
    case ReferenceRole:
        return QVariant::fromValue(entry.image);
    case SelectedRole:
        return index.row() == m_selectedRow;
    default:
        return {};
    }
}

} // namespace mirvak
