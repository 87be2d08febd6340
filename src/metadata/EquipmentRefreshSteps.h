#pragma once
// The blocking steps of an equipment catalogue refresh, each run as a whole on TaskPools::io() by
// EquipmentBlueprints::refresh(): preparing the staging folder, finding a preview to reuse, and
// turning the staging folder into the current snapshot. Any failure leaves "current" and the
// previous snapshot as they were.

#include "metadata/EquipmentBlueprints.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace mirvak {

class EquipmentRefreshSteps
{
public:
    EquipmentRefreshSteps() = delete;

    // What a refresh builds on: the downloaded catalogue and the active snapshot's folder, if any.
    struct Prepared {
        EquipmentBlueprints::Catalogue catalogue;
        std::optional<QString> previous;
    };
    // A preview already stored for an earlier entry (same picture), or the bytes of the active
    // snapshot's copy when it still has the right hash.
    struct Reuse {
        bool alreadyStored = false;
        std::optional<QByteArray> bytes;
    };
    struct Finished {
        EquipmentBlueprints::Previews previews;
        QString finalName; // the new snapshot's folder name under the root
    };

    // Decodes and validates the document, finds the active snapshot and creates the staging folder.
    static std::optional<Prepared> prepare(const QByteArray &document, const QString &root,
                                           const QString &staging);
    // The preview with `hash` that needs no download, for its `target` path in the staging folder.
    static Reuse reusablePreview(const QString &target, const std::optional<QString> &previous,
                                 const QString &hash);
    // Loads the pictures, writes the document, moves the folder into place and makes it current.
    static std::optional<Finished> finish(const EquipmentBlueprints::Catalogue &catalogue,
                                          const QString &staging, const QString &root,
                                          const QByteArray &document);
};

} // namespace mirvak
