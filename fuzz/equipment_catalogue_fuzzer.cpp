// libFuzzer entry point: the equipment catalogue's document decoder and its validation on
// arbitrary bytes. Besides memory errors and undefined behaviour, it aborts when the answers break
// what the refresh relies on: the same answer twice, a catalogue that passes validation keeps every
// rule (so no downloaded name becomes a path it should not, and preview addresses stay on the
// service's host).
#include "FuzzRequire.h"
#include "metadata/EquipmentBlueprints.h"

#include <QSet>
#include <QTextBoundaryFinder>

#include <cstdint>
#include <cstdlib>

using mirvak::fuzz::require;

namespace {

using mirvak::EquipmentBlueprints;
using Entry = EquipmentBlueprints::Entry;

qsizetype graphemes(const QString &text)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype count = 0;
    while (finder.toNextBoundary() >= 0)
        ++count;
    return count;
}

bool isLowerHex64(const QString &text)
{
    if (text.size() != 64)
        return false;
    for (QChar c : text) {
        if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f')))
            return false;
    }
    return true;
}

void checkValidList(const QList<Entry> &entries)
{
    static const QUrl endpoint(QStringLiteral("https://equipment.example:8443/equipment/v1/catalog.json"));
    QSet<QString> ids;
    for (const Entry &entry : entries) {
        require(!entry.id.isEmpty() && graphemes(entry.id) <= EquipmentBlueprints::kMaximumIdCharacters);
        require(!ids.contains(entry.id));
        ids.insert(entry.id);
        require(entry.previewSha256 && isLowerHex64(*entry.previewSha256));
        require(entry.previewAsset && entry.previewAsset->endsWith(QLatin1String(".webp")));
        require(!entry.previewAsset->contains(QLatin1String("..")));
        require(entry.exifAliases.size() <= EquipmentBlueprints::kMaximumAliases);
        // The comparison form of an alias: non-empty, single spaces between pieces, no other
        // whitespace, and already in its own comparison form.
        for (const Entry::Alias &alias : entry.exifAliases) {
            const QString normalized = EquipmentBlueprints::normalizedModel(alias.value);
            require(!normalized.isEmpty() && !normalized.startsWith(u' ') && !normalized.endsWith(u' '));
            require(!normalized.contains(QLatin1String("  ")));
            for (QChar c : normalized)
                require(c == u' ' || !c.isSpace());
        }
        // The preview address, when it can be formed, is on the endpoint's host with the asset as
        // its path.
        if (const std::optional<QUrl> url = EquipmentBlueprints::previewUrl(endpoint, *entry.previewAsset)) {
            require(url->scheme() == endpoint.scheme() && url->host() == endpoint.host() &&
                    url->port() == endpoint.port());
            require(url->path() == *entry.previewAsset);
            require(!url->hasQuery() && !url->hasFragment());
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    const auto first = EquipmentBlueprints::decodeCatalogue(bytes);
    const auto second = EquipmentBlueprints::decodeCatalogue(bytes);
    require(first.has_value() == second.has_value());
    // The built-in files' decoder on the same bytes must not fail differently on a second call either.
    const auto cameras = EquipmentBlueprints::decodeBuiltInList(bytes, QStringLiteral("cameras"));
    require(cameras.has_value() ==
            EquipmentBlueprints::decodeBuiltInList(bytes, QStringLiteral("cameras")).has_value());
    if (!first)
        return 0;
    require(*first == *second);
    // The catalogue's "cameras" member is a valid entry list in both decoders.
    require(cameras.has_value() && *cameras == first->cameras);

    const auto failure = EquipmentBlueprints::validate(*first);
    require(failure == EquipmentBlueprints::validate(*second));
    if (failure)
        return 0;
    require(first->schemaVersion == 1);
    require(!first->cameras.isEmpty() && !first->lenses.isEmpty());
    require(first->cameras.size() + first->lenses.size() <= EquipmentBlueprints::kMaximumEntries);
    checkValidList(first->cameras);
    checkValidList(first->lenses);
    return 0;
}
