/*
 * Drives a recipe catalogue against an HTTP responder on the loopback interface and a cache file
 * in a temporary folder, and checks what it publishes, stores and reports. Tests script the
 * responder's pages first, then create the catalogue, which starts reading its cache, and then run
 * refresh() to its end. A download follows the next offsets page by page, is saved, and only then
 * replaces the list; a failure leaves list and file as they were. Later tests hold the I/O pool
 * shut or cap file sizes to force orders of events and write errors that would otherwise depend on
 * luck.
 */
#include "PublicRecipeTestData.h"
#include "support/LoopbackHttpResponder.h"
#include "support/PoolGate.h"

#include "platform/TaskPools.h"
#include "recipe/PublicRecipeCatalog.h"

#include <QCoreApplication>
#include <QCoro/QCoroTask>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <memory>

#include <sys/resource.h>

namespace mirvak {
namespace {

using test::catalogueEntry;
using test::colourSettings;
using test::LoopbackHttpResponder;
using test::monoSettings;
using test::pageJson;
using test::PoolGate;
using test::verifiedEntry;
using Response = LoopbackHttpResponder::Response;

// Shown when a refresh fails and there is no list to fall back on: neither a usable cache nor an
// earlier download.
const char *const kNothingLoaded = "未能載入公開配方，請重試。";
// Shown when a refresh fails but a list is already there. Both texts are UTF-8 bytes, so
// comparisons go through QString::fromUtf8.
const char *const kUsingSaved = "更新失敗，正在使用上次儲存的公開配方。";

// Builds the path and query exactly as the responder records them, so the result serves both to
// script an answer and to check which pages were requested, in which order.
QString target(qint64 offset)
{
    return QStringLiteral("/api/community/list?kind=recipe&offset=") + QString::number(offset);
}

// Keeps the order of the list, so comparing the result also checks that pages were joined in
// download order.
QStringList ids(const QList<PublicRecipe> &recipes)
{
    QStringList out;
    for (const PublicRecipe &recipe : recipes)
        out.append(recipe.id);
    return out;
}

// A JSON body padded with trailing white space to exactly `size` bytes.
QByteArray padded(QByteArray json, qint64 size)
{
    // `size` must not be below the length of the body. JSON allows trailing white space, so the
    // content stays valid and only the byte count, which the limits look at, changes.
    json.append(QByteArray(size - json.size(), ' '));
    return json;
}

// 2001-01-02T00:00:00.5Z: 86400.5 seconds after the reference date.
const QDateTime kDownloadTime = QDateTime::fromMSecsSinceEpoch(978'307'200'000 + 86'400'500, Qt::UTC);

// Gives each test its own folder and server. The catalogues are locals of the tests, so they are
// gone before the folder and the server are.
class PublicRecipeCatalogTest : public ::testing::Test
{
protected:
    // A fatal failure here makes GoogleTest skip the test body, so tests can rely on the folder
    // and the port.
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        ASSERT_TRUE(m_server.listen());
    }

    // The file lies in a subfolder that the fixture does not create: a first save has to make it,
    // and writeCache() makes it for itself.
    QString cachePath() const { return m_dir.filePath(QStringLiteral("MIRVAK.qx/PublicRecipes-v1.json")); }

    // Returns while the cache read is still unpublished, because nothing here runs the event loop.
    // Tests can therefore attach spies before the first signal. An empty path means cachePath().
    std::unique_ptr<PublicRecipeCatalog> makeCatalog(const QString &path = {},
                                                     QNetworkAccessManager *network = nullptr)
    {
        auto catalog = std::make_unique<PublicRecipeCatalog>(m_server.baseUrl(),
                                                             path.isEmpty() ? cachePath() : path, network);
        // A fixed clock lets tests compare updatedAt() and the saved date exactly. The half second
        // shows that fractions survive the trip through the file.
        catalog->setClock([] { return kDownloadTime; });
        return catalog;
    }

    // A catalogue whose cache read has ended and been published.
    std::unique_ptr<PublicRecipeCatalog> makeLoadedCatalog(const QString &path = {})
    {
        auto catalog = makeCatalog(path);
        waitForCache(*catalog);
        return catalog;
    }

    // Runs the event loop until the cache read is published. An ASSERT in here only leaves this
    // helper, not the test that called it.
    static void waitForCache(PublicRecipeCatalog &catalog)
    {
        // Once the read is published no second cacheLoaded follows, so waiting would run into the
        // timeout. The signal cannot slip in between this check and the spy, because publishing
        // needs the event loop.
        if (!catalog.cacheLoading())
            return;
        QSignalSpy loaded(&catalog, &PublicRecipeCatalog::cacheLoaded);
        ASSERT_TRUE(loaded.wait(10'000));
        ASSERT_FALSE(catalog.cacheLoading());
    }

    // Call this before creating the catalogue, which reads the file at creation. The QFile closes
    // on return, so the bytes are flushed by then.
    void writeCache(const QByteArray &bytes)
    {
        // QFile does not create missing parent folders.
        ASSERT_TRUE(QDir().mkpath(QFileInfo(cachePath()).absolutePath()));
        QFile file(cachePath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(bytes), bytes.size());
    }

    // A file that is missing or cannot be opened gives an empty array, the same as an empty file.
    QByteArray readCache() const
    {
        QFile file(cachePath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // A cache file that a previous run wrote: two entries, dated 100 s after the reference date.
    QByteArray previousCache() const
    {
        // Two calls give identical bytes, so a test can write this and later compare the file with
        // a fresh copy to prove that it was not touched. Only old1 has the colour settings, which
        // tells the two apart in the match index.
        const QJsonObject object{
            {"updatedAt", 100.0},
            {"recipes", PublicRecipe::listToJson({verifiedEntry("old1", colourSettings()),
                                                  verifiedEntry("old2", monoSettings())})}};
        return QJsonDocument(object).toJson(QJsonDocument::Compact);
    }

    // Scripts a chain of one-recipe pages whose recipe id equals the offset. With count 3, page 0
    // names 1, page 1 names 2, and page 2 names no next page, which ends the list.
    void respondPages(int count)
    {
        for (int i = 0; i < count; ++i) {
            const QList<PublicRecipe> items{verifiedEntry(QString::number(i), colourSettings())};
            m_server.respond(target(i),
                             Response::json(i + 1 < count ? pageJson(items, i + 1) : pageJson(items)));
        }
    }

    QTemporaryDir m_dir;
    LoopbackHttpResponder m_server;
};

// A missing file is no error, and reading the cache does not count as an attempted download.
TEST_F(PublicRecipeCatalogTest, StartsEmptyWithoutACacheFile)
{
    const auto catalog = makeLoadedCatalog();
    EXPECT_TRUE(catalog->recipes().isEmpty());
    EXPECT_FALSE(catalog->updatedAt().has_value());
    EXPECT_FALSE(catalog->loading());
    EXPECT_FALSE(catalog->error().has_value());
    EXPECT_FALSE(catalog->attempted());
    EXPECT_EQ(catalog->cacheFilePath(), cachePath());
}

TEST_F(PublicRecipeCatalogTest, DownloadsEveryPageSavesThenPublishesAndARestartReadsTheCache)
{
    const ColorRecipeSettings photo = colourSettings();
    // The offsets requested are 0, 2 and 7. Page 2 holds one entry yet names 7, so the next offset
    // has to come from the page and not from counting entries.
    m_server.respond(target(0), Response::json(pageJson(
                                    {verifiedEntry("a", photo), verifiedEntry("b", monoSettings())}, 2)));
    Response second = Response::json(pageJson({catalogueEntry("c", "src-c", "v1", std::nullopt)}, 7));
    // Five-byte chunks split the body in the middle of keys and values, so the page must be
    // gathered whole before it is parsed.
    second.chunked = true;
    second.chunkSize = 5;
    m_server.respond(target(2), second);
    m_server.respond(target(7), Response::json(pageJson({verifiedEntry("d", photo)})));

    const auto catalog = makeCatalog();
    QSignalSpy recipesSpy(catalog.get(), &PublicRecipeCatalog::recipesChanged);
    QSignalSpy loadingSpy(catalog.get(), &PublicRecipeCatalog::loadingChanged);
    bool savedBeforePublished = false;
    // The lambda runs directly inside the signal, so it sees whether the file exists at the very
    // moment the list is published.
    QObject::connect(catalog.get(), &PublicRecipeCatalog::recipesChanged,
                     [&] { savedBeforePublished = QFile::exists(cachePath()); });

    QCoro::waitFor(catalog->refresh());

    EXPECT_EQ(m_server.requests(), (QStringList{target(0), target(2), target(7)}));
    EXPECT_EQ(ids(catalog->recipes()), (QStringList{"a", "b", "c", "d"}));
    EXPECT_EQ(catalog->updatedAt(), kDownloadTime);
    EXPECT_FALSE(catalog->loading());
    EXPECT_FALSE(catalog->error().has_value());
    EXPECT_TRUE(catalog->attempted());
    // Three pages lead to one publication; loading changes twice, to true and back to false.
    EXPECT_EQ(recipesSpy.count(), 1);
    EXPECT_EQ(loadingSpy.count(), 2);
    EXPECT_TRUE(savedBeforePublished);
    // Entries a and d carry these settings; b and c must be listed but not matched.
    EXPECT_EQ(ids(catalog->matchIndex().matches(photo)), (QStringList{"a", "d"}));

    // The cache file: one compact object, the date in seconds since 2001-01-01 UTC.
    const QByteArray bytes = readCache();
    // Indented JSON would contain line breaks, so their absence shows the compact form.
    EXPECT_FALSE(bytes.contains('\n'));
    const QJsonObject object = QJsonDocument::fromJson(bytes).object();
    EXPECT_DOUBLE_EQ(object.value("updatedAt").toDouble(), 86400.5);
    EXPECT_EQ(object.value("recipes").toArray().size(), 4);
    // The entry without the optional last value must be stored in the same form as its own
    // toJson().
    EXPECT_EQ(object.value("recipes").toArray().at(2).toObject(),
              catalogueEntry("c", "src-c", "v1", std::nullopt).toJson());

    // A second catalogue on the same path stands for the next launch. The list, date and match
    // index come back from the file, but attempted() starts at false again.
    const auto restarted = makeLoadedCatalog();
    EXPECT_EQ(ids(restarted->recipes()), (QStringList{"a", "b", "c", "d"}));
    EXPECT_EQ(restarted->updatedAt(), kDownloadTime);
    EXPECT_FALSE(restarted->attempted());
    EXPECT_EQ(ids(restarted->matchIndex().matches(photo)), (QStringList{"a", "d"}));
    EXPECT_EQ(restarted->recipes().at(0).toJson(), verifiedEntry("a", photo).toJson());
}

// Without a network manager handed in, the catalogue makes its own with its first download, once:
// a launch that never downloads makes none.
TEST_F(PublicRecipeCatalogTest, ItsOwnNetworkManagerIsMadeWithTheFirstDownloadOnly)
{
    respondPages(1);
    const auto catalog = makeLoadedCatalog();
    // Counts direct children only, so it relies on the catalogue being the parent of the manager
    // it makes.
    const auto managers = [&] {
        return catalog->findChildren<QNetworkAccessManager *>(Qt::FindDirectChildrenOnly).size();
    };
    EXPECT_EQ(managers(), 0);
    QCoro::waitFor(catalog->refresh());
    EXPECT_EQ(ids(catalog->recipes()), QStringList{"0"});
    EXPECT_EQ(managers(), 1);
    // Kept to compare identity: a count of one alone would also fit a manager that was deleted and
    // made anew.
    QNetworkAccessManager *const made = catalog->findChild<QNetworkAccessManager *>();
    respondPages(1);
    QCoro::waitFor(catalog->refresh());
    EXPECT_EQ(m_server.requests().size(), 2);
    EXPECT_EQ(managers(), 1);
    EXPECT_EQ(catalog->findChild<QNetworkAccessManager *>(), made);
}

// The download a view asks for when it first shows happens once; while automatic downloads are
// held (a launch, until its first frame) it waits, showing as loading, and starts when they are
// released.
TEST_F(PublicRecipeCatalogTest, TheAutomaticDownloadHappensOnceAndWaitsWhileHeld)
{
    // The first pass downloads at once, the second after a release. Both share one server and one
    // cache file, so request counts are compared with `before`, and the second catalogue starts
    // with the list that the first one saved.
    for (const bool held : {false, true}) {
        SCOPED_TRACE(held);
        respondPages(1);
        const auto catalog = makeLoadedCatalog();
        const qsizetype before = m_server.requests().size();
        if (held)
            catalog->holdAutomaticDownload();
        catalog->refreshOnce();
        catalog->refreshOnce();
        // attempted() tells a download that has started from one that is only waiting, while
        // loading() is true for both.
        EXPECT_EQ(catalog->attempted(), !held);
        EXPECT_TRUE(catalog->loading()); // what the views show does not depend on the hold
        if (held) {
            // Gives a download that ignored the hold the chance to show itself before the request
            // count is checked.
            QCoreApplication::processEvents();
            EXPECT_TRUE(catalog->loading());
            EXPECT_EQ(m_server.requests().size(), before);
            catalog->releaseAutomaticDownload();
            EXPECT_TRUE(catalog->attempted());
        }
        // Attaching the spy this late misses nothing, since the answer can only arrive through the
        // event loop. In the second pass the new list equals the cached one, and recipesChanged is
        // still expected.
        QSignalSpy recipes(catalog.get(), &PublicRecipeCatalog::recipesChanged);
        ASSERT_TRUE(recipes.wait(10'000));
        EXPECT_EQ(ids(catalog->recipes()), QStringList{"0"});
        EXPECT_EQ(m_server.requests().size(), before + 1);
        // Once: neither asking again nor another release downloads again.
        catalog->refreshOnce();
        catalog->releaseAutomaticDownload();
        QCoreApplication::processEvents();
        EXPECT_FALSE(catalog->loading());
        EXPECT_EQ(m_server.requests().size(), before + 1);
    }
    // Released without having been asked for: nothing is downloaded.
    const auto untouched = makeLoadedCatalog();
    untouched->holdAutomaticDownload();
    untouched->releaseAutomaticDownload();
    EXPECT_FALSE(untouched->attempted());
}

// An empty list is a valid answer, not a failure: it replaces the two cached entries and is saved
// with a new date.
TEST_F(PublicRecipeCatalogTest, EmptyFirstPageCompletesAfterOneRequest)
{
    writeCache(previousCache());
    m_server.respond(target(0), Response::json(R"({"items": []})"));
    const auto catalog = makeLoadedCatalog();
    ASSERT_EQ(catalog->recipes().size(), 2);

    QCoro::waitFor(catalog->refresh());

    EXPECT_EQ(m_server.requests(), QStringList{target(0)});
    EXPECT_TRUE(catalog->recipes().isEmpty());
    EXPECT_EQ(catalog->updatedAt(), kDownloadTime);
    EXPECT_FALSE(catalog->error().has_value());
    const QJsonObject saved = QJsonDocument::fromJson(readCache()).object();
    // The key has to be there as an empty array, because a cache file without "recipes" is refused
    // on the next start.
    ASSERT_TRUE(saved.value("recipes").isArray());
    EXPECT_TRUE(saved.value("recipes").toArray().isEmpty());
}

// --- failed refreshes

struct FailureCase {
    // Becomes the last part of the test's name, so it must be unique within the suite and made of
    // letters, digits and underscores.
    const char *name;
    // Scripts the responder for the case. It runs inside the test, when the server is already
    // listening.
    std::function<void(LoopbackHttpResponder &)> script;
    int requests; // pages asked for before the refresh gives up; -1: the network layer may retry
};

// GoogleTest finds this through the argument's namespace; without it a failing case would be
// printed as raw bytes.
void PrintTo(const FailureCase &c, std::ostream *os)
{
    *os << c.name;
}

// Runs each failure case through both tests below, once with no cache and once with a valid one,
// because the error text depends on that.
class CatalogFailureTest : public PublicRecipeCatalogTest, public ::testing::WithParamInterface<FailureCase>
{
};

TEST_P(CatalogFailureTest, WithoutACatalogSaysNothingLoaded)
{
    GetParam().script(m_server);
    const auto catalog = makeCatalog();
    QCoro::waitFor(catalog->refresh());
    EXPECT_EQ(catalog->error(), QString::fromUtf8(kNothingLoaded));
    EXPECT_TRUE(catalog->recipes().isEmpty());
    EXPECT_FALSE(catalog->updatedAt().has_value());
    EXPECT_FALSE(catalog->loading());
    // A failed download must not leave a file that the next start would take for a catalogue.
    EXPECT_FALSE(QFile::exists(cachePath()));
    if (GetParam().requests >= 0) {
        EXPECT_EQ(m_server.requests().size(), GetParam().requests);
    }
}

// The error text changes, but list, date and file must stay exactly as they were.
TEST_P(CatalogFailureTest, WithACachedCatalogKeepsItAndItsFile)
{
    writeCache(previousCache());
    GetParam().script(m_server);
    const auto catalog = makeLoadedCatalog();
    const auto before = catalog->updatedAt();
    ASSERT_TRUE(before.has_value());
    // Created after the cache has been published, so a count of zero speaks for the refresh alone.
    QSignalSpy recipesSpy(catalog.get(), &PublicRecipeCatalog::recipesChanged);

    QCoro::waitFor(catalog->refresh());

    EXPECT_EQ(catalog->error(), QString::fromUtf8(kUsingSaved));
    EXPECT_EQ(ids(catalog->recipes()), (QStringList{"old1", "old2"}));
    EXPECT_EQ(catalog->updatedAt(), before);
    EXPECT_EQ(recipesSpy.count(), 0);
    EXPECT_FALSE(catalog->loading());
    EXPECT_EQ(readCache(), previousCache());
}

// A valid page that names no next one. A case that sends it and still fails does so because of the
// status or the size, not the content.
const QByteArray kOnePage = pageJson({verifiedEntry("x", colourSettings())});

INSTANTIATE_TEST_SUITE_P(
    Cases, CatalogFailureTest,
    ::testing::Values(
        FailureCase{"nextEqualsOffset",
                    [](auto &s) {
                        // Page 0 leads to page 3, which names 3 again. Following it would ask for
                        // the same page forever, so the refresh gives up after two requests.
                        s.respond(target(0),
                                  Response::json(pageJson({verifiedEntry("x", colourSettings())}, 3)));
                        s.respond(target(3), Response::json(pageJson({}, 3)));
                    },
                    2},
        FailureCase{"nextSmallerThanOffset",
                    [](auto &s) {
                        // The chain goes from 0 to 5 and then back to 4. The next offset has to
                        // grow from page to page, or the download might never end.
                        s.respond(target(0), Response::json(pageJson({}, 5)));
                        s.respond(target(5), Response::json(pageJson({}, 4)));
                    },
                    2},
        FailureCase{"status304", [](auto &s) { s.respond(target(0), Response::json({}, 304)); }, 1},
        FailureCase{"status500", [](auto &s) { s.respond(target(0), Response::json(kOnePage, 500)); }, 1},
        FailureCase{"status203", [](auto &s) { s.respond(target(0), Response::json(kOnePage, 203)); }, 1},
        FailureCase{"notFound", [](auto &) {}, 1},
        FailureCase{"malformedEntryOnSecondPage",
                    [](auto &s) {
                        s.respond(target(0),
                                  Response::json(pageJson({verifiedEntry("x", colourSettings())}, 1)));
                        // Entry z has nothing but an id. A malformed entry fails the whole
                        // refresh, so x from the good first page is dropped too and no partial
                        // list appears.
                        s.respond(target(1),
                                  Response::json(R"({"items": [{"id": "y", "title": "t"}, {"id": "z"}]})"));
                    },
                    2},
        FailureCase{"bodyNotJson", [](auto &s) { s.respond(target(0), Response::json("<html></html>")); }, 1},
        FailureCase{"connectionDropped",
                    [](auto &s) {
                        Response drop;
                        drop.dropConnection = true;
                        s.respond(target(0), drop);
                    },
                    -1},
        FailureCase{"pageOneByteOverTheLimit",
                    [](auto &s) { s.respond(target(0), Response::json(padded(kOnePage, 2'000'001))); }, 1},
        FailureCase{"chunkedPageOneByteOverTheLimit",
                    [](auto &s) {
                        // A chunked answer announces no total length, so the limit has to be
                        // applied to the bytes as they arrive. Six chunks make 1,800,000 bytes,
                        // and the seventh brings the last 200,001.
                        Response response = Response::json(padded(kOnePage, 2'000'001));
                        response.chunked = true;
                        response.chunkSize = 300'000;
                        s.respond(target(0), response);
                    },
                    1}),
    [](const ::testing::TestParamInfo<FailureCase> &info) { return std::string(info.param.name); });

TEST_F(PublicRecipeCatalogTest, UnreachableServiceFails)
{
    // A port on which nothing listens: the responder's own, after it is gone.
    QUrl base;
    {
        // The inner scope destroys the responder and so frees its port before the request is made.
        LoopbackHttpResponder closed;
        ASSERT_TRUE(closed.listen());
        base = closed.baseUrl();
    }
    // Built directly because makeCatalog() would use the address of the running server. No clock
    // is needed, as nothing gets as far as being dated.
    PublicRecipeCatalog catalog(base, cachePath());
    QCoro::waitFor(catalog.refresh());
    EXPECT_EQ(catalog.error(), QString::fromUtf8(kNothingLoaded));
    EXPECT_FALSE(catalog.loading());
}

TEST_F(PublicRecipeCatalogTest, AServiceThatNeverAnswersTimesOut)
{
    Response silent = Response::json(kOnePage);
    silent.held = true; // never released
    m_server.respond(target(0), silent);
    const auto catalog = makeCatalog();
    // The reply is held for good, so this timeout is what ends the refresh. It is set before the
    // request is made.
    catalog->setRequestTimeout(50);
    QCoro::waitFor(catalog->refresh());
    EXPECT_EQ(catalog->error(), QString::fromUtf8(kNothingLoaded));
    EXPECT_FALSE(catalog->loading());
    // Must be fatal, because first() may not be called on an empty list.
    ASSERT_FALSE(m_server.requests().isEmpty());
    EXPECT_EQ(m_server.requests().first(), target(0));
}

// The page limit is inclusive: 2,000,000 bytes pass here, while the failure cases show that
// 2,000,001 do not.
TEST_F(PublicRecipeCatalogTest, APageOfExactlyTheLimitIsAccepted)
{
    m_server.respond(target(0), Response::json(padded(kOnePage, 2'000'000)));
    const auto catalog = makeCatalog();
    QCoro::waitFor(catalog->refresh());
    EXPECT_FALSE(catalog->error().has_value());
    EXPECT_EQ(ids(catalog->recipes()), QStringList{"x"});
}

// The limit on the total is inclusive as well, and no single page here exceeds its own limit, so
// only the sum can make the difference.
TEST_F(PublicRecipeCatalogTest, ATotalOfExactlyTheLimitIsAcceptedAndOneByteMoreFails)
{
    // Ten pages of 2,000,000 bytes: 20,000,000 in all.
    for (int i = 0; i < 10; ++i) {
        const QList<PublicRecipe> items{verifiedEntry(QString::number(i), colourSettings())};
        m_server.respond(target(i),
                         Response::json(padded(i < 9 ? pageJson(items, i + 1) : pageJson(items), 2'000'000)));
    }
    auto catalog = makeCatalog();
    QCoro::waitFor(catalog->refresh());
    EXPECT_FALSE(catalog->error().has_value());
    EXPECT_EQ(catalog->recipes().size(), 10);

    // The tenth page names an eleventh, a valid page that takes the total past the limit.
    m_server.respond(target(9),
                     Response::json(padded(pageJson({verifiedEntry("9", colourSettings())}, 10), 2'000'000)));
    // These 12 bytes bring the total to 20,000,012. The page is empty, valid and last, so nothing
    // but the total can fail the refresh. Offsets 0 to 8 are not scripted again; their earlier
    // answers serve the second run.
    m_server.respond(target(10), Response::json(R"({"items":[]})"));
    catalog = makeCatalog();
    QCoro::waitFor(catalog->refresh());
    // The second catalogue finds the file that the first one saved, hence this text and not the
    // one for an empty start.
    EXPECT_EQ(catalog->error(), QString::fromUtf8(kUsingSaved));
    EXPECT_EQ(m_server.requests().last(), target(10));
}

TEST_F(PublicRecipeCatalogTest, AnOversizedPageIsAbortedWhileItStreams)
{
    Response endless;
    // Checking the size only after the whole body had arrived would let all 500,000,000 bytes go
    // out. The bound below is ten times the page limit, which leaves room for socket buffers.
    endless.generatedBodySize = 500'000'000;
    m_server.respond(target(0), endless);
    const auto catalog = makeCatalog();
    QCoro::waitFor(catalog->refresh());
    EXPECT_EQ(catalog->error(), QString::fromUtf8(kNothingLoaded));
    // The client gave up near the page limit; only what the socket buffers held went out beyond it.
    EXPECT_LT(m_server.bodyBytesWritten(), 20'000'000);
}

// Offsets 0 to 99 make one hundred pages, the most that a refresh accepts.
TEST_F(PublicRecipeCatalogTest, OneHundredPagesCompleteAndAHundredthPageNamingANextOneFails)
{
    respondPages(100);
    auto catalog = makeCatalog();
    QCoro::waitFor(catalog->refresh());
    EXPECT_FALSE(catalog->error().has_value());
    EXPECT_EQ(catalog->recipes().size(), 100);
    EXPECT_EQ(m_server.requests().size(), 100);

    // The page at offset 99 now names offset 100. The refresh fails on that name alone, so the
    // server's total is 100 + 100 requests and not 201.
    respondPages(101);
    catalog = makeCatalog();
    QCoro::waitFor(catalog->refresh());
    EXPECT_EQ(catalog->error(), QString::fromUtf8(kUsingSaved));
    EXPECT_EQ(catalog->recipes().size(), 100);  // from the cache written by the first refresh
    EXPECT_EQ(m_server.requests().size(), 200); // no request for offset 100
}

// A second refresh() must neither queue another download nor disturb the state of the running one.
TEST_F(PublicRecipeCatalogTest, ARefreshWhileOneRunsReturnsAtOnce)
{
    Response held = Response::json(kOnePage);
    held.held = true;
    m_server.respond(target(0), held);
    const auto catalog = makeCatalog();
    QSignalSpy requestSpy(&m_server, &LoopbackHttpResponder::requestReceived);
    auto first = catalog->refresh();
    // Waits until the server has the request, so the first refresh is truly under way when the
    // second is called.
    ASSERT_TRUE(requestSpy.wait(10'000));
    ASSERT_TRUE(catalog->loading());

    QSignalSpy loadingSpy(catalog.get(), &PublicRecipeCatalog::loadingChanged);
    QSignalSpy errorSpy(catalog.get(), &PublicRecipeCatalog::errorChanged);
    auto second = catalog->refresh();
    // Checked without running the event loop in between: the second task has to be complete when
    // refresh() returns.
    EXPECT_TRUE(second.isReady());
    EXPECT_TRUE(catalog->loading());
    EXPECT_TRUE(catalog->attempted());
    EXPECT_EQ(loadingSpy.count(), 0);
    EXPECT_EQ(errorSpy.count(), 0);

    m_server.releaseHeld();
    QCoro::waitFor(first);
    EXPECT_EQ(m_server.requests(), QStringList{target(0)});
    EXPECT_EQ(ids(catalog->recipes()), QStringList{"x"});
    EXPECT_FALSE(catalog->loading());
}

// Walks through fail, succeed, fail on one catalogue that began without a cache, so the error is
// set, cleared and set again with the other text.
TEST_F(PublicRecipeCatalogTest, ACompletedRefreshAfterAFailedOneClearsTheError)
{
    m_server.respond(target(0), Response::json(kOnePage, 500));
    const auto catalog = makeCatalog();
    QCoro::waitFor(catalog->refresh());
    ASSERT_EQ(catalog->error(), QString::fromUtf8(kNothingLoaded));

    m_server.respond(target(0), Response::json(kOnePage));
    QSignalSpy errorSpy(catalog.get(), &PublicRecipeCatalog::errorChanged);
    QCoro::waitFor(catalog->refresh());
    EXPECT_FALSE(catalog->error().has_value());
    // The spy starts after the first failure, so the one change it counts is the clearing.
    EXPECT_EQ(errorSpy.count(), 1);
    EXPECT_EQ(ids(catalog->recipes()), QStringList{"x"});

    // A later failure now has a catalogue to fall back on.
    m_server.respond(target(0), Response::json(kOnePage, 500));
    QCoro::waitFor(catalog->refresh());
    EXPECT_EQ(catalog->error(), QString::fromUtf8(kUsingSaved));
    EXPECT_EQ(ids(catalog->recipes()), QStringList{"x"});
}

// Saving is part of a refresh: if it fails, the downloaded list is thrown away, so what is shown
// never differs from what a restart would read.
TEST_F(PublicRecipeCatalogTest, AnUnsavedDownloadIsNotShown)
{
    writeCache(previousCache());
    m_server.respond(target(0), Response::json(kOnePage));
    const auto catalog = makeCatalog();
    QByteArray offered;
    // Stands in for the file write and reports failure. The captured bytes are read only after the
    // refresh has ended.
    catalog->setCacheWriter([&](const QString &, const QByteArray &bytes) {
        offered = bytes;
        return false;
    });
    QCoro::waitFor(catalog->refresh());
    EXPECT_FALSE(offered.isEmpty()); // the download did complete
    EXPECT_EQ(catalog->error(), QString::fromUtf8(kUsingSaved));
    EXPECT_EQ(ids(catalog->recipes()), (QStringList{"old1", "old2"}));
    EXPECT_EQ(readCache(), previousCache());
}

TEST_F(PublicRecipeCatalogTest, ACacheFolderThatCannotBeCreatedFailsTheRefresh)
{
    // A regular file where the folder should be: no user can create the folder.
    QFile blocker(m_dir.filePath("blocker"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    m_server.respond(target(0), Response::json(kOnePage));
    // The path leads through the regular file, so creating the folder fails and with it the save,
    // although the download itself is good.
    const auto catalog = makeCatalog(m_dir.filePath("blocker/MIRVAK.qx/PublicRecipes-v1.json"));
    QCoro::waitFor(catalog->refresh());
    EXPECT_EQ(catalog->error(), QString::fromUtf8(kNothingLoaded));
    EXPECT_TRUE(catalog->recipes().isEmpty());
    EXPECT_FALSE(catalog->updatedAt().has_value());
}

// A refresh whose catalogue goes away must end and not leave a caller waiting for a result that
// cannot come.
TEST_F(PublicRecipeCatalogTest, DestroyingTheCatalogDuringARefreshAbortsIt)
{
    Response held = Response::json(kOnePage);
    held.held = true;
    m_server.respond(target(0), held);
    auto catalog = makeCatalog();
    QSignalSpy requestSpy(&m_server, &LoopbackHttpResponder::requestReceived);
    auto task = catalog->refresh();
    ASSERT_TRUE(requestSpy.wait(10'000));
    catalog.reset();
    // No event loop runs after the reset, so the task has to finish within the destructor.
    EXPECT_TRUE(task.isReady());
    // Lets the responder answer a client that is already gone, which must not upset the requests
    // that follow.
    m_server.releaseHeld();

    // The event loop goes on serving a new catalogue normally.
    m_server.respond(target(0), Response::json(kOnePage));
    catalog = makeCatalog();
    QCoro::waitFor(catalog->refresh());
    EXPECT_EQ(ids(catalog->recipes()), QStringList{"x"});
}

// --- reading the cache at creation

TEST_F(PublicRecipeCatalogTest, ReadsTheCacheDateAsSecondsSince2001)
{
    // One day and a quarter second after the reference date gives 2 January 2001, 00:00:00.250.
    // The unknown key is ignored, and a date is taken over even with an empty list.
    writeCache(R"({"recipes": [], "other": true, "updatedAt": 86400.25})");
    const auto catalog = makeLoadedCatalog();
    ASSERT_TRUE(catalog->updatedAt().has_value());
    EXPECT_EQ(*catalog->updatedAt(), QDateTime(QDate(2001, 1, 2), QTime(0, 0, 0, 250), Qt::UTC));
    EXPECT_TRUE(catalog->recipes().isEmpty());
}

// The cache limit is inclusive, the counterpart of the case with one byte over it below.
TEST_F(PublicRecipeCatalogTest, ACacheFileOfExactlyTheLimitIsRead)
{
    writeCache(padded(previousCache(), 20'000'000));
    const auto catalog = makeLoadedCatalog();
    EXPECT_EQ(ids(catalog->recipes()), (QStringList{"old1", "old2"}));
}

struct UnusableCacheCase {
    const char *name;
    // Gets the bytes of a valid cache file, so a case can damage them by padding or cutting, or
    // ignore them and return its own text.
    std::function<QByteArray(const QByteArray &previous)> content;
};

void PrintTo(const UnusableCacheCase &c, std::ostream *os)
{
    *os << c.name;
}

class UnusableCacheTest : public PublicRecipeCatalogTest,
                          public ::testing::WithParamInterface<UnusableCacheCase>
{
};

// A file that cannot be used counts as no cache: no error and no change signals, yet cacheLoaded
// still comes, or waitForCache() would time out.
TEST_P(UnusableCacheTest, StartsEmptyAndLeavesTheFileAlone)
{
    const QByteArray bytes = GetParam().content(previousCache());
    writeCache(bytes);
    const auto catalog = makeCatalog();
    // Attached between creation and publication, so a signal sent for a refused file would be
    // counted.
    QSignalSpy recipesSpy(catalog.get(), &PublicRecipeCatalog::recipesChanged);
    QSignalSpy updatedAtSpy(catalog.get(), &PublicRecipeCatalog::updatedAtChanged);
    waitForCache(*catalog);
    EXPECT_EQ(recipesSpy.count(), 0);
    EXPECT_EQ(updatedAtSpy.count(), 0);
    EXPECT_TRUE(catalog->recipes().isEmpty());
    EXPECT_FALSE(catalog->updatedAt().has_value());
    EXPECT_FALSE(catalog->error().has_value());
    // The refused file is neither deleted nor repaired at start.
    EXPECT_EQ(readCache(), bytes);
}

// The cases break one demand each: the size limit, a numeric date, the presence of both keys,
// well-formed entries, and complete JSON.
INSTANTIATE_TEST_SUITE_P(
    Cases, UnusableCacheTest,
    ::testing::Values(
        UnusableCacheCase{"oneByteOverTheLimit", [](const QByteArray &p) { return padded(p, 20'000'001); }},
        UnusableCacheCase{"dateAsText",
                          [](const QByteArray &) {
                              return QByteArray(R"({"updatedAt": "2024-06-01T10:00:00Z", "recipes": []})");
                          }},
        UnusableCacheCase{"missingDate", [](const QByteArray &) { return QByteArray(R"({"recipes": []})"); }},
        UnusableCacheCase{"missingRecipes",
                          [](const QByteArray &) { return QByteArray(R"({"updatedAt": 5})"); }},
        UnusableCacheCase{
            "malformedEntry",
            [](const QByteArray &) { return QByteArray(R"({"updatedAt": 5, "recipes": [{"id": "a"}]})"); }},
        UnusableCacheCase{"truncated", [](const QByteArray &p) { return p.left(p.size() / 2); }},
        UnusableCacheCase{"empty", [](const QByteArray &) { return QByteArray(); }}),
    [](const ::testing::TestParamInfo<UnusableCacheCase> &info) { return std::string(info.param.name); });

TEST_F(PublicRecipeCatalogTest, ACacheThatIsAFolderIsIgnored)
{
    // Creates a folder under the file's own name, so the path exists but cannot be read as a file.
    ASSERT_TRUE(QDir().mkpath(cachePath()));
    const auto catalog = makeLoadedCatalog();
    EXPECT_TRUE(catalog->recipes().isEmpty());
    EXPECT_FALSE(catalog->updatedAt().has_value());
}

// --- the cache read and write leave the calling thread

// Lowers the process's file size limit while it lives, so that a write past it fails (EFBIG) even
// for root; the signal such a write raises is ignored meanwhile.
class FileSizeLimit
{
public:
    // The limit holds for the whole process, all threads included, so keep the object's life short
    // and check applied() before relying on it.
    explicit FileSizeLimit(rlim_t bytes)
    {
        m_saved = getrlimit(RLIMIT_FSIZE, &m_previous) == 0;
        // Done before the limit is lowered, because the default action of SIGXFSZ ends the
        // process.
        m_previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        // Only the soft limit drops. The hard limit keeps its old value, since a process without
        // privileges could not raise it again in the destructor.
        const rlimit lowered{bytes, m_previous.rlim_max};
        // If reading the old limit failed, nothing is changed, as there would be no value to go
        // back to.
        m_applied = m_saved && setrlimit(RLIMIT_FSIZE, &lowered) == 0;
    }
    ~FileSizeLimit()
    {
        // Undone in reverse order: the limit is lifted first, so that no write can raise the
        // signal once its old handler is back.
        if (m_applied)
            setrlimit(RLIMIT_FSIZE, &m_previous);
        std::signal(SIGXFSZ, m_previousHandler);
    }
    bool applied() const { return m_applied; }

private:
    rlimit m_previous{};
    bool m_saved = false;
    bool m_applied = false;
    void (*m_previousHandler)(int) = SIG_DFL;
};

TEST_F(PublicRecipeCatalogTest, CreationReturnsBeforeTheCacheIsReadAndTheListArrivesOnTheMainThread)
{
    writeCache(previousCache());
    // Has to exist before the catalogue does, because creation already queues the read.
    PoolGate gate(TaskPools::io()); // the read can only run once this opens
    const auto catalog = makeCatalog();
    QSignalSpy recipesSpy(catalog.get(), &PublicRecipeCatalog::recipesChanged);
    QSignalSpy updatedAtSpy(catalog.get(), &PublicRecipeCatalog::updatedAtChanged);
    QSignalSpy loadedSpy(catalog.get(), &PublicRecipeCatalog::cacheLoaded);
    QThread *publishedOn = nullptr;
    // Connected without a receiver object, so the lambda runs on whichever thread emits the
    // signal, and that is the thread it records.
    QObject::connect(catalog.get(), &PublicRecipeCatalog::recipesChanged,
                     [&] { publishedOn = QThread::currentThread(); });

    EXPECT_TRUE(catalog->cacheLoading());
    EXPECT_TRUE(catalog->recipes().isEmpty());
    EXPECT_FALSE(catalog->updatedAt().has_value());
    // Even with the event loop running, nothing may be published while the read is held back.
    QCoreApplication::processEvents();
    EXPECT_TRUE(catalog->cacheLoading());
    EXPECT_EQ(recipesSpy.count(), 0);

    gate.open();
    ASSERT_TRUE(loadedSpy.wait(10'000));
    EXPECT_FALSE(catalog->cacheLoading());
    EXPECT_EQ(ids(catalog->recipes()), (QStringList{"old1", "old2"}));
    // The file says 100.0 seconds, which is 1 minute 40 past the start of 2001.
    EXPECT_EQ(catalog->updatedAt(), QDateTime(QDate(2001, 1, 1), QTime(0, 1, 40), Qt::UTC));
    EXPECT_EQ(recipesSpy.count(), 1);
    EXPECT_EQ(updatedAtSpy.count(), 1);
    EXPECT_EQ(loadedSpy.count(), 1);
    EXPECT_EQ(publishedOn, QCoreApplication::instance()->thread());
    // The index of the cached entries came with them.
    EXPECT_EQ(ids(catalog->matchIndex().matches(colourSettings())), QStringList{"old1"});
    EXPECT_FALSE(catalog->attempted());
    EXPECT_FALSE(catalog->error().has_value());
}

// There is no gate here, so the read may already be over when creation returns. The checks still
// hold, because its result waits for the event loop.
TEST_F(PublicRecipeCatalogTest, AReadThatEndsAtOnceIsStillPublishedOnlyFromTheEventLoop)
{
    writeCache(previousCache());
    const auto catalog = makeCatalog();
    EXPECT_TRUE(catalog->cacheLoading());
    EXPECT_TRUE(catalog->recipes().isEmpty());
    waitForCache(*catalog);
    EXPECT_EQ(ids(catalog->recipes()), (QStringList{"old1", "old2"}));
}

// Which text is right depends on whether the cache holds a list, so a failed refresh has to wait
// for the read before it reports.
TEST_F(PublicRecipeCatalogTest, ARefreshFailingBeforeTheCacheIsReadWaitsForItToPickTheText)
{
    writeCache(previousCache());
    m_server.respond(target(0), Response::json(kOnePage, 500));
    // Handed in so that the test can see the reply finish. It is declared before the catalogue and
    // therefore outlives it.
    QNetworkAccessManager network;
    QSignalSpy replies(&network, &QNetworkAccessManager::finished);
    PoolGate gate(TaskPools::io());
    const auto catalog = makeCatalog({}, &network);

    auto refreshing = catalog->refresh();
    ASSERT_TRUE(replies.wait(10'000));
    // The download has failed while the cache is still unread: the refresh may not decide yet.
    EXPECT_TRUE(catalog->cacheLoading());
    EXPECT_TRUE(catalog->loading());
    EXPECT_FALSE(catalog->error().has_value());

    gate.open();
    QCoro::waitFor(refreshing);
    EXPECT_EQ(catalog->error(), QString::fromUtf8(kUsingSaved));
    EXPECT_EQ(ids(catalog->recipes()), (QStringList{"old1", "old2"}));
    EXPECT_TRUE(catalog->updatedAt().has_value());
    EXPECT_FALSE(catalog->loading());
    EXPECT_FALSE(catalog->cacheLoading());
    EXPECT_EQ(readCache(), previousCache());
}

// If the read were published last, yesterday's list would replace the fresh one. The cached list
// has to come first and the download after it.
TEST_F(PublicRecipeCatalogTest, ADownloadEndingBeforeTheCacheIsReadIsNotReplacedByTheOlderList)
{
    writeCache(previousCache());
    m_server.respond(target(0), Response::json(kOnePage));
    QNetworkAccessManager network;
    QSignalSpy replies(&network, &QNetworkAccessManager::finished);
    PoolGate gate(TaskPools::io());
    const auto catalog = makeCatalog({}, &network);
    QStringList published;
    // Notes the list at each signal, which reveals the order of publication and not only the final
    // state.
    QObject::connect(catalog.get(), &PublicRecipeCatalog::recipesChanged,
                     [&] { published.append(ids(catalog->recipes()).join(u',')); });
    QSignalSpy loadedSpy(catalog.get(), &PublicRecipeCatalog::cacheLoaded);

    auto refreshing = catalog->refresh();
    ASSERT_TRUE(replies.wait(10'000));
    EXPECT_TRUE(catalog->loading());
    EXPECT_TRUE(published.isEmpty());

    gate.open();
    QCoro::waitFor(refreshing);
    QCoreApplication::processEvents(); // the read's own report, if still queued, changes nothing
    EXPECT_EQ(published, (QStringList{"old1,old2", "x"}));
    EXPECT_EQ(loadedSpy.count(), 1);
    EXPECT_EQ(ids(catalog->recipes()), QStringList{"x"});
    EXPECT_EQ(catalog->updatedAt(), kDownloadTime);
    EXPECT_FALSE(catalog->error().has_value());
    EXPECT_FALSE(catalog->loading());
    // The file, too, ends up with the download's date in place of the old 100.0.
    EXPECT_DOUBLE_EQ(QJsonDocument::fromJson(readCache()).object().value("updatedAt").toDouble(), 86400.5);
}

TEST_F(PublicRecipeCatalogTest, AFailedWriteKeepsTheOldFileAndList)
{
    writeCache(previousCache());
    // Forty entries push the new file past the 4096-byte cap set below; the two ASSERT checks
    // prove that the old file fits and the new list does not.
    QList<PublicRecipe> many;
    for (int i = 0; i < 40; ++i)
        many.append(verifiedEntry(QStringLiteral("new%1").arg(i), colourSettings()));
    m_server.respond(target(0), Response::json(pageJson(many)));
    const auto catalog = makeLoadedCatalog();
    ASSERT_EQ(catalog->recipes().size(), 2);

    constexpr rlim_t kLimit = 4096; // room for the old file, not for the new one
    ASSERT_LT(previousCache().size(), qint64(kLimit));
    ASSERT_GT(QJsonDocument(PublicRecipe::listToJson(many)).toJson(QJsonDocument::Compact).size(),
              qint64(kLimit));
    {
        // Covers the refresh alone, so reading the file back and listing the folder happen under
        // the normal limit.
        const FileSizeLimit limit(kLimit);
        ASSERT_TRUE(limit.applied());
        QCoro::waitFor(catalog->refresh());
    }

    EXPECT_EQ(catalog->error(), QString::fromUtf8(kUsingSaved));
    EXPECT_EQ(ids(catalog->recipes()), (QStringList{"old1", "old2"}));
    EXPECT_EQ(readCache(), previousCache());
    // Nothing half written is left beside it.
    const QDir folder(QFileInfo(cachePath()).absolutePath());
    // Hidden and system entries are included, so a leftover temporary file would show up even if
    // its name began with a dot.
    EXPECT_EQ(folder.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
              QStringList{"PublicRecipes-v1.json"});
}

TEST_F(PublicRecipeCatalogTest, DestroyingTheCatalogWhileItReadsTheCacheIsHarmless)
{
    writeCache(previousCache());
    {
        // Keeps the read queued while the catalogue is destroyed. The gate is declared first, so
        // it goes last, at the end of the scope.
        PoolGate gate(TaskPools::io());
        auto catalog = makeCatalog();
        catalog.reset();
    } // the read now runs with nobody left to report to
    // A fresh catalogue uses the same pool and file, which shows that the orphaned read blocked
    // neither.
    const auto next = makeLoadedCatalog();
    EXPECT_EQ(ids(next->recipes()), (QStringList{"old1", "old2"}));
    EXPECT_EQ(readCache(), previousCache());
}

// --- addresses and dates

TEST(PublicRecipeCatalogAddressTest, ListPageAddress)
{
    EXPECT_EQ(PublicRecipeCatalog::listPageUrl(QUrl("https://tinva.qx"), 0).toString(QUrl::FullyEncoded),
              "https://tinva.qx/api/community/list?kind=recipe&offset=0");
    // A base with a path and a trailing slash keeps its path and gets no double slash. The offset
    // does not fit in 32 bits, so it has to stay a 64-bit number all the way.
    EXPECT_EQ(PublicRecipeCatalog::listPageUrl(QUrl("http://127.0.0.1:9000/svc/"), 1234567890123)
                  .toString(QUrl::FullyEncoded),
              "http://127.0.0.1:9000/svc/api/community/list?kind=recipe&offset=1234567890123");
}

TEST(PublicRecipeCatalogAddressTest, DatesCountFromTheStartOf2001)
{
    const QDateTime reference(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC);
    EXPECT_EQ(PublicRecipeCatalog::secondsSinceReferenceDate(reference), 0.0);
    // The Unix epoch lies 11,323 days earlier, and 11,323 × 86,400 is 978,307,200, so dates before
    // the reference come out negative.
    EXPECT_EQ(PublicRecipeCatalog::secondsSinceReferenceDate(QDateTime::fromSecsSinceEpoch(0, Qt::UTC)),
              -978307200.0);
    EXPECT_EQ(PublicRecipeCatalog::dateFromSecondsSinceReferenceDate(-0.5), reference.addMSecs(-500));
    // Such a number lies far outside what a date can hold, so the result is empty rather than an
    // overflowed date.
    EXPECT_FALSE(PublicRecipeCatalog::dateFromSecondsSinceReferenceDate(1e300).has_value());
}

} // namespace
} // namespace mirvak
