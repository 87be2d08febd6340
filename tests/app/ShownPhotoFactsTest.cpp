// The one read of the shown photo's facts: once per shown URL, skipped for photos no longer shown,
// late answers dropped, read again after a position was written; and through a real window, the
// shown file opened once for them, the caption, the header bar and the inspector fed from it.
#include "ControllerFixture.h"

#include "app/LaunchFacts.h"
#include "app/window/ShownPhotoFacts.h"
#include "images/ImageDocument.h"
#include "inspector/RecipeInspector.h"
#include "metadata/ExifPropertyReader.h"
#include "metadata/PhotoLocation.h"
#include "metadata/PhotoLocationNotifier.h"
#include "metadataviews/PhotoEquipmentView.h"
#include "metadataviews/PhotoLocationSheets.h"
#include "platform/MapTileService.h"
#include "support/FileOpenCounter.h"
#include "support/ImageFixtures.h"
#include "support/JpegFixtureBuilder.h"
#include "support/PoolGate.h"
#include "viewer/ImageStage.h"
#include "viewer/ViewerToolbar.h"

#include <QMutex>
#include <QPushButton>
#include <QSemaphore>
#include <QTest>
#include <QThreadPool>
#include <QToolButton>
#include <QWaitCondition>

#include <atomic>

namespace mirvak::test {
namespace {

QUrl fileUrl(const char *name)
{
    return QUrl::fromLocalFile(QStringLiteral("/photos/") + QString::fromLatin1(name));
}

// Publishes `reference` as the document's and ends the open with a small image.
void showIn(ImageDocument &document, ImageReference reference)
{
    awaitTask(document.open(
        false, ImageDecodeMode::standard,
        [reference]() -> QCoro::Task<std::optional<ImageReference>> { co_return reference; }, {},
        [](ImageReference, ImageDecodeMode) -> QCoro::Task<ImageResult> {
            co_return ImageResult(DecodedImage::prepare(quadrantImage(8, 6)));
        }));
}

// A reader that records the URLs it was asked for and waits while the test holds them.
class HeldReads
{
public:
    ~HeldReads() { releaseAll(); }

    ShownPhotoFacts::Reader reader()
    {
        return [state = m_state](const QUrl &url) {
            QMutexLocker lock(&state->mutex);
            state->read.append(url);
            state->started.release();
            while (state->held.contains(url))
                state->released.wait(&state->mutex);
            PhotoFacts facts;
            facts.url = url;
            facts.date = PhotoFolioDate{QString::number(state->read.size()), QStringLiteral("拍攝日期")};
            return facts;
        };
    }
    void hold(const QUrl &url)
    {
        QMutexLocker lock(&m_state->mutex);
        m_state->held.append(url);
    }
    void releaseAll()
    {
        QMutexLocker lock(&m_state->mutex);
        m_state->held.clear();
        m_state->released.wakeAll();
    }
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
    };
    std::shared_ptr<State> m_state = std::make_shared<State>();
};

class ShownPhotoFactsTest : public ::testing::Test
{
protected:
    ShownPhotoFactsTest() { m_pool.setMaxThreadCount(1); }
    ~ShownPhotoFactsTest() override
    {
        m_reads.releaseAll();
        m_pool.waitForDone();
    }

    std::unique_ptr<ShownPhotoFacts> makeFacts()
    {
        auto facts = std::make_unique<ShownPhotoFacts>(&m_document, &m_pool, m_reads.reader());
        QObject::connect(facts.get(), &ShownPhotoFacts::factsRead,
                         [this](const PhotoFacts &read) { m_heard.append(read.url); });
        return facts;
    }

    void settle()
    {
        m_pool.waitForDone();
        flush();
    }

    std::shared_ptr<FakeClock> m_clock = std::make_shared<FakeClock>();
    ImageDocument m_document{m_clock};
    QThreadPool m_pool;
    HeldReads m_reads;
    QList<QUrl> m_heard;
};

TEST_F(ShownPhotoFactsTest, ReadsEachShownFileOnceAndNothingElse)
{
    auto facts = makeFacts();
    settle();
    EXPECT_TRUE(m_reads.read().isEmpty()); // no image: nothing to read

    showIn(m_document, ImageReference::file(fileUrl("a.jpg")));
    settle();
    showIn(m_document, ImageReference::file(fileUrl("a.jpg"))); // the same file again
    settle();
    ASSERT_TRUE(facts->facts());
    EXPECT_EQ(facts->facts()->url, fileUrl("a.jpg"));

    showIn(m_document, ImageReference::camera({QUuid::createUuid(), QUuid::createUuid(),
                                               QStringLiteral("P1.JPG"), QStringLiteral("/DCIM/P1.JPG")}));
    settle();
    EXPECT_FALSE(facts->facts()); // a camera item has no file to read

    showIn(m_document, ImageReference::file(fileUrl("a.jpg"))); // back to a photo: read anew
    settle();
    EXPECT_EQ(m_reads.read(), (QList<QUrl>{fileUrl("a.jpg"), fileUrl("a.jpg")}));
    EXPECT_EQ(m_heard, (QList<QUrl>{fileUrl("a.jpg"), fileUrl("a.jpg")}));
}

// Stepping through photos faster than the pool reads: reads still waiting when their photo is gone
// never touch the file; only the shown photo's read runs.
TEST_F(ShownPhotoFactsTest, ReadsOfPhotosNoLongerShownAreSkippedBeforeTheyStart)
{
    auto facts = makeFacts();
    {
        PoolGate gate(&m_pool);
        for (const char *name : {"1.jpg", "2.jpg", "3.jpg", "4.jpg"})
            showIn(m_document, ImageReference::file(fileUrl(name)));
        gate.open();
    }
    settle();
    EXPECT_EQ(m_reads.read(), QList<QUrl>{fileUrl("4.jpg")});
    EXPECT_EQ(m_heard, QList<QUrl>{fileUrl("4.jpg")});
}

// A's read has begun when the window moves on to B: A's answer is dropped, B's is handed on.
TEST_F(ShownPhotoFactsTest, ALateAnswerForAnotherPhotoIsDropped)
{
    m_pool.setMaxThreadCount(2);
    auto facts = makeFacts();
    m_reads.hold(fileUrl("a.jpg"));
    showIn(m_document, ImageReference::file(fileUrl("a.jpg")));
    ASSERT_TRUE(m_reads.waitForStarts(1));
    showIn(m_document, ImageReference::file(fileUrl("b.jpg")));
    ASSERT_TRUE(m_reads.waitForStarts(1));
    ASSERT_TRUE(QTest::qWaitFor([&] { return facts->facts().has_value(); }, 10'000));
    EXPECT_EQ(facts->facts()->url, fileUrl("b.jpg"));
    m_reads.releaseAll();
    settle();
    EXPECT_EQ(m_heard, QList<QUrl>{fileUrl("b.jpg")});
    EXPECT_EQ(facts->facts()->url, fileUrl("b.jpg"));
}

// The launch photo's facts read ahead: handed over once, and only for that photo.
TEST_F(ShownPhotoFactsTest, TheLaunchReadIsHandedOverOnceAndOnlyForItsPhoto)
{
    HeldReads launchReads;
    LaunchFacts launch(fileUrl("a.jpg").toLocalFile(), &m_pool, launchReads.reader());
    EXPECT_EQ(launch.take(fileUrl("b.jpg")), nullptr);
    const std::shared_ptr<const EarlyPhotoFacts> early = launch.take(fileUrl("a.jpg"));
    ASSERT_NE(early, nullptr);
    EXPECT_EQ(early->url, fileUrl("a.jpg"));
    EXPECT_EQ(launch.take(fileUrl("a.jpg")), nullptr);
    settle();
    EXPECT_EQ(early->read.result().url, fileUrl("a.jpg"));
    EXPECT_EQ(launchReads.read(), QList<QUrl>{fileUrl("a.jpg")});
    EXPECT_TRUE(LaunchFacts().take(fileUrl("a.jpg")) == nullptr);
}

// A window given the launch read uses it for its first photo when that is the launch photo (no
// read of its own); when it shows another photo first, the launch read is dropped for good.
TEST_F(ShownPhotoFactsTest, TheLaunchReadServesTheFirstPhotoShownIfItIsThatOne)
{
    for (const bool launchPhotoFirst : {true, false}) {
        SCOPED_TRACE(launchPhotoFirst);
        HeldReads launchReads;
        HeldReads ownReads;
        LaunchFacts launch(fileUrl("a.jpg").toLocalFile(), &m_pool, launchReads.reader());
        settle();
        ImageDocument document(m_clock);
        ShownPhotoFacts facts(&document, &m_pool, ownReads.reader(), launch.take(fileUrl("a.jpg")));
        if (!launchPhotoFirst) {
            showIn(document, ImageReference::file(fileUrl("b.jpg")));
            settle();
        }
        showIn(document, ImageReference::file(fileUrl("a.jpg")));
        settle();
        ASSERT_TRUE(facts.facts());
        EXPECT_EQ(facts.facts()->url, fileUrl("a.jpg"));
        EXPECT_EQ(launchReads.read(), QList<QUrl>{fileUrl("a.jpg")});
        EXPECT_EQ(ownReads.read(),
                  launchPhotoFirst ? QList<QUrl>() : (QList<QUrl>{fileUrl("b.jpg"), fileUrl("a.jpg")}));
    }
}

TEST_F(ShownPhotoFactsTest, AWriteIntoTheShownFileReadsItAgainAndOthersAreIgnored)
{
    auto facts = makeFacts();
    showIn(m_document, ImageReference::file(fileUrl("a.jpg")));
    settle();
    facts->reread(fileUrl("b.jpg").toLocalFile());
    settle();
    EXPECT_EQ(m_reads.read().size(), 1);
    facts->reread(fileUrl("a.jpg").toLocalFile());
    settle();
    EXPECT_EQ(m_reads.read(), (QList<QUrl>{fileUrl("a.jpg"), fileUrl("a.jpg")}));
    EXPECT_EQ(m_heard.size(), 2);
    ASSERT_TRUE(facts->facts() && facts->facts()->date);
    EXPECT_EQ(facts->facts()->date->text, QStringLiteral("2")); // the second read's answer
}

TEST_F(ShownPhotoFactsTest, AnOwnerRemovedDuringAReadIgnoresItsEnd)
{
    auto facts = makeFacts();
    m_reads.hold(fileUrl("a.jpg"));
    showIn(m_document, ImageReference::file(fileUrl("a.jpg")));
    ASSERT_TRUE(m_reads.waitForStarts(1));
    facts.reset();
    m_reads.releaseAll();
    settle();
    EXPECT_EQ(m_reads.read(), QList<QUrl>{fileUrl("a.jpg")});
    EXPECT_TRUE(m_heard.isEmpty());
}

// A window makes its inspector column when the column first shows: a window without a photo never
// makes it, and a column opened after the shown photo's facts were read starts with them (no
// second read).
TEST(ShownPhotoFactsWindowTest, AColumnMadeAfterTheFactsWereReadStartsWithThem)
{
    ExifPropertyReader::initialize();
    ControllerFixture f;
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("P5010002.JPG"));
    JpegFixtureBuilder jpeg;
    jpeg.setImage(encodeJpeg(quadrantImage(64, 48)));
    jpeg.exifIfd().set(TiffIfd::Entry::ascii(0x9003, "2024:05:01 12:34:56"));
    ASSERT_TRUE(jpeg.writeTo(path));

    auto reads = std::make_shared<std::atomic<int>>(0);
    int made = 0;
    ViewerWindowController::Dependencies dependencies;
    dependencies.preferences = &f.preferences;
    dependencies.clock = f.clock;
    dependencies.readPhotoFacts = [reads](const QUrl &url) {
        ++*reads;
        return PhotoFacts::read(url);
    };
    dependencies.makeInspectorColumn = [&](ImageDocument *document) {
        ++made;
        RecipeInspector::Services services;
        services.equipmentCatalogue = &f.equipment;
        return new RecipeInspector(document, std::move(services));
    };
    ViewerWindowController controller(std::move(dependencies));
    controller.window()->show();
    flush();
    EXPECT_EQ(made, 0);
    EXPECT_EQ(controller.contentView()->madeInspectorColumn(), nullptr);

    controller.contentView()->setShowsInspector(false);
    controller.open(QUrl::fromLocalFile(path));
    ImageStage *stage = controller.contentView()->imageStage();
    ASSERT_TRUE(QTest::qWaitFor([&] { return stage->captionDate().has_value(); }, 10'000));
    awaitTask(controller.opening()->waitForOpenTask());
    flush();
    EXPECT_EQ(made, 0);
    EXPECT_EQ(reads->load(), 1);

    controller.contentView()->setShowsInspector(true);
    auto *inspector = qobject_cast<RecipeInspector *>(controller.contentView()->madeInspectorColumn());
    ASSERT_NE(inspector, nullptr);
    EXPECT_EQ(made, 1);
    EXPECT_EQ(inspector->content(), RecipeInspector::Content::details);
    ASSERT_TRUE(inspector->result() && inspector->result()->settings);
    ASSERT_TRUE(inspector->equipment());
    EXPECT_EQ(inspector->equipment()->width, 64);
    flush();
    EXPECT_EQ(reads->load(), 1);
    EXPECT_EQ(made, 1);
}

// Through a real window over a real folder: the shown JPEG is opened for its decode and once for
// all its facts, which reach the caption, the header bar, the inspector and its equipment tab; a
// position written into it is read again, once.
TEST(ShownPhotoFactsWindowTest, TheShownFileIsOpenedOnceForItsFactsAndOnceMoreAfterAWrite)
{
    ExifPropertyReader::initialize();
    ControllerFixture f;
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("P5010001.JPG"));
    JpegFixtureBuilder jpeg;
    jpeg.setImage(encodeJpeg(quadrantImage(64, 48)));
    jpeg.exifIfd().set(TiffIfd::Entry::ascii(0x9003, "2024:05:01 12:34:56"));
    ASSERT_TRUE(jpeg.writeTo(path));

    PhotoLocationNotifier notifier;
    MapTileService tiles(nullptr, QString(), *f.clock);
    PhotoLocationSheets sheets(notifier, tiles, *f.clock, {});
    auto reads = std::make_shared<std::atomic<int>>(0);
    ViewerWindowController::Dependencies dependencies;
    dependencies.preferences = &f.preferences;
    dependencies.clock = f.clock;
    dependencies.locationNotifier = &notifier;
    dependencies.readPhotoFacts = [reads](const QUrl &url) {
        ++*reads;
        return PhotoFacts::read(url);
    };
    dependencies.makeInspectorColumn = [&](ImageDocument *document) {
        RecipeInspector::Services services;
        services.equipmentCatalogue = &f.equipment;
        services.locationSheets = &sheets;
        return new RecipeInspector(document, std::move(services));
    };
    ViewerWindowController controller(std::move(dependencies));
    controller.window()->show();
    auto *inspector = qobject_cast<RecipeInspector *>(controller.contentView()->inspectorColumn());
    ASSERT_NE(inspector, nullptr);

    FileOpenCounter opens(path);
    ASSERT_TRUE(opens.isValid());
    controller.open(QUrl::fromLocalFile(path));
    ImageStage *stage = controller.contentView()->imageStage();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return inspector->content() == RecipeInspector::Content::details &&
                   stage->captionDate().has_value();
        },
        10'000));
    awaitTask(controller.opening()->waitForOpenTask());
    flush();
    // The decode and the facts; no thumbnails in this window. (Two opens that overlap in time may
    // reach the counter as one.)
    const int opened = opens.takeOpens();
    EXPECT_GE(opened, 1);
    EXPECT_LE(opened, 2);
    EXPECT_EQ(reads->load(), 1);
    EXPECT_EQ(stage->captionDate()->text, QStringLiteral("2024-05-01"));
    controller.contentView()->refresh();
    EXPECT_TRUE(controller.contentView()->toolbar()->locationButton()->isEnabled());
    ASSERT_TRUE(inspector->result() && inspector->result()->settings);
    ASSERT_TRUE(inspector->equipment());
    EXPECT_EQ(inspector->equipment()->width, 64);

    // The column slides in; once it is in, the inspector builds the equipment tab.
    controller.contentView()->refresh();
    f.clock->advance(std::chrono::seconds(1));
    flush();
    ASSERT_TRUE(inspector->isVisible());
    inspector->selectTab(RecipeInspector::Tab::equipment);
    auto *view = qobject_cast<PhotoEquipmentView *>(inspector->tabContent());
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->isLocalJPEG());
    EXPECT_FALSE(view->location());
    EXPECT_EQ(opens.takeOpens(), 0); // the tab opened nothing

    // The write renames a new file over the photo: the count follows the new file.
    ASSERT_TRUE(PhotoLocation::write(48.8584, 2.2945, path).ok());
    FileOpenCounter reopens(path);
    ASSERT_TRUE(reopens.isValid());
    notifier.post(path);
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->location().has_value(); }, 10'000));
    EXPECT_EQ(inspector->tabContent(), view);
    EXPECT_NEAR(view->location()->latitude, 48.8584, 1e-6);
    EXPECT_EQ(reads->load(), 2);
    EXPECT_EQ(reopens.takeOpens(), 1);
}

} // namespace
} // namespace mirvak::test
