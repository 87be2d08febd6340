/*
 * Joins a label and a day into the caption's texts, looking the key up whenever the label is
 * needed, so no translated text is stored.
 */
#include "viewer/CaptionDate.h"

#include "platform/Localization.h"

namespace mirvak {
namespace {

QString lookedUp(const QString &key)
{
    return localized(key.toUtf8().constData());
}

} // namespace

QString CaptionDate::displayText() const
{
    if (label == QString::fromUtf8(captureDateKey))
        return text;
    return lookedUp(label) + QStringLiteral(" · ") + text;
}

QString CaptionDate::accessibleText() const
{
    return lookedUp(label) + QStringLiteral(": ") + text;
}

} // namespace mirvak
