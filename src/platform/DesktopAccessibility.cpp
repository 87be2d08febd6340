/*
 * Turns desktop settings into two flags and signals a change only when a flag really flips. The
 * portal's full answer and its single change notices pass the same relevance filter and meet in
 * apply(), which derives both flags again from all the settings held.
 */
#include "platform/DesktopAccessibility.h"

#include "platform/DesktopSettingsPortal.h"

namespace mirvak {

DesktopAccessibility::DesktopAccessibility(std::unique_ptr<DesktopSettingsPortal> portal, QObject *parent)
    : QObject(parent)
{
    setPortal(std::move(portal));
}

void DesktopAccessibility::setPortal(std::unique_ptr<DesktopSettingsPortal> portal)
{
    // The first portal stays for good, so its signals are connected only once.
    if (m_portal || !portal)
        return;
    m_portal = std::move(portal);
    connect(m_portal.get(), &DesktopSettingsPortal::answered, this, [this](const PortalSettings &settings) {
        // A change notice that came before the answer is older than it or already in it.
        PortalSettings relevant;
        for (auto group = settings.cbegin(); group != settings.cend(); ++group) {
            for (auto it = group->cbegin(); it != group->cend(); ++it) {
                if (AccessibilityFlags::isRelevant(group.key(), it.key()))
                    relevant[group.key()].insert(it.key(), it.value());
            }
        }
        apply(relevant);
    });
    connect(m_portal.get(), &DesktopSettingsPortal::settingChanged, this,
            [this](const QString &settingNamespace, const QString &key, const QVariant &value) {
                if (!AccessibilityFlags::isRelevant(settingNamespace, key))
                    return;
                // A notice carries one key, so it is laid over a copy of what is held and the
                // other keys keep their values.
                PortalSettings next = m_settings;
                next[settingNamespace].insert(key, value);
                apply(next);
            });
    // Asked only after both connections exist, so an answer or notice given during the call is not
    // lost.
    m_portal->readAll(AccessibilityFlags::namespaces());
}

DesktopAccessibility::~DesktopAccessibility() = default;

void DesktopAccessibility::apply(const PortalSettings &settings)
{
    m_settings = settings;
    const AccessibilityFlags previous = m_flags;
    // Both flags are updated before either signal goes out, so a slot that reads the other getter
    // sees its new value too.
    m_flags = AccessibilityFlags::fromPortal(m_settings);
    if (m_flags.reduceMotion != previous.reduceMotion)
        emit reduceMotionChanged(m_flags.reduceMotion);
    if (m_flags.increasedContrast != previous.increasedContrast)
        emit increasedContrastChanged(m_flags.increasedContrast);
}

} // namespace mirvak
