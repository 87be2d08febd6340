#include "metadata/EquipmentBlueprints.h"

#include "EquipmentCatalogueFixture.h"
#include "metadata/EquipmentSnapshotFiles.h"
#include "support/AwaitTask.h"
#include "support/LoopbackHttpResponder.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include <unistd.h>

namespace mirvak {
namespace {

using Response = test::LoopbackHttpResponder::Response;

const QString kDocumentPath = QStringLiteral("/equipment/v1/catalog.json");

Response bytesResponse(QByteArray body, int status = 200)
{
    Response response;
    response.status = status;
    response.body = std::move(body);
    return response;
}

// A finished HTTP 200 answer whose final URL is `finalUrl`, as after a redirect the loopback
// server cannot produce (to another scheme on the same host).
class CannedReply : public QNetworkReply
{
public:
    CannedReply(const QNetworkRequest &request, const QUrl &finalUrl, QByteArray body, QObject *parent)
        : QNetworkReply(parent), m_body(std::move(body))
    {
        setRequest(request);
        setOperation(QNetworkAccessManager::GetOperation);
        setUrl(finalUrl);
        setAttribute(QNetworkRequest::HttpStatusCodeAttribute, 200);
        setHeader(QNetworkRequest::ContentLengthHeader, m_body.size());
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
        QMetaObject::invokeMethod(
            this,
            [this] {
                emit metaDataChanged();
                if (isFinished())
                    return; // refused on its head
                emit readyRead();
                if (isFinished())
                    return;
                setFinished(true);
                emit finished();
            },
            Qt::QueuedConnection);
    }
    void abort() override
    {
        if (isFinished())
            return;
        setError(OperationCanceledError, QStringLiteral("aborted"));
        setFinished(true);
        emit errorOccurred(OperationCanceledError);
        emit finished();
    }
    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override { return m_body.size() - m_offset + QIODevice::bytesAvailable(); }

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        const qint64 count = std::min(maxSize, qint64(m_body.size()) - m_offset);
        std::memcpy(data, m_body.constData() + m_offset, size_t(count));
        m_offset += count;
        return count;
    }

private:
    QByteArray m_body;
    qint64 m_offset = 0;
};

// Answers the request for `path` itself with `body`, its final URL the requested one with
// `finalScheme`; every other request goes to the network.
class FinalSchemeNetwork : public QNetworkAccessManager
{
public:
    FinalSchemeNetwork(QString path, QString finalScheme, QByteArray body)
        : m_path(std::move(path)), m_finalScheme(std::move(finalScheme)), m_body(std::move(body))
    {
    }
    int answered = 0;

protected:
    QNetworkReply *createRequest(Operation operation, const QNetworkRequest &request,
                                 QIODevice *outgoing) override
    {
        if (operation != GetOperation || request.url().path() != m_path)
            return QNetworkAccessManager::createRequest(operation, request, outgoing);
        ++answered;
        QUrl finalUrl = request.url();
        finalUrl.setScheme(m_finalScheme);
        return new CannedReply(request, finalUrl, m_body, this);
    }

private:
    QString m_path;
    QString m_finalScheme;
    QByteArray m_body;
};

// Distinct decodable pictures of exactly the given sizes.
QList<QByteArray> picturesOfSizes(const QList<qint64> &sizes)
{
    QList<QByteArray> pictures;
    for (qsizetype i = 0; i < sizes.size(); ++i)
        pictures.append(test::picture({8, 8}, QColor(int(i) * 11, 90, 40), sizes[i]));
    return pictures;
}

// The cameras' pictures of a catalogue whose pictures, with `lensPicture`, total the store step's
// limit plus `beyond` bytes, the last camera's being `lastPicture`: nineteen of the largest size a
// picture may have, one that makes up the rest, then the last.
QList<QByteArray> picturesTotalling(qint64 beyond, const QByteArray &lastPicture,
                                    const QByteArray &lensPicture)
{
    constexpr qint64 largest = EquipmentBlueprints::kMaximumPreviewBytes;
    QList<qint64> sizes(19, largest);
    sizes.append(EquipmentBlueprints::kMaximumPreviewTotalBytes - 19 * largest - lastPicture.size() -
                 lensPicture.size() + beyond);
    QList<QByteArray> pictures = picturesOfSizes(sizes);
    pictures.append(lastPicture);
    return pictures;
}

struct RefreshTest : ::testing::Test {
    QTemporaryDir directory;
    test::LoopbackHttpResponder server;
    test::SmallCatalogue small;
    QByteArray document = test::catalogueJson(small.catalogue);
    // The catalogues made by make() use it when set, else a network of their own.
    std::unique_ptr<QNetworkAccessManager> network;

    void SetUp() override
    {
        ASSERT_TRUE(server.listen());
        serveCatalogue();
    }
    QString root() const { return directory.filePath(QStringLiteral("Equipment-v1")); }
    QUrl endpoint() const { return EquipmentBlueprints::endpointFor(server.baseUrl()); }
    void serveCatalogue()
    {
        server.respond(kDocumentPath, bytesResponse(document));
        for (const auto &entry : small.catalogue.cameras)
            server.respond(*entry.previewAsset, bytesResponse(small.cameraPicture));
        for (const auto &entry : small.catalogue.lenses)
            server.respond(*entry.previewAsset, bytesResponse(small.lensPicture));
    }
    std::unique_ptr<EquipmentBlueprints> make()
    {
        auto catalogue = std::make_unique<EquipmentBlueprints>(root(), endpoint(), network.get());
        if (catalogue->snapshotLoading()) {
            QSignalSpy loaded(catalogue.get(), &EquipmentBlueprints::snapshotLoaded);
            EXPECT_TRUE(loaded.wait(10'000));
        }
        return catalogue;
    }
    QString current() const
    {
        QFile file(root() + QStringLiteral("/current"));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }
    QStringList items() const
    {
        return QDir(root()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System | QDir::Hidden,
                                      QDir::Name);
    }
    // Serves `catalogue` with one picture per camera, in order, and `lensPicture` for every lens.
    void serve(const EquipmentBlueprints::Catalogue &catalogue, const QList<QByteArray> &cameraPictures,
               const QByteArray &lensPicture)
    {
        document = test::catalogueJson(catalogue);
        server.respond(kDocumentPath, bytesResponse(document));
        for (qsizetype i = 0; i < catalogue.cameras.size(); ++i)
            server.respond(*catalogue.cameras[i].previewAsset, bytesResponse(cameraPictures[i]));
        for (const auto &entry : catalogue.lenses)
            server.respond(*entry.previewAsset, bytesResponse(lensPicture));
    }
    // A catalogue of one camera per picture and the one lens of the small catalogue with
    // `lensPicture`, served.
    EquipmentBlueprints::Catalogue serveCameras(const QList<QByteArray> &cameraPictures,
                                                const QByteArray &lensPicture)
    {
        EquipmentBlueprints::Catalogue catalogue{1, {}, {}};
        for (qsizetype i = 0; i < cameraPictures.size(); ++i)
            catalogue.cameras.append(test::entryFor(QStringLiteral("camera-%1").arg(i), cameraPictures[i],
                                                    {QStringLiteral("E-%1").arg(i)}));
        catalogue.lenses.append(test::entryFor(QStringLiteral("m17"), lensPicture,
                                               {QStringLiteral("OLYMPUS M.17mm F1.2")}, false));
        serve(catalogue, cameraPictures, lensPicture);
        return catalogue;
    }
    // Refreshes a new catalogue object; true when it installed a download.
    bool refreshOnce()
    {
        auto catalogue = make();
        test::awaitTask(catalogue->refresh());
        EXPECT_FALSE(catalogue->isRefreshing());
        return catalogue->revision() == 1 && catalogue->catalogue() == small.catalogue;
    }
};

// Without a network manager handed in, the catalogue makes its own with its first request, once:
// a launch that never refreshes makes none.
TEST_F(RefreshTest, ItsOwnNetworkManagerIsMadeWithTheFirstRequestOnly)
{
    ASSERT_EQ(network, nullptr);
    auto catalogue = make();
    const auto managers = [&] {
        return catalogue->findChildren<QNetworkAccessManager *>(Qt::FindDirectChildrenOnly).size();
    };
    EXPECT_EQ(managers(), 0);
    test::awaitTask(catalogue->refresh());
    EXPECT_EQ(catalogue->catalogue(), small.catalogue); // the refresh went through it
    EXPECT_EQ(managers(), 1);
    // The document and both pictures went through that one.
    EXPECT_EQ(server.requests().size(), 3);
}

TEST_F(RefreshTest, FirstRefreshCreatesTheSnapshotAndInstallsIt)
{
    auto catalogue = make();
    QSignalSpy revisions(catalogue.get(), &EquipmentBlueprints::revisionChanged);
    test::awaitTask(catalogue->refresh());
    EXPECT_EQ(catalogue->revision(), 1);
    EXPECT_EQ(revisions.count(), 1);
    EXPECT_EQ(catalogue->catalogue(), small.catalogue);
    EXPECT_EQ(catalogue->previews().size(), 2);
    const QString name = current();
    EXPECT_TRUE(EquipmentSnapshotFiles::isUuidText(name) && name == name.toUpper()) << name.toStdString();
    EXPECT_EQ(items(), QStringList({name, QStringLiteral("current")}));
    QFile stored(root() + u'/' + name + QStringLiteral("/catalog.json"));
    ASSERT_TRUE(stored.open(QIODevice::ReadOnly));
    EXPECT_EQ(stored.readAll(), document); // byte for byte
    // A second call of the same object returns at once.
    const int requests = server.requests().size();
    test::awaitTask(catalogue->refresh());
    EXPECT_EQ(server.requests().size(), requests);
    EXPECT_EQ(catalogue->revision(), 1);

    // A new launch starts from that snapshot.
    auto next = make();
    EXPECT_EQ(next->catalogue(), small.catalogue);
    EXPECT_EQ(next->revision(), 0);
}

TEST_F(RefreshTest, AnUnchangedCatalogueReusesThePicturesAndReplacesTheFolder)
{
    ASSERT_TRUE(refreshOnce());
    const QString first = current();
    // Alter the lens picture of the active snapshot: only that one is downloaded again.
    test::writeFile(root() + u'/' + first + u'/' + *small.catalogue.lenses.front().previewSha256, "altered");
    const int before = server.requests().size();
    ASSERT_TRUE(refreshOnce());
    const QStringList later = server.requests().mid(before);
    EXPECT_EQ(later, QStringList({kDocumentPath, *small.catalogue.lenses.front().previewAsset}));
    EXPECT_NE(current(), first);
    EXPECT_EQ(items(), QStringList({current(), QStringLiteral("current")}));
}

struct FailureCase {
    const char *name;
    std::function<void(RefreshTest &)> arrange;
    // What the failed refresh must have done on the way, besides leaving everything as it was.
    std::function<void(RefreshTest &)> verify = {};
};

class RefreshFailureTest : public RefreshTest, public ::testing::WithParamInterface<FailureCase>
{
};

TEST_P(RefreshFailureTest, KeepsTheCatalogueCurrentAndPreviousSnapshot)
{
    ASSERT_TRUE(refreshOnce());
    GetParam().arrange(*this);
    const QString before = current();
    const QStringList itemsBefore = items();

    auto catalogue = make();
    const EquipmentBlueprints::Catalogue installed = catalogue->catalogue();
    test::awaitTask(catalogue->refresh());
    EXPECT_EQ(catalogue->revision(), 0);
    EXPECT_FALSE(catalogue->isRefreshing());
    EXPECT_EQ(catalogue->catalogue(), installed);
    EXPECT_EQ(current(), before);
    EXPECT_EQ(items(), itemsBefore); // no staging folder left behind
    if (GetParam().verify)
        GetParam().verify(*this);
}

INSTANTIATE_TEST_SUITE_P(
    Failures, RefreshFailureTest,
    ::testing::Values(
        FailureCase{"status_304",
                    [](RefreshTest &t) { t.server.respond(kDocumentPath, bytesResponse({}, 304)); }},
        FailureCase{"status_500",
                    [](RefreshTest &t) { t.server.respond(kDocumentPath, bytesResponse("x", 500)); }},
        FailureCase{"declared_length_over_limit",
                    [](RefreshTest &t) {
                        // The length is a lie: the client must refuse it before waiting for the body.
                        Response r = bytesResponse({});
                        r.headers = {{QByteArrayLiteral("Content-Length"), QByteArrayLiteral("2000001")}};
                        t.server.respond(kDocumentPath, r);
                    }},
        FailureCase{"streamed_body_over_limit",
                    [](RefreshTest &t) {
                        Response r;
                        r.generatedBodySize = 2'000'001;
                        t.server.respond(kDocumentPath, r);
                    }},
        FailureCase{"redirect_to_another_host",
                    [](RefreshTest &t) {
                        QUrl other = t.server.baseUrl();
                        other.setHost(QStringLiteral("localhost"));
                        other.setPath(QStringLiteral("/elsewhere.json"));
                        Response r = bytesResponse({}, 302);
                        r.headers = {{QByteArrayLiteral("Location"), other.toEncoded()}};
                        t.server.respond(kDocumentPath, r);
                        t.server.respond(QStringLiteral("/elsewhere.json"), bytesResponse(t.document));
                    },
                    [](RefreshTest &t) {
                        // The redirect is followed, and the answer of the other host refused by its
                        // final address (same responder, reached by another name).
                        EXPECT_EQ(t.server.requests().count(QStringLiteral("/elsewhere.json")), 1);
                        EXPECT_EQ(t.server.requests().last(), QStringLiteral("/elsewhere.json"));
                    }},
        FailureCase{"hash_mismatch",
                    [](RefreshTest &t) {
                        QFile::remove(t.root() + u'/' + t.current() + u'/' +
                                      *t.small.catalogue.cameras.front().previewSha256);
                        t.server.respond(*t.small.catalogue.cameras.front().previewAsset,
                                         bytesResponse(test::picture({5, 5})));
                    }},
        FailureCase{"invalid_catalogue",
                    [](RefreshTest &t) {
                        auto c = t.small.catalogue;
                        c.lenses.clear();
                        t.server.respond(kDocumentPath, bytesResponse(test::catalogueJson(c)));
                    }},
        FailureCase{"preview_total_over_limit",
                    [](RefreshTest &t) {
                        // The last camera's picture brings the total to one byte over the limit
                        // even without the lens's: the store step refuses it, before the lens.
                        const QByteArray last = test::picture({8, 8}, Qt::yellow);
                        const QByteArray lens = test::picture({9, 9}, Qt::darkYellow);
                        t.serveCameras(picturesTotalling(lens.size() + 1, last, lens), lens);
                    },
                    [](RefreshTest &t) {
                        // Nothing was asked for after the picture that passed the limit.
                        EXPECT_EQ(t.server.requests().last(),
                                  QStringLiteral("/cameras/previews/camera-20.webp"));
                    }},
        FailureCase{"picture_does_not_decode",
                    [](RefreshTest &t) {
                        t.serveCameras({QByteArray("not a picture, though its hash matches")},
                                       test::picture({12, 12}, Qt::darkGreen));
                    },
                    [](RefreshTest &t) {
                        // Refused when the pictures are loaded, after every download.
                        EXPECT_EQ(t.server.requests().last(), *t.small.catalogue.lenses.front().previewAsset);
                    }},
        FailureCase{"picture_too_wide",
                    [](RefreshTest &t) {
                        t.serveCameras({test::picture({4097, 1})}, test::picture({12, 12}, Qt::darkGreen));
                    },
                    [](RefreshTest &t) {
                        EXPECT_EQ(t.server.requests().last(), *t.small.catalogue.lenses.front().previewAsset);
                    }},
        FailureCase{"final_url_on_another_scheme",
                    [](RefreshTest &t) {
                        // The document arrives whole with status 200, from the endpoint's host
                        // but over https.
                        t.network = std::make_unique<FinalSchemeNetwork>(kDocumentPath,
                                                                         QStringLiteral("https"), t.document);
                    },
                    [](RefreshTest &t) {
                        EXPECT_EQ(static_cast<FinalSchemeNetwork *>(t.network.get())->answered, 1);
                    }},
        FailureCase{"current_is_a_folder",
                    [](RefreshTest &t) {
                        // The refresh cannot replace a folder by its "current" file: the moved snapshot
                        // folder is removed again and the old one stays.
                        QFile::remove(t.root() + QStringLiteral("/current"));
                        QDir().mkpath(t.root() + QStringLiteral("/current/keep"));
                    }}),
    [](const auto &info) { return std::string(info.param.name); });

// A redirect that stays on the endpoint's scheme and host is followed like any answer: for the
// document and for a preview.
TEST_F(RefreshTest, ARedirectOnTheSameHostIsFollowed)
{
    const auto redirectTo = [this](const QString &from, const QString &to, int status) {
        QUrl target = server.baseUrl();
        target.setPath(to);
        Response r = bytesResponse("moved", status);
        r.headers = {{QByteArrayLiteral("Location"), target.toEncoded()}};
        server.respond(from, r);
    };
    redirectTo(kDocumentPath, QStringLiteral("/moved/catalog.json"), 302);
    server.respond(QStringLiteral("/moved/catalog.json"), bytesResponse(document));
    const QString lensAsset = *small.catalogue.lenses.front().previewAsset;
    redirectTo(lensAsset, QStringLiteral("/moved/lens.webp"), 308);
    server.respond(QStringLiteral("/moved/lens.webp"), bytesResponse(small.lensPicture));

    EXPECT_TRUE(refreshOnce());
    EXPECT_TRUE(server.requests().contains(QStringLiteral("/moved/catalog.json")));
    EXPECT_TRUE(server.requests().contains(QStringLiteral("/moved/lens.webp")));
    QFile stored(root() + u'/' + current() + QStringLiteral("/catalog.json"));
    ASSERT_TRUE(stored.open(QIODevice::ReadOnly));
    EXPECT_EQ(stored.readAll(), document); // the answer after the redirect, not the redirect's body
}

// The stand-in answer of the scheme case, with the endpoint's own scheme: accepted.
TEST_F(RefreshTest, AFinalUrlOnTheEndpointsSchemePasses)
{
    auto *answering = new FinalSchemeNetwork(kDocumentPath, QStringLiteral("http"), document);
    network.reset(answering);
    EXPECT_TRUE(refreshOnce());
    EXPECT_EQ(answering->answered, 1);
    EXPECT_FALSE(server.requests().contains(kDocumentPath)); // the document came from the stand-in
}

TEST_F(RefreshTest, PicturesOfExactlyTheTotalLimitPass)
{
    const QByteArray last = test::picture({8, 8}, Qt::yellow);
    const QByteArray lens = test::picture({9, 9}, Qt::darkYellow);
    const QList<QByteArray> pictures = picturesTotalling(0, last, lens);
    qint64 total = lens.size();
    for (const QByteArray &picture : pictures)
        total += picture.size();
    ASSERT_EQ(total, EquipmentBlueprints::kMaximumPreviewTotalBytes);
    const EquipmentBlueprints::Catalogue served = serveCameras(pictures, lens);

    auto catalogue = make();
    test::awaitTask(catalogue->refresh());
    EXPECT_EQ(catalogue->revision(), 1);
    EXPECT_EQ(catalogue->catalogue(), served);
    EXPECT_EQ(catalogue->previews().size(), pictures.size() + 1);
}

TEST_F(RefreshTest, DocumentOfExactlyTheLimitPasses)
{
    document += QByteArray(2'000'000 - document.size(), ' ');
    serveCatalogue();
    EXPECT_TRUE(refreshOnce());
}

TEST_F(RefreshTest, CleanUpUnlinksUuidNamedLinksAndKeepsOtherNames)
{
    QTemporaryDir outside;
    test::writeFile(outside.filePath(QStringLiteral("precious")), "keep me");
    QDir().mkpath(root());
    const QString linkName = QStringLiteral("11111111-2222-4333-8444-555555555555");
    ASSERT_EQ(::symlink(QFile::encodeName(outside.path()).constData(),
                        QFile::encodeName(root() + u'/' + linkName).constData()),
              0);
    QDir().mkpath(root() + QStringLiteral("/22222222-2222-4333-8444-555555555555/leftover"));
    test::writeFile(root() + QStringLiteral("/notes.txt"), "other name");
    // "current" with a line break names nothing: every picture is downloaded.
    test::writeFile(root() + QStringLiteral("/current"), linkName.toUtf8() + '\n');

    ASSERT_TRUE(refreshOnce());
    EXPECT_EQ(items(), QStringList({current(), QStringLiteral("current"), QStringLiteral("notes.txt")}));
    EXPECT_TRUE(QFile::exists(outside.filePath(QStringLiteral("precious"))));
}

} // namespace
} // namespace mirvak
