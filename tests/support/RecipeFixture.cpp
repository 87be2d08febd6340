/*
 * Turns a set of picture settings, held as plain values, into the tag directory a camera would
 * store for them. Two fixed recipes, one colour and one monochrome, supply the values, and a test
 * can change fields before cameraSettings() builds the directory. Each call builds a new TiffIfd,
 * so breaking a tag in the result leaves the recipe as it was.
 */
#include "RecipeFixture.h"

namespace mirvak::test {

using Entry = TiffIfd::Entry;

RecipeFixture RecipeFixture::colourRecipe()
{
    RecipeFixture r;
    r.pictureMode = {9, 2};
    r.hues = {-5, -4, -3, -2, -1, 0, 1, 2, 3, 4, 5, -1};
    r.highlight = -7;
    r.shadow = 3;
    r.midtone = 7;
    r.contrast = -2;
    r.sharpness = 1;
    r.shading = -3;
    r.whiteBalance = WhiteBalance{2, 5300, {-4, 3}};
    return r;
}

RecipeFixture RecipeFixture::monochromeRecipe()
{
    RecipeFixture r;
    r.pictureMode = {12, 2};
    r.highlight = 2;
    r.shadow = -5;
    r.midtone = 0;
    r.contrast = 2;
    r.sharpness = -2;
    r.shading = 1;
    r.monochrome = Mono{3, 2, 1, -4};
    return r;
}

TiffIfd RecipeFixture::cameraSettings() const
{
    // A colour recipe still carries the camera's neutral monochrome settings.
    const Mono mono = monochrome.value_or(Mono{0, 0, 0, 0});

    // The bounds -5 and 5 come first, so the list holds 14 values and the first hue step sits at
    // index 2.
    std::vector<int64_t> hueList{-5, 5};
    hueList.insert(hueList.end(), hues.begin(), hues.end());

    // Key, step, lower bound, upper bound for each tone range; the camera pads the list with zeros.
    std::vector<int64_t> toneList{highlightKey, highlight, -7,         7,       shadowKey, shadow,
                                  -7,           7,         midtoneKey, midtone, -7,        7};
    // Three groups of four fill 12 places, so 16 zeros follow.
    toneList.resize(28, 0);

    // Tags are appended in ascending order. TiffIfd::set() picks its insertion point by that
    // order, so a new tag belongs at its sorted place.
    TiffIfd ifd;
    ifd.entries.push_back(Entry::undefined(0x0000, "0100")); // directory version
    if (whiteBalance) {
        ifd.entries.push_back(Entry::shorts(whiteBalanceModeTag, {whiteBalance->mode}));
        ifd.entries.push_back(Entry::shorts(whiteBalanceKelvinTag, {whiteBalance->kelvin}));
        ifd.entries.push_back(Entry::sshorts(whiteBalanceBracketTag, whiteBalance->bracket));
    }
    ifd.entries.push_back(Entry::sshorts(contrastCheckTag, {contrast, -5, 5}));
    ifd.entries.push_back(Entry::sshorts(sharpnessCheckTag, {sharpness, -5, 5}));
    ifd.entries.push_back(Entry::shorts(pictureModeTag, pictureMode));
    ifd.entries.push_back(Entry::sshorts(contrastTag, {contrast, -2, 2}));
    ifd.entries.push_back(Entry::sshorts(sharpnessTag, {sharpness, -2, 2}));
    ifd.entries.push_back(Entry::sshorts(toneTag, toneList));
    ifd.entries.push_back(Entry::sshorts(monochromeTag, {mono.filter, 0, 8, mono.strength, 0, 3}));
    ifd.entries.push_back(Entry::shorts(grainTag, {mono.grain}));
    ifd.entries.push_back(Entry::sshorts(hueTag, hueList));
    ifd.entries.push_back(Entry::sshorts(shadingTag, {shading}));
    // Asks whether a colour is present, not whether it is non-zero: the neutral settings hold 0,
    // so a colour recipe gets this tag as well.
    if (mono.color)
        ifd.entries.push_back(Entry::sshorts(toningColorTag, {*mono.color}));
    return ifd;
}

} // namespace mirvak::test
