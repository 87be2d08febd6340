/*
 * Works on disk in a fixed order: prepare() makes the staging folder, reusablePreview() looks for
 * a picture there and then in the previous snapshot, and finish() publishes the folder. Nothing
 * here writes a preview, so the caller must have stored them in staging before finish(). No state
 * is kept between calls; it travels through the arguments and the returned structs.
 */
#include "metadata/EquipmentRefreshSteps.h"

#include "metadata/EquipmentSnapshotFiles.h"
#include "platform/BoundedFileReader.h"

#include <QDir>
#include <QFileInfo>

namespace mirvak {

std::optional<EquipmentRefreshSteps::Prepared>
EquipmentRefreshSteps::prepare(const QByteArray &document, const QString &root, const QString &staging)
{
    // Checked before anything touches the disk, so a refused document creates no staging folder. A
    // value from validate() means a refusal.
    std::optional<EquipmentBlueprints::Catalogue> catalogue = EquipmentBlueprints::decodeCatalogue(document);
    if (!catalogue || EquipmentBlueprints::validate(*catalogue))
        return std::nullopt;
    Prepared prepared{std::move(*catalogue), EquipmentSnapshotFiles::currentSnapshotDirectory(root)};
    if (!QDir().mkpath(staging))
        return std::nullopt;
    return prepared;
}

EquipmentRefreshSteps::Reuse EquipmentRefreshSteps::reusablePreview(const QString &target,
                                                                    const std::optional<QString> &previous,
                                                                    const QString &hash)
{
    if (QFileInfo::exists(target))
        return Reuse{true, std::nullopt};
    if (!previous)
        return Reuse{};
    // Hashed again because the file name alone does not prove what the copy still holds. `hash`
    // becomes part of the path, so it must already have passed validation.
    auto bytes =
        BoundedFileReader::readWholeFile(*previous + u'/' + hash, EquipmentBlueprints::kMaximumPreviewBytes);
    if (!bytes || EquipmentBlueprints::sha256Hex(*bytes) != hash)
        return Reuse{};
    return Reuse{false, std::move(bytes).value()};
}

std::optional<EquipmentRefreshSteps::Finished>
EquipmentRefreshSteps::finish(const EquipmentBlueprints::Catalogue &catalogue, const QString &staging,
                              const QString &root, const QByteArray &document)
{
    Result<EquipmentBlueprints::Previews, EquipmentBlueprints::Failure> previews =
        EquipmentBlueprints::loadPreviews(catalogue, staging);
    if (!previews)
        return std::nullopt;
    // The document goes in before the rename, so the folder is complete once it has its final
    // name.
    if (!EquipmentSnapshotFiles::writeAtomically(staging + QStringLiteral("/catalog.json"), document))
        return std::nullopt;
    const QString finalName = EquipmentSnapshotFiles::newUuidText();
    const QString finalFolder = root + u'/' + finalName;
    if (!QDir().rename(staging, finalFolder))
        return std::nullopt;
    // This write is the switch: until it succeeds, "current" still names the earlier snapshot, so
    // the renamed folder can be removed again.
    if (!EquipmentSnapshotFiles::writeAtomically(root + QStringLiteral("/current"), finalName.toUtf8())) {
        EquipmentSnapshotFiles::removeItem(finalFolder);
        return std::nullopt;
    }
    return Finished{std::move(previews).value(), finalName};
}

} // namespace mirvak
