// Drives both settings-text readers with arbitrary bytes. Besides crashes and sanitizer reports it
// checks one property: whatever a reader accepts, the writer writes back, and reading that file again
// yields the same values.
#include "FuzzRequire.h"
#include "recipe/CameraSettingsText.h"

#include <cstdlib>

using mirvak::fuzz::require;

using namespace mirvak;

namespace {

// The span only borrows the array's buffer, so the array must stay alive and unchanged while a
// reader uses it.
std::span<const uint8_t> bytesOf(const QByteArray &data)
{
    return {reinterpret_cast<const uint8_t *>(data.constData()), size_t(data.size())};
}

void checkOneRecipe(std::span<const uint8_t> data)
{
    const auto recipe = CameraSettingsText::readRecipe(data, QStringLiteral("Fuzz"));
    if (!recipe)
        return;
    // This reader takes no monochrome flag, so whatever it accepts must be a colour recipe, at
    // revision 1.
    require(!recipe->isMonochrome() && recipe->revision() == 1);
    const auto file = recipe->settingsFile(0, 3);
    require(file.ok());
    const auto again = CameraSettingsText::readRecipe(bytesOf(file.value()), QStringLiteral("Again"));
    // Only the values are compared: the two reads are given different names.
    require(again.ok() && again->values() == recipe->values());
}

void checkSlot(std::span<const uint8_t> data, int slot, bool monochrome)
{
    const auto recipes = CameraSettingsText::readSlot(data, slot, QStringLiteral("Fuzz"), monochrome);
    if (!recipes)
        return;
    require(!recipes->empty());
    // Starting from 0 with a strict comparison keeps the sets within 1 to 4, ascending and without
    // duplicates: 1, 3 passes, while 3, 3 aborts at the second pair.
    int previousSet = 0;
    for (const auto &[set, recipe] : recipes.value()) {
        require(set > previousSet && set <= 4 && recipe.isMonochrome() == monochrome);
        previousSet = set;
        const auto file = recipe.settingsFile(slot, set);
        require(file.ok());
        // Each recipe is written to a file of its own, so even when the input held several sets,
        // this read must give exactly one pair, under the same set number.
        const auto again =
            CameraSettingsText::readSlot(bytesOf(file.value()), slot, QStringLiteral("A"), monochrome);
        require(again.ok() && again->size() == 1 && again->front().first == set);
        require(again->front().second.values() == recipe.values());
        require(again->front().second.monochromeValues() == recipe.monochromeValues());
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::span<const uint8_t> bytes(data, size);
    checkOneRecipe(bytes);
    // Every input goes through all six slot and mode pairs, and a rejection in one does not stop
    // the others.
    for (int slot = 0; slot <= 2; ++slot) {
        checkSlot(bytes, slot, false);
        checkSlot(bytes, slot, true);
    }
    return 0;
}
