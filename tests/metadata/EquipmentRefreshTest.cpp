#include "metadata/EquipmentBlueprints.h"

#include "EquipmentCatalogueFixture.h"
#include "metadata/EquipmentSnapshotFiles.h"
#include "support/AwaitTask.h"
#include "support/LoopbackHttpResponder.h"

#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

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

struct RefreshTest : ::testing::Test {
    QTemporaryDir directory;
    test::LoopbackHttpResponder server;
    test::SmallCatalogue small;
    QByteArray document = test::catalogueJson(small.catalogue);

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
        auto catalogue = std::make_unique<EquipmentBlueprints>(root(), endpoint());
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
    // Refreshes a new catalogue object; true when it installed a download.
    bool refreshOnce()
    {
        auto catalogue = make();
        test::awaitTask(catalogue->refresh());
        EXPECT_FALSE(catalogue->isRefreshing());
        return catalogue->revision() == 1 && catalogue->catalogue() == small.catalogue;
    }
};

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
