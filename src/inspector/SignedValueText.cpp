/*
 * Adds only the plus sign, because QString::number already writes the minus.
 */
#include "inspector/SignedValueText.h"

namespace mirvak {

QString signedValueText(int64_t value)
{
    const QString digits = QString::number(value);
    return value > 0 ? QLatin1Char('+') + digits : digits;
}

} // namespace mirvak
