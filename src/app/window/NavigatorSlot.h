#pragma once
// The current ImageNavigator of a viewer window, over the window's image source (a folder, or a
// camera). A window changes its source by installing a new navigator: the old one is closed with
// its source and deleted on a later turn. Before a replacement, aboutToReplace() lets the window's
// opening drop the work it runs through the old source; listingChanged() relays the listing
// changes of whichever navigator is current.
//
// Main thread only. After close() nothing is installed any more.

#include "images/ImageNavigator.h"

#include <QObject>

#include <memory>

namespace mirvak {

class AppPreferences;
class ImageSource;

class NavigatorSlot : public QObject
{
    Q_OBJECT
public:
    NavigatorSlot(AppPreferences &preferences, ImageNavigator::RandomIndex random, QObject *parent = nullptr);

    ImageNavigator *current() const { return m_navigator; }
    // True while the current navigator reads from a camera source.
    bool showsCamera() const { return m_showsCamera; }

    // Closes the current navigator and its source and makes a new one over `source`; nothing after
    // close() or without a source.
    void install(std::shared_ptr<ImageSource> source, bool camera);
    // The window is closing: the current navigator closes and stays.
    void close();

signals:
    void aboutToReplace();
    void listingChanged();

private:
    AppPreferences &m_preferences;
    ImageNavigator::RandomIndex m_random;
    ImageNavigator *m_navigator = nullptr;
    bool m_showsCamera = false;
    bool m_isClosed = false;
};

} // namespace mirvak
