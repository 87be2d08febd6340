/*
 * Creates the About dialog on demand and brings it to the front on later calls. The identity
 * values come from a replaceable source function; empty texts become absent values on the way in,
 * and the static helpers supply the fallbacks when the dialog is filled. The dialog has no parent
 * widget, so this controller owns it through a guarded pointer and deletes it in its destructor.
 */
#include "app/settings/AboutWindowController.h"

#include "app/settings/AboutView.h"
#include "platform/Localization.h"

#include <QCoreApplication>
#include <QDialog>
#include <QGuiApplication>
#include <QScreen>
#include <QVBoxLayout>

namespace mirvak {
namespace {

// Turns an empty text into an absent value. The fallbacks rely on this, since value_or() would
// accept an empty string as a real one.
std::optional<QString> present(const QString &text)
{
    return text.isEmpty() ? std::nullopt : std::optional<QString>(text);
}

} // namespace

AboutWindowController::BundleInfo AboutWindowController::BundleInfo::fromApplication()
{
    BundleInfo info;
    // QGuiApplication::applicationDisplayName() falls back to the name; only an explicit one counts.
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        const QString displayName = QGuiApplication::applicationDisplayName();
        // An explicit display name equal to the application name also stays absent, which changes
        // nothing: applicationName() then returns the same text from `name`.
        if (displayName != QCoreApplication::applicationName())
            info.displayName = present(displayName);
    }
    info.name = present(QCoreApplication::applicationName());
    info.shortVersion = present(QCoreApplication::applicationVersion());
    if (QCoreApplication *application = QCoreApplication::instance()) {
        const QVariant copyright = application->property("copyright");
        if (copyright.typeId() == QMetaType::QString)
            info.copyright = present(copyright.toString());
    }
    return info;
}

AboutWindowController::AboutWindowController(BundleInfoSource source, QObject *parent)
    : QObject(parent), m_source(std::move(source))
{
}

AboutWindowController::~AboutWindowController()
{
    // The guarded pointer is null when the panel was never built or is already gone, and deleting
    // null does nothing.
    delete m_window;
}

QString AboutWindowController::applicationName(const BundleInfo &info)
{
    return info.displayName.value_or(info.name.value_or(QStringLiteral("Brisklet")));
}

QString AboutWindowController::version(const BundleInfo &info)
{
    return info.shortVersion.value_or(localized("Unknown"));
}

void AboutWindowController::show()
{
    if (!m_window) {
        const BundleInfo info = m_source();
        auto *panel = new QDialog(nullptr, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
        panel->setObjectName(QStringLiteral("aboutPanel"));
        panel->setWindowTitle(localizedFormat("關於 %@", {applicationName(m_source())}));
        auto *layout = new QVBoxLayout(panel);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSizeConstraint(QLayout::SetFixedSize);
        layout->addWidget(
            new AboutView(applicationName(info), version(info), info.copyright.value_or(QString()), panel));
        // The panel needs its final size before it is centred, because the position is worked out
        // from its frame.
        panel->adjustSize();
        if (const QScreen *screen = QGuiApplication::primaryScreen()) {
            QRect frame = panel->frameGeometry();
            frame.moveCenter(screen->availableGeometry().center());
            panel->move(frame.topLeft());
        }
        m_window = panel;
    }
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
}

} // namespace mirvak
