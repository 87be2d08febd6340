#pragma once
// One entry of the public recipe catalogue of the sister service TINVA.qx, with its JSON form
// (decoded from the service's list pages and from the catalogue cache, encoded into that cache),
// the acceptance of its published fingerprint, and the matching of a photo's settings against a
// catalogue.
//
// Decoding is strict about presence and types (a missing required key or a wrong JSON type fails
// the entry; optional members that are missing or null are absent; other keys are ignored) and
// validates no values. Everything here is a pure function: any thread.

#include "recipe/ColorRecipeSettings.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QUrl>

#include <cstdint>
#include <optional>

namespace mirvak {

struct PublicRecipe {
    struct Source {
        struct Author {
            QString name;
        };
        struct Fingerprint {
            QString schemaVersion;
            QString algorithm;
            QString scope;
            QString status;
            std::optional<QString> digest;
        };

        QString sourceId;
        QString versionId;
        int64_t revision = 0;
        Author author;
        Fingerprint settingsFingerprint;
    };

    QString id;
    QString title;
    std::optional<Source> source;
    std::optional<ColorRecipeSettings> settings;

    // Nothing when the value is not a well-formed entry.
    static std::optional<PublicRecipe> fromJson(const QJsonValue &value);
    QJsonObject toJson() const;

    // A JSON array of entries; nothing when it is not an array or any one entry is malformed.
    static std::optional<QList<PublicRecipe>> listFromJson(const QJsonValue &value);
    static QJsonArray listToJson(const QList<PublicRecipe> &recipes);

    // The published digest when its metadata is acceptable and, for an entry that carries its
    // settings, when it equals their recomputed fingerprint; nothing otherwise.
    std::optional<QString> verifiedFingerprint() const;

    // "sourceId:versionId", or "id:" without a source: the identity under which matches are
    // de-duplicated and selected.
    QString matchIdentity() const;

    // The recipe's web page on the sister service: <base>/recipe/<sourceId>?version=<versionId>.
    // The source id is one percent-encoded path segment, so no id can leave the "/recipe/" path or
    // change the host; an id that a browser would read as "." or ".." has no page.
    std::optional<QUrl> recipePageUrl(const QUrl &serviceBaseUrl) const;

    // The catalogue entries whose verified fingerprint equals the photo's, in catalogue order, the
    // first entry of each match identity only. Empty when the photo's settings have no fingerprint.
    static QList<PublicRecipe> matches(const ColorRecipeSettings &photo,
                                       const QList<PublicRecipe> &catalogue);

    // The localized note comparing the photo's white balance with a matched entry's.
    static QString whiteBalanceComparison(const std::optional<ColorRecipeSettings::WB> &photo,
                                          const std::optional<ColorRecipeSettings::WB> &entry);
};

} // namespace mirvak
