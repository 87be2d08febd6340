#include "metadata/EquipmentBlueprints.h"

namespace mirvak {

EquipmentBlueprints::EquipmentBlueprints(QObject *parent) : QObject(parent)
{
}

QCoro::Task<> EquipmentBlueprints::refresh()
{
    if (m_attempted)
        co_return;
    m_attempted = true;
    // No catalogue service to ask yet: the built-in catalogue stays, as after a failed refresh,
    // and neither the revision nor the refreshing flag moves.
    co_return;
}

} // namespace mirvak
