/*
 * Keeps the settings in a map in memory and mirrors them to one JSON file. Reads are answered from
 * the map; each change encodes the whole map and hands it to the background writer, and flush()
 * forces out whatever is still pending. The file is read at construction and again on reload().
 */
#include "platform/DefaultsStore.h"

#include "platform/BackgroundFileWriter.h"
#include "platform/BoundedFileReader.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QStandardPaths>

namespace mirvak {
namespace {

// A settings file is a few kilobytes; anything near this is not ours.
constexpr qint64 kMaximumFileBytes = 4 * 1024 * 1024;

} // namespace

DefaultsStore::DefaultsStore(const QString &filePath, QObject *parent)
    : QObject(parent), m_filePath(filePath),
      m_writer(new BackgroundFileWriter(
          [filePath](const QByteArray &bytes) {
              // The path is captured by value because a background write may still be running
              // after the store is gone.
              return BackgroundFileWriter::writeAtomically(filePath, bytes);
          },
          this))
{
    readFile();
    connect(m_writer, &BackgroundFileWriter::backgroundWriteFinished, this,
            [](const BackgroundFileWriter::WriteResult &result) {
                if (!result)
                    qWarning("MIRVAK.qx: the settings could not be written: %s",
                             qPrintable(result.error().detail));
            });
}

DefaultsStore::~DefaultsStore()
{
    // The writer is a child object, deleted only by the QObject base destructor, so it still
    // exists here.
    flush();
}

QString DefaultsStore::defaultFilePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/MIRVAK.qx/settings.json");
}

QVariant DefaultsStore::value(const QString &key) const
{
    return m_values.value(key);
}

bool DefaultsStore::contains(const QString &key) const
{
    return m_values.contains(key);
}

void DefaultsStore::setValue(const QString &key, const QVariant &value)
{
    // Storing an equal value is not filtered out: it also schedules a write and emits changed().
    m_values.insert(key, value);
    scheduleWrite();
    emit changed();
}

void DefaultsStore::remove(const QString &key)
{
    m_values.remove(key);
    scheduleWrite();
    emit changed();
}

void DefaultsStore::reload()
{
    // While a write is pending the file may hold older settings than the map, and reading it would
    // undo the newest changes.
    if (m_writer->isWriting() || m_writer->hasWaitingWrite())
        return;
    readFile();
}

void DefaultsStore::flush()
{
    if (!m_writer->isWriting() && !m_writer->hasWaitingWrite())
        return;
    // Encodes the current map, so the changes in a waiting write are included; writeNow() then
    // discards that waiting write.
    [[maybe_unused]] const BackgroundFileWriter::WriteResult written = m_writer->writeNow(encoded());
}

void DefaultsStore::readFile()
{
    // A missing, unreadable or damaged file reads as no settings, as a new user has.
    const Result<QByteArray, BoundedFileReader::Error> bytes =
        BoundedFileReader::readWholeFile(m_filePath, kMaximumFileBytes);
    if (!bytes)
        return;
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(*bytes, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return;
    // Replaces the whole map, so keys absent from the file disappear from memory too.
    m_values = document.object().toVariantMap();
}

QByteArray DefaultsStore::encoded() const
{
    return QJsonDocument(QJsonObject::fromVariantMap(m_values)).toJson(QJsonDocument::Indented);
}

void DefaultsStore::scheduleWrite()
{
    // The bytes are a snapshot taken on this thread, so the pool never touches m_values. Three
    // quick changes can end in two writes: the first starts, the second waits, and the third
    // replaces the second.
    m_writer->writeLater(encoded());
}

} // namespace mirvak
