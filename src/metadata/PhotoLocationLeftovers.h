#pragma once
// Copies that a location write left beside a photo because its process was killed.
//
// Where the file system allows it, the write keeps its copy unnamed until just before the rename,
// so a killed write leaves nothing. Card file systems (vfat, exFAT) do not, and there the copy has
// its name from the start. removeStale() is run by the next write in the same folder: it removes
// files that have exactly the copies' name form (".mirvak-location-<UUID in upper case>.jpg"), are
// regular files (a symbolic link, a folder or anything else is left alone) and were last modified
// more than a minute before `now`. A younger copy may belong to a write still running elsewhere.
//
// Blocking (a folder listing); any thread. No shared state.

#include <QByteArray>
#include <QString>

#include <chrono>

namespace mirvak {

class PhotoLocationLeftovers
{
public:
    // A copy must be older than this before another write removes it.
    static constexpr std::chrono::seconds kMinimumAge{60};

    // A new copy name: the prefix, a new UUID in its canonical upper-case form, ".jpg".
    static QString newName();
    // Whether `name` (a file name, not a path) has exactly that form.
    static bool isCopyName(const QByteArray &name);

    // Removes the stale copies in `folder` as described above; returns how many were removed. A
    // folder that cannot be listed, and a file that cannot be removed, are skipped silently.
    static int removeStale(const QString &folder, std::chrono::system_clock::time_point now);
};

} // namespace mirvak
