/*
 * Runs the Save a Copy command from start to end: a panel asks for the destination, a progress
 * sheet covers the copy, and a failure is reported afterwards. Most tests go through a real window
 * controller with fake dialogs, and its source can hold a copy or make it fail, so that each stage
 * can be inspected while it lasts. The saving flag ties the stages together: it goes up when the
 * panel opens, comes down when the command ends either way, and blocks a second start in between.
 * One test uses a minimal host instead, to control exactly which image is offered.
 */
#include "app/savecopy/SaveCopyFlow.h"
#include "SaveCopyFixture.h"

#include <cerrno>

namespace mirvak {
namespace {

using test::CopyingImageSource;
using test::flush;
using test::SaveCopyFixture;

// An unreadable or missing file gives an empty array. The fixture's photos are never empty, so a
// copy that was not written still fails the comparison.
QByteArray contentsOf(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

// Every case must be refused silently: no panel, no change of the saving flag, not even a brief
// one, and no copy requested from a source.
TEST(SaveCopyFlowTest, ItStartsOnlyWhenAnImageIsShownAndNothingElseRuns)
{
    const struct {
        const char *name;
        // When false, no photo is opened and the controller stays as it was created.
        bool showsImage;
        std::function<void(SaveCopyFixture &, ViewerWindowController &)> arrange;
    } cases[] = {
        {"no image shown", false, [](SaveCopyFixture &, ViewerWindowController &) {}},
        {"the source is unavailable", true,
         [](SaveCopyFixture &, ViewerWindowController &controller) {
             SaveCopyFixture::sourceOf(controller).available = false;
         }},
        {"the next image is loading", true,
         [](SaveCopyFixture &, ViewerWindowController &controller) {
             // Set before showNext(), so that the next decode is held and the document is still
             // loading when the command is tried.
             SaveCopyFixture::sourceOf(controller).holdsDecodes = true;
             controller.showNext();
             flush();
             ASSERT_TRUE(controller.imageDocument()->isLoading());
         }},
        {"the zoom sheet is open", true,
         [](SaveCopyFixture &, ViewerWindowController &controller) {
             controller.showZoomLevelSheet();
             ASSERT_NE(controller.window()->attachedSheet(), nullptr);
         }},
        {"another sheet is open", true,
         [](SaveCopyFixture &, ViewerWindowController &controller) {
             // A sheet the controller did not create itself, to show that any window-modal dialog
             // on the window blocks the command. open() returns at once, so the test goes on while
             // the sheet is up.
             auto *sheet = new QDialog(controller.window());
             sheet->setAttribute(Qt::WA_DeleteOnClose);
             sheet->setWindowModality(Qt::WindowModal);
             sheet->open();
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        SaveCopyFixture f;
        SaveCopyFixture::Heard *heard = nullptr;
        const auto controller = f.make(&heard);
        if (c.showsImage)
            f.show(*controller, 2);
        c.arrange(f, *controller);
        // Opening the photo and arranging the case can also report state changes. Clearing here
        // leaves only what saveCopy() causes.
        heard->savingCopy.clear();

        controller->saveCopy();
        flush();

        EXPECT_TRUE(f.dialogs->panels.isEmpty());
        EXPECT_FALSE(controller->isSavingCopy());
        EXPECT_TRUE(heard->savingCopy.isEmpty());
        for (const auto &source : f.sources)
            EXPECT_TRUE(source->copies.isEmpty());
    }
}

TEST(SaveCopyFlowTest, ThePanelOffersTheShownFileNameAndMarksTheWindowAsSaving)
{
    SaveCopyFixture f;
    SaveCopyFixture::Heard *heard = nullptr;
    const auto controller = f.make(&heard);
    f.show(*controller, 2);
    heard->savingCopy.clear();

    // No flush follows: the panel is requested and the flag set before saveCopy() returns.
    controller->saveCopy();

    ASSERT_EQ(f.dialogs->panels.size(), 1);
    EXPECT_EQ(f.dialogs->panels[0].window, controller->window());
    EXPECT_EQ(f.dialogs->panels[0].fileName, QStringLiteral("P1010002.JPG"));
    EXPECT_TRUE(controller->isSavingCopy());
    EXPECT_EQ(heard->savingCopy, QList<bool>{true});
}

// A window as Save a Copy sees it, showing one given image.
class OneImageHost : public SaveCopyHost
{
public:
    OneImageHost(ImageReference reference, std::shared_ptr<ImageSource> source)
        : m_reference(std::move(reference)), m_source(std::move(source))
    {
    }

    std::optional<Copyable> copyableImage() const override
    {
        // The method is const, which makes m_window const here too, while Copyable takes a plain
        // QWidget pointer.
        return Copyable{m_reference, m_source, const_cast<QWidget *>(&m_window)};
    }
    bool isSavingCopy() const override { return m_saving; }
    void setSavingCopy(bool saving) override { m_saving = saving; }
    bool isClosed() const override { return false; }
    // The window is a member, so this object is destroyed together with the host.
    QObject *lifetime() override { return &m_window; }

private:
    ImageReference m_reference;
    std::shared_ptr<ImageSource> m_source;
    QWidget m_window;
    bool m_saving = false;
};

ImageReference cameraItem(const QString &name)
{
    // Fresh identifiers on each call make every item distinct, even when two share a name.
    return ImageReference::camera({QUuid::createUuid(), QUuid::createUuid(), name,
                                   QStringLiteral("/store_00010001/DCIM/100OLYMP/") + name});
}

TEST(SaveCopyFlowTest, TheProposedNameIsAFileNameEvenWhenTheCameraNamesAPath)
{
    // Slashes are removed, not replaced, and nothing before them is cut off: 100OLYMP/P1010004.JPG
    // becomes 100OLYMPP1010004.JPG, with one P from each part. A name of slashes only leaves an
    // empty proposal. The backslash and the Unicode look-alikes stay, since they do not separate
    // folders in a POSIX path.
    const struct {
        const char *name;
        ImageReference shown;
        QString proposed;
    } cases[] = {
        {"a file", ImageReference::file(QStringLiteral("/photos/P1010002.JPG")),
         QStringLiteral("P1010002.JPG")},
        {"a camera item", cameraItem(QStringLiteral("P1010003.ORF")), QStringLiteral("P1010003.ORF")},
        {"a camera item naming a folder", cameraItem(QStringLiteral("100OLYMP/P1010004.JPG")),
         QStringLiteral("100OLYMPP1010004.JPG")},
        {"a camera item with leading, doubled and trailing slashes",
         cameraItem(QStringLiteral("/DCIM//P1010005.JPG/")), QStringLiteral("DCIMP1010005.JPG")},
        {"a camera item of slashes only", cameraItem(QStringLiteral("//")), QString()},
        {"other slash-like characters stay", cameraItem(QStringLiteral("A\\B\u2215C\uFF0FD.JPG")),
         QStringLiteral("A\\B\u2215C\uFF0FD.JPG")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const auto dialogs = std::make_shared<test::FakeSaveCopyDialogs>();
        const auto source = std::make_shared<CopyingImageSource>();
        // The source answers with a cancellation, so the command can finish although no folder
        // exists for the destination used below.
        source->failure = ImageSourceError::cancelled();
        OneImageHost host(c.shown, source);

        SaveCopyFlow::start(host, dialogs);

        ASSERT_EQ(dialogs->panels.size(), 1);
        EXPECT_EQ(dialogs->panels[0].fileName, c.proposed);
        EXPECT_TRUE(host.isSavingCopy());

        // Only the proposal changes: the copy reads the item the window showed.
        ASSERT_TRUE(dialogs->answerPanel(QStringLiteral("/nowhere/copy.jpg")));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !host.isSavingCopy(); }, 10000));
        ASSERT_EQ(source->copies.size(), 1);
        // The reference must arrive unchanged, slashes included, because it identifies the item to
        // read.
        EXPECT_EQ(source->copies[0].reference, c.shown);
        EXPECT_EQ(source->copies[0].reference.displayName(), c.shown.displayName());
    }
}

TEST(SaveCopyFlowTest, DismissingThePanelLeavesNoTrace)
{
    SaveCopyFixture f;
    SaveCopyFixture::Heard *heard = nullptr;
    const auto controller = f.make(&heard);
    f.show(*controller, 1);
    heard->savingCopy.clear();

    controller->saveCopy();
    // An empty optional stands for a dismissed panel, as opposed to a chosen path.
    ASSERT_TRUE(f.dialogs->answerPanel(std::nullopt));
    flush();

    EXPECT_FALSE(controller->isSavingCopy());
    // The flag was up while the panel was open and came down once, without a copy in between.
    EXPECT_EQ(heard->savingCopy, (QList<bool>{true, false}));
    EXPECT_TRUE(SaveCopyFixture::sourceOf(*controller).copies.isEmpty());
    EXPECT_TRUE(f.dialogs->progressSheets.isEmpty());
    EXPECT_TRUE(QDir(f.destinations.path()).isEmpty());

    // A second panel proves that the dismissed run left nothing behind that would block the
    // command.
    controller->saveCopy(); // available again
    EXPECT_EQ(f.dialogs->panels.size(), 2);
}

TEST(SaveCopyFlowTest, ACopyHasTheOriginalsBytesAndModificationDate)
{
    SaveCopyFixture f;
    SaveCopyFixture::Heard *heard = nullptr;
    const auto controller = f.make(&heard);
    f.show(*controller, 3);
    heard->savingCopy.clear();
    const QString destination = f.destinations.filePath(QStringLiteral("kept.jpg"));

    controller->saveCopy();
    // The sheet is checked before the event loop runs again, so it has to be up by the time the
    // panel's answer has been handled.
    ASSERT_TRUE(f.dialogs->answerPanel(destination));

    // The progress sheet is up while the copy runs.
    ASSERT_EQ(f.dialogs->progressSheets.size(), 1);
    EXPECT_TRUE(f.dialogs->isProgressShown());
    EXPECT_EQ(f.dialogs->progressSheets[0]->window, controller->window());
    // The sheet names the original, not the chosen kept.jpg.
    EXPECT_EQ(f.dialogs->progressSheets[0]->fileName, QStringLiteral("P1010003.JPG"));
    EXPECT_TRUE(controller->isSavingCopy());

    ASSERT_TRUE(test::waitForCopyToEnd(*controller));
    flush();
    const CopyingImageSource &source = SaveCopyFixture::sourceOf(*controller);
    ASSERT_EQ(source.copies.size(), 1);
    EXPECT_EQ(source.copies[0].reference, ImageReference::file(f.path(3)));
    EXPECT_EQ(source.copies[0].destination, destination);
    EXPECT_EQ(contentsOf(destination), SaveCopyFixture::bytes(3));
    // A newly written file would carry the time of copying, so the date of 3 March 2021, 05:06:07
    // UTC has to be set on the copy explicitly.
    EXPECT_EQ(QFileInfo(destination).lastModified(), SaveCopyFixture::modified(3));
    // Copying must leave the date of the original alone.
    EXPECT_EQ(QFileInfo(f.path(3)).lastModified(), SaveCopyFixture::modified(3));

    EXPECT_FALSE(f.dialogs->isProgressShown());
    // Counts the calls as well as the visible state: a sheet ended twice would look just as
    // hidden.
    EXPECT_EQ(f.dialogs->progressSheets[0]->endedCalls, 1);
    EXPECT_TRUE(f.dialogs->failures.isEmpty());
    EXPECT_EQ(heard->savingCopy, (QList<bool>{true, false}));
}

TEST(SaveCopyFlowTest, TheCopyKeepsTheImageShownWhenTheCommandStarted)
{
    SaveCopyFixture f;
    const auto controller = f.make();
    f.show(*controller, 1);
    const QString destination = f.destinations.filePath(QStringLiteral("first.jpg"));

    controller->saveCopy();
    // The window moves on while the panel is open.
    controller->showNext();
    test::finishOpen(*controller);
    // Makes sure the window really has moved on. Otherwise the copy would hold photo 1's bytes
    // even if the image were looked up only after the panel's answer.
    ASSERT_EQ(controller->imageDocument()->reference(), ImageReference::file(f.path(2)));
    ASSERT_TRUE(f.dialogs->answerPanel(destination));
    ASSERT_TRUE(test::waitForCopyToEnd(*controller));

    // The fixture's byte pattern is shifted by 7 for each photo number, so the contents tell photo
    // 1 from photo 2.
    EXPECT_EQ(contentsOf(destination), SaveCopyFixture::bytes(1));
}

TEST(SaveCopyFlowTest, CancelEndsTheCopyWithoutAFileOrAMessage)
{
    SaveCopyFixture f;
    SaveCopyFixture::Heard *heard = nullptr;
    const auto controller = f.make(&heard);
    f.show(*controller, 2);
    CopyingImageSource &source = SaveCopyFixture::sourceOf(*controller);
    // Holding the copy gives Cancel something to interrupt; a free copy could finish before the
    // click.
    source.holdsCopies = true;
    heard->savingCopy.clear();
    const QString destination = f.destinations.filePath(QStringLiteral("never.jpg"));

    controller->saveCopy();
    ASSERT_TRUE(f.dialogs->answerPanel(destination));
    flush();
    ASSERT_EQ(source.heldCopies(), 1);

    ASSERT_TRUE(f.dialogs->clickCancel());
    EXPECT_FALSE(f.dialogs->isProgressShown()); // at once, before the copy has noticed
    // Hiding the sheet does not end the command. The flag stays up until the source has answered,
    // so no new copy can start while the old one is winding down.
    EXPECT_TRUE(controller->isSavingCopy());
    // Releases the held copy, which can then notice the cancellation and end.
    ASSERT_TRUE(source.answerCopy());
    ASSERT_TRUE(test::waitForCopyToEnd(*controller));
    flush();

    EXPECT_FALSE(QFileInfo::exists(destination));
    EXPECT_TRUE(QDir(f.destinations.path()).isEmpty()); // no temporary file either
    EXPECT_TRUE(f.dialogs->failures.isEmpty());
    // Cancelling and the end of the copy both come past the sheet, yet it may be ended only once.
    EXPECT_EQ(f.dialogs->progressSheets[0]->endedCalls, 1);
    EXPECT_EQ(heard->savingCopy, (QList<bool>{true, false}));
}

TEST(SaveCopyFlowTest, AFailedCopyIsReportedAndTheCommandIsAvailableAgain)
{
    // The first case injects an error, so its exact message can be expected. The second injects
    // none and lets the real copy fail, because the folder "missing" is never created; its message
    // is only required not to be empty.
    const struct {
        const char *name;
        std::optional<ImageSourceError> injected;
        QString destinationName;
    } cases[] = {
        {"full disk", ImageSourceError::fromErrno(ENOSPC), QStringLiteral("full.jpg")},
        {"missing folder", std::nullopt, QStringLiteral("missing/copy.jpg")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        SaveCopyFixture f;
        SaveCopyFixture::Heard *heard = nullptr;
        const auto controller = f.make(&heard);
        f.show(*controller, 1);
        SaveCopyFixture::sourceOf(*controller).failure = c.injected;
        heard->savingCopy.clear();
        const QString destination = f.destinations.filePath(c.destinationName);

        controller->saveCopy();
        ASSERT_TRUE(f.dialogs->answerPanel(destination));
        ASSERT_TRUE(test::waitForCopyToEnd(*controller));
        flush();

        EXPECT_FALSE(f.dialogs->isProgressShown());
        ASSERT_EQ(f.dialogs->failures.size(), 1);
        EXPECT_EQ(f.dialogs->failures[0].window, controller->window());
        if (c.injected) {
            EXPECT_EQ(f.dialogs->failures[0].details, c.injected->message);
        }
        EXPECT_FALSE(f.dialogs->failures[0].details.isEmpty());
        EXPECT_FALSE(QFileInfo::exists(destination));
        EXPECT_EQ(heard->savingCopy, (QList<bool>{true, false}));

        // The fixture is new for each case, so two panels mean the one that led to the failure and
        // this one.
        controller->saveCopy();
        EXPECT_EQ(f.dialogs->panels.size(), 2);
    }
}

TEST(SaveCopyFlowTest, ASecondSaveACopyWhileOneRunsDoesNothing)
{
    SaveCopyFixture f;
    SaveCopyFixture::Heard *heard = nullptr;
    const auto controller = f.make(&heard);
    f.show(*controller, 1);
    CopyingImageSource &source = SaveCopyFixture::sourceOf(*controller);
    // Keeps the copy running long enough for the third saveCopy() below to meet it.
    source.holdsCopies = true;
    heard->savingCopy.clear();

    controller->saveCopy();
    controller->saveCopy(); // the panel is open
    ASSERT_EQ(f.dialogs->panels.size(), 1);
    ASSERT_TRUE(f.dialogs->answerPanel(f.destinations.filePath(QStringLiteral("one.jpg"))));
    flush();
    controller->saveCopy(); // the copy runs
    EXPECT_EQ(f.dialogs->panels.size(), 1);
    EXPECT_EQ(f.dialogs->progressSheets.size(), 1);
    // The two refused calls must not report a state change either, so a single true is all that
    // was heard.
    EXPECT_EQ(heard->savingCopy, QList<bool>{true});

    ASSERT_TRUE(source.answerCopy());
    ASSERT_TRUE(test::waitForCopyToEnd(*controller));
    EXPECT_EQ(source.copies.size(), 1);
    EXPECT_EQ(heard->savingCopy, (QList<bool>{true, false}));
}

TEST(SaveCopyFlowTest, EachWindowRunsItsOwnSaveACopy)
{
    SaveCopyFixture f;
    const auto first = f.make();
    const auto second = f.make();
    f.show(*first, 1);
    f.show(*second, 2);
    // Each controller has a source of its own, so only the first window's copy is held.
    SaveCopyFixture::sourceOf(*first).holdsCopies = true;

    first->saveCopy();
    // Both windows share the fake dialogs. Answering this panel before the second opens keeps it
    // clear which window gets which path.
    ASSERT_TRUE(f.dialogs->answerPanel(f.destinations.filePath(QStringLiteral("from-first.jpg"))));
    second->saveCopy();
    ASSERT_EQ(f.dialogs->panels.size(), 2);
    EXPECT_EQ(f.dialogs->panels[1].window, second->window());
    ASSERT_TRUE(f.dialogs->answerPanel(f.destinations.filePath(QStringLiteral("from-second.jpg"))));
    ASSERT_TRUE(test::waitForCopyToEnd(*second));
    // The second window has finished while the first still waits, so neither the flag nor the copy
    // is shared between them.
    EXPECT_TRUE(first->isSavingCopy());

    ASSERT_TRUE(SaveCopyFixture::sourceOf(*first).answerCopy());
    ASSERT_TRUE(test::waitForCopyToEnd(*first));
    EXPECT_EQ(contentsOf(f.destinations.filePath(QStringLiteral("from-first.jpg"))),
              SaveCopyFixture::bytes(1));
    EXPECT_EQ(contentsOf(f.destinations.filePath(QStringLiteral("from-second.jpg"))),
              SaveCopyFixture::bytes(2));
}

TEST(SaveCopyFlowTest, AWindowClosedDuringTheCopyHearsNothingMore)
{
    SaveCopyFixture f;
    SaveCopyFixture::Heard *heard = nullptr;
    auto controller = f.make(&heard);
    f.show(*controller, 1);
    // The test keeps its own share of the source, because the controller is destroyed below and
    // the held copy still has to be answered through it.
    const std::shared_ptr<ImageSource> kept = controller->navigator()->source();
    auto &source = static_cast<CopyingImageSource &>(*kept);
    source.holdsCopies = true;
    const QString destination = f.destinations.filePath(QStringLiteral("late.jpg"));

    controller->saveCopy();
    ASSERT_TRUE(f.dialogs->answerPanel(destination));
    flush();
    // Drops the true from the start of the command. From here on even the usual closing false
    // would be one report too many.
    heard->savingCopy.clear();
    controller->tearDown();
    // The log belongs to the fixture, not to the controller, so it can still be read after this.
    controller.reset();

    ASSERT_TRUE(source.answerCopy());
    // The copy ends on its own; nothing is left to tell or to show.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !f.dialogs->isProgressShown(); }, 10000));
    flush();
    EXPECT_TRUE(heard->savingCopy.isEmpty());
    // A failure message would need a window to appear on, and that window is gone.
    EXPECT_TRUE(f.dialogs->failures.isEmpty());
}

} // namespace
} // namespace mirvak
