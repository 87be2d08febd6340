#pragma once
// Opens the location sheet for a photo. One instance in the program, made at start with the
// location notifier, the map tiles, the clock of the position requests' time-out and a maker of position
// providers (one provider per sheet, as each sheet owns its own position request); handed to the header bar's
// owner and to every equipment tab. Main thread.

#include "platform/Clock.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class QWidget;

namespace mirvak {

class MapTileService;
class PhotoLocationNotifier;
class PhotoLocationView;
class PositionProvider;

class PhotoLocationSheets : public QObject
{
    Q_OBJECT
public:
    using ProviderFactory = std::function<std::unique_ptr<PositionProvider>()>;

    // `providers` may be empty (no location service).
    PhotoLocationSheets(PhotoLocationNotifier &notifier, MapTileService &tiles, Clock &clock,
                        ProviderFactory providers, QObject *parent = nullptr);
    ~PhotoLocationSheets() override;

    PhotoLocationNotifier &notifier() const { return m_notifier; }
    MapTileService &tiles() const { return m_tiles; }

    // A new sheet for the photo at `path`, window-modal on `parent`'s window, opened with open()
    // and deleted when closed. Answers the sheet.
    PhotoLocationView *open(const QString &path, QWidget *parent);

signals:
    // Each sheet opened, after it was shown (tests and screenshots find it through this).
    void sheetOpened(PhotoLocationView *sheet);

private:
    PhotoLocationNotifier &m_notifier;
    MapTileService &m_tiles;
    Clock &m_clock;
    ProviderFactory m_providers;
};

} // namespace mirvak
