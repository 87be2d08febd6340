/*
 * Turns names into snapshot paths, finds the active snapshot and clears out the others.
 * isUuidText() is the gate for both: currentSnapshotDirectory() accepts the content of "current"
 * only through it, and removeOtherSnapshots() deletes only names that pass it, so "current" itself
 * survives a clean-up. newUuidText() makes names that pass the same test.
 */
#include "metadata/EquipmentSnapshotFiles.h"

#include "platform/BackgroundFileWriter.h"
#include "platform/BoundedFileReader.h"

#include <QDir>
#include <QFile>
#include <QUuid>

#include <filesystem>
#include <system_error>

namespace mirvak {
namespace {

bool isHexDigit(QChar c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

// "current" holds 36 characters; anything much longer is not worth reading.
constexpr qint64 kCurrentFileLimit = 4096;

} // namespace

bool EquipmentSnapshotFiles::isUuidText(const QString &text)
{
    if (text.size() != 36)
        return false;
    // With groups of 8-4-4-4-12 the hyphens fall at 8, 8+1+4 = 13, 18 and 23; the last twelve
    // digits fill 24 to 35.
    for (qsizetype i = 0; i < text.size(); ++i) {
        const bool hyphen = i == 8 || i == 13 || i == 18 || i == 23;
        if (hyphen ? text[i] != u'-' : !isHexDigit(text[i]))
            return false;
    }
    return true;
}

QString EquipmentSnapshotFiles::newUuidText()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

std::optional<QString> EquipmentSnapshotFiles::snapshotDirectory(const QString &root, const QString &name)
{
    if (!isUuidText(name))
        return std::nullopt;
    return root + u'/' + name;
}

std::optional<QString> EquipmentSnapshotFiles::currentSnapshotDirectory(const QString &root)
{
    const Result<QByteArray, BoundedFileReader::Error> bytes =
        BoundedFileReader::readWholeFile(root + QStringLiteral("/current"), kCurrentFileLimit);
    if (!bytes)
        return std::nullopt;
    // The text is not trimmed: a trailing line break makes 37 characters and yields nothing.
    // Whether the folder exists is not checked.
    return snapshotDirectory(root, QString::fromUtf8(*bytes));
}

void EquipmentSnapshotFiles::removeItem(const QString &path)
{
    // std::filesystem::remove_all looks at the item with symlink_status: a link is unlinked, never
    // followed (QDir::removeRecursively() on a link to a folder would empty the target).
    std::error_code error;
    std::filesystem::remove_all(std::filesystem::path(QFile::encodeName(path).toStdString()), error);
}

void EquipmentSnapshotFiles::removeOtherSnapshots(const QString &root, const QString &keep)
{
    const QDir folder(root);
    if (!folder.exists())
        return;
    // System also lists links whose target is gone, which would otherwise be left behind.
    const QStringList names =
        folder.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString &name : names) {
        // The comparison is case-sensitive, so `keep` must be spelled as on disk; an empty `keep`
        // spares no UUID-named item.
        if (isUuidText(name) && name != keep)
            removeItem(root + u'/' + name);
    }
}

bool EquipmentSnapshotFiles::writeAtomically(const QString &path, const QByteArray &bytes)
{
    return BackgroundFileWriter::writeAtomically(path, bytes).ok();
}

} // namespace mirvak
