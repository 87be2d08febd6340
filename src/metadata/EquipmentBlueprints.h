#pragma once
// The catalogue of camera bodies and lenses from which the equipment tab takes a picture and a data
// link for the camera and lens named in a photo's EXIF data.
//
// It starts from the catalogue built into the program (resources "camera-blueprints.json" and
// "lens-blueprints.json", pictures "camera-<id>" / "lens-<id>"), then loads the active downloaded
// snapshot of <root> ("current" names a UUID folder holding "catalog.json" and one preview file per
// distinct previewSha256) on the I/O pool and installs it when it is valid, unless a refresh has
// installed a newer one first. refresh() downloads the catalogue once per launch, stores it as a
// new snapshot, makes it current, installs it and raises the revision; any failure leaves the
// catalogue, the pictures, "current" and the previous snapshot as they were and reports nothing.
//
// State lives on the GUI thread, which never touches the disk for it: file reads and writes,
// hashing and picture decoding run on TaskPools::io() and are awaited. Signals fire only on change;
// catalogueChanged() whenever the catalogue and its pictures were replaced. Preview pictures are
// kept at most kPreviewSide pixels on their long side, the size the equipment tab draws.

#include "metadata/EquipmentFailure.h"
#include "platform/Result.h"

#include <QCoro/QCoroTask>
#include <QFutureWatcher>
#include <QHash>
#include <QImage>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <optional>

class QNetworkAccessManager;
class QNetworkReply;

namespace mirvak {

class EquipmentBlueprints : public QObject
{
    Q_OBJECT
public:
    struct Entry {
        struct Alias {
            QString value; // one EXIF model text
            friend bool operator==(const Alias &, const Alias &) = default;
        };
        QString id;    // unique within its list; also names the built-in picture
        QString model; // the body's or lens's model name
        std::optional<QString> sourceUrl;
        QList<Alias> exifAliases;
        std::optional<QString> previewAsset;
        std::optional<QString> previewSha256;
        friend bool operator==(const Entry &, const Entry &) = default;
    };
    struct Catalogue {
        qint64 schemaVersion = 1;
        QList<Entry> cameras;
        QList<Entry> lenses;
        friend bool operator==(const Catalogue &, const Catalogue &) = default;
    };
    using Failure = EquipmentFailure;
    using Previews = QHash<QString, QImage>; // by previewSha256

    static constexpr qint64 kMaximumDocumentBytes = 2'000'000;
    static constexpr qint64 kMaximumPreviewBytes = 2'000'000;
    static constexpr qint64 kMaximumPreviewTotalBytes = 40'000'000;
    static constexpr int kMaximumEntries = 1000;
    static constexpr int kMaximumAliases = 100;
    static constexpr int kMaximumIdCharacters = 120;
    static constexpr int kMaximumModelCharacters = 500;
    static constexpr int kMaximumPictureSide = 4096;
    static constexpr int kPreviewSide = 512;
    static constexpr const char *kEndpointPath = "/equipment/v1/catalog.json";

    // `root` is the snapshot folder (not created here); `endpoint` the catalogue document's URL.
    // Without a network access manager the catalogue makes its own. Loads the built-in catalogue
    // and starts reading the active snapshot in the background.
    EquipmentBlueprints(const QString &root, const QUrl &endpoint, QNetworkAccessManager *network = nullptr,
                        QObject *parent = nullptr);
    ~EquipmentBlueprints() override;

    // <data folder>/Equipment-v1
    static QString defaultRoot();
    // The service's base address with kEndpointPath appended to its path.
    static QUrl endpointFor(const QUrl &serviceBaseUrl);

    qint64 revision() const { return m_revision; }
    bool isRefreshing() const { return m_isRefreshing; }
    bool attempted() const { return m_attempted; }
    // True until the active snapshot has been read at creation (and installed if usable).
    bool snapshotLoading() const { return m_snapshotLoading; }
    const Catalogue &catalogue() const { return m_catalogue; }
    const Previews &previews() const { return m_previews; }
    QString root() const { return m_root; }
    QUrl endpoint() const { return m_endpoint; }

    // The first entry of cameras (camera true) or lenses having an alias whose normalised text
    // equals the normalised model text; nothing for an absent model or no match.
    std::optional<Entry> entry(const std::optional<QString> &model, bool camera) const;
    // The downloaded preview of the entry, else the built-in picture "camera-<id>" / "lens-<id>",
    // else a null image.
    QImage image(const Entry &entry, bool camera) const;

    // The launch's one refresh; a later call returns at once. Never fails, reports nothing.
    QCoro::Task<> refresh();
    // Seam for tests: how long a request may go without data (20 s by default).
    void setRequestTimeout(int milliseconds) { m_requestTimeoutMs = milliseconds; }

    // Pure rules, any thread.
    // Split at Unicode whitespace, drop empty pieces, join with one space, upper-case.
    static QString normalizedModel(const QString &text);
    // Nothing when the catalogue passes every rule; else the first broken rule's failure.
    static std::optional<Failure> validate(const Catalogue &catalogue);
    // The downloaded document; nothing when a required key is missing or mistyped anywhere.
    static std::optional<Catalogue> decodeCatalogue(const QByteArray &bytes);
    // A built-in file: an object whose `listKey` ("models" or "lenses") holds the entries.
    static std::optional<QList<Entry>> decodeBuiltInList(const QByteArray &bytes, const QString &listKey);
    // The preview URL of a validated previewAsset: the endpoint's scheme, host and port with the
    // asset as the path; nothing when it cannot be formed or leaves the endpoint's host.
    static std::optional<QUrl> previewUrl(const QUrl &endpoint, const QString &previewAsset);
    // Lowercase hexadecimal SHA-256.
    static QString sha256Hex(const QByteArray &bytes);
    // A preview picture: header size 1...kMaximumPictureSide on each side, else no decode;
    // kept at most kPreviewSide on the long side. Null on any failure.
    static QImage decodePreview(const QByteArray &bytes);

    // Blocking (I/O pool): validates, then reads, checks and decodes every distinct preview of the
    // snapshot folder.
    static Result<Previews, Failure> loadPreviews(const Catalogue &catalogue, const QString &folder);

signals:
    void revisionChanged(qint64 revision);
    void isRefreshingChanged(bool refreshing);
    void catalogueChanged();
    // Once, when the creation-time snapshot read has ended.
    void snapshotLoaded();

private:
    struct Snapshot {
        Catalogue catalogue;
        Previews previews;
    };
    using SnapshotRead = std::optional<Snapshot>;

    static SnapshotRead readActiveSnapshot(const QString &root);
    void finishSnapshotLoad(SnapshotRead snapshot);
    void install(Catalogue catalogue, Previews previews);
    void setRefreshing(bool refreshing);
    // Steps 2 to 14 of a refresh; the caller removes the staging folder and clears the flag.
    QCoro::Task<bool> runRefresh(QString staging);
    // Every entry's preview stored in the staging folder, in catalogue order.
    QCoro::Task<bool> storePreviews(QList<Entry> entries, std::optional<QString> previous, QString staging);
    // One entry's preview, reused or downloaded, checked and stored; the bytes it added (0 when an
    // earlier entry stored the same picture), nothing on failure.
    QCoro::Task<std::optional<qint64>> storePreview(Entry entry, std::optional<QString> previous,
                                                    QString staging, qint64 storedSoFar);
    void installRefreshed(Catalogue catalogue, Previews previews);

    qint64 m_revision = 0;
    bool m_isRefreshing = false;
    bool m_attempted = false;
    bool m_installedByRefresh = false;
    Catalogue m_catalogue;
    Previews m_previews;
    QString m_root;
    QUrl m_endpoint;
    QNetworkAccessManager *network();
    QNetworkAccessManager *m_network = nullptr;
    int m_requestTimeoutMs;

    QFutureWatcher<SnapshotRead> m_snapshotRead;
    bool m_snapshotLoading = true;
    mutable QHash<QString, QImage> m_builtInPictures; // rendered on first use
    QPointer<QNetworkReply> m_reply;                  // the running download, aborted on destruction
    bool m_closing = false;
};

} // namespace mirvak
