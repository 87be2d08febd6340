#pragma once
// A camera for tests: the test answers its session requests by calling the methods below, and its
// files are served from memory (each range copied into the reader's buffer, as a camera's transfer
// would).

#include "camera/CameraBackend.h"

#include <QHash>

#include <functional>

namespace mirvak::test {

class FakeCameraDevice final : public CameraDevice
{
    Q_OBJECT
public:
    struct ReadCall {
        CameraFileInfo file;
        qint64 offset;
        qint64 length;
    };
    // The bytes a test's reader gives for one range; read() copies at most the length asked for
    // into the caller's buffer and answers with their full count (so that a reader giving too
    // many bytes shows as such).
    using Chunk = Result<QByteArray, ImageSourceError>;
    using Reader = std::function<QCoro::Task<Chunk>(CameraFileInfo file, qint64 offset, qint64 length)>;

    explicit FakeCameraDevice(QString name = QStringLiteral("Fake Camera")) : m_name(std::move(name)) {}

    QString name() const override { return m_name; }
    QString port() const override { return QStringLiteral("fake:"); }
    void requestOpenSession() override { ++openRequests; }
    void requestCloseSession() override { ++closeRequests; }
    QList<CameraFileInfo> mediaFiles() const override { return files; }
    int contentCatalogPercentCompleted() const override { return percent; }
    QCoro::Task<ReadResult> read(CameraFileInfo file, qint64 offset, qint64 length,
                                 char *destination) override;

    // Adds a file with `bytes` as its contents and its listed size.
    CameraFileInfo addFile(const QByteArray &folder, const QByteArray &name, const QByteArray &bytes);

    // The answers of the camera.
    void finishOpen(const QString &error = {}) { emit sessionOpened(error); }
    void completeCatalogue() { emit catalogueComplete(); }
    void confirmClose() { emit sessionClosed(); }
    void reportProgress(int value)
    {
        percent = value;
        emit itemsAdded();
    }

    int openRequests = 0;
    int closeRequests = 0;
    int percent = 0;
    QList<CameraFileInfo> files;
    QHash<QByteArray, QByteArray> contents; // by CameraFileInfo::key()
    QList<ReadCall> readCalls;
    // When set, reads go here instead of to `contents`.
    Reader reader;

private:
    QString m_name;
};

class FakeCameraBackend final : public CameraBackend
{
    Q_OBJECT
public:
    void start() override { ++startCalls; }
    void add(std::shared_ptr<CameraDevice> device) { emit deviceAdded(std::move(device)); }
    void remove(CameraDevice *device) { emit deviceRemoved(device); }

    int startCalls = 0;
};

} // namespace mirvak::test
