/*
 * Replaces the navigator in a fixed order (announce, close the old, build the new); current() is
 * null until the first install.
 */
#include "app/window/NavigatorSlot.h"

#include "images/ImageSource.h"

namespace mirvak {

NavigatorSlot::NavigatorSlot(AppPreferences &preferences, ImageNavigator::RandomIndex random, QObject *parent)
    : QObject(parent), m_preferences(preferences), m_random(std::move(random))
{
}

void NavigatorSlot::install(std::shared_ptr<ImageSource> source, bool camera)
{
    if (m_isClosed || !source)
        return;
    // Directly connected slots still see the old navigator and camera flag here.
    emit aboutToReplace();
    if (m_navigator) {
        m_navigator->close();
        // Code further up the stack may still hold the old navigator.
        m_navigator->deleteLater();
    }
    m_navigator = new ImageNavigator(std::move(source), &m_preferences, m_random, this);
    m_showsCamera = camera;
    connect(m_navigator, &ImageNavigator::listingChanged, this, &NavigatorSlot::listingChanged);
}

void NavigatorSlot::close()
{
    // Set first, so an install() reached while the navigator closes already returns early.
    m_isClosed = true;
    if (m_navigator)
        m_navigator->close();
}

} // namespace mirvak
