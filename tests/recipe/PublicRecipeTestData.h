#pragma once
// Settings, catalogue entries and list pages built by code for the fingerprint, matching and
// catalogue tests.

#include "recipe/PublicRecipe.h"
#include "recipe/SettingsFingerprint.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <array>
#include <optional>

namespace mirvak::test {

// The colour example: hues 1,0,...,0,-1 for indices 0...11, tone 1/-1/0, contrast 0,
// sharpness 1, shading 2.
inline ColorRecipeSettings colourSettings(const std::array<int64_t, 12> &hues = {1, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                                                                 0, -1},
                                          ColorRecipeSettings::Tone tone = {1, -1, 0}, int64_t contrast = 0,
                                          int64_t sharpness = 1, int64_t shading = 2)
{
    ColorRecipeSettings settings;
    for (int64_t i = 0; i < 12; ++i)
        settings.colors.push_back({i, hues[size_t(i)]});
    settings.tone = tone;
    settings.contrast = contrast;
    settings.sharpness = sharpness;
    settings.shading = shading;
    return settings;
}

// The monochrome example: filter 2, strength 1, grain 0, colour 3, tone 0/0/0, contrast 1,
// sharpness 0, shading -1.
inline ColorRecipeSettings monoSettings(std::optional<int64_t> colour = 3)
{
    ColorRecipeSettings settings;
    settings.monochrome = ColorRecipeSettings::Mono{2, 1, 0, colour};
    settings.tone = {0, 0, 0};
    settings.contrast = 1;
    settings.sharpness = 0;
    settings.shading = -1;
    return settings;
}

// A catalogue entry whose metadata passes: title "Recipe <id>", author "A", the accepted schema,
// algorithm, scope and status.
inline PublicRecipe catalogueEntry(const QString &id, const QString &sourceId, const QString &versionId,
                                   std::optional<QString> digest,
                                   std::optional<ColorRecipeSettings> settings = std::nullopt)
{
    PublicRecipe recipe;
    recipe.id = id;
    recipe.title = QStringLiteral("Recipe ") + id;
    PublicRecipe::Source source;
    source.sourceId = sourceId;
    source.versionId = versionId;
    source.revision = 1;
    source.author.name = QStringLiteral("A");
    source.settingsFingerprint.schemaVersion = QStringLiteral("om-profile-settings-raw-v1");
    source.settingsFingerprint.algorithm = QStringLiteral("sha256");
    source.settingsFingerprint.scope = QStringLiteral("validated-profile-settings");
    source.settingsFingerprint.status = QStringLiteral("available");
    source.settingsFingerprint.digest = std::move(digest);
    recipe.source = source;
    recipe.settings = std::move(settings);
    return recipe;
}

// An entry carrying its settings and their true fingerprint.
inline PublicRecipe verifiedEntry(const QString &id, const ColorRecipeSettings &settings)
{
    return catalogueEntry(id, QStringLiteral("src-") + id, QStringLiteral("v1"), fingerprintDigest(settings),
                          settings);
}

// A list page's JSON body: the last page, or one that names the offset of the next.
inline QByteArray pageJson(const QList<PublicRecipe> &items)
{
    const QJsonObject page{{QStringLiteral("items"), PublicRecipe::listToJson(items)}};
    return QJsonDocument(page).toJson(QJsonDocument::Compact);
}

inline QByteArray pageJson(const QList<PublicRecipe> &items, qint64 next)
{
    QJsonObject page{{QStringLiteral("items"), PublicRecipe::listToJson(items)}};
    page.insert(QStringLiteral("next"), next);
    return QJsonDocument(page).toJson(QJsonDocument::Compact);
}

} // namespace mirvak::test
