// libFuzzer entry point: the decoder of the public recipe catalogue's cache file on arbitrary
// bytes. Besides memory errors and undefined behaviour, it aborts when a decoded file breaks what
// the catalogue relies on: the same answer twice, a file the catalogue writes back reads back the
// same, and the fingerprint index built from it agrees with plain matching.
#include "FuzzRequire.h"
#include "recipe/PublicRecipeCacheFile.h"
#include "recipe/PublicRecipeMatchIndex.h"

#include <QJsonDocument>

#include <cstdint>
#include <cstdlib>

using mirvak::fuzz::require;

namespace {

using mirvak::PublicRecipe;
using mirvak::PublicRecipeCacheFile;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    const std::optional<PublicRecipeCacheFile> first = PublicRecipeCacheFile::decode(bytes);
    const std::optional<PublicRecipeCacheFile> second = PublicRecipeCacheFile::decode(bytes);
    require(first.has_value() == second.has_value());
    if (!first)
        return 0;
    require(first->updatedAt == second->updatedAt && first->recipes.size() == second->recipes.size());
    require(first->updatedAt.isValid());

    // What the catalogue writes after a download reads back as the same list and date.
    const QByteArray written = PublicRecipeCacheFile::encode(first->updatedAt, first->recipes);
    const std::optional<PublicRecipeCacheFile> reread = PublicRecipeCacheFile::decode(written);
    require(reread.has_value());
    require(reread->updatedAt == first->updatedAt);
    require(reread->recipes.size() == first->recipes.size());
    require(PublicRecipeCacheFile::encode(reread->updatedAt, reread->recipes) == written);

    const mirvak::PublicRecipeMatchIndex index(first->recipes);
    for (const PublicRecipe &recipe : first->recipes) {
        if (!recipe.settings)
            continue;
        const QList<PublicRecipe> plain = PublicRecipe::matches(*recipe.settings, first->recipes);
        const QList<PublicRecipe> indexed = index.matches(*recipe.settings);
        require(plain.size() == indexed.size());
        for (qsizetype i = 0; i < plain.size(); ++i)
            require(plain.at(i).id == indexed.at(i).id);
    }
    return 0;
}
