#pragma once
// The picture settings that a fixture's maker note carries, described as values, and the
// camera-settings directory (maker-note tag 0x2020) that an OM SYSTEM / Olympus camera would write
// for them.
//
// The directory uses the types cameras write: SHORT for the picture mode, white-balance mode and
// kelvin, and grain; SSHORT for everything signed (hue list, tone list, contrast, sharpness, shading,
// monochrome settings, bracket). Monochrome and toning tags are written for colour recipes too, as
// cameras do; a test edits the directory (TiffIfd) to change a type or break a tag.

#include "TiffIfd.h"

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace mirvak::test {

struct RecipeFixture {
    // Camera-settings tags.
    static constexpr uint16_t whiteBalanceModeTag = 0x0500;
    static constexpr uint16_t whiteBalanceKelvinTag = 0x0501;
    static constexpr uint16_t whiteBalanceBracketTag = 0x0502;
    static constexpr uint16_t contrastCheckTag = 0x0505;
    static constexpr uint16_t sharpnessCheckTag = 0x0506;
    static constexpr uint16_t pictureModeTag = 0x0520;
    static constexpr uint16_t contrastTag = 0x0523;
    static constexpr uint16_t sharpnessTag = 0x0524;
    static constexpr uint16_t toneTag = 0x052E;
    static constexpr uint16_t monochromeTag = 0x0537;
    static constexpr uint16_t grainTag = 0x0538;
    static constexpr uint16_t hueTag = 0x0539;
    static constexpr uint16_t shadingTag = 0x053A;
    static constexpr uint16_t toningColorTag = 0x053B;
    // Keys in the tone list, as signed 16-bit values (0x8301, 0x8302, 0x8303).
    static constexpr int64_t highlightKey = -31999;
    static constexpr int64_t shadowKey = -31998;
    static constexpr int64_t midtoneKey = -31997;

    struct Mono {
        int64_t filter = 0;
        int64_t strength = 0;
        int64_t grain = 0;
        std::optional<int64_t> color; // no tag 0x053B when absent
    };
    struct WhiteBalance {
        int64_t mode = 0;
        int64_t kelvin = 0;
        std::vector<int64_t> bracket;
    };

    std::vector<int64_t> pictureMode;
    std::array<int64_t, 12> hues{};
    int64_t highlight = 0;
    int64_t shadow = 0;
    int64_t midtone = 0;
    int64_t contrast = 0;
    int64_t sharpness = 0;
    int64_t shading = 0;
    std::optional<Mono> monochrome;           // written for monochrome picture modes
    std::optional<WhiteBalance> whiteBalance; // no tags 0x0500-0x0502 when absent

    // Picture mode 9, twelve distinct hue steps, tone, contrast, sharpness, white balance.
    static RecipeFixture colourRecipe();
    // Picture mode 12, zero hue steps, filter, strength, grain and a toning colour, no white balance.
    static RecipeFixture monochromeRecipe();

    TiffIfd cameraSettings() const;
};

} // namespace mirvak::test
