#include "recipe/PublicRecipeMatchIndex.h"

#include "recipe/SettingsFingerprint.h"

#include <QSet>

namespace mirvak {

PublicRecipeMatchIndex::PublicRecipeMatchIndex(const QList<PublicRecipe> &catalogue) : m_catalogue(catalogue)
{
    // Entries of one identity that share a digest collapse onto the first, exactly as the linear
    // matching does: it only ever compares entries whose digest equals the photo's.
    QHash<QString, QSet<QString>> identitiesByDigest;
    for (qsizetype i = 0; i < m_catalogue.size(); ++i) {
        const PublicRecipe &entry = m_catalogue.at(i);
        const auto digest = entry.verifiedFingerprint();
        if (!digest)
            continue;
        QSet<QString> &identities = identitiesByDigest[*digest];
        const QString identity = entry.matchIdentity();
        if (identities.contains(identity))
            continue;
        identities.insert(identity);
        m_entriesByDigest[*digest].append(i);
    }
}

QList<PublicRecipe> PublicRecipeMatchIndex::matches(const ColorRecipeSettings &photo) const
{
    const auto digest = fingerprintDigest(photo);
    if (!digest)
        return {};
    return matches(*digest);
}

QList<PublicRecipe> PublicRecipeMatchIndex::matches(const QString &photoDigest) const
{
    QList<PublicRecipe> result;
    const auto found = m_entriesByDigest.constFind(photoDigest);
    if (found == m_entriesByDigest.constEnd())
        return result;
    result.reserve(found->size());
    for (const qsizetype position : *found)
        result.append(m_catalogue.at(position));
    return result;
}

} // namespace mirvak
