/*
 * Keeps one catalogue of camera and lens entries with their pictures, and replaces both together
 * when a better source arrives. The constructor fills it from built-in resources and starts a
 * background read of the stored snapshot; refresh() may download a newer one while that read still
 * runs. Both results end in install(), and m_installedByRefresh stops the older read from
 * overwriting the newer download. Snapshot data passes strict decoding, then validate(), then a
 * size, hash and decode check of its previews. Work on the pool uses copied values, and coroutines
 * check that the object still exists before they touch its members after an await.
 */
#include "metadata/EquipmentBlueprints.h"

#include "metadata/EquipmentDownload.h"
#include "metadata/EquipmentRefreshSteps.h"
#include "metadata/EquipmentSnapshotFiles.h"
#include "platform/AppPaths.h"
#include "platform/BoundedFileReader.h"
#include "platform/StrictJson.h"
#include "platform/TaskPools.h"
#include "platform/TlsLibrary.h"
#include "resources/BundledResources.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QJsonArray>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSet>
#include <QTextBoundaryFinder>

namespace mirvak {
namespace {

// Built-in resources are compiled in and small; this only bounds a mistake.
constexpr qint64 kBuiltInFileLimit = 4'000'000;

// Counts user-perceived characters, so the length limits do not depend on the encoding: an "e"
// followed by a combining accent counts as 1, although size() gives 2.
qsizetype graphemeCount(const QString &text)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype count = 0;
    // The finder starts at 0 and returns each later boundary, then -1. "ab" gives 1, 2, -1 and so
    // a count of 2; empty text gives 0.
    while (finder.toNextBoundary() >= 0)
        ++count;
    return count;
}

// A required string member; nothing when missing or not a string.
std::optional<QString> requiredString(const QJsonObject &object, const char *key)
{
    // A missing key reads as an undefined value, which is not a string, so one test covers both
    // cases.
    const QJsonValue value = object.value(QLatin1String(key));
    if (!value.isString())
        return std::nullopt;
    return value.toString();
}

// An optional string member: absent or null leaves it absent; another type fails the document.
bool optionalString(const QJsonObject &object, const char *key, std::optional<QString> &out)
{
    const QJsonValue value = object.value(QLatin1String(key));
    // `out` is not touched here, so the caller must pass an optional that is still empty.
    if (value.isUndefined() || value.isNull())
        return true;
    if (!value.isString())
        return false;
    out = value.toString();
    return true;
}

// Checks only presence and types, and one wrong member rejects the whole entry. Lengths,
// duplicates and the form of the hash and URLs are left to validateList().
std::optional<EquipmentBlueprints::Entry> decodeEntry(const QJsonValue &value)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject object = value.toObject();
    EquipmentBlueprints::Entry entry;
    const auto id = requiredString(object, "id");
    const auto model = requiredString(object, "model");
    const QJsonValue aliases = object.value(QLatin1String("exifAliases"));
    // The alias list must be present, but it may be empty.
    if (!id || !model || !aliases.isArray())
        return std::nullopt;
    entry.id = *id;
    entry.model = *model;
    if (!optionalString(object, "sourceUrl", entry.sourceUrl) ||
        !optionalString(object, "previewAsset", entry.previewAsset) ||
        !optionalString(object, "previewSha256", entry.previewSha256))
        return std::nullopt;
    for (const QJsonValue &alias : aliases.toArray()) {
        if (!alias.isObject())
            return std::nullopt;
        const auto text = requiredString(alias.toObject(), "value");
        if (!text)
            return std::nullopt;
        entry.exifAliases.append({*text});
    }
    return entry;
}

// One bad entry rejects the whole list. An empty array is still a success with no entries, which
// validate() refuses later but a built-in list may return.
std::optional<QList<EquipmentBlueprints::Entry>> decodeEntries(const QJsonValue &value)
{
    if (!value.isArray())
        return std::nullopt;
    QList<EquipmentBlueprints::Entry> entries;
    for (const QJsonValue &item : value.toArray()) {
        auto entry = decodeEntry(item);
        if (!entry)
            return std::nullopt;
        entries.append(std::move(*entry));
    }
    return entries;
}

// Upper-case digits are refused because the hash is compared as exact text with the lower-case
// output of sha256Hex(). The hash also serves as a file name, so this form keeps path separators
// out of it.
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

// The asset becomes the path of a URL, so parent steps, queries, fragments and percent escapes are
// refused. "/cameras/previews/a.webp" passes; "/cameras/previews/../a.webp" does not.
bool isValidPreviewAsset(const QString &asset)
{
    const bool prefixed = asset.startsWith(QLatin1String("/cameras/previews/")) ||
                          asset.startsWith(QLatin1String("/lenses/four-thirds/previews/"));
    return prefixed && !asset.contains(QLatin1String("..")) && !asset.contains(u'?') &&
           !asset.contains(u'#') && !asset.contains(u'%') && asset.endsWith(QLatin1String(".webp"));
}

// Checks one list and stops at the first broken rule, so the order of the tests decides which
// failure is returned. The two sets live for one call: a camera and a lens may share an id or an
// alias, but two cameras may not.
std::optional<EquipmentFailure> validateList(const QList<EquipmentBlueprints::Entry> &entries)
{
    using Failure = EquipmentFailure;
    QSet<QString> ids;
    QSet<QString> aliases;
    for (const EquipmentBlueprints::Entry &entry : entries) {
        const qsizetype idLength = graphemeCount(entry.id);
        // Ids are compared exactly, so two that differ only in case count as different.
        if (idLength == 0 || idLength > EquipmentBlueprints::kMaximumIdCharacters || ids.contains(entry.id))
            return Failure::cannotParseResponse;
        ids.insert(entry.id);
        if (!entry.previewAsset || !isValidPreviewAsset(*entry.previewAsset))
            return Failure::cannotParseResponse;
        if (!entry.previewSha256 || !isLowerHex64(*entry.previewSha256))
            return Failure::cannotParseResponse;
        if (graphemeCount(entry.model) > EquipmentBlueprints::kMaximumModelCharacters)
            return Failure::cannotParseResponse;
        if (entry.exifAliases.size() > EquipmentBlueprints::kMaximumAliases)
            return Failure::cannotParseResponse;
        // The link may be absent. If present it must parse without repair and be an https address
        // with a host; this is the one rule here that answers badURL.
        if (entry.sourceUrl) {
            const QUrl url(*entry.sourceUrl, QUrl::StrictMode);
            if (!url.isValid() || url.scheme() != QLatin1String("https") || url.host().isEmpty())
                return Failure::badURL;
        }
        for (const EquipmentBlueprints::Entry::Alias &alias : entry.exifAliases) {
            // Duplicates are judged on the normalised text, since entry() compares that way. "x
            // 100" and "X 100" both become "X 100" and clash, even within one entry.
            const QString normalized = EquipmentBlueprints::normalizedModel(alias.value);
            const qsizetype length = graphemeCount(normalized);
            // An alias of only whitespace normalises to nothing. It must be refused, or a blank
            // model text would match it in entry().
            if (length == 0 || length > EquipmentBlueprints::kMaximumModelCharacters ||
                aliases.contains(normalized))
                return Failure::cannotParseResponse;
            aliases.insert(normalized);
        }
    }
    return std::nullopt;
}

// A built-in picture name: the id must be a plain file-name piece (the resource lookup never sees
// a path separator or "..").
bool isPlainName(const QString &id)
{
    // Single dots are allowed, so "a.b" passes and "a..b" fails. validate() permits ids that fail
    // here; image() then has no built-in picture for them.
    if (id.isEmpty() || id.size() > 120 || id.contains(QLatin1String("..")))
        return false;
    for (QChar c : id) {
        // The letter test alone would accept letters of every script; the bound of 128 narrows it
        // to ASCII.
        if (!(c.isLetterOrNumber() && c.unicode() < 128) && c != u'-' && c != u'_' && c != u'.')
            return false;
    }
    return true;
}

// An unreadable, oversized or malformed resource becomes an empty list, so construction carries on
// and lookups find nothing. validate() is not applied, so these entries may lack a preview asset
// or hash.
QList<EquipmentBlueprints::Entry> readBuiltInList(const QString &resource, const QString &listKey)
{
    QFile file(BundledResources::equipmentCataloguePath(resource));
    if (!file.open(QIODevice::ReadOnly) || file.size() > kBuiltInFileLimit)
        return {};
    return EquipmentBlueprints::decodeBuiltInList(file.readAll(), listKey)
        .value_or(QList<EquipmentBlueprints::Entry>{});
}

} // namespace

// A manager made here is a child of this object and is destroyed with it. One passed to the
// constructor is used as it is and never deleted here.
QNetworkAccessManager *EquipmentBlueprints::network()
{
    // Made with the first request: a run that never refreshes never makes one.
    if (!m_network)
        m_network = new QNetworkAccessManager(this);
    return m_network;
}

// An empty root selects defaultRoot(). The built-in lists are in place before the background read
// starts, so lookups work at once.
EquipmentBlueprints::EquipmentBlueprints(const QString &root, const QUrl &endpoint,
                                         QNetworkAccessManager *network, QObject *parent)
    : QObject(parent), m_root(root.isEmpty() ? defaultRoot() : root), m_endpoint(endpoint),
      m_network(network), m_requestTimeoutMs(EquipmentDownload::kDefaultTimeoutMs)
{
    // The built-in files are compiled-in resources (memory, no disk), small enough to read here.
    m_catalogue.cameras = readBuiltInList(QStringLiteral("camera-blueprints"), QStringLiteral("models"));
    m_catalogue.lenses = readBuiltInList(QStringLiteral("lens-blueprints"), QStringLiteral("lenses"));

    // Connected before the future is set, so that even a read that ends at once is reported.
    connect(&m_snapshotRead, &QFutureWatcherBase::finished, this,
            [this] { finishSnapshotLoad(m_snapshotRead.result()); });
    // The task captures a copy of the root and not `this`, because it may still be running when
    // the object is destroyed.
    const QString snapshotRoot = m_root;
    m_snapshotRead.setFuture(
        QtConcurrent::run(TaskPools::io(), [snapshotRoot] { return readActiveSnapshot(snapshotRoot); }));
}

// The flag must be set before abort(), which can finish the reply at once and resume the waiting
// coroutine. The QPointer there is not yet cleared at that moment, so only m_closing tells it to
// stop.
EquipmentBlueprints::~EquipmentBlueprints()
{
    m_closing = true;
    if (m_reply)
        m_reply->abort();
}

QString EquipmentBlueprints::defaultRoot()
{
    return appDataDirectory() + QStringLiteral("/Equipment-v1");
}

// Trailing slashes go first so that the joined path has no double slash: "/base/" becomes "/base"
// and then "/base/equipment/v1/catalog.json". A query or fragment of the base address is dropped.
QUrl EquipmentBlueprints::endpointFor(const QUrl &serviceBaseUrl)
{
    QUrl url = serviceBaseUrl;
    QString path = serviceBaseUrl.path();
    while (path.endsWith(u'/'))
        path.chop(1);
    url.setPath(path + QLatin1String(kEndpointPath));
    url.setQuery(QString());
    url.setFragment(QString());
    return url;
}

// ---- pure rules ----

QString EquipmentBlueprints::normalizedModel(const QString &text)
{
    // Each whitespace character ends the current piece, and empty pieces are not kept: " x  100 "
    // gives "x" and "100", joined as "X 100".
    QStringList pieces;
    QString piece;
    for (QChar c : text) {
        if (c.isSpace()) {
            if (!piece.isEmpty())
                pieces.append(std::exchange(piece, QString()));
        } else {
            piece.append(c);
        }
    }
    // The last piece has no whitespace after it when the text ends in a visible character, so it
    // is added here.
    if (!piece.isEmpty())
        pieces.append(piece);
    return pieces.join(u' ').toUpper();
}

// The cheap checks of the whole catalogue come before the entries, and cameras before lenses, so a
// camera's failure hides a lens's.
std::optional<EquipmentFailure> EquipmentBlueprints::validate(const Catalogue &catalogue)
{
    if (catalogue.schemaVersion != 1)
        return Failure::cannotParseResponse;
    if (catalogue.cameras.isEmpty() || catalogue.lenses.isEmpty())
        return Failure::cannotParseResponse;
    // The limit covers both lists together: 600 cameras and 401 lenses make 1001 and are refused.
    if (catalogue.cameras.size() + catalogue.lenses.size() > kMaximumEntries)
        return Failure::cannotParseResponse;
    if (auto failure = validateList(catalogue.cameras))
        return failure;
    return validateList(catalogue.lenses);
}

// Any integer schemaVersion decodes; that it must be 1 is a rule of validate(). A decoded
// catalogue is therefore not yet a valid one.
std::optional<EquipmentBlueprints::Catalogue> EquipmentBlueprints::decodeCatalogue(const QByteArray &bytes)
{
    const auto document = parseStrictJson(bytes);
    if (!document || !document->isObject())
        return std::nullopt;
    const QJsonObject object = document->object();
    const auto version = strictJsonInteger(object.value(QLatin1String("schemaVersion")));
    auto cameras = decodeEntries(object.value(QLatin1String("cameras")));
    auto lenses = decodeEntries(object.value(QLatin1String("lenses")));
    if (!version || !cameras || !lenses)
        return std::nullopt;
    return Catalogue{*version, std::move(*cameras), std::move(*lenses)};
}

std::optional<QList<EquipmentBlueprints::Entry>>
EquipmentBlueprints::decodeBuiltInList(const QByteArray &bytes, const QString &listKey)
{
    const auto document = parseStrictJson(bytes);
    if (!document || !document->isObject())
        return std::nullopt;
    // A missing listKey gives an undefined value, which decodeEntries() refuses because it is not
    // an array.
    return decodeEntries(document->object().value(listKey));
}

std::optional<QUrl> EquipmentBlueprints::previewUrl(const QUrl &endpoint, const QString &previewAsset)
{
    // Never resolved against a base: the service's own scheme, host and port, the asset as the path.
    QUrl url;
    url.setScheme(endpoint.scheme());
    url.setHost(endpoint.host());
    url.setPort(endpoint.port());
    // Decoded mode takes the text literally, so no part of the asset is read as an escape, a query
    // or a fragment.
    url.setPath(previewAsset, QUrl::DecodedMode);
    if (!url.isValid() || url.host() != endpoint.host())
        return std::nullopt;
    return url;
}

QString EquipmentBlueprints::sha256Hex(const QByteArray &bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

QImage EquipmentBlueprints::decodePreview(const QByteArray &bytes)
{
    QByteArray copy = bytes;
    // QBuffer needs a pointer to a non-const array, hence the copy, which shares its data with the
    // original.
    QBuffer buffer(&copy);
    if (!buffer.open(QIODevice::ReadOnly))
        return {};
    QImageReader reader(&buffer);
    // A stored orientation is not applied, so the sides read from the header below are those of
    // the decoded picture.
    reader.setAutoTransform(false);
    // The size from the header first: a picture outside 1...4096 is refused before any decode.
    const QSize size = reader.size();
    // An unreadable header gives an invalid size with negative sides, which fails this test as
    // well.
    if (size.width() < 1 || size.height() < 1 || size.width() > kMaximumPictureSide ||
        size.height() > kMaximumPictureSide)
        return {};
    // Only shrinks: 1024 x 768 is read as 512 x 384, while 300 x 200 keeps its size.
    if (std::max(size.width(), size.height()) > kPreviewSide)
        reader.setScaledSize(size.scaled(kPreviewSide, kPreviewSide, Qt::KeepAspectRatio));
    QImage image = reader.read();
    if (image.isNull() || image.width() < 1 || image.height() < 1)
        return {};
    return image;
}

Result<EquipmentBlueprints::Previews, EquipmentFailure>
EquipmentBlueprints::loadPreviews(const Catalogue &catalogue, const QString &folder)
{
    // Validation must come first, because the loop dereferences previewSha256 and uses it as a
    // file name.
    if (auto failure = validate(catalogue))
        return fail(*failure);
    Previews previews;
    qint64 total = 0;
    QList<Entry> entries = catalogue.cameras;
    entries.append(catalogue.lenses);
    for (const Entry &entry : entries) {
        const QString hash = *entry.previewSha256; // present after validation
        // Entries may share a picture; it is then read once and counted once towards the total.
        if (previews.contains(hash))
            continue;
        const auto bytes = BoundedFileReader::readWholeFile(folder + u'/' + hash, kMaximumPreviewBytes);
        if (!bytes) {
            // A file over the limit is reported as bad content; other read errors are reported as
            // file system failures.
            if (bytes.error().kind == BoundedFileReader::Error::Kind::tooLarge)
                return fail(Failure::cannotDecodeContentData);
            return fail(Failure::fileSystem);
        }
        // Counts file bytes, not decoded pixels. Twenty files of 2,000,000 bytes reach exactly
        // 40,000,000 and pass; one more byte fails.
        total += bytes->size();
        if (total > kMaximumPreviewTotalBytes)
            return fail(Failure::dataLengthExceedsMaximum);
        // The file is named after its hash, so a changed or damaged file is caught here before the
        // picture decoder sees it.
        if (sha256Hex(*bytes) != hash)
            return fail(Failure::cannotDecodeContentData);
        QImage image = decodePreview(*bytes);
        if (image.isNull())
            return fail(Failure::cannotDecodeContentData);
        previews.insert(hash, std::move(image));
    }
    return previews;
}

// ---- creation ----

EquipmentBlueprints::SnapshotRead EquipmentBlueprints::readActiveSnapshot(const QString &root)
{
    // Runs on the I/O pool and touches no member. Every failure gives the same empty result, and
    // the catalogue in use then stays.
    const std::optional<QString> folder = EquipmentSnapshotFiles::currentSnapshotDirectory(root);
    if (!folder)
        return std::nullopt;
    const auto bytes =
        BoundedFileReader::readWholeFile(*folder + QStringLiteral("/catalog.json"), kMaximumDocumentBytes);
    if (!bytes)
        return std::nullopt;
    std::optional<Catalogue> catalogue = decodeCatalogue(*bytes);
    if (!catalogue)
        return std::nullopt;
    Result<Previews, Failure> previews = loadPreviews(*catalogue, *folder);
    if (!previews)
        return std::nullopt;
    return Snapshot{std::move(*catalogue), std::move(previews).value()};
}

// Runs whether or not the read found a usable snapshot. The loading flag is cleared before any
// signal, and snapshotLoaded() comes after the install, so its receivers see the final catalogue.
void EquipmentBlueprints::finishSnapshotLoad(SnapshotRead snapshot)
{
    if (!m_snapshotLoading)
        return;
    m_snapshotLoading = false;
    // A snapshot a refresh installed meanwhile is newer than the one read at creation.
    if (snapshot && !m_installedByRefresh)
        install(std::move(snapshot->catalogue), std::move(snapshot->previews));
    emit snapshotLoaded();
}

// Both members are replaced before the signal, so a receiver never sees new entries with old
// pictures. The cached built-in pictures stay, as they depend only on their names.
void EquipmentBlueprints::install(Catalogue catalogue, Previews previews)
{
    m_catalogue = std::move(catalogue);
    m_previews = std::move(previews);
    emit catalogueChanged();
}

void EquipmentBlueprints::setRefreshing(bool refreshing)
{
    if (m_isRefreshing == refreshing)
        return;
    m_isRefreshing = refreshing;
    emit isRefreshingChanged(refreshing);
}

// ---- lookup ----

std::optional<EquipmentBlueprints::Entry> EquipmentBlueprints::entry(const std::optional<QString> &model,
                                                                     bool camera) const
{
    if (!model)
        return std::nullopt;
    // Both sides are normalised for the comparison, since the entries keep their aliases as
    // written: a model "x  100" finds the alias "X 100".
    const QString wanted = normalizedModel(*model);
    const QList<Entry> &entries = camera ? m_catalogue.cameras : m_catalogue.lenses;
    for (const Entry &candidate : entries) {
        for (const Entry::Alias &alias : candidate.exifAliases) {
            if (normalizedModel(alias.value) == wanted)
                return candidate;
        }
    }
    return std::nullopt;
}

QImage EquipmentBlueprints::image(const Entry &entry, bool camera) const
{
    // A hash without a loaded picture falls through to the built-in drawing, just like an absent
    // hash.
    if (entry.previewSha256) {
        const auto found = m_previews.constFind(*entry.previewSha256);
        if (found != m_previews.cend())
            return found.value();
    }
    if (!isPlainName(entry.id))
        return {};
    const QString name = (camera ? QStringLiteral("camera-") : QStringLiteral("lens-")) + entry.id;
    const auto cached = m_builtInPictures.constFind(name);
    if (cached != m_builtInPictures.cend())
        return cached.value();
    // A small compiled-in drawing, rendered once at the size the tab draws.
    QImageReader reader(BundledResources::equipmentPicturePath(name));
    QImage picture;
    const QSize size = reader.size();
    // Unlike decodePreview(), this also enlarges: a drawing of 100 x 50 is rendered at 512 x 256.
    if (size.isValid() && !size.isEmpty()) {
        reader.setScaledSize(size.scaled(kPreviewSide, kPreviewSide, Qt::KeepAspectRatio));
        picture = reader.read();
    }
    // A null picture is stored too, so a missing drawing is looked for only once.
    m_builtInPictures.insert(name, picture);
    return picture;
}

// ---- refresh ----

QCoro::Task<> EquipmentBlueprints::refresh()
{
    // The flag is set before the first await and never reset, so a call during a running refresh
    // or after a failed one does nothing.
    if (m_attempted)
        co_return;
    m_attempted = true;
    setRefreshing(true);
    const QPointer<EquipmentBlueprints> self(this);
    const QString staging = m_root + u'/' + EquipmentSnapshotFiles::newUuidText();
    // The result is not needed, because the clean-up below is the same either way. The object may
    // be gone after this line; the removal therefore uses only the local copy of the path.
    co_await runRefresh(staging);
    // The end, after success and failure alike: the staging folder goes (after a success it was
    // already renamed away).
    auto removal =
        runInBackground(TaskPools::io(), [staging] { EquipmentSnapshotFiles::removeItem(staging); });
    co_await removal;
    if (self)
        setRefreshing(false);
}

// Each step returns false on failure, and memory changes only at installRefreshed(), near the end.
// The path is taken by value because the coroutine needs it after the caller's expression has
// ended.
QCoro::Task<bool> EquipmentBlueprints::runRefresh(QString staging)
{
    const QPointer<EquipmentBlueprints> self(this);
    const QString root = m_root;
    const QUrl endpoint = m_endpoint;

    // The refresh starts right after the first frame: the TLS library is loaded off the GUI thread.
    QFuture<void> tlsReady = TlsLibrary::prepare();
    co_await tlsReady;
    // The object may have been destroyed during the await, so `self` must be tested before
    // m_closing, which is read through `this`. The same order applies after the later awaits.
    if (!self || m_closing)
        co_return false;
    // m_reply receives the running request so that the destructor can abort it.
    Result<QByteArray, Failure> document = co_await EquipmentDownload::get(
        network(), endpoint, kMaximumDocumentBytes, endpoint, m_requestTimeoutMs, &m_reply);
    if (!self || m_closing || !document)
        co_return false;

    // The received bytes themselves are handed to both prepare() and finish(), not a catalogue
    // written out again.
    const QByteArray documentBytes = *document;
    auto preparing = runInBackground(TaskPools::io(), [documentBytes, root, staging] {
        return EquipmentRefreshSteps::prepare(documentBytes, root, staging);
    });
    const std::optional<EquipmentRefreshSteps::Prepared> prepared = co_await preparing;
    if (!self || m_closing || !prepared)
        co_return false;

    QList<Entry> entries = prepared->catalogue.cameras;
    entries.append(prepared->catalogue.lenses);
    auto storing = storePreviews(entries, prepared->previous, staging);
    const bool stored = co_await storing;
    if (!self || m_closing || !stored)
        co_return false;

    const Catalogue catalogue = prepared->catalogue;
    auto finishing = runInBackground(TaskPools::io(), [catalogue, staging, root, documentBytes] {
        return EquipmentRefreshSteps::finish(catalogue, staging, root, documentBytes);
    });
    std::optional<EquipmentRefreshSteps::Finished> finished = co_await finishing;
    if (!self || m_closing || !finished)
        co_return false;

    // The new catalogue is installed before older snapshots are removed, so its use does not wait
    // for the clean-up, and the outcome of the removal does not affect the result.
    installRefreshed(prepared->catalogue, std::move(finished->previews));
    const QString keep = finished->finalName;
    auto cleaning = runInBackground(
        TaskPools::io(), [root, keep] { EquipmentSnapshotFiles::removeOtherSnapshots(root, keep); });
    // No member is used after this await, so no check of `self` follows.
    co_await cleaning;
    co_return true;
}

// Stores one preview at a time. That gives each call the exact total so far and leaves one
// download at most for m_reply to track.
QCoro::Task<bool> EquipmentBlueprints::storePreviews(QList<Entry> entries, std::optional<QString> previous,
                                                     QString staging)
{
    const QPointer<EquipmentBlueprints> self(this);
    qint64 total = 0;
    for (const Entry &entry : entries) {
        if (!self || m_closing)
            co_return false;
        auto storing = storePreview(entry, previous, staging, total);
        const std::optional<qint64> stored = co_await storing;
        if (!stored)
            co_return false;
        total += *stored;
    }
    co_return true;
}

QCoro::Task<std::optional<qint64>> EquipmentBlueprints::storePreview(Entry entry,
                                                                     std::optional<QString> previous,
                                                                     QString staging, qint64 storedSoFar)
{
    const QPointer<EquipmentBlueprints> self(this);
    const QUrl endpoint = m_endpoint;
    // The entry must have both a hash and an asset; they are dereferenced without a test here and
    // below.
    const QString hash = *entry.previewSha256;
    const QString target = staging + u'/' + hash;
    auto reusing = runInBackground(TaskPools::io(), [target, previous, hash] {
        return EquipmentRefreshSteps::reusablePreview(target, previous, hash);
    });
    EquipmentRefreshSteps::Reuse reuse = co_await reusing;
    if (!self || m_closing)
        co_return std::nullopt;
    // A picture that an earlier entry stored adds 0, so sharing does not use up the total.
    if (reuse.alreadyStored)
        co_return 0;
    std::optional<QByteArray> picture = std::move(reuse.bytes);
    // Downloads only when the reuse step supplied no bytes.
    if (!picture) {
        const std::optional<QUrl> url = previewUrl(endpoint, *entry.previewAsset);
        if (!url || !EquipmentDownload::sameOrigin(*url, endpoint))
            co_return std::nullopt; // badURL
        Result<QByteArray, Failure> downloaded = co_await EquipmentDownload::get(
            network(), *url, kMaximumPreviewBytes, endpoint, m_requestTimeoutMs, &m_reply);
        if (!self || m_closing || !downloaded)
            co_return std::nullopt;
        picture = std::move(downloaded).value();
    }
    // Tested before writing, for reused and downloaded bytes alike: 39,000,000 stored plus
    // 1,500,000 more makes 40,500,000 and ends the refresh.
    if (storedSoFar + picture->size() > kMaximumPreviewTotalBytes)
        co_return std::nullopt; // cannotDecodeContentData
    const QByteArray bytes = *picture;
    auto storing = runInBackground(TaskPools::io(), [bytes, hash, target] {
        // The hash is tested first, so bytes that do not match their name are never written.
        // Reused bytes pass the same test.
        return sha256Hex(bytes) == hash && EquipmentSnapshotFiles::writeAtomically(target, bytes);
    });
    const bool stored = co_await storing;
    if (!self || m_closing || !stored)
        co_return std::nullopt;
    co_return bytes.size();
}

// The flag is set first so that a creation-time read ending later leaves this catalogue in place.
// The revision rises after the install, so receivers of revisionChanged() already find the new
// entries; the first refresh takes it from 0 to 1.
void EquipmentBlueprints::installRefreshed(Catalogue catalogue, Previews previews)
{
    m_installedByRefresh = true;
    install(std::move(catalogue), std::move(previews));
    ++m_revision;
    emit revisionChanged(m_revision);
}

} // namespace mirvak
