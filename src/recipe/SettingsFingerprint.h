#pragma once
// The settings fingerprint: SHA-256 over the line "tinva.qx/om-profile-settings-raw-v1", a line feed
// and a compact JSON array of a recipe's values, written as 64 lowercase hexadecimal digits. The
// sister service publishes the same digest for each catalogue entry, so the bytes must match its
// serializer exactly; they are written here by hand (no locale, no spaces) rather than by a JSON
// library whose number formatting we do not control.
//
// Pure functions; any thread.

#include "recipe/ColorRecipeSettings.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace mirvak {

inline constexpr const char *kFingerprintSchemaVersion = "om-profile-settings-raw-v1";

// The compact JSON array that is hashed: ["COLOR",[12 hue values by index],six common values] or
// ["MONO",filter,strength,grain,colour,six common values]. Nothing when the settings cannot be
// fingerprinted (colour form without exactly the indices 0...11, monochrome without toning colour).
std::optional<QByteArray> fingerprintJson(const ColorRecipeSettings &settings);

// The prefix line and the JSON array: the exact bytes that are hashed.
std::optional<QByteArray> fingerprintInput(const ColorRecipeSettings &settings);

// ColorRecipeSettings.fingerprintDigest: the hex SHA-256 of fingerprintInput, or nothing.
std::optional<QString> fingerprintDigest(const ColorRecipeSettings &settings);

} // namespace mirvak
