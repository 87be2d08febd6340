/*
 * Builds each location sheet from the shared services and a position provider of its own, null
 * when there is no factory.
 */
#include "metadataviews/PhotoLocationSheets.h"

#include "metadataviews/PhotoLocationView.h"
#include "platform/PositionProvider.h"

namespace mirvak {

PhotoLocationSheets::PhotoLocationSheets(PhotoLocationNotifier &notifier, MapTileService &tiles, Clock &clock,
                                         ProviderFactory providers, QObject *parent)
    : QObject(parent), m_notifier(notifier), m_tiles(tiles), m_clock(clock), m_providers(std::move(providers))
{
}

PhotoLocationSheets::~PhotoLocationSheets() = default;

PhotoLocationView *PhotoLocationSheets::open(const QString &path, QWidget *parent)
{
    auto *sheet = new PhotoLocationView(path, m_notifier, m_tiles, m_providers ? m_providers() : nullptr,
                                        m_clock, parent);
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    sheet->open();
    // open() returns at once without waiting for the user, so listeners get a sheet that is still
    // in use.
    emit sheetOpened(sheet);
    return sheet;
}

} // namespace mirvak
