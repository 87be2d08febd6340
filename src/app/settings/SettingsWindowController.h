#pragma once
// The settings window: a window of its own around the settings form, built on the first show() and
// kept for the rest of the run; closing it only hides it. Main thread only.

#include <QList>
#include <QObject>
#include <QPointer>
#include <QWidget>

class QAction;

namespace mirvak {

class AppPreferences;

class SettingsWindowController : public QObject
{
    Q_OBJECT
public:
    // `applicationActions` are added to the window so that their shortcuts (Quit, Close Window, ...)
    // work while it is in front. `preferences` must outlive this object.
    SettingsWindowController(AppPreferences *preferences, QList<QAction *> applicationActions,
                             QObject *parent = nullptr);
    ~SettingsWindowController() override;

    // Shows the window in front, building it the first time.
    void show();

    // The window, once it was shown.
    QWidget *window() const { return m_window; }

private:
    AppPreferences *m_preferences;
    QList<QAction *> m_applicationActions;
    QPointer<QWidget> m_window;
};

} // namespace mirvak
