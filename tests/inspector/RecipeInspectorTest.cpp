// The inspector panel over a real ImageDocument. The panel reads no file: the tests hand it the
// facts of a photo as the window would (scripted facts, delivered when the test chooses, so that
// the order of photo changes and answers is the test's); one test hands it the facts read from real
// fixture files. Read without a translation table, so the texts are the keys.
#include "../recipe/PublicRecipeTestData.h"
#include "support/AwaitTask.h"
#include "support/Deferred.h"
#include "support/FakeClock.h"
#include "support/ImageFixtures.h"
#include "support/JpegFixtureBuilder.h"
#include "support/PoolGate.h"

#include "inspector/ChartStyleButton.h"
#include "inspector/InspectorTabButton.h"
#include "inspector/RecipeColorCard.h"
#include "inspector/RecipeInspector.h"
#include "inspector/RecipeMatchView.h"
#include "metadata/EquipmentBlueprints.h"
#include "metadata/ExifPropertyReader.h"
#include "metadata/PhotoLocationNotifier.h"
#include "metadataviews/PhotoEquipmentView.h"
#include "metadataviews/PhotoLocationSheets.h"
#include "platform/MapTileService.h"
#include "ui/AppPalette.h"

#include <QApplication>
#include <QCoreApplication>
#include <QLabel>
#include <QMutex>
#include <QScopeGuard>
#include <QScrollArea>
#include <QScrollBar>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QWaitCondition>

#include <gtest/gtest.h>

#include <map>
#include <memory>

namespace mirvak {
namespace {

using namespace mirvak::test;
using Tab = RecipeInspector::Tab;
using Content = RecipeInspector::Content;

QUrl fileUrl(const char *name)
{
    return QUrl::fromLocalFile(QStringLiteral("/photos/") + QString::fromLatin1(name));
}

ImageReference cameraItem(const QString &name)
{
    return ImageReference::camera(
        {QUuid::createUuid(), QUuid::createUuid(), name, QStringLiteral("/DCIM/") + name});
}

// The facts the test hands the panel for each URL: a colour recipe and a camera model named after
// the file unless the test gave an answer of its own.
class ScriptedFacts
{
public:
    static PhotoFacts defaultFacts(const QUrl &url)
    {
        PhotoFacts facts;
        facts.url = url;
        facts.recipe = RecipeReadResult{url, colourSettings(), QString()};
        PhotoEquipment equipment;
        equipment.camera = url.fileName();
        facts.equipment = equipment;
        return facts;
    }

    void answer(const QUrl &url, RecipeReadResult recipe, std::optional<PhotoEquipment> equipment)
    {
        PhotoFacts facts = defaultFacts(url);
        facts.recipe = std::move(recipe);
        facts.equipment = std::move(equipment);
        m_answers[url] = std::move(facts);
    }

    PhotoFacts factsFor(const QUrl &url) const
    {
        const auto answer = m_answers.find(url);
        return answer != m_answers.end() ? answer->second : defaultFacts(url);
    }

private:
    std::map<QUrl, PhotoFacts> m_answers;
};

// One open of the document whose decode the test finishes when it wants to. The reference is
// published once the constructor returns.
class Opening
{
public:
    Opening(ImageDocument &document, ImageReference reference)
        : m_document(document),
          m_task(document.open(
              false, ImageDecodeMode::standard, [resolver = m_resolver] { return resolver.wait(); }, {},
              [loader = m_loader](ImageReference, ImageDecodeMode) { return loader.wait(); }))
    {
        m_resolver.resolve(std::move(reference));
        EXPECT_TRUE(QTest::qWaitFor([this] { return !m_document.isResolvingImage(); }, 10'000));
    }

    // Ends the open with an image, or with a decode failure.
    void decode(bool succeeds = true)
    {
        if (succeeds)
            m_loader.resolve(ImageResult(DecodedImage::prepare(quadrantImage(8, 6))));
        else
            m_loader.resolve(ImageResult(std::optional<DecodedImage>()));
        awaitTask(std::move(m_task));
    }

private:
    ImageDocument &m_document;
    Deferred<std::optional<ImageReference>> m_resolver;
    Deferred<ImageResult> m_loader;
    QCoro::Task<ImageDocument::OpenResult> m_task;
};

QStringList labelTexts(const QWidget *root)
{
    QStringList texts;
    if (!root)
        return texts;
    for (const QLabel *label : root->findChildren<QLabel *>())
        if (!label->text().isEmpty())
            texts.append(label->text());
    if (const auto *label = qobject_cast<const QLabel *>(root))
        texts.prepend(label->text());
    return texts;
}

class RecipeInspectorTest : public ::testing::Test
{
protected:
    std::unique_ptr<RecipeInspector> makeInspector()
    {
        RecipeInspector::Services services;
        services.equipmentCatalogue = &m_blueprints;
        services.locationSheets = &m_sheets;
        return std::make_unique<RecipeInspector>(&m_document, std::move(services));
    }

    // Opens the file and decodes it.
    void show(const QUrl &url)
    {
        Opening opening(m_document, ImageReference::file(url));
        opening.decode();
    }

    // Hands the panel the facts of `url`, as the window does once it has read them.
    void deliver(RecipeInspector &inspector, const QUrl &url) { inspector.showFacts(m_facts.factsFor(url)); }

    // Opens and decodes the file, then hands its facts in.
    void showWithFacts(RecipeInspector &inspector, const QUrl &url)
    {
        show(url);
        deliver(inspector, url);
    }

    std::shared_ptr<FakeClock> m_clock = std::make_shared<FakeClock>();
    // What the equipment view needs: an empty snapshot folder, no network, no map tiles asked for
    // (the photos here have no position).
    QTemporaryDir m_catalogueRoot;
    EquipmentBlueprints m_blueprints{m_catalogueRoot.path(), QUrl()};
    PhotoLocationNotifier m_notifier;
    MapTileService m_tiles{nullptr, QString(), *m_clock};
    PhotoLocationSheets m_sheets{m_notifier, m_tiles, *m_clock, {}};
    ImageDocument m_document{m_clock};
    ScriptedFacts m_facts;
};

TEST_F(RecipeInspectorTest, StartsOnTheRecipeTabWithTheWheelAndBothTabsInOrder)
{
    auto inspector = makeInspector();
    EXPECT_EQ(inspector->selectedTab(), Tab::recipe);
    EXPECT_FALSE(inspector->wave());
    EXPECT_TRUE(inspector->tabButton(Tab::recipe)->isChecked());
    EXPECT_FALSE(inspector->tabButton(Tab::equipment)->isChecked());
    EXPECT_EQ(inspector->tabButton(Tab::equipment)->text(), QStringLiteral("拍攝器材"));
    EXPECT_EQ(inspector->tabButton(Tab::recipe)->text(), QStringLiteral("色彩配方"));
    // Equipment first, left of the recipe tab, the brand mark last.
    inspector->resize(340, 600);
    inspector->show();
    EXPECT_LT(inspector->tabButton(Tab::equipment)->geometry().right(),
              inspector->tabButton(Tab::recipe)->geometry().left());
    const QWidget *mark = inspector->findChild<QWidget *>(QStringLiteral("brandMark"));
    ASSERT_NE(mark, nullptr);
    EXPECT_LT(inspector->tabButton(Tab::recipe)->geometry().right(), mark->geometry().left());
    EXPECT_EQ(mark->width(), 23);
    EXPECT_EQ(inspector->tabButton(Tab::recipe)->height(), 32);
}

// The content rules, first one first, on both tabs.
struct PrecedenceCase {
    const char *name;
    bool loading;
    bool decodeFails;
    bool camera;
    bool readDone;
    Content expected;
    const char *text;
};

class RecipeInspectorPrecedenceTest : public RecipeInspectorTest,
                                      public ::testing::WithParamInterface<PrecedenceCase>
{
};

TEST_P(RecipeInspectorPrecedenceTest, ShowsTheFirstRuleThatHoldsOnBothTabs)
{
    const PrecedenceCase &row = GetParam();
    auto inspector = makeInspector();
    const QUrl url = fileUrl("a.jpg");
    Opening opening(m_document,
                    row.camera ? cameraItem(QStringLiteral("P1.JPG")) : ImageReference::file(url));
    if (!row.camera && row.readDone) {
        deliver(*inspector, url);
        ASSERT_TRUE(inspector->result().has_value());
    }
    if (!row.loading)
        opening.decode(!row.decodeFails);
    const auto finishOpening = qScopeGuard([&] {
        if (row.loading)
            opening.decode();
    });

    for (Tab tab : {Tab::recipe, Tab::equipment}) {
        inspector->selectTab(tab);
        EXPECT_EQ(inspector->content(), row.expected);
        EXPECT_TRUE(labelTexts(inspector->tabContent()).contains(QString::fromUtf8(row.text)))
            << labelTexts(inspector->tabContent()).join(u'|').toStdString();
    }
    if (row.camera) {
        // Facts for a file URL the document does not show are never applied.
        deliver(*inspector, url);
        EXPECT_FALSE(inspector->result().has_value());
        EXPECT_EQ(inspector->content(), Content::cameraImage);
    }
}

INSTANTIATE_TEST_SUITE_P(Rules, RecipeInspectorPrecedenceTest,
                         ::testing::Values(
                             // A read that ended during the decode still waits for it.
                             PrecedenceCase{"LoadingWinsOverAFinishedRead", true, false, false, true,
                                            Content::readingPhoto, "正在讀取相片⋯"},
                             PrecedenceCase{"LoadingBeforeTheRead", true, false, false, false,
                                            Content::readingPhoto, "正在讀取相片⋯"},
                             // A decode failure wins even over a recipe that could be read.
                             PrecedenceCase{"DecodeFailureWinsOverAFinishedRead", false, true, false, true,
                                            Content::decodeError, "無法開啟相片"},
                             PrecedenceCase{"ReadUnderWay", false, false, false, false,
                                            Content::readingDetails, "正在讀取配方⋯"},
                             PrecedenceCase{"CameraItem", false, false, true, false, Content::cameraImage,
                                            "此版本支援本機相片配方讀取。"}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(RecipeInspectorTest, WithoutAnImageItPromptsOnBothTabs)
{
    auto inspector = makeInspector();
    for (Tab tab : {Tab::recipe, Tab::equipment}) {
        inspector->selectTab(tab);
        EXPECT_EQ(inspector->content(), Content::noImage);
        EXPECT_EQ(labelTexts(inspector->tabContent()),
                  QStringList{QStringLiteral("開啟 OM SYSTEM／Olympus 原始 JPEG，即可查看色彩與影調設定。")});
    }
    deliver(*inspector, fileUrl("a.jpg"));
    EXPECT_FALSE(inspector->result().has_value());
}

TEST_F(RecipeInspectorTest, ARecipeShowsTheMatchCardThreeCardsAndTheFootnoteInOrder)
{
    auto inspector = makeInspector();
    showWithFacts(*inspector, fileUrl("a.jpg"));
    ASSERT_EQ(inspector->content(), Content::details);
    const QWidget *details = inspector->tabContent();
    ASSERT_EQ(details->objectName(), QStringLiteral("recipeDetails"));
    const QObjectList items = details->children();
    QStringList order;
    for (const QObject *item : items) {
        if (!item->isWidgetType())
            continue;
        if (qobject_cast<const RecipeMatchView *>(item))
            order.append(QStringLiteral("match"));
        else if (item->objectName() == QStringLiteral("recipeCardSurface"))
            order.append(item->findChild<QWidget *>(QStringLiteral("colorCard"))  ? QStringLiteral("colour")
                         : item->findChild<QWidget *>(QStringLiteral("toneCard")) ? QStringLiteral("tone")
                         : item->findChild<QWidget *>(QStringLiteral("basicsCard"))
                             ? QStringLiteral("basics")
                             : QStringLiteral("other card"));
        else if (const auto *label = qobject_cast<const QLabel *>(item))
            order.append(label->text());
    }
    EXPECT_EQ(order,
              (QStringList{QStringLiteral("match"), QStringLiteral("colour"), QStringLiteral("tone"),
                           QStringLiteral("basics"), QStringLiteral("曲線為數值示意，並非相機實際輸出。")}));
}

TEST_F(RecipeInspectorTest, AnUnreadableRecipeShowsTheReadersMessageVerbatim)
{
    const QUrl url = fileUrl("b.png");
    // Not a key of the translation table: it must be shown as it stands, never looked up again.
    const QString message = QStringLiteral("The file is not a JPEG (%@ 100%%).");
    m_facts.answer(url, RecipeReadResult{url, std::nullopt, message}, std::nullopt);
    auto inspector = makeInspector();
    showWithFacts(*inspector, url);
    ASSERT_EQ(inspector->content(), Content::details);
    EXPECT_EQ(labelTexts(inspector->tabContent()),
              (QStringList{QStringLiteral("無法讀取配方資料"), message}));
    EXPECT_NE(inspector->tabContent()->findChild<QLabel *>(QStringLiteral("symbol:info.circle")), nullptr);
    EXPECT_EQ(inspector->tabContent()->findChild<RecipeMatchView *>(), nullptr);
}

TEST_F(RecipeInspectorTest, AFileWithoutEquipmentSaysSoOnTheEquipmentTab)
{
    const QUrl url = fileUrl("c.jpg");
    m_facts.answer(url, RecipeReadResult{url, colourSettings(), QString()}, std::nullopt);
    auto inspector = makeInspector();
    inspector->selectTab(Tab::equipment);
    showWithFacts(*inspector, url);
    ASSERT_EQ(inspector->content(), Content::details);
    EXPECT_EQ(labelTexts(inspector->tabContent()), QStringList{QStringLiteral("相片未提供拍攝器材資料。")});
}

// Each photo with a record gets an equipment view of its own, for its record and its file.
TEST_F(RecipeInspectorTest, AnEquipmentRecordShowsAnEquipmentViewPerPhoto)
{
    auto inspector = makeInspector();
    inspector->selectTab(Tab::equipment);
    for (const char *name : {"a.jpg", "b.jpg"}) {
        showWithFacts(*inspector, fileUrl(name));
        ASSERT_EQ(inspector->content(), Content::details);
        const auto views = inspector->tabContent()->findChildren<PhotoEquipmentView *>();
        const auto *view = qobject_cast<PhotoEquipmentView *>(inspector->tabContent());
        ASSERT_NE(view, nullptr) << name;
        EXPECT_TRUE(views.isEmpty());
        EXPECT_EQ(view->photoPath(), fileUrl(name).toLocalFile());
        EXPECT_EQ(view->equipment(), ScriptedFacts::defaultFacts(fileUrl(name)).equipment);
    }
    // Back on the recipe tab, no equipment view is left.
    inspector->selectTab(Tab::recipe);
    EXPECT_EQ(inspector->tabContent()->findChild<PhotoEquipmentView *>(), nullptr);
}

// The window has moved on to B when A's facts arrive: they must never show, nor clear B's wait;
// B's show when they come.
TEST_F(RecipeInspectorTest, ALateResultForAnotherPhotoIsDropped)
{
    const QUrl a = fileUrl("a.jpg");
    const QUrl b = fileUrl("b.jpg");
    auto inspector = makeInspector();
    QList<QUrl> applied;
    QObject::connect(inspector.get(), &RecipeInspector::detailsChanged, [&] {
        if (inspector->result())
            applied.append(inspector->result()->url);
    });
    show(a);
    show(b);

    deliver(*inspector, a);
    EXPECT_FALSE(inspector->result().has_value());
    EXPECT_EQ(inspector->content(), Content::readingDetails);

    deliver(*inspector, b);
    EXPECT_EQ(inspector->content(), Content::details);
    EXPECT_EQ(applied, QList<QUrl>{b});
    EXPECT_EQ(inspector->result()->url, b);
    EXPECT_EQ(inspector->equipmentUrl(), b);
    EXPECT_EQ(inspector->equipment()->camera, QStringLiteral("b.jpg"));
}

// The window builds the panel when a photo is already shown: it waits for that photo's facts.
TEST_F(RecipeInspectorTest, APanelMadeForAShownPhotoWaitsForItsFacts)
{
    show(fileUrl("a.jpg"));
    auto inspector = makeInspector();
    EXPECT_EQ(inspector->content(), Content::readingDetails);
    deliver(*inspector, fileUrl("a.jpg"));
    EXPECT_EQ(inspector->content(), Content::details);
    EXPECT_EQ(inspector->result()->url, fileUrl("a.jpg"));
}

// A new photo clears what the previous one showed at once, before its own facts have come.
TEST_F(RecipeInspectorTest, ANewPhotoClearsThePreviousDetailsAtOnce)
{
    auto inspector = makeInspector();
    showWithFacts(*inspector, fileUrl("a.jpg"));
    ASSERT_EQ(inspector->content(), Content::details);
    const QUrl b = fileUrl("b.jpg");
    Opening opening(m_document, ImageReference::file(b));
    EXPECT_FALSE(inspector->result().has_value());
    EXPECT_FALSE(inspector->equipment().has_value());
    EXPECT_FALSE(inspector->equipmentUrl().has_value());
    opening.decode();
    EXPECT_EQ(inspector->content(), Content::readingDetails);
    deliver(*inspector, b);
    EXPECT_EQ(inspector->content(), Content::details);
}

// The document opens the same file again: the earlier details show again as soon as the document
// stops loading, without new facts.
TEST_F(RecipeInspectorTest, ReopeningTheSameFileKeepsItsDetails)
{
    auto inspector = makeInspector();
    const QUrl url = fileUrl("a.jpg");
    showWithFacts(*inspector, url);
    ASSERT_EQ(inspector->content(), Content::details);
    Opening again(m_document, ImageReference::file(url));
    EXPECT_EQ(inspector->content(), Content::readingPhoto);
    again.decode();
    EXPECT_EQ(inspector->content(), Content::details);
}

// Back to a photo after another one waits for that photo's facts anew.
TEST_F(RecipeInspectorTest, ReturningToAPhotoWaitsForItsFactsAgain)
{
    auto inspector = makeInspector();
    for (const char *name : {"a.jpg", "b.jpg"}) {
        showWithFacts(*inspector, fileUrl(name));
        ASSERT_EQ(inspector->content(), Content::details);
    }
    show(fileUrl("a.jpg"));
    EXPECT_EQ(inspector->content(), Content::readingDetails);
    deliver(*inspector, fileUrl("a.jpg"));
    EXPECT_EQ(inspector->content(), Content::details);
}

// A closed column builds nothing, whatever arrives meanwhile, and shows what is due when opened.
TEST_F(RecipeInspectorTest, AHiddenPanelBuildsNothingAndCatchesUpWhenShown)
{
    QWidget window;
    window.resize(340, 900);
    auto inspector = makeInspector();
    inspector->setParent(&window);
    inspector->setGeometry(0, 0, 340, 900);
    window.show();
    inspector->hide();
    QSignalSpy rebuilt(inspector.get(), &RecipeInspector::tabContentChanged);

    for (const char *name : {"a.jpg", "b.jpg"}) {
        showWithFacts(*inspector, fileUrl(name));
        inspector->selectTab(Tab::equipment);
        inspector->selectTab(Tab::recipe);
    }
    EXPECT_EQ(inspector->content(), Content::details);
    EXPECT_EQ(inspector->result()->url, fileUrl("b.jpg"));
    EXPECT_EQ(rebuilt.count(), 0);
    EXPECT_EQ(inspector->findChild<RecipeColorCard *>(), nullptr);
    EXPECT_EQ(inspector->findChild<RecipeMatchView *>(), nullptr);
    EXPECT_EQ(inspector->findChild<PhotoEquipmentView *>(), nullptr);

    inspector->show();
    EXPECT_EQ(rebuilt.count(), 1);
    EXPECT_EQ(inspector->tabContent()->objectName(), QStringLiteral("recipeDetails"));
    EXPECT_NE(inspector->tabContent()->findChild<RecipeColorCard *>(), nullptr);

    // Hidden on the equipment tab, shown again: the equipment view of the shown photo.
    inspector->hide();
    inspector->selectTab(Tab::equipment);
    EXPECT_EQ(rebuilt.count(), 1);
    inspector->show();
    EXPECT_EQ(rebuilt.count(), 2);
    const auto *view = qobject_cast<PhotoEquipmentView *>(inspector->tabContent());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->photoPath(), fileUrl("b.jpg").toLocalFile());
}

// The facts of the shown photo read again (after a position was written into it) update the
// equipment tab's location card in place; the view is not rebuilt.
TEST_F(RecipeInspectorTest, FactsReadAgainUpdateTheLocationCardInPlace)
{
    auto inspector = makeInspector();
    inspector->selectTab(Tab::equipment);
    const QUrl url = fileUrl("a.jpg");
    PhotoFacts facts = ScriptedFacts::defaultFacts(url);
    facts.isLocalJPEG = true;
    show(url);
    inspector->showFacts(facts);
    auto *view = qobject_cast<PhotoEquipmentView *>(inspector->tabContent());
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->isLocalJPEG());
    EXPECT_FALSE(view->location());

    QSignalSpy rebuilt(inspector.get(), &RecipeInspector::tabContentChanged);
    QSignalSpy details(inspector.get(), &RecipeInspector::detailsChanged);
    facts.location = GeoCoordinate{48.8584, 2.2945};
    inspector->showFacts(facts);
    EXPECT_EQ(inspector->tabContent(), view);
    EXPECT_EQ(rebuilt.count(), 0);
    EXPECT_EQ(details.count(), 0);
    ASSERT_TRUE(view->location());
    EXPECT_DOUBLE_EQ(view->location()->latitude, 48.8584);

    // Read again while the column is closed: the tab shows the newest position when it opens.
    inspector->hide();
    facts.location = GeoCoordinate{-33.8688, 151.2093};
    inspector->showFacts(facts);
    EXPECT_DOUBLE_EQ(view->location()->latitude, 48.8584);
    inspector->show();
    view = qobject_cast<PhotoEquipmentView *>(inspector->tabContent());
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(view->location());
    EXPECT_DOUBLE_EQ(view->location()->latitude, -33.8688);

    // Another photo's tab starts from that photo's own facts.
    showWithFacts(*inspector, fileUrl("b.jpg"));
    view = qobject_cast<PhotoEquipmentView *>(inspector->tabContent());
    ASSERT_NE(view, nullptr);
    EXPECT_FALSE(view->location());
    EXPECT_FALSE(view->isLocalJPEG());
}

TEST_F(RecipeInspectorTest, TheTabAndTheChartStyleSurvivePhotoChanges)
{
    auto inspector = makeInspector();
    showWithFacts(*inspector, fileUrl("a.jpg"));
    ASSERT_EQ(inspector->content(), Content::details);
    auto *card = inspector->tabContent()->findChild<RecipeColorCard *>();
    ASSERT_NE(card, nullptr);
    ASSERT_NE(card->waveButton(), nullptr);
    card->waveButton()->click();
    EXPECT_TRUE(inspector->wave());

    showWithFacts(*inspector, fileUrl("b.jpg"));
    ASSERT_EQ(inspector->content(), Content::details);
    card = inspector->tabContent()->findChild<RecipeColorCard *>();
    ASSERT_NE(card, nullptr);
    EXPECT_TRUE(card->wave());
    EXPECT_TRUE(card->waveButton()->isChecked());

    inspector->tabButton(Tab::equipment)->click();
    EXPECT_EQ(inspector->selectedTab(), Tab::equipment);
    showWithFacts(*inspector, fileUrl("c.jpg"));
    ASSERT_EQ(inspector->content(), Content::details);
    EXPECT_EQ(inspector->selectedTab(), Tab::equipment);
    EXPECT_TRUE(inspector->tabButton(Tab::equipment)->isChecked());
    EXPECT_FALSE(inspector->tabButton(Tab::recipe)->isChecked());
    EXPECT_TRUE(inspector->wave());
}

TEST_F(RecipeInspectorTest, EveryTabSwitchStartsAtTheTop)
{
    // So short that even a line of text scrolls, far shorter than the recipe cards. A child
    // without a layout keeps the size it is given, below its minimum.
    QWidget window;
    window.resize(340, 90);
    auto inspector = makeInspector();
    inspector->setParent(&window);
    inspector->setGeometry(0, 0, 340, 90);
    window.show();
    const QUrl url = fileUrl("a.jpg");
    m_facts.answer(url, RecipeReadResult{url, colourSettings(), QString()}, std::nullopt);
    showWithFacts(*inspector, url);
    ASSERT_EQ(inspector->content(), Content::details);
    QScrollBar *bar = inspector->scrollArea()->verticalScrollBar();
    ASSERT_TRUE(QTest::qWaitFor([&] { return bar->maximum() > 200; }, 10'000));

    // From the recipe tab to the equipment tab and back; pressing the shown tab is no switch and
    // keeps the place.
    for (Tab tab : {Tab::equipment, Tab::recipe, Tab::recipe}) {
        const bool switches = tab != inspector->selectedTab();
        ASSERT_TRUE(QTest::qWaitFor([&] { return bar->maximum() > 0; }, 10'000));
        bar->setValue(bar->maximum());
        const int before = bar->value();
        ASSERT_GT(before, 0);
        inspector->tabButton(tab)->click();
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
        EXPECT_EQ(bar->value(), switches ? 0 : before) << (tab == Tab::recipe ? "recipe" : "equipment");
        EXPECT_EQ(inspector->selectedTab(), tab);
        EXPECT_TRUE(inspector->tabButton(tab)->isChecked());
    }
}

// The panel keeps its own light colours when the desktop theme is dark or changes to dark.
TEST_F(RecipeInspectorTest, DrawsLightWhateverTheDesktopTheme)
{
    const QPalette original = QApplication::palette();
    QPalette dark(QColor(20, 20, 20));
    dark.setColor(QPalette::Window, QColor(30, 30, 30));
    dark.setColor(QPalette::WindowText, Qt::white);
    dark.setColor(QPalette::Text, Qt::white);

    QApplication::setPalette(dark);
    auto before = makeInspector();
    auto after = makeInspector();
    QApplication::setPalette(dark);
    QApplication::setPalette(original);
    QApplication::setPalette(dark); // a theme switch while both exist
    QCoreApplication::processEvents();
    for (const RecipeInspector *inspector : {before.get(), after.get()}) {
        for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
            EXPECT_EQ(inspector->palette().color(group, QPalette::Window), AppPalette::paper());
            EXPECT_EQ(inspector->palette().color(group, QPalette::WindowText), AppPalette::panel());
            EXPECT_EQ(inspector->palette().color(group, QPalette::Text), AppPalette::panel());
            EXPECT_EQ(inspector->tabContent()->palette().color(group, QPalette::Window), AppPalette::paper());
        }
        EXPECT_TRUE(inspector->autoFillBackground());
    }
    QApplication::setPalette(original);

    before->resize(200, 200);
    const QImage image = before->grab().toImage();
    EXPECT_EQ(QColor(image.pixel(image.width() - 3, image.height() - 3)), AppPalette::paper());
}

// The window's document goes first: the panel shows the prompt and takes no facts more.
TEST_F(RecipeInspectorTest, ADocumentThatGoesAwayLeavesThePrompt)
{
    auto document = std::make_unique<ImageDocument>(m_clock);
    RecipeInspector inspector(document.get(), RecipeInspector::Services{});
    const QUrl url = fileUrl("a.jpg");
    Opening opening(*document, ImageReference::file(url));
    opening.decode();
    deliver(inspector, url);
    ASSERT_EQ(inspector.content(), Content::details);
    document.reset();
    EXPECT_EQ(inspector.content(), Content::noImage);
    EXPECT_EQ(labelTexts(inspector.tabContent()),
              QStringList{QStringLiteral("開啟 OM SYSTEM／Olympus 原始 JPEG，即可查看色彩與影調設定。")});
    inspector.selectTab(Tab::equipment);
    EXPECT_EQ(inspector.content(), Content::noImage);
    deliver(inspector, url);
    EXPECT_EQ(inspector.content(), Content::noImage);
}

// The facts of real files, read as the window reads them: a colour recipe in a real JPEG, and a PNG
// with the reader's own not-a-JPEG message.
class RecipeInspectorFilesTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { ExifPropertyReader::initialize(); }
};

TEST_F(RecipeInspectorFilesTest, ReadsTheRecipeAndTheEquipmentOfRealFiles)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString jpeg = dir.filePath(QStringLiteral("colour.jpg"));
    JpegFixtureBuilder builder(RecipeFixture::colourRecipe());
    builder.setImage(encodeJpeg(quadrantImage(64, 48)));
    ASSERT_TRUE(builder.writeTo(jpeg));
    const QString png = dir.filePath(QStringLiteral("plain.png"));
    ASSERT_TRUE(quadrantImage(40, 30).save(png));

    auto document = std::make_unique<ImageDocument>(std::make_shared<FakeClock>());
    RecipeInspector inspector(document.get(), RecipeInspector::Services{});

    for (const QString &path : {jpeg, png}) {
        const QUrl url = QUrl::fromLocalFile(path);
        Opening opening(*document, ImageReference::file(url));
        opening.decode();
        inspector.showFacts(PhotoFacts::read(url));
        ASSERT_EQ(inspector.content(), Content::details);
        const RecipeReadResult expected = RecipeReadResult::fromFile(url);
        EXPECT_EQ(inspector.result()->url, url);
        ASSERT_EQ(inspector.result()->settings.has_value(), expected.settings.has_value());
        if (expected.settings) {
            EXPECT_EQ(inspector.result()->settings->toJson(), expected.settings->toJson());
        }
        EXPECT_EQ(inspector.result()->message, expected.message);
        EXPECT_EQ(inspector.equipment(), PhotoEquipment::fromFile(path));
        EXPECT_EQ(inspector.equipmentUrl(), url);
        EXPECT_EQ(inspector.result()->settings.has_value(), path == jpeg);
    }
    // The PNG: the reader's message under the failure title.
    EXPECT_FALSE(inspector.result()->settings.has_value());
    EXPECT_FALSE(inspector.result()->message.isEmpty());
    EXPECT_EQ(labelTexts(inspector.tabContent()),
              (QStringList{QStringLiteral("無法讀取配方資料"), inspector.result()->message}));
}

} // namespace
} // namespace mirvak
