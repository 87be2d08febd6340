/*
 * Lets the user choose a position on a map and writes it into one JPEG. A position can come from
 * the photo itself, a drag of the map, a reference photo or the current location; each way ends
 * with m_coordinate stored and m_hasSelection set. updateState() derives the readout and the
 * enabled controls from those two and from what is running, so it has to follow each change of
 * them. File work runs in the background under coroutines, which check that the dialog still
 * exists before they touch a member again. A successful write closes the dialog, while failures go
 * through showAlert().
 */
#include "metadataviews/PhotoLocationView.h"

#include "metadata/CurrentLocation.h"
#include "metadata/PhotoLocation.h"
#include "metadata/PhotoLocationNotifier.h"
#include "metadataviews/TileMapView.h"
#include "platform/BoundedFileReader.h"
#include "platform/Localization.h"
#include "platform/PositionProvider.h"
#include "platform/TaskPools.h"
#include "ui/AppPalette.h"
#include "ui/LightPanelPalette.h"
#include "ui/PlainTextLabel.h"
#include "ui/SymbolIcon.h"
#include "ui/TabularDigits.h"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <cerrno>

namespace mirvak {
namespace {

QColor secondary()
{
    QColor color = AppPalette::panel();
    color.setAlphaF(0.62f);
    return color;
}

QProgressBar *smallProgress()
{
    // A range of 0 to 0 makes the bar show activity without a known end.
    auto *progress = new QProgressBar;
    progress->setRange(0, 0);
    progress->setTextVisible(false);
    progress->setFixedSize(48, 8);
    return progress;
}

// A button and the small progress indicator that takes its place while its fetch runs.
QStackedWidget *swappable(QPushButton *button)
{
    // Page 0 is the button and page 1 the indicator; updateState() switches by these numbers, so
    // the order of the two addWidget() calls matters.
    auto *stack = new QStackedWidget;
    stack->addWidget(button);
    auto *holder = new QWidget;
    auto *layout = new QHBoxLayout(holder);
    layout->setContentsMargins(8, 0, 8, 0);
    layout->addWidget(smallProgress(), 0, Qt::AlignCenter);
    stack->addWidget(holder);
    stack->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    return stack;
}

// Errors of a file system that stands on a network: the reference photo may come back later.
bool isNetworkErrno(int code)
{
    switch (code) {
    case EIO:
    case ETIMEDOUT:
    case ESTALE:
    case ENOTCONN:
    case EHOSTDOWN:
    case EHOSTUNREACH:
    case ENETDOWN:
    case ENETUNREACH:
    case ECONNRESET:
    case ECONNREFUSED:
        return true;
    default:
        return false;
    }
}

// What the background read brings back. An error number of 0 means the file was read; the position
// is then looked for only if there were bytes.
struct ReferenceRead {
    int readErrno = 0;
    bool empty = false;
    std::optional<GeoCoordinate> position;
};

} // namespace

// Builds the controls, connects them and sets their first state before the photo's own position is
// read.
PhotoLocationView::PhotoLocationView(QString photoPath, PhotoLocationNotifier &notifier,
                                     MapTileService &tiles, std::unique_ptr<PositionProvider> provider,
                                     Clock &clock, QWidget *parent)
    : QDialog(parent), m_photoPath(std::move(photoPath)), m_notifier(notifier),
      m_currentLocation(std::make_unique<CurrentLocation>(std::move(provider), clock))
{
    setWindowModality(Qt::WindowModal);
    setWindowTitle(localized("設定拍攝位置"));
    setAutoFillBackground(true);
    // Light all through, its buttons and its alerts too, whatever the desktop's scheme.
    setPalette(LightPanelPalette::palette());

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(14);
    column->addWidget(plainTextLabel(localized("設定拍攝位置"), 17, AppPalette::panel(), QFont::DemiBold));

    auto *tools = new QHBoxLayout;
    tools->addWidget(plainTextLabel(localized("拖動地圖，將十字標記移至拍攝地點。"), 13, secondary()));
    tools->addStretch(1);
    m_referenceButton = new QPushButton(SymbolIcon::icon(QStringLiteral("photo"), AppPalette::panel(), 16),
                                        localized("從照片讀取"));
    // A dialog's push buttons are auto-default by themselves and would take Enter when focused;
    // turning that off here and on the cancel button leaves Enter to the write button.
    m_referenceButton->setAutoDefault(false);
    m_referenceStack = swappable(m_referenceButton);
    tools->addWidget(m_referenceStack);
    m_currentButton = new QPushButton(SymbolIcon::icon(QStringLiteral("location"), AppPalette::panel(), 16),
                                      localized("目前位置"));
    m_currentButton->setAutoDefault(false);
    m_currentStack = swappable(m_currentButton);
    tools->addWidget(m_currentStack);
    column->addLayout(tools);

    m_map = new TileMapView(tiles);
    m_map->setMinimumSize(620, 400);
    m_map->setCentreMarker(true);
    m_map->setCornerRadius(8);
    // A starting view only: m_hasSelection is not set, so the readout asks for a choice and
    // writing stays disabled.
    m_map->setRegion(m_coordinate, kInitialSpan, kInitialSpan);
    column->addWidget(m_map, 1);

    m_readout = plainTextLabel(QString(), 12, AppPalette::panel());
    m_readout->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    m_readout->setObjectName(QStringLiteral("coordinateReadout"));
    m_readout->setFont(TabularDigits::font(m_readout->font()));
    column->addWidget(m_readout);
    auto *note =
        plainTextLabel(localized("GPS 座標將寫入原始 JPEG。部分相片程式可按座標顯示地名；不會寫入地名文字。"),
                       11, secondary());
    note->setWordWrap(true);
    column->addWidget(note);

    auto *actions = new QHBoxLayout;
    actions->addStretch(1);
    m_cancelButton = new QPushButton(localized("取消"));
    m_cancelButton->setAutoDefault(false);
    m_writeButton = new QPushButton(localized("寫入位置"));
    m_writeButton->setDefault(true);
    actions->addWidget(m_cancelButton);
    actions->addWidget(m_writeButton);
    column->addLayout(actions);

    connect(m_cancelButton, &QPushButton::clicked, this, &PhotoLocationView::reject);
    // The returned task is dropped. A QCoro task starts at once and runs on without its handle,
    // which is why the coroutines guard themselves with a QPointer.
    connect(m_writeButton, &QPushButton::clicked, this, [this] { saveLocation(); });
    connect(m_referenceButton, &QPushButton::clicked, this, &PhotoLocationView::chooseReferencePhoto);
    connect(m_currentButton, &QPushButton::clicked, this, [this] { m_currentLocation->request(); });
    // The map already shows this centre, so it is only stored; going through select() is not
    // needed, as there is no region to set.
    connect(m_map, &TileMapView::userRegionChanged, this, [this](GeoCoordinate centre) {
        m_coordinate = centre;
        m_hasSelection = true;
        updateState();
    });
    connect(m_currentLocation.get(), &CurrentLocation::isLoadingChanged, this,
            &PhotoLocationView::updateState);
    connect(m_currentLocation.get(), &CurrentLocation::locationChanged, this, [this] {
        // The signal may also tell that the location was cleared; then the present choice stays.
        if (const std::optional<GeoCoordinate> found = m_currentLocation->location())
            select(*found, kFetchedSpan);
    });
    connect(m_currentLocation.get(), &CurrentLocation::errorMessageChanged, this, [this] {
        // Clearing the message when the alert goes may signal again; that call finds no message
        // and opens nothing. The text is held in a local copy, as showAlert() may first close an
        // older alert whose handler clears the message.
        if (const std::optional<QString> message = m_currentLocation->errorMessage())
            showAlert(localized("無法取得目前位置"), *message,
                      [this] { m_currentLocation->setErrorMessage(std::nullopt); });
    });

    updateState();
    // From the event loop: a read that answers at once must not signal before anyone could listen.
    QTimer::singleShot(0, this, [this] { readPhotoPosition(); });
}

PhotoLocationView::~PhotoLocationView() = default;

// Six decimals, rounded: 25.0339641 reads 25.033964, and -33.8568 reads -33.856800. One step of
// the last digit is about 11 centimetres of latitude.
QString PhotoLocationView::coordinateText(GeoCoordinate coordinate)
{
    // QString::number is locale-independent: always "." and no grouping.
    return localizedFormat("緯度 %.6f　經度 %.6f", {QString::number(coordinate.latitude, 'f', 6),
                                                    QString::number(coordinate.longitude, 'f', 6)});
}

// The first reason that applies wins, and nothing is answered when all went well. ETIMEDOUT gives
// the network text, EACCES or an empty file the plain request to try again, and a file that was
// read but holds no position the GPS text.
std::optional<QString> PhotoLocationView::referenceMessage(int readErrno, bool empty, bool hasPosition)
{
    if (readErrno != 0 && isNetworkErrno(readErrno))
        return localized("無法讀取所選照片，請檢查網絡連線後重試。");
    if (readErrno != 0 || empty)
        return localized("無法讀取所選照片，請重試。");
    if (!hasPosition)
        return localized("所選照片沒有可讀取的 GPS 資料。請選擇其他照片，並確認選取時允許分享位置。");
    return std::nullopt;
}

QMessageBox *PhotoLocationView::alert() const
{
    return m_alert;
}

QString PhotoLocationView::readoutText() const
{
    return m_readout->text();
}

// Takes a position that did not come from the user's drag. With a span the map moves to it;
// without one only the stored position and the readout change.
void PhotoLocationView::select(GeoCoordinate coordinate, std::optional<double> span)
{
    m_coordinate = coordinate;
    m_hasSelection = true;
    if (span)
        m_map->setRegion(coordinate, *span, *span);
    updateState();
}

// The one place that sets the controls. The two fetches exclude each other and writing, and
// writing needs a selection. During a write the map and the cancel button are locked too, so what
// is shown stays what is being written.
void PhotoLocationView::updateState()
{
    m_readout->setText(m_hasSelection ? coordinateText(m_coordinate) : localized("請拖動地圖選擇位置"));
    const bool fetching = m_loadingReference || m_currentLocation->isLoading();
    m_referenceStack->setCurrentIndex(m_loadingReference ? 1 : 0);
    m_currentStack->setCurrentIndex(m_currentLocation->isLoading() ? 1 : 0);
    m_referenceButton->setEnabled(!fetching && !m_writing);
    m_currentButton->setEnabled(!fetching && !m_writing);
    m_writeButton->setEnabled(m_hasSelection && !fetching && !m_writing);
    m_cancelButton->setEnabled(!m_writing);
    m_map->setInteractive(!m_writing);
}

// Runs once after opening. The controls work meanwhile, and a photo without a position leaves the
// map as it was. The closing signal comes in either case.
QCoro::Task<> PhotoLocationView::readPhotoPosition()
{
    QPointer<PhotoLocationView> self(this);
    const QString path = m_photoPath;
    const std::optional<GeoCoordinate> position = co_await PhotoLocation::coordinateInBackground(path);
    // The dialog may have been closed and deleted during the wait; from here on members are used
    // only if it still exists.
    if (!self)
        co_return;
    // A position the user chose meanwhile is not overridden.
    if (position && !m_hasSelection)
        select(*position, kInitialSpan);
    emit photoPositionRead();
}

void PhotoLocationView::chooseReferencePhoto()
{
    auto *dialog = new QFileDialog(this, localized("從照片讀取"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setMimeTypeFilters({QStringLiteral("image/jpeg"), QStringLiteral("image/tiff"),
                                QStringLiteral("image/png"), QStringLiteral("image/webp"),
                                QStringLiteral("image/heif"), QStringLiteral("image/x-dcraw"),
                                QStringLiteral("application/octet-stream")});
    // The dialog is opened without blocking; a cancelled choice sends no fileSelected(), so
    // nothing starts.
    connect(dialog, &QFileDialog::fileSelected, this,
            [this](const QString &file) { loadReferencePhoto(file); });
    dialog->open();
}

// The path is taken by value: it must live in the coroutine's own frame, as the signal's argument
// is gone once the first wait begins.
QCoro::Task<> PhotoLocationView::loadReferencePhoto(QString path)
{
    // The disabled button is not enough: the file is chosen some time after the click, and another
    // fetch may have begun by then.
    if (m_loadingReference || m_currentLocation->isLoading() || m_writing)
        co_return;
    QPointer<PhotoLocationView> self(this);
    m_loadingReference = true;
    updateState();
    // The job captures only the path and answers a plain value, so it does not depend on the
    // dialog while it runs on the other thread.
    auto reading = runInBackground(TaskPools::io(), [path] {
        ReferenceRead read;
        Result<QByteArray, BoundedFileReader::Error> bytes =
            BoundedFileReader::readWholeFile(path, kMaximumReferenceBytes);
        if (!bytes) {
            // An error without a number becomes EINVAL: left at 0 it would pass for a successful
            // read and lead to the wrong message.
            read.readErrno = bytes.error().code != 0 ? bytes.error().code : EINVAL;
            return read;
        }
        read.empty = bytes->isEmpty();
        if (!read.empty)
            read.position = PhotoLocation::coordinateFromBytes(*bytes);
        return read;
    });
    const ReferenceRead read = co_await reading;
    if (!self)
        co_return;
    // Reset before select() or updateState(), which would otherwise still show the indicator and
    // keep the buttons disabled.
    m_loadingReference = false;
    if (read.position) {
        select(*read.position, kFetchedSpan);
    } else {
        updateState();
        // Reached only without a position, hence the fixed false; some message is then certain.
        if (const std::optional<QString> message = referenceMessage(read.readErrno, read.empty, false))
            showAlert(localized("無法讀取照片位置"), *message, {});
    }
    emit referenceLoaded();
}

// Writes the chosen position and closes on success. After a failure the dialog stays open with the
// choice kept, so the user can try again.
QCoro::Task<> PhotoLocationView::saveLocation()
{
    if (!m_hasSelection || m_loadingReference || m_currentLocation->isLoading() || m_writing)
        co_return;
    QPointer<PhotoLocationView> self(this);
    m_writing = true;
    updateState();
    // A copy in the coroutine's frame, fixed before the wait, so the write does not depend on the
    // member.
    const GeoCoordinate chosen = m_coordinate;
    const PhotoLocation::WriteResult result = co_await PhotoLocation::writeInBackground(
        chosen.latitude, chosen.longitude, m_photoPath, QPointer<PhotoLocationNotifier>(&m_notifier));
    if (!self)
        co_return;
    m_writing = false;
    updateState();
    // Sent after the controls are free again but before the dialog closes or the alert appears.
    emit writeFinished(result.ok());
    if (result.ok()) {
        accept();
        co_return;
    }
    showAlert(localized("無法儲存位置"), result.error().description(), {});
}

void PhotoLocationView::reject()
{
    // The write is awaited to its end: the sheet shows its outcome.
    if (m_writing)
        return;
    QDialog::reject();
}

// Shows one alert at a time and returns without waiting for an answer. The given function, which
// may be empty, runs once the alert has finished.
void PhotoLocationView::showAlert(const QString &title, const QString &message, std::function<void()> cleared)
{
    // Rejecting sends finished() at once, so the older alert's handler has run and reset m_alert
    // before the new one is made.
    if (m_alert)
        m_alert->reject();
    // The title as the alert's bold first line, the message beneath it.
    auto *alert = new QMessageBox(QMessageBox::Warning, title, title, QMessageBox::NoButton, this);
    alert->setTextFormat(Qt::PlainText);
    alert->setInformativeText(message); // our fixed texts and the system's error texts
    alert->addButton(localized("確定"), QMessageBox::AcceptRole);
    alert->setWindowModality(Qt::WindowModal);
    alert->setPalette(LightPanelPalette::palette());
    // However the alert is dismissed ("確定", Escape, closed), its text is cleared and it goes.
    connect(alert, &QDialog::finished, this, [this, alert, cleared] {
        // Only the alert still on record resets the pointer; one that has been replaced must not
        // wipe out its successor.
        if (m_alert == alert)
            m_alert = nullptr;
        // Deleted later, because this runs inside the alert's own signal.
        alert->deleteLater();
        if (cleared)
            cleared();
    });
    m_alert = alert;
    alert->open();
    // Sent after m_alert is set and the alert is open, so a listener finds the same alert through
    // alert().
    emit alertShown(alert);
}

} // namespace mirvak
