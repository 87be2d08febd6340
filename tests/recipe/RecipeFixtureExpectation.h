#pragma once
// What the reader must return for a fixture's recipe description, and byte helpers for the recipe
// tests.

#include "recipe/OMRecipeJPEG.h"
#include "support/RecipeFixture.h"

#include <QByteArray>

#include <span>

namespace mirvak::test {

inline std::span<const uint8_t> byteSpan(const QByteArray &bytes)
{
    return {reinterpret_cast<const uint8_t *>(bytes.constData()), size_t(bytes.size())};
}

inline Result<OMRecipeJPEG, OMRecipeJPEG::Failure> readRecipe(const QByteArray &bytes)
{
    return OMRecipeJPEG::fromData(byteSpan(bytes));
}

inline bool isMonochromeMode(int64_t mode)
{
    return mode == 12 || mode == 13 || mode == 14 || mode == 18;
}

// The record a fixture written from `recipe` yields; RecipeFixture writes neutral monochrome settings
// (toning colour 0) for colour recipes.
inline OMRecipeJPEG expectedRecord(const RecipeFixture &recipe)
{
    OMRecipeJPEG record;
    record.pictureMode = recipe.pictureMode;
    const bool monochrome = isMonochromeMode(recipe.pictureMode.at(0));
    if (!monochrome) {
        for (int64_t j = 0; j < 12; ++j)
            record.colors.push_back({j, recipe.hues[size_t(j)]});
    }
    record.tone = {recipe.highlight, recipe.shadow, recipe.midtone};
    record.contrast = recipe.contrast;
    record.sharpness = recipe.sharpness;
    record.shading = recipe.shading;
    if (monochrome) {
        const auto mono = recipe.monochrome.value_or(RecipeFixture::Mono{0, 0, 0, 0});
        record.monochrome = OMRecipeJPEG::Mono{mono.filter, mono.strength, mono.grain, mono.color};
    }
    if (recipe.whiteBalance) {
        record.whiteBalance = OMRecipeJPEG::WB{recipe.whiteBalance->mode, recipe.whiteBalance->kelvin,
                                               recipe.whiteBalance->bracket};
    }
    return record;
}

} // namespace mirvak::test
