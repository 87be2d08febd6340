/*
 * Offers the browser's cameras in a menu and shows the contents of the chosen one, or a prompt to
 * connect a camera. A menu choice or a changed session list goes to setSelectedDevice(), which
 * hands the matching session to the model; the model's sourceChanged signal then makes
 * sourceDidChange() swap the page. The selection is remembered as a device id, and the session is
 * looked up in the browser's current list when needed. Code that alters the menu blocks its
 * signals meanwhile.
 */
#include "cameraviews/CameraPickerView.h"

#include "camera/CameraBrowser.h"
#include "camera/CameraPickerModel.h"
#include "cameraviews/CameraContentsView.h"
#include "platform/Localization.h"
#include "ui/SymbolIcon.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace mirvak {
namespace {

QLabel *plainLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    return label;
}

} // namespace

CameraPickerView::CameraPickerView(CameraPickerModel &model, CameraBrowser &browser,
                                   AppPreferences *preferences, OpenAction open, CancelAction cancel,
                                   QWidget *parent)
    : QWidget(parent), m_model(model), m_browser(browser), m_preferences(preferences),
      m_open(std::move(open)), m_cancel(std::move(cancel))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 20, 20, 20);
    layout->setSpacing(16);

    auto *menuRow = new QFormLayout;
    m_cameraMenu = new QComboBox(this);
    m_cameraMenu->setObjectName(QStringLiteral("cameraMenu"));
    menuRow->addRow(plainLabel(localized("Camera"), this), m_cameraMenu);
    layout->addLayout(menuRow);

    m_area = new QStackedLayout;
    layout->addLayout(m_area, 1);

    m_emptyState = new QWidget(this);
    m_emptyState->setObjectName(QStringLiteral("emptyState"));
    auto *empty = new QVBoxLayout(m_emptyState);
    empty->setContentsMargins(0, 0, 0, 0);
    empty->addStretch(1);
    m_emptySymbol = new QLabel(m_emptyState);
    m_emptySymbol->setObjectName(QStringLiteral("emptySymbol"));
    QColor symbolColor = palette().color(QPalette::WindowText);
    symbolColor.setAlphaF(0.55f);
    m_emptySymbol->setPixmap(SymbolIcon::pixmap(QStringLiteral("camera"), symbolColor, kEmptySymbolSize));
    m_emptySymbol->setAlignment(Qt::AlignCenter);
    empty->addWidget(m_emptySymbol);
    auto *title = plainLabel(localized("Connect a Camera"), m_emptyState);
    title->setObjectName(QStringLiteral("emptyTitle"));
    QFont titleFont = title->font();
    titleFont.setBold(true);
    // A font sized in points reports a pixel size of -1 and gets 20 pixels. Otherwise the title is
    // half as large again, rounded down: 13 pixels give 39 / 2 = 19.
    titleFont.setPixelSize(titleFont.pixelSize() > 0 ? titleFont.pixelSize() * 3 / 2 : 20);
    title->setFont(titleFont);
    title->setAlignment(Qt::AlignCenter);
    empty->addWidget(title);
    auto *description =
        plainLabel(localized("Connect and turn on your camera, then select it above."), m_emptyState);
    description->setAlignment(Qt::AlignCenter);
    description->setWordWrap(true);
    empty->addWidget(description);
    empty->addStretch(1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto *cancelButton = new QPushButton(localized("Cancel"), m_emptyState);
    cancelButton->setObjectName(QStringLiteral("cancelButton"));
    cancelButton->setAutoDefault(false);
    connect(cancelButton, &QPushButton::clicked, this, [this] {
        if (m_cancel)
            m_cancel();
    });
    buttons->addWidget(cancelButton);
    empty->addLayout(buttons);
    m_area->addWidget(m_emptyState);

    // QComboBox emits activated only for a choice by the user, so index changes made by code do
    // not come back here. The first row carries no data, and its invalid value means no camera.
    connect(m_cameraMenu, &QComboBox::activated, this, [this](int index) {
        const QVariant value = m_cameraMenu->itemData(index);
        setSelectedDevice(value.isValid() ? std::optional<QUuid>(value.toUuid()) : std::nullopt);
    });
    connect(&m_browser, &CameraBrowser::sessionsChanged, this, &CameraPickerView::sessionsDidChange);
    connect(&m_model, &CameraPickerModel::sourceChanged, this, &CameraPickerView::sourceDidChange);

    // Sets up the first state by hand. The connections must exist by now, because
    // sessionsDidChange() may select a camera and relies on sourceChanged to bring up its page.
    rebuildCameraMenu();
    sourceDidChange();
    sessionsDidChange();
}

void CameraPickerView::rebuildCameraMenu()
{
    const QSignalBlocker blocking(m_cameraMenu);
    m_cameraMenu->clear();
    m_cameraMenu->addItem(localized("Select a camera"));
    for (const std::shared_ptr<CameraSession> &session : m_browser.sessions()) {
        const QString name = session->device().name();
        // The id is stored with the row, so two cameras of the same name remain distinct choices.
        m_cameraMenu->addItem(name.isEmpty() ? localized("Camera") : name, session->id());
    }
    // findData() gives -1 for a device that is no longer listed; the maximum below turns that into
    // 0, the "Select a camera" row.
    const int index = m_selectedDevice ? m_cameraMenu->findData(*m_selectedDevice) : 0;
    m_cameraMenu->setCurrentIndex(std::max(index, 0));
}

void CameraPickerView::sessionsDidChange()
{
    QList<QUuid> ids;
    for (const std::shared_ptr<CameraSession> &session : m_browser.sessions())
        ids.append(session->id());
    // The menu has one row more than there are sessions: two cameras make three rows. When ids and
    // count both agree, the menu is left alone.
    const bool changed = ids != m_sessionIDs || m_cameraMenu->count() != ids.size() + 1;
    m_sessionIDs = ids;
    if (changed)
        rebuildCameraMenu();
    // With no selection, or one whose camera has gone, the first camera is chosen, or none if the
    // list is empty. The menu is rebuilt before this so that the new id can be found in it.
    if (!m_selectedDevice || !ids.contains(*m_selectedDevice))
        setSelectedDevice(ids.isEmpty() ? std::nullopt : std::optional<QUuid>(ids.first()));
}

void CameraPickerView::setSelectedDevice(const std::optional<QUuid> &device)
{
    // Choosing the current camera again stops here, so its contents and their state are kept.
    if (device == m_selectedDevice)
        return;
    m_selectedDevice = device;
    {
        const QSignalBlocker blocking(m_cameraMenu);
        const int index = device ? m_cameraMenu->findData(*device) : 0;
        m_cameraMenu->setCurrentIndex(std::max(index, 0));
    }
    // Stays null when there is no device or its session has gone, and the model's selection is
    // then cleared.
    std::shared_ptr<CameraSession> chosen;
    if (device) {
        for (const std::shared_ptr<CameraSession> &session : m_browser.sessions()) {
            if (session->id() == *device) {
                chosen = session;
                break;
            }
        }
    }
    m_model.select(chosen);
}

void CameraPickerView::sourceDidChange()
{
    const std::shared_ptr<CameraImageSource> &source = m_model.source();
    const std::shared_ptr<CameraSession> session = source ? source->session() : nullptr;
    // Sessions are compared by object, so a new session replaces the view even if it belongs to a
    // camera of the same name.
    if (m_contents && (!session || m_contents->session() != session)) {
        m_area->removeWidget(m_contents);
        m_contents->hide();
        // Deletion is deferred because this can run inside a click on the view's own Open or
        // Cancel button, by way of the picker and the model. Until then the widget remains a child
        // of this one, so it is taken out of the layout and hidden first.
        m_contents->deleteLater();
        m_contents = nullptr;
    }
    if (session && !m_contents) {
        // A fresh view (and fresh view state) for every camera chosen.
        m_contents = new CameraContentsView(session, m_preferences, m_open, m_cancel, this);
        m_area->addWidget(m_contents);
    }
    m_area->setCurrentWidget(m_contents ? static_cast<QWidget *>(m_contents) : m_emptyState);
}

} // namespace mirvak
