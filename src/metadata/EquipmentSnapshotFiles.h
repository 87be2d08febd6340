#pragma once
// File-system steps of the equipment catalogue's snapshot folder ("Equipment-v1": a file "current"
// naming the active snapshot, and one UUID-named folder per snapshot).
//
// Names read from disk or downloaded never become paths unless they pass isUuidText() (snapshot
// folders) or are 64 lowercase hexadecimal digits (preview files, checked by validation).
// Removal never follows a symbolic link: a link is removed itself, its target stays untouched.
//
// Blocking file I/O: call from a pool thread (TaskPools::io()), never from the GUI thread.

#include <QByteArray>
#include <QString>

#include <optional>

namespace mirvak {

class EquipmentSnapshotFiles
{
public:
    EquipmentSnapshotFiles() = delete;

    // Exactly the 36-character 8-4-4-4-12 form, hexadecimal digits of either case; no braces, no
    // spaces, no line break.
    static bool isUuidText(const QString &text);
    // A new random UUID in the canonical upper-case form.
    static QString newUuidText();

    // root/name when `name`, exactly as it stands, is a UUID text; else nothing.
    static std::optional<QString> snapshotDirectory(const QString &root, const QString &name);
    // The folder that root/"current" names, or nothing (missing, not a regular file, not a UUID).
    static std::optional<QString> currentSnapshotDirectory(const QString &root);

    // Removes a file, a link (not its target) or a folder with its contents; errors are ignored.
    static void removeItem(const QString &path);
    // Removes every direct item of `root` whose name is a UUID text other than `keep`; a root that
    // cannot be listed is left alone.
    static void removeOtherSnapshots(const QString &root, const QString &keep);

    // Replaces the file through a temporary file in the same folder; false on any failure.
    static bool writeAtomically(const QString &path, const QByteArray &bytes);
};

} // namespace mirvak
