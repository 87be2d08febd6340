#pragma once
// The desktop's reduce-motion and increased-contrast preferences, kept current. Asks the settings
// portal once at construction and then follows its change notices; until an answer comes, and
// for good when no portal answers, motion is on and contrast standard. Animated decorations stand
// still while reduceMotion() is true; the welcome backdrop is left out while increasedContrast() is.
//
// GUI thread only. Made once by the program entry and handed to the views that animate; tests
// build one over a fake portal.

#include "platform/AccessibilityFlags.h"

#include <QObject>

#include <memory>

namespace mirvak {

class DesktopSettingsPortal;

class DesktopAccessibility : public QObject
{
    Q_OBJECT
public:
    // Takes the portal (a DBusSettingsPortal in the program) and asks it at once; a null portal
    // means none answers (until setPortal()).
    explicit DesktopAccessibility(std::unique_ptr<DesktopSettingsPortal> portal, QObject *parent = nullptr);
    ~DesktopAccessibility() override;

    // Takes a portal later (the program asks only once its first window is on screen) and asks it;
    // only when there is none yet. Until it answers, motion is on and contrast standard.
    void setPortal(std::unique_ptr<DesktopSettingsPortal> portal);

    bool reduceMotion() const { return m_flags.reduceMotion; }
    bool increasedContrast() const { return m_flags.increasedContrast; }

signals:
    void reduceMotionChanged(bool reduceMotion);
    void increasedContrastChanged(bool increasedContrast);

private:
    void apply(const PortalSettings &settings);

    std::unique_ptr<DesktopSettingsPortal> m_portal;
    PortalSettings m_settings;
    AccessibilityFlags m_flags;
};

} // namespace mirvak
