/*
 * Shows one camera session: the session's signals choose the visible page, and its entries are
 * sorted off the main thread before they fill the table. A sort travels from requestSort() through
 * sortInBackground() to applySort(), which stores the list, picks a first selection and refills
 * the rows. The selection is held as an image reference, not a row number, so it survives a new
 * order; scrolling, the Open button and openSelection() look it up in the sorted list. Row n of
 * the table must match entry n of that list.
 */
#include "cameraviews/CameraContentsView.h"

#include "images/AppPreferences.h"
#include "platform/Localization.h"
#include "platform/TaskPools.h"
#include "ui/SymbolIcon.h"

#include <QCollator>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedLayout>
#include <QTableWidget>
#include <QVBoxLayout>

namespace mirvak {
namespace {

// The file manager's order of names (case-insensitive, digits by value), as the listings use.
int compareNames(const QString &left, const QString &right)
{
    // Built once, on the first call, so a later change of the default locale has no effect here.
    // Numeric mode puts IMG_9 before IMG_10, and the C locale is replaced by US English to get a
    // language's collation.
    static QCollator collator = [] {
        QLocale locale;
        if (locale.language() == QLocale::C)
            locale = QLocale(QLocale::English, QLocale::UnitedStates);
        QCollator made(locale);
        made.setNumericMode(true);
        made.setCaseSensitivity(Qt::CaseInsensitive);
        return made;
    }();
    return collator.compare(left, right);
}

// QLabel guesses the format by default, so a status containing tags would be rendered as rich
// text. The plain format also holds for later setText() calls.
QLabel *plainLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    return label;
}

void setSecondaryStyle(QWidget *widget)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, palette.color(QPalette::PlaceholderText));
    widget->setPalette(palette);
}

// The parameters are taken by value because they must live in the coroutine across the wait. The
// view is held weakly: it may be destroyed while the sort runs, and the result is then discarded.
QCoro::Task<> sortInBackground(QPointer<CameraContentsView> view, QList<ImageEntry> entries,
                               ImageSortField field, SortDirection direction,
                               std::function<void(CameraContentsView &, QList<ImageEntry>)> apply)
{
    // The task sorts its own copy, so the pool never touches data that belongs to the view.
    auto sorting = runInBackground(TaskPools::io(), [entries, field, direction]() mutable {
        sortEntries(entries, field, direction);
        return entries;
    });
    QList<ImageEntry> sorted = co_await sorting;
    if (view)
        apply(*view, std::move(sorted));
}

} // namespace

CameraContentsView::CameraContentsView(std::shared_ptr<CameraSession> session, AppPreferences *preferences,
                                       OpenAction open, CancelAction cancel, QWidget *parent)
    : QWidget(parent), m_session(std::move(session)), m_preferences(preferences), m_open(std::move(open)),
      m_cancel(std::move(cancel))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);

    m_status = plainLabel(QString(), this);
    m_status->setObjectName(QStringLiteral("status"));
    setSecondaryStyle(m_status);
    layout->addWidget(m_status);

    // Holds the table, progress and error pages, one visible at a time. All three must be added
    // before the first sessionDidChange(), which switches between them.
    m_area = new QStackedLayout;
    layout->addLayout(m_area, 1);

    m_table = new QTableWidget(0, 2, this);
    m_table->setObjectName(QStringLiteral("images"));
    m_table->setHorizontalHeaderLabels({localized("Image"), localized("Camera Path")});
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->verticalHeader()->hide();
    m_table->horizontalHeader()->setStretchLastSection(true);
    m_table->setWordWrap(false);
    m_area->addWidget(m_table);

    m_progress = new QWidget(this);
    auto *progressLayout = new QVBoxLayout(m_progress);
    auto *spinner = new QProgressBar(m_progress);
    spinner->setRange(0, 0); // busy
    spinner->setTextVisible(false);
    spinner->setMaximumWidth(160);
    progressLayout->addStretch(1);
    progressLayout->addWidget(spinner, 0, Qt::AlignCenter);
    progressLayout->addStretch(1);
    m_area->addWidget(m_progress);

    m_error = new QWidget(this);
    auto *errorLayout = new QVBoxLayout(m_error);
    errorLayout->setSpacing(12);
    errorLayout->addStretch(1);
    m_errorSymbol = new QLabel(m_error);
    m_errorSymbol->setObjectName(QStringLiteral("errorSymbol"));
    QColor symbolColor = palette().color(QPalette::WindowText);
    symbolColor.setAlphaF(0.55f);
    m_errorSymbol->setPixmap(
        SymbolIcon::pixmap(QStringLiteral("exclamationmark.triangle"), symbolColor, kErrorSymbolSize));
    errorLayout->addWidget(m_errorSymbol, 0, Qt::AlignCenter);
    m_tryAgainButton = new QPushButton(localized("Try Again"), m_error);
    // A push button in a dialog is auto-default unless told otherwise, and would take Return away
    // from Open while it has the focus.
    m_tryAgainButton->setAutoDefault(false);
    errorLayout->addWidget(m_tryAgainButton, 0, Qt::AlignCenter);
    errorLayout->addStretch(1);
    m_area->addWidget(m_error);

    auto *note = plainLabel(
        localized(
            "Browse all supported images on this camera. Camera images are not included in saved sessions."),
        this);
    note->setWordWrap(true);
    QFont caption = note->font();
    caption.setPixelSize(11);
    note->setFont(caption);
    setSecondaryStyle(note);
    layout->addWidget(note);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_cancelButton = new QPushButton(localized("Cancel"), this);
    m_cancelButton->setAutoDefault(false);
    m_openButton = new QPushButton(localized("Open"), this);
    // Return presses it, only while it is enabled (QDialog skips a disabled default button).
    m_openButton->setDefault(true);
    buttons->addWidget(m_cancelButton);
    buttons->addWidget(m_openButton);
    layout->addLayout(buttons);

    connect(m_cancelButton, &QPushButton::clicked, this, [this] {
        // Calling an empty std::function throws, so a missing callback is tested for first.
        if (m_cancel)
            m_cancel();
    });
    connect(m_openButton, &QPushButton::clicked, this, &CameraContentsView::openSelection);
    connect(m_tryAgainButton, &QPushButton::clicked, this, &CameraContentsView::tryAgain);
    connect(m_table, &QTableWidget::itemSelectionChanged, this, &CameraContentsView::tableSelectionDidChange);

    CameraSession *observed = m_session.get();
    for (auto signal :
         {&CameraSession::statusChanged, &CameraSession::stateChanged, &CameraSession::isReadyChanged})
        connect(observed, signal, this, &CameraContentsView::sessionDidChange);
    connect(observed, &CameraSession::entriesChanged, this, &CameraContentsView::requestSort);
    connect(m_preferences, &AppPreferences::imageSortFieldChanged, this, &CameraContentsView::requestSort);
    connect(m_preferences, &AppPreferences::imageSortDirectionChanged, this,
            &CameraContentsView::requestSort);

    // The session may already be open and have entries, for which no further signal need come.
    // Both handlers therefore run once by hand, after every widget they use has been created.
    sessionDidChange();
    requestSort();
}

CameraContentsView::~CameraContentsView() = default;

std::optional<ImageEntry> CameraContentsView::newestEntry(const QList<ImageEntry> &sorted)
{
    if (sorted.isEmpty())
        return std::nullopt;
    // Points into the caller's list and moves only to a strictly better entry, which is why the
    // first of complete ties stays.
    const ImageEntry *best = &sorted.first();
    for (qsizetype index = 1; index < sorted.size(); ++index) {
        const ImageEntry &candidate = sorted[index];
        bool replaces = false;
        if (best->modificationDate < candidate.modificationDate) {
            replaces = true;
        } else if (best->modificationDate == candidate.modificationDate) {
            // With equal dates, IMG_2 against IMG_10 compares below zero, since 2 is less than 10
            // by value, so IMG_10 replaces IMG_2. Names that differ only in case, such as a.jpg
            // and A.JPG, compare as 0 and leave the choice to the path.
            const int names = compareNames(best->image.displayName(), candidate.image.displayName());
            replaces = names < 0 || (names == 0 && best->image.pathText() < candidate.image.pathText());
        }
        if (replaces)
            best = &candidate;
    }
    return *best;
}

QWidget *CameraContentsView::currentArea() const
{
    return m_area->currentWidget();
}

void CameraContentsView::sessionDidChange()
{
    m_status->setText(m_session->status());
    // Readiness is tested before the state. A session that is neither ready nor opening, such as a
    // closed one, shows the error page.
    if (m_session->isReady())
        m_area->setCurrentWidget(m_table);
    else if (m_session->state() == CameraSession::State::opening)
        m_area->setCurrentWidget(m_progress);
    else
        m_area->setCurrentWidget(m_error);
    updateOpenButton();
}

void CameraContentsView::requestSort()
{
    SortRequest request{m_session->entries(), m_preferences->imageSortField(),
                        m_preferences->imageSortDirection()};
    // The last request is remembered even after its sort has been applied, so a signal that
    // changed neither entries nor order starts no sort and leaves the table untouched.
    if (m_sortRequest && *m_sortRequest == request)
        return;
    m_sortRequest = request;
    // A newer request drops the result of an older one.
    const quint64 generation = ++m_sortGeneration;
    m_isSorting = true;
    // A QCoro task starts at once and runs to its end even when the returned handle is dropped, so
    // nothing has to store it.
    sortInBackground(QPointer<CameraContentsView>(this), request.entries, request.field, request.direction,
                     [generation](CameraContentsView &view, QList<ImageEntry> sorted) {
                         // If request 2 is made while sort 1 still runs, the counter stands at 2
                         // and the late result carrying 1 is dropped. m_isSorting then stays true
                         // until the result of request 2 arrives.
                         if (view.m_sortGeneration == generation)
                             view.applySort(std::move(sorted));
                     });
}

void CameraContentsView::applySort(QList<ImageEntry> result)
{
    m_isSorting = false;
    m_sortedEntries = std::move(result);
    // An empty result does not use up the one preselection, so a camera whose entries arrive later
    // still gets it. This must precede fillTable(), which highlights the row of m_selection.
    if (!m_hasSelectedInitialImage && !m_sortedEntries.isEmpty()) {
        m_selection = newestEntry(m_sortedEntries)->image;
        m_hasSelectedInitialImage = true;
    }
    fillTable();
    updateOpenButton();
    scrollToSelection();
    // Sent last, so that listeners find the list, the table and the button already up to date.
    emit sorted();
}

void CameraContentsView::fillTable()
{
    // Clearing and selecting rows emits itemSelectionChanged; the flag keeps
    // tableSelectionDidChange() from taking these changes for the user's and overwriting
    // m_selection.
    m_isFillingTable = true;
    m_table->clearSelection();
    m_table->setRowCount(int(m_sortedEntries.size()));
    // Stays at -1 when the selected image is not in the list: no row is highlighted, but
    // m_selection is kept and is found again if the image returns.
    int selectedRow = -1;
    for (int row = 0; row < m_sortedEntries.size(); ++row) {
        const ImageReference &reference = m_sortedEntries[row].image;
        auto *name = new QTableWidgetItem(reference.displayName());
        auto *path = new QTableWidgetItem(reference.pathText());
        // The table owns its items and deletes the old one when a cell is set again, so rows can
        // be refilled without clearing them first.
        m_table->setItem(row, 0, name);
        m_table->setItem(row, 1, path);
        if (m_selection && reference == *m_selection)
            selectedRow = row;
    }
    if (selectedRow >= 0)
        m_table->selectRow(selectedRow);
    m_isFillingTable = false;
}

void CameraContentsView::select(const std::optional<ImageReference> &reference)
{
    // Stored even if no row matches yet; a later fillTable() highlights the image once it is
    // listed.
    m_selection = reference;
    m_isFillingTable = true;
    m_table->clearSelection();
    for (int row = 0; reference && row < m_sortedEntries.size(); ++row) {
        if (m_sortedEntries[row].image == *reference) {
            m_table->selectRow(row);
            break;
        }
    }
    m_isFillingTable = false;
    updateOpenButton();
    scrollToSelection();
}

void CameraContentsView::tableSelectionDidChange()
{
    if (m_isFillingTable)
        return;
    const QList<QTableWidgetItem *> selected = m_table->selectedItems();
    // A click on empty space keeps the selection the user made.
    if (selected.isEmpty())
        return;
    // Whole rows are selected, one at a time, so any selected cell gives the row, which is also
    // the index into m_sortedEntries.
    const int row = selected.first()->row();
    if (row < 0 || row >= m_sortedEntries.size())
        return;
    m_selection = m_sortedEntries[row].image;
    updateOpenButton();
    scrollToSelection();
}

void CameraContentsView::scrollToSelection()
{
    if (!m_selection)
        return;
    for (int row = 0; row < m_sortedEntries.size(); ++row) {
        if (m_sortedEntries[row].image == *m_selection) {
            // The least scrolling that shows the row.
            m_table->scrollToItem(m_table->item(row, 0), QAbstractItemView::EnsureVisible);
            return;
        }
    }
}

// Must run after every change to the session's readiness, the selection or the sorted list, since
// the button's state depends on all three.
void CameraContentsView::updateOpenButton()
{
    bool listed = false;
    // The const view keeps the loop from detaching the implicitly shared list, which could copy
    // it.
    for (const ImageEntry &entry : std::as_const(m_sortedEntries)) {
        if (m_selection && entry.image == *m_selection) {
            listed = true;
            break;
        }
    }
    m_openButton->setEnabled(m_session->isReady() && listed);
}

void CameraContentsView::openSelection()
{
    if (!m_selection)
        return;
    // Searching again, instead of passing m_selection on, means that an image which has left the
    // list is not opened.
    for (const ImageEntry &entry : std::as_const(m_sortedEntries)) {
        if (entry.image == *m_selection) {
            if (m_open)
                m_open(entry.image, m_session);
            // Leaves at once, because the action can dismiss this view and the loop must not go on
            // after that.
            return;
        }
    }
}

void CameraContentsView::tryAgain()
{
    // A click that comes once the session has left the closed state does nothing.
    if (m_session->state() == CameraSession::State::closed && !m_session->clients().isEmpty())
        m_session->open();
}

} // namespace mirvak
