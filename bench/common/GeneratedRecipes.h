#pragma once
// Public recipe entries generated for the benchmarks, the same for every program that uses them.

#include "recipe/ColorRecipeSettings.h"
#include "recipe/PublicRecipe.h"
#include "recipe/SettingsFingerprint.h"

#include <QString>

#include <cstdint>
#include <random>

namespace mirvak::bench {

// Entries as the service would publish them: their settings, a verified digest, a few versions of
// some recipes, a tenth monochrome, a twentieth without settings (matched on the digest alone).
inline PublicRecipe generatedRecipe(std::mt19937 &random, int number)
{
    std::uniform_int_distribution<int> step(-5, 5);
    std::uniform_int_distribution<int> percent(0, 99);
    ColorRecipeSettings settings;
    if (percent(random) < 10) {
        settings.monochrome =
            ColorRecipeSettings::Mono{step(random) & 3, step(random) & 3, step(random) & 3, step(random) + 5};
    } else {
        for (int64_t i = 0; i < 12; ++i)
            settings.colors.push_back({i, step(random)});
    }
    settings.tone = {step(random), step(random), step(random)};
    settings.contrast = step(random) % 3;
    settings.sharpness = step(random) % 3;
    settings.shading = step(random);
    settings.whiteBalance = ColorRecipeSettings::WB{1, 5300, {0, 0}};

    PublicRecipe entry;
    entry.id = QStringLiteral("entry-%1").arg(number);
    entry.title = QStringLiteral("Generated recipe %1").arg(number);
    PublicRecipe::Source source;
    source.sourceId = QStringLiteral("recipe-%1").arg(number / 3);
    source.versionId = QStringLiteral("v%1").arg(number % 3);
    source.revision = number % 3 + 1;
    source.author.name = QStringLiteral("author-%1").arg(number % 977);
    source.settingsFingerprint = {QStringLiteral("om-profile-settings-raw-v1"), QStringLiteral("sha256"),
                                  QStringLiteral("validated-profile-settings"), QStringLiteral("available"),
                                  fingerprintDigest(settings)};
    entry.source = source;
    if (percent(random) >= 5)
        entry.settings = settings;
    return entry;
}

} // namespace mirvak::bench
