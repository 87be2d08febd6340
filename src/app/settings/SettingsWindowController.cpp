/*
 * Creates the settings form as a top-level window on demand, centres it on the primary screen and
 * raises it on later calls. The form has no parent, so this controller owns it through a guarded
 * pointer.
 */
#include "app/settings/SettingsWindowController.h"

#include "app/settings/SettingsView.h"

#include <QGuiApplication>
#include <QScreen>

namespace mirvak {

SettingsWindowController::SettingsWindowController(AppPreferences *preferences,
                                                   QList<QAction *> applicationActions, QObject *parent)
    : QObject(parent), m_preferences(preferences), m_applicationActions(std::move(applicationActions))
{
}

SettingsWindowController::~SettingsWindowController()
{
    // Does nothing when the window was never built, since the pointer is then null.
    delete m_window;
}

void SettingsWindowController::show()
{
    // Also true if the window was deleted elsewhere, because the guarded pointer clears itself; a
    // new one is then built.
    if (!m_window) {
        // The form is a window of its own.
        auto *window = new SettingsView(m_preferences);
        window->setObjectName(QStringLiteral("settingsWindow"));
        window->addActions(m_applicationActions);
        window->adjustSize();
        if (const QScreen *screen = QGuiApplication::primaryScreen()) {
            // Read after adjustSize(), so the centring uses the final size.
            QRect frame = window->frameGeometry();
            frame.moveCenter(screen->availableGeometry().center());
            window->move(frame.topLeft());
        }
        m_window = window;
    }
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
}

} // namespace mirvak
