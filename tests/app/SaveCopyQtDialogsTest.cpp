/*
 * Drives the save-a-copy dialogs as real Qt widgets, first alone and then through a whole viewer
 * window. The dialog tests call one dialog object, look up the sheet it attached to the window,
 * press its buttons and count the callbacks. The later tests follow the full path: the save
 * command opens a file panel, accepting it starts the copy under a progress sheet, and the end of
 * the copy closes that sheet or brings up an alert. Many steps finish through the event loop, so
 * flush() runs before a test checks that a sheet has gone.
 */
#include "SaveCopyFixture.h"
#include "app/savecopy/QtSaveCopyDialogs.h"
#include "app/savecopy/SaveCopyProgressDialog.h"

#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>

namespace mirvak {
namespace {

using test::flush;
using test::SaveCopyFixture;

// Finds a dialog attached directly to the window. A closed dialog may still be a child until its
// deferred deletion runs, so hidden ones are skipped and nullptr means no such sheet is showing.
template <class Dialog> Dialog *sheetOf(QWidget &window)
{
    const QList<Dialog *> dialogs = window.findChildren<Dialog *>(Qt::FindDirectChildrenOnly);
    for (Dialog *dialog : dialogs) {
        if (dialog->isVisible())
            return dialog;
    }
    return nullptr;
}

// A file that cannot be opened reads as empty, the same as an empty file. Two missing files would
// therefore compare equal, so a caller comparing contents also has to check that they are not
// empty.
QByteArray contentsOf(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

class SaveCopyQtDialogsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        window.resize(800, 600);
        window.show();
        flush();
    }

    // Declared before the dialogs and the folder, so it is destroyed after both of them.
    QWidget window;
    QtSaveCopyDialogs dialogs;
    QTemporaryDir folder;
};

TEST_F(SaveCopyQtDialogsTest, ThePanelIsASaveSheetHoldingTheFileName)
{
    // Collects each answer rather than just the last one, so a test can tell no answer (an empty
    // list) from a dismissal (one nullopt) and can notice a second call.
    QList<std::optional<QString>> answers;
    dialogs.askDestination(&window, QStringLiteral("P1010003.JPG"),
                           [&](std::optional<QString> path) { answers << path; });

    auto *panel = sheetOf<QFileDialog>(window);
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(answers.isEmpty()); // it returned without waiting for the user
    EXPECT_EQ(panel->windowModality(), Qt::WindowModal);
    EXPECT_EQ(panel->windowTitle(), QStringLiteral("Save a Copy"));
    EXPECT_EQ(panel->acceptMode(), QFileDialog::AcceptSave);
    // Either form is accepted because a file dialog without filters of its own may report none or
    // Qt's catch-all entry.
    EXPECT_TRUE(panel->nameFilters().isEmpty() || panel->nameFilters() == QStringList{"All Files (*)"});
    ASSERT_EQ(panel->selectedFiles().size(), 1);
    EXPECT_EQ(QFileInfo(panel->selectedFiles().first()).fileName(), QStringLiteral("P1010003.JPG"));

    const QString destination = folder.filePath(QStringLiteral("chosen.jpg"));
    panel->selectFile(destination);
    // accept() is protected in QFileDialog but public in QDialog. The cast makes the call legal,
    // and virtual dispatch still runs the QFileDialog version, which is the one that reports the
    // chosen file.
    static_cast<QDialog *>(panel)->accept(); // QFileDialog::accept, as its Save button does
    flush();
    // Comparing the whole list checks two things at once: the path is the chosen one and the
    // callback ran exactly once.
    EXPECT_EQ(answers, QList<std::optional<QString>>{destination});
    EXPECT_EQ(sheetOf<QFileDialog>(window), nullptr);
}

TEST_F(SaveCopyQtDialogsTest, ADismissedPanelAnswersNothingOnce)
{
    QList<std::optional<QString>> answers;
    dialogs.askDestination(&window, QStringLiteral("a.jpg"),
                           [&](std::optional<QString> path) { answers << path; });
    auto *panel = sheetOf<QFileDialog>(window);
    ASSERT_NE(panel, nullptr);
    panel->reject();
    flush();
    // One nullopt, not an empty list: a dismissal has to be reported, otherwise the caller would
    // go on waiting for its answer.
    EXPECT_EQ(answers, QList<std::optional<QString>>{std::nullopt});
}

TEST_F(SaveCopyQtDialogsTest, TheProgressSheetShowsTheFileAndAnIndeterminateBar)
{
    int ended = 0;
    // showProgress hands back a function that closes the sheet from the program's side, while the
    // lambda passed in reports that the sheet has ended. The name contains tags so that a label
    // interpreting rich text would be noticed.
    const std::function<void()> end =
        dialogs.showProgress(&window, QStringLiteral("<b>P1.JPG</b>"), [&] { ++ended; });

    auto *sheet = sheetOf<SaveCopyProgressDialog>(window);
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->windowModality(), Qt::WindowModal);
    EXPECT_EQ(sheet->messageLabel()->text(), QStringLiteral("Saving a Copy…"));
    EXPECT_EQ(sheet->fileNameLabel()->text(), QStringLiteral("<b>P1.JPG</b>"));
    EXPECT_EQ(sheet->fileNameLabel()->textFormat(), Qt::PlainText);
    EXPECT_EQ(sheet->progressBar()->size(), QSize(240, 16));
    EXPECT_EQ(sheet->progressBar()->minimum(), 0);
    // A QProgressBar whose minimum and maximum are both 0 shows a busy indicator instead of a
    // percentage.
    EXPECT_EQ(sheet->progressBar()->maximum(), 0); // indeterminate
    EXPECT_EQ(sheet->cancelButton()->text(), QStringLiteral("Cancel"));
    EXPECT_EQ(ended, 0);

    sheet->cancelButton()->click();
    // Checked before flush(), so the callback has to run inside the click itself and not in a
    // later event.
    EXPECT_EQ(ended, 1);
    flush();
    EXPECT_EQ(sheetOf<SaveCopyProgressDialog>(window), nullptr);
    end(); // after Cancel: nothing more
    flush();
    EXPECT_EQ(ended, 1);
}

TEST_F(SaveCopyQtDialogsTest, TheProgressSheetEndsOnceWhateverEndsIt)
{
    // Each case ends the sheet in a different way, and the callback must still run exactly once.
    // The window is passed as a reference to the pointer so that a case which deletes it can also
    // clear the caller's copy.
    const struct {
        const char *name;
        std::function<void(const std::function<void()> &end, QWidget *&window)> endIt;
    } cases[] = {
        {"the copy ended", [](const std::function<void()> &end, QWidget *&) { end(); }},
        {"the copy ended twice",
         [](const std::function<void()> &end, QWidget *&) {
             end();
             end();
         }},
        {"the window went away",
         [](const std::function<void()> &, QWidget *&window) {
             // Deleting the window destroys the sheet as its child, with no button pressed and no
             // call to end(). The callback is still expected, so ended goes from 0 to 1 here too.
             delete window;
             window = nullptr;
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own window, because one of them deletes it and the fixture's window
        // must survive.
        QWidget *owner = new QWidget;
        owner->show();
        int ended = 0;
        const std::function<void()> end =
            dialogs.showProgress(owner, QStringLiteral("P.JPG"), [&] { ++ended; });
        ASSERT_NE(sheetOf<SaveCopyProgressDialog>(*owner), nullptr);
        c.endIt(end, owner);
        flush();
        EXPECT_EQ(ended, 1);
        if (owner) {
            EXPECT_EQ(sheetOf<SaveCopyProgressDialog>(*owner), nullptr);
        }
        // In the last case the sheet was destroyed together with its window, so the returned
        // function has to cope with a sheet that no longer exists.
        end(); // the sheet is gone: nothing happens
        EXPECT_EQ(ended, 1);
        // Already null when the case deleted the window, and deleting a null pointer does nothing.
        delete owner;
    }
}

TEST_F(SaveCopyQtDialogsTest, TheFailureAlertShowsTheErrorAsPlainText)
{
    dialogs.showFailure(&window, QStringLiteral("No space left on <device>"));

    auto *alert = sheetOf<QMessageBox>(window);
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->windowModality(), Qt::WindowModal);
    EXPECT_EQ(alert->text(), QStringLiteral("Couldn’t Save a Copy"));
    EXPECT_EQ(alert->informativeText(), QStringLiteral("No space left on <device>"));
    EXPECT_EQ(alert->icon(), QMessageBox::Warning);
    // Qt gives the label for the informative text this object name internally. QMessageBox has no
    // public accessor for it, so the text format can only be checked by searching the children.
    const auto *details = alert->findChild<QLabel *>(QStringLiteral("qt_msgbox_informativelabel"));
    ASSERT_NE(details, nullptr);
    EXPECT_EQ(details->textFormat(), Qt::PlainText);
    ASSERT_NE(alert->button(QMessageBox::Ok), nullptr);
    alert->button(QMessageBox::Ok)->click();
    flush();
    EXPECT_EQ(sheetOf<QMessageBox>(window), nullptr);
}

// The whole command as the program runs it: the folder source, the Qt dialogs.
class SaveCopyThroughTheProgramTest : public ::testing::Test
{
protected:
    // Builds a real JPEG with a known modification time, then opens it in a controller. An ASSERT
    // that fails here ends the setup, and GoogleTest then skips the test body.
    void SetUp() override
    {
        photo = folder.filePath(QStringLiteral("P1010001.JPG"));
        ASSERT_TRUE(test::pictureOf(Qt::magenta, 64, 48).save(photo, "JPEG"));
        QFile file(photo);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        // A fixed time in 2019 differs from the moment the test runs, so a copy that merely got a
        // fresh timestamp would not match. Setting the time needs an open file, hence the
        // ReadWrite open above.
        ASSERT_TRUE(file.setFileTime(modified, QFileDevice::FileModificationTime));
        file.close();

        ViewerWindowController::Dependencies dependencies;
        dependencies.preferences = &base.preferences;
        dependencies.clock = base.clock;
        controller = std::make_unique<ViewerWindowController>(std::move(dependencies));
        controller->window()->show();
        controller->open(QUrl::fromLocalFile(photo));
        test::finishOpen(*controller);
        // The folder holds just this one picture, so the listing is complete at one entry.
        ASSERT_TRUE(test::waitForListing(*controller, 1));
        ASSERT_FALSE(controller->imageDocument()->image().isNull());
    }

    // Chooses `destination` in the open panel.
    void choose(const QString &destination)
    {
        // An ASSERT in this helper leaves only the helper. The calling test continues and has to
        // notice the failure through its own checks.
        auto *panel = qobject_cast<QFileDialog *>(controller->window()->attachedSheet());
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(QFileInfo(panel->selectedFiles().value(0)).fileName(), QStringLiteral("P1010001.JPG"));
        panel->selectFile(destination);
        static_cast<QDialog *>(panel)->accept(); // QFileDialog::accept, as its Save button does
    }

    // The controller keeps a pointer to this fixture's preferences. Members are destroyed in
    // reverse order, so declaring base first keeps the preferences alive until the controller is
    // gone.
    test::ControllerFixture base;
    QTemporaryDir folder;
    QString photo;
    const QDateTime modified{QDate(2019, 7, 14), QTime(10, 20, 30), QTimeZone::utc()};
    std::unique_ptr<ViewerWindowController> controller;
};

TEST_F(SaveCopyThroughTheProgramTest, TheChosenFileBecomesAnExactCopy)
{
    const QString destination = folder.filePath(QStringLiteral("copy of photo.jpeg"));
    controller->saveCopy();
    ASSERT_TRUE(controller->isSavingCopy());
    choose(destination);
    // No flush() comes before this check: the progress sheet has to be attached by the time
    // accepting the panel returns.
    EXPECT_NE(qobject_cast<SaveCopyProgressDialog *>(controller->window()->attachedSheet()), nullptr);

    ASSERT_TRUE(test::waitForCopyToEnd(*controller));
    flush();
    EXPECT_EQ(controller->window()->attachedSheet(), nullptr);
    EXPECT_EQ(contentsOf(destination), contentsOf(photo));
    // Guards the comparison above, which would also hold if neither file could be read.
    EXPECT_FALSE(contentsOf(destination).isEmpty());
    EXPECT_EQ(QFileInfo(destination).lastModified(), modified);
}

TEST_F(SaveCopyThroughTheProgramTest, AFolderThatIsNotThereEndsInTheFailureAlert)
{
    // The subfolder "gone" is never created, so the copy has nowhere to write and fails.
    const QString destination = folder.filePath(QStringLiteral("gone/copy.jpeg"));
    controller->saveCopy();
    choose(destination);
    ASSERT_TRUE(test::waitForCopyToEnd(*controller));
    flush();

    auto *alert = qobject_cast<QMessageBox *>(controller->window()->attachedSheet());
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->text(), QStringLiteral("Couldn’t Save a Copy"));
    EXPECT_FALSE(alert->informativeText().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(destination));

    controller->saveCopy(); // refused while the alert is up
    EXPECT_EQ(controller->window()->attachedSheet(), alert);
    EXPECT_FALSE(controller->isSavingCopy());
}

TEST(SaveCopyQtCancelTest, CancelInTheProgressSheetCancelsTheCopy)
{
    SaveCopyFixture f;
    // Replaces the fixture's dialogs with the Qt ones before make() builds the controller, so the
    // sheets below are real widgets.
    f.dialogsInUse = std::make_shared<QtSaveCopyDialogs>();
    const auto controller = f.make();
    f.show(*controller, 1);
    test::CopyingImageSource &source = SaveCopyFixture::sourceOf(*controller);
    // Keeps the copy pending until answerCopy(), which guarantees that Cancel is pressed while the
    // copy is still running rather than after a fast finish.
    source.holdsCopies = true;
    const QString destination = f.destinations.filePath(QStringLiteral("cancelled.jpg"));

    controller->saveCopy();
    auto *panel = qobject_cast<QFileDialog *>(controller->window()->attachedSheet());
    ASSERT_NE(panel, nullptr);
    panel->selectFile(destination);
    static_cast<QDialog *>(panel)->accept(); // QFileDialog::accept, as its Save button does
    flush();
    auto *sheet = qobject_cast<SaveCopyProgressDialog *>(controller->window()->attachedSheet());
    ASSERT_NE(sheet, nullptr);
    ASSERT_EQ(source.heldCopies(), 1);

    sheet->cancelButton()->click();
    flush();
    // The copy has not been answered yet at this point, so the sheet must close without waiting
    // for it.
    EXPECT_EQ(controller->window()->attachedSheet(), nullptr); // at once
    ASSERT_TRUE(source.answerCopy());
    ASSERT_TRUE(test::waitForCopyToEnd(*controller));
    flush();

    // The held copy was answered after the cancel, and even so no file may remain at the
    // destination.
    EXPECT_FALSE(QFileInfo::exists(destination));
    EXPECT_EQ(controller->window()->attachedSheet(), nullptr); // no alert
}

} // namespace
} // namespace mirvak
