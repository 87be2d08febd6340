#pragma once
// Equipment catalogues, preview pictures and snapshot folders built by code for the catalogue and
// refresh tests.

#include "metadata/EquipmentBlueprints.h"

#include <QBuffer>
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>

namespace mirvak::test {

// A PNG picture of the size, optionally padded with trailing bytes (after IEND, ignored by readers)
// up to exactly `paddedSize` bytes.
inline QByteArray picture(QSize size, QColor colour = Qt::darkCyan, qint64 paddedSize = 0)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    if (paddedSize > bytes.size())
        bytes.append(QByteArray(paddedSize - bytes.size(), '\0'));
    return bytes;
}

// An entry whose preview is `bytes`, with one alias per text.
inline EquipmentBlueprints::Entry entryFor(const QString &id, const QByteArray &preview,
                                           QStringList aliases = {}, bool camera = true)
{
    EquipmentBlueprints::Entry entry;
    entry.id = id;
    entry.model = id.toUpper();
    for (const QString &alias : aliases)
        entry.exifAliases.append({alias});
    entry.previewAsset =
        (camera ? QStringLiteral("/cameras/previews/") : QStringLiteral("/lenses/four-thirds/previews/")) +
        id + QStringLiteral(".webp");
    entry.previewSha256 = EquipmentBlueprints::sha256Hex(preview);
    return entry;
}

inline QJsonObject entryJson(const EquipmentBlueprints::Entry &entry)
{
    QJsonObject object{{QStringLiteral("id"), entry.id}, {QStringLiteral("model"), entry.model}};
    QJsonArray aliases;
    for (const auto &alias : entry.exifAliases)
        aliases.append(QJsonObject{{QStringLiteral("value"), alias.value}});
    object.insert(QStringLiteral("exifAliases"), aliases);
    if (entry.sourceUrl)
        object.insert(QStringLiteral("sourceUrl"), *entry.sourceUrl);
    if (entry.previewAsset)
        object.insert(QStringLiteral("previewAsset"), *entry.previewAsset);
    if (entry.previewSha256)
        object.insert(QStringLiteral("previewSha256"), *entry.previewSha256);
    return object;
}

inline QByteArray catalogueJson(const EquipmentBlueprints::Catalogue &catalogue)
{
    QJsonArray cameras;
    for (const auto &entry : catalogue.cameras)
        cameras.append(entryJson(entry));
    QJsonArray lenses;
    for (const auto &entry : catalogue.lenses)
        lenses.append(entryJson(entry));
    return QJsonDocument(QJsonObject{{QStringLiteral("schemaVersion"), catalogue.schemaVersion},
                                     {QStringLiteral("cameras"), cameras},
                                     {QStringLiteral("lenses"), lenses}})
        .toJson(QJsonDocument::Compact);
}

// A catalogue of one camera ("OM-1") and one lens, with their pictures.
struct SmallCatalogue {
    QByteArray cameraPicture = picture({40, 30}, Qt::darkCyan);
    QByteArray lensPicture = picture({30, 40}, Qt::darkMagenta);
    EquipmentBlueprints::Catalogue catalogue{
        1,
        {entryFor(QStringLiteral("om-1"), cameraPicture, {QStringLiteral("OM-1")})},
        {entryFor(QStringLiteral("m17"), lensPicture, {QStringLiteral("OLYMPUS M.17mm F1.2")}, false)}};
};

inline bool writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Writes a snapshot folder named `name` under `root` with the document and the given pictures.
inline void writeSnapshot(const QString &root, const QString &name, const QByteArray &document,
                          const QList<QByteArray> &pictures)
{
    const QString folder = root + u'/' + name;
    writeFile(folder + QStringLiteral("/catalog.json"), document);
    for (const QByteArray &bytes : pictures)
        writeFile(folder + u'/' + EquipmentBlueprints::sha256Hex(bytes), bytes);
}

} // namespace mirvak::test
