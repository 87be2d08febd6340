#pragma once
// The one shared form of a colour recipe's values: read from a photo, carried by every public
// catalogue entry, drawn by the inspector, hashed by the settings fingerprint.
//
// Decoding is strict about types (a missing required key or a value of the wrong JSON type fails the
// enclosing object, a number that is not a whole 64-bit integer fails) and validates no ranges:
// catalogue settings may hold any integers and any number of hue entries.
// Settings have no equality of their own; they are compared through the fingerprint.

#include "platform/StrictJson.h"
#include "recipe/OMRecipeJPEG.h"

#include <QJsonObject>
#include <QJsonValue>

#include <cstdint>
#include <optional>
#include <vector>

namespace mirvak {

struct ColorRecipeSettings {
    struct Hue {
        int64_t index = 0;
        int64_t value = 0;
    };
    struct Tone {
        int64_t highlight = 0;
        int64_t shadow = 0;
        int64_t midtone = 0;
    };
    struct Mono {
        int64_t filter = 0;
        int64_t strength = 0;
        int64_t grain = 0;
        std::optional<int64_t> color;
    };
    struct WB {
        int64_t mode = 0;
        int64_t kelvin = 0;
        std::vector<int64_t> bracket;
    };

    std::vector<Hue> colors;
    Tone tone;
    int64_t contrast = 0;
    int64_t sharpness = 0;
    int64_t shading = 0;
    std::optional<Mono> monochrome;
    std::optional<WB> whiteBalance;

    // Field by field copy of a recipe read from a photo (picture mode and parser version dropped).
    static ColorRecipeSettings fromRecipe(const OMRecipeJPEG &recipe);

    // Nothing when the value is not an object of the settings form.
    static std::optional<ColorRecipeSettings> fromJson(const QJsonValue &value);
    QJsonObject toJson() const;
};

} // namespace mirvak
