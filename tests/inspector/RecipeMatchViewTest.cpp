// The match card over a real catalogue: its cache file written here, its downloads answered by the
// loopback responder. Read without a translation table, so the texts are the keys.
#include "../recipe/PublicRecipeTestData.h"
#include "support/LoopbackHttpResponder.h"

#include "inspector/CardButton.h"
#include "inspector/DisclosureGroup.h"
#include "inspector/RecipeMatchView.h"
#include "recipe/PublicRecipeCatalog.h"
#include "resources/BundledResources.h"

#include <QAction>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QMenu>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>

namespace mirvak {
namespace {

using test::catalogueEntry;
using test::colourSettings;
using test::LoopbackHttpResponder;
using test::monoSettings;
using test::pageJson;
using test::verifiedEntry;
using Content = RecipeMatchView::Content;
using Response = LoopbackHttpResponder::Response;

// Path and query of the one request these tests answer. It serves both as the key under which a
// response is registered and as the entry expected in the responder's request list, so it must
// match the catalogue's request character for character.
const QString kFirstPage = QStringLiteral("/api/community/list?kind=recipe&offset=0");

// A response sent only when the test releases it.
Response held(QByteArray body, int status = 200)
{
    Response response = Response::json(std::move(body), status);
    // While a response is held the catalogue stays in its loading state, which gives a test time
    // to look at the card before it calls releaseWhenAsked().
    response.held = true;
    return response;
}

// Takes the URLs QDesktopServices would hand to the browser.
class UrlRecorder : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> urls;

public slots:
    // QDesktopServices calls the handler by its method name through the meta-object system. It
    // must therefore stay a slot, keep the name "open" and take a single QUrl; the moc include at
    // the end of the file belongs to it.
    void open(const QUrl &url) { urls.append(url); }
};

// Looks the label up by object name among all descendants. A label that is absent yields a marker
// text, so the comparison fails with a readable message instead of the test crashing on a null
// pointer.
QString labelText(const QWidget *root, const char *name)
{
    const auto *label = root->findChild<QLabel *>(QString::fromLatin1(name));
    return label ? label->text() : QStringLiteral("<missing>");
}

QStringList menuTexts(const QMenu *menu)
{
    QStringList texts;
    for (const QAction *action : menu->actions())
        texts.append(action->text());
    return texts;
}

// Which menu items carry the checkmark.
QList<bool> menuChecks(const QMenu *menu)
{
    QList<bool> checks;
    // The checkmark is the action's icon, not QAction's checked state, so a missing icon counts as
    // unchecked.
    for (const QAction *action : menu->actions())
        checks.append(!action->icon().isNull());
    return checks;
}

class RecipeMatchViewTest : public ::testing::Test
{
protected:
    // A fatal failure here keeps the test body from running, so the tests can rely on a usable
    // folder and a listening server.
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        ASSERT_TRUE(m_server.listen());
    }

    QString cachePath() const { return m_dir.filePath(QStringLiteral("PublicRecipes-v1.json")); }

    // Call it before makeCatalog(), which returns only after the cache read has ended; a file
    // written later would not be in that catalogue's list. A failed assertion leaves only this
    // helper, not the calling test.
    void writeCache(const QList<PublicRecipe> &recipes)
    {
        const QJsonObject object{{"updatedAt", 100.0}, {"recipes", PublicRecipe::listToJson(recipes)}};
        QFile file(cachePath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        const QByteArray bytes = QJsonDocument(object).toJson(QJsonDocument::Compact);
        // The file is closed when the helper returns, so the bytes are on disk before a catalogue
        // opens the same path.
        ASSERT_EQ(file.write(bytes), bytes.size());
    }

    // A catalogue whose cache read has ended (with the list written before, if any).
    std::unique_ptr<PublicRecipeCatalog> makeCatalog(const QUrl &base = {})
    {
        // An empty base means the loopback server. A test passes its own base only when the
        // service address itself is under test.
        auto catalog =
            std::make_unique<PublicRecipeCatalog>(base.isEmpty() ? m_server.baseUrl() : base, cachePath());
        // Waits only while the read is still running. Had it ended already, cacheLoaded would have
        // been emitted before the spy existed, and the wait would run into its ten-second limit.
        if (catalog->cacheLoading()) {
            QSignalSpy loaded(catalog.get(), &PublicRecipeCatalog::cacheLoaded);
            EXPECT_TRUE(loaded.wait(10'000));
        }
        return catalog;
    }

    // Sends the held answer once the catalogue's request has reached the responder.
    void releaseWhenAsked()
    {
        // The request may have arrived before the spy was made, so the held count decides and the
        // signal only wakes the loop to look again. A timeout leaves the helper through the
        // assertion instead of looping for ever.
        QSignalSpy arrived(&m_server, &LoopbackHttpResponder::requestReceived);
        while (m_server.heldCount() == 0)
            ASSERT_TRUE(arrived.wait(10'000));
        m_server.releaseHeld();
    }

    // Reads the catalogue's state before waiting and after each signal, because loadingChanged
    // also reports the start of a download. An idle catalogue returns at once; otherwise the wait
    // would be for a change that may not come.
    static void waitUntilIdle(PublicRecipeCatalog &catalog)
    {
        if (!catalog.loading())
            return;
        QSignalSpy changed(&catalog, &PublicRecipeCatalog::loadingChanged);
        while (catalog.loading())
            ASSERT_TRUE(changed.wait(10'000));
    }

    // As fixture members the folder and the server outlive the catalogues and cards, which are
    // locals of the test bodies.
    QTemporaryDir m_dir;
    LoopbackHttpResponder m_server;
};

// The content precedence, one row per line of the card's state table (shown cards start the
// automatic download; rows that must not run one build the card without showing it).
TEST_F(RecipeMatchViewTest, ContentFollowsTheCatalogueAndTheSettings)
{
    const struct Row {
        const char *name;
        bool cache;
        ColorRecipeSettings photo;
        Content content;
        QString text;
    } rows[] = {
        {"neverLoaded", false, colourSettings(), Content::notLoaded, "公開配方尚未載入"},
        {"noFingerprint", true, monoSettings(std::nullopt), Content::incomplete,
         "配方參數不完整，未能可靠比對。"},
        {"oneMatch", true, colourSettings(), Content::match, "Recipe one"},
        {"noMatch", true, colourSettings({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 5}), Content::noMatch,
         "未找到相符配方"},
    };
    // Each row builds its own catalogue and card, so nothing carries over except the cache file,
    // which the row writes anew or removes. The noMatch row differs from the cached colour entry
    // in its settings, while noFingerprint is incomplete even though a monochrome entry is in the
    // cache.
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        if (row.cache)
            writeCache({verifiedEntry("one", colourSettings()), verifiedEntry("mono", monoSettings())});
        else
            QFile::remove(cachePath());
        auto catalog = makeCatalog();
        RecipeMatchView card(row.photo, catalog.get());
        EXPECT_EQ(card.content(), row.content);
        // A match puts its text in the title label; the other states use the general content
        // label.
        const char *textName = row.content == Content::match ? "matchTitle" : "contentText";
        EXPECT_EQ(labelText(&card, textName), row.text);
        EXPECT_TRUE(card.errorLabel()->isHidden());
        EXPECT_TRUE(card.refreshButton()->isEnabled());
        EXPECT_EQ(card.pageLink() != nullptr, row.content == Content::match);
        // Even the matching row has a single match here, and one match needs no menu to choose
        // from.
        EXPECT_EQ(card.otherMatchesButton(), nullptr);
        if (row.content == Content::noMatch) {
            // The space at the end is part of the expected text, since the comparison is exact.
            EXPECT_EQ(labelText(&card, "contentDetail"), QStringLiteral("目前公開目錄內沒有相同設定。 "));
        }
    }
}

TEST_F(RecipeMatchViewTest, FirstLaunchShowsLoadingThenTheFailureWithRefreshEnabled)
{
    // Without a cache file and with a held error answer, the card passes through loading and then
    // failure, each of which can be checked at leisure.
    m_server.respond(kFirstPage, held({}, 500));
    auto catalog = makeCatalog();
    RecipeMatchView card(colourSettings(), catalog.get());
    // Showing the card is what starts the automatic download; building it alone sends nothing.
    card.show();

    ASSERT_TRUE(catalog->loading());
    EXPECT_EQ(card.content(), Content::loading);
    EXPECT_EQ(labelText(&card, "contentText"), QStringLiteral("正在載入公開配方⋯"));
    EXPECT_FALSE(card.refreshButton()->isEnabled());

    releaseWhenAsked();
    waitUntilIdle(*catalog);
    // A failed first download leaves the catalogue without a list, so the card says "not loaded"
    // rather than "no match", which would claim that a comparison took place.
    EXPECT_EQ(card.content(), Content::notLoaded);
    EXPECT_EQ(labelText(&card, "contentText"), QStringLiteral("公開配方尚未載入"));
    EXPECT_FALSE(card.errorLabel()->isHidden());
    EXPECT_EQ(card.errorLabel()->text(), QStringLiteral("未能載入公開配方，請重試。"));
    EXPECT_TRUE(card.refreshButton()->isEnabled());
}

TEST_F(RecipeMatchViewTest, CachedMatchesShowAtOnceWhileTheDownloadRuns)
{
    writeCache({verifiedEntry("cached", colourSettings())});
    m_server.respond(kFirstPage, held(pageJson({verifiedEntry("fresh", colourSettings())})));
    auto catalog = makeCatalog();
    RecipeMatchView card(colourSettings(), catalog.get());
    card.show();

    ASSERT_TRUE(catalog->loading());
    // Loading takes the content area only when there is no list to show. With a cached list the
    // match stays up, and just the disabled refresh button tells of the download.
    EXPECT_EQ(card.content(), Content::match);
    EXPECT_EQ(labelText(&card, "matchTitle"), QStringLiteral("Recipe cached"));
    EXPECT_FALSE(card.refreshButton()->isEnabled());

    releaseWhenAsked();
    waitUntilIdle(*catalog);
    // The downloaded page replaces the cached list rather than adding to it, so the title moves to
    // the new entry.
    EXPECT_EQ(labelText(&card, "matchTitle"), QStringLiteral("Recipe fresh"));
    EXPECT_TRUE(card.refreshButton()->isEnabled());
    EXPECT_TRUE(card.errorLabel()->isHidden());
}

TEST_F(RecipeMatchViewTest, TheMatchBlockShowsTitleAuthorAndWhiteBalanceNote)
{
    ColorRecipeSettings photo = colourSettings();
    // The entry carries the photo's fingerprint digest but no settings. The digest alone is enough
    // for a match, yet there is no white balance to compare, which is why the note at the end
    // reports insufficient data.
    PublicRecipe withoutSettings =
        catalogueEntry("bare", "src-bare", "v7", fingerprintDigest(photo), std::nullopt);
    withoutSettings.source->revision = 7;
    // Markup and an ampersand in the name show that the author line is taken literally; revision 7
    // is appended to it as the version.
    withoutSettings.source->author.name = QStringLiteral("Mei <b>&</b> Lin");
    writeCache({withoutSettings});
    auto catalog = makeCatalog();
    RecipeMatchView card(photo, catalog.get());

    ASSERT_EQ(card.content(), Content::match);
    const auto *title = card.findChild<QLabel *>(QStringLiteral("matchTitle"));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->font().pixelSize(), RecipeMatchView::kTitleFontSize);
    EXPECT_EQ(title->font().family(), BundledResources::displayFontFamily());
    EXPECT_TRUE(title->wordWrap());
    EXPECT_TRUE(title->textInteractionFlags() & Qt::TextSelectableByMouse);
    const auto *author = card.findChild<QLabel *>(QStringLiteral("matchAuthor"));
    ASSERT_NE(author, nullptr);
    EXPECT_EQ(author->text(), QStringLiteral("Mei <b>&</b> Lin  ·  第 7 版"));
    EXPECT_EQ(author->textFormat(), Qt::PlainText);
    EXPECT_EQ(labelText(&card, "whiteBalanceNote"), QStringLiteral("白平衡資料不足，未能比較"));
}

TEST_F(RecipeMatchViewTest, TheWhiteBalanceNoteComparesThePhotoWithTheEntry)
{
    ColorRecipeSettings photo = colourSettings();
    // The white balances differ in every part, 5300 against 6000 for example, and the entry must
    // still match, because white balance is not part of the comparison.
    photo.whiteBalance = ColorRecipeSettings::WB{2, 5300, {0, 0}};
    ColorRecipeSettings entry = colourSettings();
    entry.whiteBalance = ColorRecipeSettings::WB{3, 6000, {1, 0}};
    writeCache({verifiedEntry("wb", entry)});
    auto catalog = makeCatalog();
    RecipeMatchView card(photo, catalog.get());
    ASSERT_EQ(card.content(), Content::match);
    // The expected text comes from the same function the card relies on, so what is checked is
    // that the photo's value goes first and the entry's second, not the wording.
    EXPECT_EQ(labelText(&card, "whiteBalanceNote"),
              PublicRecipe::whiteBalanceComparison(photo.whiteBalance, entry.whiteBalance));
}

TEST_F(RecipeMatchViewTest, SeveralMatchesGetAMenuWithACheckmarkThatFollowsThePick)
{
    const PublicRecipe a = verifiedEntry("a", colourSettings());
    const PublicRecipe b = verifiedEntry("b", colourSettings());
    const PublicRecipe c = verifiedEntry("c", colourSettings());
    // Same source and version as a: the same identity, so not listed a second time.
    PublicRecipe aAgain =
        catalogueEntry("a2", "src-a", "v1", fingerprintDigest(colourSettings()), colourSettings());
    // Four entries go in and three come out: a and aAgain share one identity, which leaves a, b
    // and c. The number on the button includes the match already on display.
    writeCache({a, aAgain, b, c});
    auto catalog = makeCatalog();
    RecipeMatchView card(colourSettings(), catalog.get());

    ASSERT_NE(card.otherMatchesButton(), nullptr);
    EXPECT_EQ(card.otherMatchesButton()->text(), QStringLiteral("其他相符配方  ·  3"));
    EXPECT_EQ(card.otherMatchesButton()->accessibleName(), QStringLiteral("切換相符配方"));
    ASSERT_NE(card.otherMatchesMenu(), nullptr);
    EXPECT_EQ(menuTexts(card.otherMatchesMenu()), QStringList({"Recipe a", "Recipe b", "Recipe c"}));
    EXPECT_EQ(menuChecks(card.otherMatchesMenu()), QList<bool>({true, false, false}));

    // Triggering the action stands for the user's pick; index 1 is b in the order just checked.
    card.otherMatchesMenu()->actions().at(1)->trigger();
    EXPECT_EQ(card.selectedIdentity(), b.matchIdentity());
    EXPECT_EQ(labelText(&card, "matchTitle"), QStringLiteral("Recipe b"));
    EXPECT_EQ(menuChecks(card.otherMatchesMenu()), QList<bool>({false, true, false}));

    // A download drops b: the card falls back to the first match and keeps the pick.
    m_server.respond(kFirstPage, Response::json(pageJson({a, c})));
    // The answer is registered before the refresh, so that the request finds it.
    card.refreshCatalogue();
    waitUntilIdle(*catalog);
    ASSERT_EQ(catalog->recipes().size(), 2);
    EXPECT_EQ(labelText(&card, "matchTitle"), QStringLiteral("Recipe a"));
    EXPECT_EQ(card.selectedIdentity(), b.matchIdentity());
    EXPECT_EQ(card.otherMatchesButton()->text(), QStringLiteral("其他相符配方  ·  2"));
    // The checkmark follows the match on display, here a, and not the remembered pick b, which is
    // no longer in the list.
    EXPECT_EQ(menuChecks(card.otherMatchesMenu()), QList<bool>({true, false}));
}

TEST_F(RecipeMatchViewTest, DownloadedTitlesStayPlainTextAndKeepTheirAmpersands)
{
    PublicRecipe first = verifiedEntry("x", colourSettings());
    // Tags, an ampersand and a tab each mean something special to some Qt text display, so one
    // title tests them together.
    first.title = QStringLiteral("<b>Film</b> & Grain\tNo. 2");
    const PublicRecipe second = verifiedEntry("y", colourSettings());
    // The second entry is there only to make the menu appear.
    writeCache({first, second});
    auto catalog = makeCatalog();
    RecipeMatchView card(colourSettings(), catalog.get());

    const auto *title = card.findChild<QLabel *>(QStringLiteral("matchTitle"));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->textFormat(), Qt::PlainText);
    EXPECT_EQ(title->text(), first.title);
    ASSERT_NE(card.otherMatchesMenu(), nullptr);
    // In a menu a single ampersand marks a shortcut letter and a tab starts the shortcut column.
    // The menu text therefore doubles the ampersand and turns the tab into a space, while the
    // label above keeps the title unchanged.
    EXPECT_EQ(card.otherMatchesMenu()->actions().at(0)->text(), QStringLiteral("<b>Film</b> && Grain No. 2"));
}

TEST_F(RecipeMatchViewTest, TheLinkOpensTheRecipePageInTheBrowser)
{
    const PublicRecipe entry = verifiedEntry("page", colourSettings());
    writeCache({entry});
    auto catalog = makeCatalog();
    RecipeMatchView card(colourSettings(), catalog.get());
    UrlRecorder browser;
    // The handler is registered for the http scheme, the one the loopback address uses, so the
    // click reaches the recorder and no browser opens.
    QDesktopServices::setUrlHandler(QStringLiteral("http"), &browser, "open");

    ASSERT_NE(card.pageLink(), nullptr);
    EXPECT_EQ(card.pageLink()->text(), QStringLiteral("查看完整配方"));
    card.pageLink()->click();
    // URL handlers are global to the process, so it is taken off before the recorder goes out of
    // scope and before other tests run.
    QDesktopServices::unsetUrlHandler(QStringLiteral("http"));

    ASSERT_EQ(browser.urls.size(), 1);
    EXPECT_EQ(browser.urls.first(), entry.recipePageUrl(m_server.baseUrl()).value());
    // The page is addressed by the entry's source id, "src-page", not by its own id "page".
    EXPECT_EQ(browser.urls.first().path(), QStringLiteral("/recipe/src-page"));
}

TEST_F(RecipeMatchViewTest, AServiceAddressThatIsNotAWebAddressGivesNoLink)
{
    writeCache({verifiedEntry("page", colourSettings())});
    // The match comes from the cache file, which does not depend on the service address, so only
    // the link is lost.
    auto catalog = makeCatalog(QUrl(QStringLiteral("file:///srv/tinva")));
    RecipeMatchView card(colourSettings(), catalog.get());
    ASSERT_EQ(card.content(), Content::match);
    EXPECT_EQ(card.pageLink(), nullptr);
    EXPECT_EQ(labelText(&card, "matchTitle"), QStringLiteral("Recipe page"));
}

TEST_F(RecipeMatchViewTest, OnlyTheFirstShownCardStartsADownloadAndItOutlivesTheCard)
{
    m_server.respond(kFirstPage, held(pageJson({verifiedEntry("net", colourSettings())})));
    auto catalog = makeCatalog();
    {
        // The card is destroyed while its answer is still held. The download belongs to the
        // catalogue, so it must finish without the card and still fill the list.
        RecipeMatchView first(colourSettings(), catalog.get());
        first.show();
        ASSERT_TRUE(catalog->loading());
    } // the inspector moved on to the next photo
    releaseWhenAsked();
    waitUntilIdle(*catalog);
    EXPECT_FALSE(catalog->error().has_value());
    ASSERT_EQ(catalog->recipes().size(), 1);

    RecipeMatchView second(colourSettings(), catalog.get());
    second.show();
    EXPECT_FALSE(catalog->loading());
    // The list holds a single request although two cards were shown: the second card found the
    // catalogue already loaded and asked for nothing.
    EXPECT_EQ(m_server.requests(), QStringList({kFirstPage}));
    EXPECT_EQ(labelText(&second, "matchTitle"), QStringLiteral("Recipe net"));
}

TEST_F(RecipeMatchViewTest, TheRefreshButtonDownloadsAgainAndIsDisabledMeanwhile)
{
    writeCache({verifiedEntry("one", colourSettings())});
    m_server.respond(kFirstPage, held(pageJson({verifiedEntry("two", colourSettings())})));
    auto catalog = makeCatalog();
    RecipeMatchView card(colourSettings(), catalog.get());
    EXPECT_EQ(card.refreshButton()->toolTip(), QStringLiteral("更新公開配方目錄"));
    EXPECT_EQ(card.refreshButton()->accessibleName(), QStringLiteral("更新公開配方目錄"));

    // The card has not been shown, so no automatic download is running and this click starts the
    // first one.
    card.refreshButton()->click();
    ASSERT_TRUE(catalog->loading());
    EXPECT_FALSE(card.refreshButton()->isEnabled());
    // QAbstractButton::click() does nothing on a disabled button; the request list at the end
    // confirms it.
    card.refreshButton()->click(); // disabled: no second download
    releaseWhenAsked();
    waitUntilIdle(*catalog);
    EXPECT_TRUE(card.refreshButton()->isEnabled());
    EXPECT_EQ(labelText(&card, "matchTitle"), QStringLiteral("Recipe two"));
    EXPECT_EQ(m_server.requests(), QStringList({kFirstPage}));
}

TEST_F(RecipeMatchViewTest, TheMethodNoteStartsClosedAndKeepsItsStateAcrossChanges)
{
    writeCache({verifiedEntry("one", colourSettings()), verifiedEntry("two", colourSettings())});
    auto catalog = makeCatalog();
    RecipeMatchView card(colourSettings(), catalog.get());
    // The card has to be on screen for the last check, because a child of a hidden widget never
    // reports itself visible.
    card.show();
    ASSERT_NE(card.methodNote(), nullptr);
    EXPECT_FALSE(card.methodNote()->isExpanded());
    EXPECT_EQ(card.methodNote()->button()->text(), QStringLiteral("比對方式"));
    EXPECT_EQ(labelText(card.methodNote(), "methodNoteText"),
              QStringLiteral("按色彩／黑白及影調參數比對，不包含白平衡；相同設定未必代表同一配方來源。"));

    card.methodNote()->button()->click();
    // A freshly built entry has the same source and version as the cached one, hence the same
    // identity. Selecting it changes the match on display, which must not close the note opened
    // just before.
    card.selectIdentity(verifiedEntry("two", colourSettings()).matchIdentity());
    EXPECT_TRUE(card.methodNote()->isExpanded());
    EXPECT_EQ(labelText(&card, "matchTitle"), QStringLiteral("Recipe two"));
    // On screen at once, not only after the event loop has run again.
    EXPECT_TRUE(card.findChild<QLabel *>(QStringLiteral("matchTitle"))->isVisible());
}

} // namespace
} // namespace mirvak

#include "RecipeMatchViewTest.moc"
