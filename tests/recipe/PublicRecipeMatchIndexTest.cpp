/*
 * Checks the indexed matching against the linear PublicRecipe::matches, which serves as the
 * reference. A seeded generator builds a catalogue of 3000 entries over a pool of nine recipes,
 * one index is built from it, and the same photos are put to both sides. Results are compared as
 * id lists, so a difference in order fails as well as a missing or extra entry. A second test
 * covers the default-constructed index.
 */
#include "PublicRecipeTestData.h"

#include "recipe/PublicRecipeMatchIndex.h"

#include <gtest/gtest.h>

#include <random>

namespace mirvak {
namespace {

using test::catalogueEntry;
using test::colourSettings;
using test::monoSettings;

QStringList ids(const QList<PublicRecipe> &recipes)
{
    QStringList out;
    for (const PublicRecipe &recipe : recipes)
        out.append(recipe.id);
    return out;
}

// A catalogue mixing everything the matching must tell apart: entries with and without settings,
// repeated identities, lying and unaccepted digests, entries without a source, over a small pool of
// recipes so that many entries share a fingerprint.
QList<PublicRecipe> generatedCatalogue(std::mt19937 &random, int size, const QList<ColorRecipeSettings> &pool)
{
    // The bounds are inclusive, hence the minus one. The pool must not be empty, or the upper
    // bound would fall below the lower one.
    std::uniform_int_distribution<int> pick(0, int(pool.size()) - 1);
    std::uniform_int_distribution<int> kind(0, 9);
    std::uniform_int_distribution<int> sourceNumber(0, 40);
    QList<PublicRecipe> catalogue;
    for (int i = 0; i < size; ++i) {
        const ColorRecipeSettings &settings = pool.at(pick(random));
        // The digest is dereferenced unchecked, so every recipe in the pool must have a
        // fingerprint.
        const QString digest = *fingerprintDigest(settings);
        const QString id = QString::number(i);
        const QString sourceId = QStringLiteral("s") + QString::number(sourceNumber(random));
        // This draw is separate from the one that picks the entry's kind, so versions and kinds
        // mix freely. With 41 sources and 3 versions there are at most 123 identities, so 3000
        // entries repeat them often.
        const QString versionId = QStringLiteral("v") + QString::number(kind(random) % 3);
        PublicRecipe entry;
        switch (kind(random)) {
        case 0:
            entry = catalogueEntry(id, sourceId, versionId, digest); // digest only
            break;
        case 1:
            entry = catalogueEntry(id, sourceId, versionId, digest, pool.at(pick(random))); // may lie
            break;
        case 2:
            entry = catalogueEntry(id, sourceId, versionId, digest.toUpper());
            break;
        case 3:
            entry = catalogueEntry(id, sourceId, versionId, digest);
            entry.source.reset();
            break;
        case 4:
            entry = catalogueEntry(id, sourceId, versionId, digest, settings);
            entry.title = QStringLiteral("   ");
            break;
        default:
            entry = catalogueEntry(id, sourceId, versionId, digest, settings);
            break;
        }
        catalogue.append(entry);
    }
    return catalogue;
}

TEST(PublicRecipeMatchIndexTest, GivesTheSameMatchesAsTheLinearMatching)
{
    QList<ColorRecipeSettings> pool;
    // Gives seven distinct recipes, from (-3, ..., 3) to (3, ..., -3).
    for (int64_t v = -3; v <= 3; ++v)
        pool.append(colourSettings({v, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, -v}));
    pool.append(monoSettings(1));
    pool.append(monoSettings(2));

    std::mt19937 random(20240611);
    const QList<PublicRecipe> catalogue = generatedCatalogue(random, 3000, pool);
    const PublicRecipeMatchIndex index(catalogue);

    // The two extra photos join this copy, not the pool, because the generator could not take a
    // recipe without a fingerprint.
    QList<ColorRecipeSettings> photos = pool;
    photos.append(colourSettings({5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5})); // in no catalogue entry
    photos.append(monoSettings(std::nullopt));                           // no fingerprint
    int nonEmpty = 0;
    for (const ColorRecipeSettings &photo : photos) {
        const QStringList linear = ids(PublicRecipe::matches(photo, catalogue));
        EXPECT_EQ(ids(index.matches(photo)), linear);
        nonEmpty += linear.isEmpty() ? 0 : 1;
    }
    EXPECT_EQ(nonEmpty, pool.size()); // the comparison covered real matches
}

TEST(PublicRecipeMatchIndexTest, EmptyIndexMatchesNothing)
{
    // The photo has a fingerprint, so the empty result comes from the index.
    EXPECT_TRUE(PublicRecipeMatchIndex().matches(colourSettings()).isEmpty());
    EXPECT_EQ(PublicRecipeMatchIndex().digestCount(), 0);
}

} // namespace
} // namespace mirvak
