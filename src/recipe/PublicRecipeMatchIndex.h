#pragma once
// The verified fingerprints of a catalogue, indexed: the same answer as PublicRecipe::matches() for
// the same catalogue, but one hash lookup per photo instead of one SHA-256 per entry. The catalogue
// builds it whenever its entries change; the match card asks it.
//
// A value; built once, then read only, on any thread.

#include "recipe/PublicRecipe.h"

#include <QHash>
#include <QList>
#include <QString>

namespace mirvak {

class PublicRecipeMatchIndex
{
public:
    PublicRecipeMatchIndex() = default;
    explicit PublicRecipeMatchIndex(const QList<PublicRecipe> &catalogue);

    // The entries matching the photo's settings: catalogue order, first entry of each identity.
    QList<PublicRecipe> matches(const ColorRecipeSettings &photo) const;
    // The same for a fingerprint already computed.
    QList<PublicRecipe> matches(const QString &photoDigest) const;

    // How many distinct verified fingerprints the catalogue holds.
    qsizetype digestCount() const { return m_entriesByDigest.size(); }

private:
    QList<PublicRecipe> m_catalogue; // implicitly shared with the catalogue's own list
    // Positions in m_catalogue per verified digest, de-duplicated by identity, ascending.
    QHash<QString, QList<qsizetype>> m_entriesByDigest;
};

} // namespace mirvak
