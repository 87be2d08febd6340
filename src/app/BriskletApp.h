#pragma once
// The program: its entry point and the objects that live as long as it runs. The window manager,
// the menu commands (the first use of the window manager), the settings window, the About panel and
// the application delegate are made here; viewer windows are only ever made by the window manager.
// The objects the whole program shares (the preferences over the settings file, the equipment
// catalogue, the camera browser over libgphoto2, the thumbnail cache) are made once by main() and
// handed in.
//
// main() sets up the application object, hands the command line's paths to an instance that runs
// already (a launch without paths asks it to reopen), installs the interface language's table
// before any window exists, and then launches through the delegate. What the first frame does not
// show (the settings portal's first question, the equipment catalogue's refresh) waits in a
// FirstFrameGate until that frame is on screen. MIRVAK_STARTUP_TRACE=1 in the environment writes the
// launch's milestones to standard error (StartupTrace).
//
// Main thread only.

#include <QObject>

namespace mirvak {

class AboutWindowController;
class AppDelegate;
class AppPreferences;
class BriskletCommands;
class CameraBrowser;
class DesktopAccessibility;
class EquipmentBlueprints;
class FirstFrameGate;
class LaunchDecode;
class LaunchFacts;
class PhotoLocationSheets;
class PublicRecipeCatalog;
class SettingsWindowController;
class ThumbnailCache;
class WindowManager;

class BriskletApp : public QObject
{
    Q_OBJECT
public:
    // The program's entry; returns its exit code.
    static int main(int argc, char **argv);

    // `preferences`, `equipmentCatalogue`, `cameraBrowser`, `thumbnailCache`, `accessibility` and
    // `recipeCatalog` must outlive this object; without a camera browser Open Camera does nothing;
    // without a thumbnail cache the windows show no thumbnails; without the accessibility object
    // animations run (motion on); without a recipe catalogue the inspector shows no matches;
    // without location sheets set location does nothing; without a first-frame gate the launch's
    // background work starts at once. All must outlive this object.
    BriskletApp(AppPreferences *preferences, EquipmentBlueprints *equipmentCatalogue,
                CameraBrowser *cameraBrowser = nullptr, ThumbnailCache *thumbnailCache = nullptr,
                DesktopAccessibility *accessibility = nullptr, PublicRecipeCatalog *recipeCatalog = nullptr,
                PhotoLocationSheets *locationSheets = nullptr, LaunchDecode *launchDecode = nullptr,
                LaunchFacts *launchFacts = nullptr, FirstFrameGate *firstFrame = nullptr,
                QObject *parent = nullptr);
    ~BriskletApp() override;

    WindowManager &windowManager() const { return *m_windowManager; }
    BriskletCommands &commands() const { return *m_commands; }
    SettingsWindowController &settings() const { return *m_settings; }
    AboutWindowController &about() const { return *m_about; }
    AppDelegate &delegate() const { return *m_delegate; }

private:
    // Everything between the start and the end of the event loop; answers the exit code.
    static int run(int argc, char **argv);

    WindowManager *m_windowManager;
    BriskletCommands *m_commands = nullptr;
    SettingsWindowController *m_settings = nullptr;
    AboutWindowController *m_about = nullptr;
    AppDelegate *m_delegate = nullptr;
};

} // namespace mirvak
