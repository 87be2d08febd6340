// The inspector panel over a real ImageDocument. Most tests read through a scripted reader whose
// reads the test holds and releases, on a pool of their own, so that the order of reads, photo
// changes and results is the test's; one test reads real fixture files. Read without a
// translation table, so the texts are the keys.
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
#include "metadata/PhotoEquipmentView.h"
#include "metadata/PhotoLocationNotifier.h"
#include "metadata/PhotoLocationSheets.h"
#include "platform/MapTileService.h"
#include "viewer/AppPalette.h"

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
using Details = RecipeInspector::Details;

QUrl fileUrl(const char *name)
{
    return QUrl::fromLocalFile(QStringLiteral("/photos/") + QString::fromLatin1(name));
}

ImageReference cameraItem(const QString &name)
{
    return ImageReference::camera(
        {QUuid::createUuid(), QUuid::createUuid(), name, QStringLiteral("/DCIM/") + name});
}

// Reads that the test scripts: what each URL gives, which URLs were read, and which reads wait
// for the test. Shared with the pool threads, so it lives in a shared_ptr.
class ScriptedReads
{
public:
    ~ScriptedReads() { releaseAll(); }

    RecipeInspector::Reader reader()
    {
        return [state = m_state](const QUrl &url) {
            QMutexLocker lock(&state->mutex);
            state->read.append(url);
            state->started.release();
            while (state->held.contains(url))
                state->released.wait(&state->mutex);
            const auto answer = state->answers.find(url);
            return answer != state->answers.end() ? answer->second : defaultDetails(url);
        };
    }

    // A colour recipe and a camera model named after the file.
    static Details defaultDetails(const QUrl &url)
    {
        PhotoEquipment equipment;
        equipment.camera = url.fileName();
        return {RecipeReadResult{url, colourSettings(), QString()}, equipment};
    }

    void answer(const QUrl &url, Details details)
    {
        QMutexLocker lock(&m_state->mutex);
        m_state->answers[url] = std::move(details);
    }
    void hold(const QUrl &url)
    {
        QMutexLocker lock(&m_state->mutex);
        m_state->held.append(url);
    }
    void release(const QUrl &url)
    {
        QMutexLocker lock(&m_state->mutex);
        m_state->held.removeAll(url);
        m_state->released.wakeAll();
    }
    void releaseAll()
    {
        QMutexLocker lock(&m_state->mutex);
        m_state->held.clear();
        m_state->released.wakeAll();
    }
    // Blocks until `count` more reads have begun (they may be held).
    bool waitForStarts(int count) { return m_state->started.tryAcquire(count, 10'000); }
    QList<QUrl> read() const
    {
        QMutexLocker lock(&m_state->mutex);
        return m_state->read;
    }

private:
    struct State {
        QMutex mutex;
        QWaitCondition released;
        QSemaphore started;
        QList<QUrl> read;
        QList<QUrl> held;
        std::map<QUrl, Details> answers;
    };
    std::shared_ptr<State> m_state = std::make_shared<State>();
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
    RecipeInspectorTest() { m_pool.setMaxThreadCount(2); }
    ~RecipeInspectorTest() override
    {
        m_reads.releaseAll();
        m_pool.waitForDone();
    }

    std::unique_ptr<RecipeInspector> makeInspector()
    {
        RecipeInspector::Services services;
        services.equipmentCatalogue = &m_blueprints;
        services.locationSheets = &m_sheets;
        services.readPool = &m_pool;
        services.reader = m_reads.reader();
        return std::make_unique<RecipeInspector>(&m_document, std::move(services));
    }

    // Opens the file and decodes it.
    void show(const QUrl &url)
    {
        Opening opening(m_document, ImageReference::file(url));
        opening.decode();
    }

    // Waits for the panel to apply a read.
    static bool waitForDetails(RecipeInspector &inspector)
    {
        return QTest::qWaitFor([&] { return inspector.content() == Content::details; }, 10'000);
    }

    // Every read given to the pool has ended and the panel has seen its end.
    void settleReads()
    {
        m_pool.waitForDone();
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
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
    QThreadPool m_pool;
    ScriptedReads m_reads;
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
    if (!row.readDone)
        m_reads.hold(url);
    Opening opening(m_document,
                    row.camera ? cameraItem(QStringLiteral("P1.JPG")) : ImageReference::file(url));
    if (!row.camera && row.readDone) {
        ASSERT_TRUE(QTest::qWaitFor([&] { return inspector->result().has_value(); }, 10'000));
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
    m_reads.releaseAll();
    settleReads();
    if (row.camera) {
        EXPECT_TRUE(m_reads.read().isEmpty()); // a camera item is never read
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

TEST_F(RecipeInspectorTest, WithoutAnImageItPromptsOnBothTabsAndReadsNothing)
{
    auto inspector = makeInspector();
    for (Tab tab : {Tab::recipe, Tab::equipment}) {
        inspector->selectTab(tab);
        EXPECT_EQ(inspector->content(), Content::noImage);
        EXPECT_EQ(labelTexts(inspector->tabContent()),
                  QStringList{QStringLiteral("開啟 OM SYSTEM／Olympus 原始 JPEG，即可查看色彩與影調設定。")});
    }
    settleReads();
    EXPECT_TRUE(m_reads.read().isEmpty());
}

TEST_F(RecipeInspectorTest, ARecipeShowsTheMatchCardThreeCardsAndTheFootnoteInOrder)
{
    auto inspector = makeInspector();
    show(fileUrl("a.jpg"));
    ASSERT_TRUE(waitForDetails(*inspector));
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
    m_reads.answer(url, {RecipeReadResult{url, std::nullopt, message}, std::nullopt});
    auto inspector = makeInspector();
    show(url);
    ASSERT_TRUE(waitForDetails(*inspector));
    EXPECT_EQ(labelTexts(inspector->tabContent()),
              (QStringList{QStringLiteral("無法讀取配方資料"), message}));
    EXPECT_NE(inspector->tabContent()->findChild<QLabel *>(QStringLiteral("symbol:info.circle")), nullptr);
    EXPECT_EQ(inspector->tabContent()->findChild<RecipeMatchView *>(), nullptr);
}

TEST_F(RecipeInspectorTest, AFileWithoutEquipmentSaysSoOnTheEquipmentTab)
{
    const QUrl url = fileUrl("c.jpg");
    m_reads.answer(url, {RecipeReadResult{url, colourSettings(), QString()}, std::nullopt});
    auto inspector = makeInspector();
    inspector->selectTab(Tab::equipment);
    show(url);
    ASSERT_TRUE(waitForDetails(*inspector));
    EXPECT_EQ(labelTexts(inspector->tabContent()), QStringList{QStringLiteral("相片未提供拍攝器材資料。")});
}

// Each photo with a record gets an equipment view of its own, for its record and its file.
TEST_F(RecipeInspectorTest, AnEquipmentRecordShowsAnEquipmentViewPerPhoto)
{
    auto inspector = makeInspector();
    inspector->selectTab(Tab::equipment);
    for (const char *name : {"a.jpg", "b.jpg"}) {
        show(fileUrl(name));
        ASSERT_TRUE(waitForDetails(*inspector));
        const auto views = inspector->tabContent()->findChildren<PhotoEquipmentView *>();
        const auto *view = qobject_cast<PhotoEquipmentView *>(inspector->tabContent());
        ASSERT_NE(view, nullptr) << name;
        EXPECT_TRUE(views.isEmpty());
        EXPECT_EQ(view->photoPath(), fileUrl(name).toLocalFile());
        EXPECT_EQ(view->equipment(), ScriptedReads::defaultDetails(fileUrl(name)).equipment);
    }
    // Back on the recipe tab, no equipment view is left.
    inspector->selectTab(Tab::recipe);
    EXPECT_EQ(inspector->tabContent()->findChild<PhotoEquipmentView *>(), nullptr);
}

// Photo A's read has begun when the window moves on to B; A's answer comes last-but-one and
// must never show, nor clear B's pass; B's shows when its own read ends.
TEST_F(RecipeInspectorTest, ALateResultForAnotherPhotoIsDropped)
{
    const QUrl a = fileUrl("a.jpg");
    const QUrl b = fileUrl("b.jpg");
    m_reads.hold(a);
    m_reads.hold(b);
    auto inspector = makeInspector();
    QList<QUrl> applied;
    QObject::connect(inspector.get(), &RecipeInspector::detailsChanged, [&] {
        if (inspector->result())
            applied.append(inspector->result()->url);
    });
    show(a);
    ASSERT_TRUE(m_reads.waitForStarts(1));
    show(b);
    ASSERT_TRUE(m_reads.waitForStarts(1));

    m_reads.release(a);
    // A's read has ended (only B's still runs) and its end has reached the panel.
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_pool.activeThreadCount() == 1; }, 10'000));
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
    EXPECT_FALSE(inspector->result().has_value());
    EXPECT_EQ(inspector->content(), Content::readingDetails);

    m_reads.release(b);
    ASSERT_TRUE(waitForDetails(*inspector));
    settleReads();
    EXPECT_EQ(applied, QList<QUrl>{b});
    EXPECT_EQ(inspector->result()->url, b);
    EXPECT_EQ(inspector->equipmentUrl(), b);
    EXPECT_EQ(inspector->equipment()->camera, QStringLiteral("b.jpg"));
}

// The window builds the panel when a photo is already shown: its read starts with the panel.
TEST_F(RecipeInspectorTest, APanelMadeForAShownPhotoReadsIt)
{
    show(fileUrl("a.jpg"));
    auto inspector = makeInspector();
    EXPECT_EQ(inspector->content(), Content::readingDetails);
    ASSERT_TRUE(waitForDetails(*inspector));
    EXPECT_EQ(inspector->result()->url, fileUrl("a.jpg"));
    settleReads();
    EXPECT_EQ(m_reads.read(), QList<QUrl>{fileUrl("a.jpg")});
}

// A new photo clears what the previous one showed at once, before its own read has ended.
TEST_F(RecipeInspectorTest, ANewPhotoClearsThePreviousDetailsAtOnce)
{
    auto inspector = makeInspector();
    show(fileUrl("a.jpg"));
    ASSERT_TRUE(waitForDetails(*inspector));
    const QUrl b = fileUrl("b.jpg");
    m_reads.hold(b);
    Opening opening(m_document, ImageReference::file(b));
    EXPECT_FALSE(inspector->result().has_value());
    EXPECT_FALSE(inspector->equipment().has_value());
    EXPECT_FALSE(inspector->equipmentUrl().has_value());
    opening.decode();
    EXPECT_EQ(inspector->content(), Content::readingDetails);
    m_reads.release(b);
    ASSERT_TRUE(waitForDetails(*inspector));
}

// Stepping through photos faster than the pool reads: reads still waiting in the queue when
// their photo is gone never touch the file; only the shown photo's read runs.
TEST_F(RecipeInspectorTest, ReadsOfPhotosNoLongerShownAreSkippedBeforeTheyStart)
{
    m_pool.setMaxThreadCount(1);
    auto inspector = makeInspector();
    {
        PoolGate gate(&m_pool);
        for (const char *name : {"1.jpg", "2.jpg", "3.jpg", "4.jpg"})
            show(fileUrl(name));
        gate.open();
    }
    ASSERT_TRUE(waitForDetails(*inspector));
    settleReads();
    EXPECT_EQ(m_reads.read(), QList<QUrl>{fileUrl("4.jpg")});
    EXPECT_EQ(inspector->result()->url, fileUrl("4.jpg"));
}

// The document opens the same file again: no new read, and the earlier details show again as
// soon as the document stops loading.
TEST_F(RecipeInspectorTest, ReopeningTheSameFileKeepsItsDetails)
{
    auto inspector = makeInspector();
    const QUrl url = fileUrl("a.jpg");
    show(url);
    ASSERT_TRUE(waitForDetails(*inspector));
    Opening again(m_document, ImageReference::file(url));
    EXPECT_EQ(inspector->content(), Content::readingPhoto);
    again.decode();
    EXPECT_EQ(inspector->content(), Content::details);
    settleReads();
    EXPECT_EQ(m_reads.read(), QList<QUrl>{url});
}

// Back to a photo after another one is a new pass, read again.
TEST_F(RecipeInspectorTest, ReturningToAPhotoReadsItAgain)
{
    auto inspector = makeInspector();
    for (const char *name : {"a.jpg", "b.jpg", "a.jpg"}) {
        show(fileUrl(name));
        ASSERT_TRUE(waitForDetails(*inspector));
    }
    settleReads();
    EXPECT_EQ(m_reads.read(), (QList<QUrl>{fileUrl("a.jpg"), fileUrl("b.jpg"), fileUrl("a.jpg")}));
}

TEST_F(RecipeInspectorTest, TheTabAndTheChartStyleSurvivePhotoChanges)
{
    auto inspector = makeInspector();
    show(fileUrl("a.jpg"));
    ASSERT_TRUE(waitForDetails(*inspector));
    auto *card = inspector->tabContent()->findChild<RecipeColorCard *>();
    ASSERT_NE(card, nullptr);
    ASSERT_NE(card->waveButton(), nullptr);
    card->waveButton()->click();
    EXPECT_TRUE(inspector->wave());

    show(fileUrl("b.jpg"));
    ASSERT_TRUE(waitForDetails(*inspector));
    card = inspector->tabContent()->findChild<RecipeColorCard *>();
    ASSERT_NE(card, nullptr);
    EXPECT_TRUE(card->wave());
    EXPECT_TRUE(card->waveButton()->isChecked());

    inspector->tabButton(Tab::equipment)->click();
    EXPECT_EQ(inspector->selectedTab(), Tab::equipment);
    show(fileUrl("c.jpg"));
    ASSERT_TRUE(waitForDetails(*inspector));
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
    m_reads.answer(url, {RecipeReadResult{url, colourSettings(), QString()}, std::nullopt});
    show(url);
    ASSERT_TRUE(waitForDetails(*inspector));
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

// The panel goes away while a read runs: the read ends on its own and nothing is applied.
TEST_F(RecipeInspectorTest, APanelRemovedDuringAReadIgnoresItsEnd)
{
    const QUrl url = fileUrl("a.jpg");
    m_reads.hold(url);
    auto inspector = makeInspector();
    show(url);
    ASSERT_TRUE(m_reads.waitForStarts(1));
    inspector.reset();
    m_reads.release(url);
    settleReads();
    EXPECT_EQ(m_reads.read(), QList<QUrl>{url});
}

// The window's document goes first: the panel shows the prompt and reads nothing more.
TEST_F(RecipeInspectorTest, ADocumentThatGoesAwayLeavesThePrompt)
{
    auto document = std::make_unique<ImageDocument>(m_clock);
    RecipeInspector::Services services;
    services.readPool = &m_pool;
    services.reader = m_reads.reader();
    RecipeInspector inspector(document.get(), services);
    const QUrl url = fileUrl("a.jpg");
    Opening opening(*document, ImageReference::file(url));
    opening.decode();
    ASSERT_TRUE(waitForDetails(inspector));
    document.reset();
    EXPECT_EQ(inspector.content(), Content::noImage);
    EXPECT_EQ(labelTexts(inspector.tabContent()),
              QStringList{QStringLiteral("開啟 OM SYSTEM／Olympus 原始 JPEG，即可查看色彩與影調設定。")});
    inspector.selectTab(Tab::equipment);
    EXPECT_EQ(inspector.content(), Content::noImage);
}

// A read pass over real files: a colour recipe in a real JPEG, and a PNG with the reader's own
// not-a-JPEG message.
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
    QThreadPool pool;
    RecipeInspector::Services services;
    services.readPool = &pool;
    RecipeInspector inspector(document.get(), services);

    for (const QString &path : {jpeg, png}) {
        const QUrl url = QUrl::fromLocalFile(path);
        Opening opening(*document, ImageReference::file(url));
        opening.decode();
        ASSERT_TRUE(QTest::qWaitFor([&] { return inspector.content() == Content::details; }, 10'000));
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
    pool.waitForDone();
}

} // namespace
} // namespace mirvak
