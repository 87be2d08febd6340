#pragma once
// The chosen camera in the picker: its status line, a table of its images ("Image", "Camera Path")
// in the user's sort order with the newest image preselected once, a progress indicator while the
// camera opens, an error state with "Try Again", and the Cancel and Open buttons.
//
// The table is sorted on the I/O pool whenever the camera's entries or the sort preference change; a
// newer sort drops an older one's result. The preselection happens once per view: later sorts keep
// the user's selection, even when its image has left the list (Open is then disabled). Open is
// enabled only while the session is ready and the selection is a listed image.
//
// Main thread only. Camera names, paths and status texts are shown as plain text.

#include "camera/CameraSession.h"
#include "images/ImageEntry.h"
#include "images/PreferenceEnums.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QPushButton;
class QStackedLayout;
class QTableWidget;

namespace mirvak {

class AppPreferences;

class CameraContentsView : public QWidget
{
    Q_OBJECT
public:
    using OpenAction = std::function<void(const ImageReference &, const std::shared_ptr<CameraSession> &)>;
    using CancelAction = std::function<void()>;
    // The error state's warning symbol, in points.
    static constexpr int kErrorSymbolSize = 32;

    // `preferences` must outlive the view.
    CameraContentsView(std::shared_ptr<CameraSession> session, AppPreferences *preferences, OpenAction open,
                       CancelAction cancel, QWidget *parent = nullptr);
    ~CameraContentsView() override;

    // The newest of `sorted`: the latest date; of equal dates the name that sorts last (the file
    // manager's order of names), then the path that sorts last (plain comparison); of complete ties
    // the first. Nothing for an empty list.
    static std::optional<ImageEntry> newestEntry(const QList<ImageEntry> &sorted);

    const std::shared_ptr<CameraSession> &session() const { return m_session; }
    const std::optional<ImageReference> &selection() const { return m_selection; }
    const QList<ImageEntry> &sortedEntries() const { return m_sortedEntries; }
    bool hasSelectedInitialImage() const { return m_hasSelectedInitialImage; }
    // A sort runs whose result has not been applied yet.
    bool isSorting() const { return m_isSorting; }
    // Selects the row of `reference` (the user's choice); nothing clears the selection.
    void select(const std::optional<ImageReference> &reference);

    // The Open button's action.
    void openSelection();
    // "Try Again": reopens only a closed session that still has a client.
    void tryAgain();

    QLabel *statusLabel() const { return m_status; }
    QTableWidget *table() const { return m_table; }
    QPushButton *openButton() const { return m_openButton; }
    QPushButton *cancelButton() const { return m_cancelButton; }
    QPushButton *tryAgainButton() const { return m_tryAgainButton; }
    // What the main area shows now: the table, the progress indicator or the error state.
    QWidget *currentArea() const;
    QWidget *progressArea() const { return m_progress; }
    QWidget *errorArea() const { return m_error; }
    // The error state's warning triangle (a built-in symbol, not the desktop style's).
    QLabel *errorSymbol() const { return m_errorSymbol; }

signals:
    // A sort result was applied (for tests and the scroll into view).
    void sorted();

private:
    struct SortRequest {
        QList<ImageEntry> entries;
        ImageSortField field = ImageSortField::name;
        SortDirection direction = SortDirection::ascending;
        friend bool operator==(const SortRequest &, const SortRequest &) = default;
    };

    void sessionDidChange();
    void requestSort();
    void applySort(QList<ImageEntry> sorted);
    void fillTable();
    void tableSelectionDidChange();
    void scrollToSelection();
    void updateOpenButton();

    const std::shared_ptr<CameraSession> m_session;
    AppPreferences *m_preferences;
    OpenAction m_open;
    CancelAction m_cancel;

    std::optional<ImageReference> m_selection;
    QList<ImageEntry> m_sortedEntries;
    bool m_hasSelectedInitialImage = false;
    std::optional<SortRequest> m_sortRequest;
    quint64 m_sortGeneration = 0;
    bool m_isFillingTable = false;
    bool m_isSorting = false;

    QLabel *m_status = nullptr;
    QStackedLayout *m_area = nullptr;
    QTableWidget *m_table = nullptr;
    QWidget *m_progress = nullptr;
    QWidget *m_error = nullptr;
    QLabel *m_errorSymbol = nullptr;
    QPushButton *m_tryAgainButton = nullptr;
    QPushButton *m_cancelButton = nullptr;
    QPushButton *m_openButton = nullptr;
};

} // namespace mirvak
