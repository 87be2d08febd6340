#pragma once
// The text of a signed recipe step: "+" before a positive number, the plain decimal form otherwise
// ("0", "-3"). Used by the hue chart and the recipe cards. Pure: any thread.

#include <QString>

#include <cstdint>

namespace mirvak {

QString signedValueText(int64_t value);

} // namespace mirvak
