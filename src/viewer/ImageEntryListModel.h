#pragma once
// The listing a folder browser or a filmstrip shows, as a flat item model: one row per entry in the
// order given, and which entry is the shown image. Views draw from it through their delegates;
// accessibility reads each row's text from it.
//
// GUI thread only.

#include "images/ImageEntry.h"
#include "images/ImageReference.h"

#include <QAbstractListModel>

#include <functional>
#include <optional>

namespace mirvak {

class ImageEntryListModel : public QAbstractListModel
{
    Q_OBJECT
public:
    enum Role {
        EntryRole = Qt::UserRole + 1, // ImageEntry
        ReferenceRole,                // ImageReference
        SelectedRole,                 // bool: the entry's reference equals selected()
    };

    // `accessibleFormat` is the translated format of each row's accessible text ("開啟 %@"), filled
    // with the display name.
    explicit ImageEntryListModel(QString accessibleFormat, QObject *parent = nullptr);

    // Replaces the listing (a reset) when it differs from the present one.
    void setEntries(const QList<ImageEntry> &entries);
    const QList<ImageEntry> &entries() const { return m_entries; }
    // Marks the entry with an equal reference as selected (none when empty or absent).
    void setSelected(const std::optional<ImageReference> &selected);
    const std::optional<ImageReference> &selected() const { return m_selected; }
    // The row of the selected entry, -1 when none.
    int selectedRow() const { return m_selectedRow; }

    // The accessible description of a row (its thumbnail's state), asked by the view.
    void setAccessibleDescription(std::function<QString(int row)> description);

    int rowCount(const QModelIndex &parent = {}) const override;
    // DisplayRole: the display name; AccessibleTextRole: the accessible text;
    // AccessibleDescriptionRole: the description set above; and the roles above.
    QVariant data(const QModelIndex &index, int role) const override;

private:
    int rowOf(const std::optional<ImageReference> &reference) const;

    QString m_accessibleFormat;
    std::function<QString(int row)> m_accessibleDescription;
    QList<ImageEntry> m_entries;
    std::optional<ImageReference> m_selected;
    int m_selectedRow = -1;
};

} // namespace mirvak
