/*
 * Passes each posted path on unchanged as a signal, keeping no state.
 */
#include "metadata/PhotoLocationNotifier.h"

namespace mirvak {

PhotoLocationNotifier::PhotoLocationNotifier(QObject *parent) : QObject(parent)
{
}

void PhotoLocationNotifier::post(const QString &path)
{
    emit locationChanged(path);
}

} // namespace mirvak
