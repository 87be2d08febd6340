/*
 * Checks a file dialog that lets the user choose either one photo or one folder. The dialog tests
 * drive a real panel without an event loop: select a path, call accept(), then read result() and
 * chosenUrl(). The remaining checks call static helpers for the filter patterns and the starting
 * folder.
 */
#include "app/OpenPanel.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace mirvak {
namespace {

// A folder with a photo and a subfolder.
class OpenPanelTest : public ::testing::Test
{
protected:
    QTemporaryDir directory;
    // Initialised from directory, so it has to stay declared after it.
    QString folder = directory.filePath(QStringLiteral("Trip"));
    QString photo = directory.filePath(QStringLiteral("P1010001.JPG"));

    void SetUp() override
    {
        // Both items must be on disk, because a dialog in ExistingFile mode refuses names that do
        // not exist.
        ASSERT_TRUE(QDir().mkpath(folder));
        QFile file(photo);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("not really a JPEG; only the name counts here");
    }
};

TEST_F(OpenPanelTest, ItIsTheQtDialogChoosingOneExistingItem)
{
    OpenPanel panel;
    EXPECT_TRUE(panel.testOption(QFileDialog::DontUseNativeDialog));
    EXPECT_EQ(panel.fileMode(), QFileDialog::ExistingFile);
    EXPECT_EQ(panel.acceptMode(), QFileDialog::AcceptOpen);
    EXPECT_TRUE(panel.chosenUrl().isEmpty());
}

TEST_F(OpenPanelTest, TheOpenButtonTakesASelectedFolder)
{
    OpenPanel panel;
    panel.setDirectory(directory.path());
    // A plain QFileDialog in this mode would enter the folder on accept() and stay open, so this
    // covers the panel's own handling.
    panel.selectFile(folder);
    panel.accept();
    EXPECT_EQ(panel.result(), QDialog::Accepted);
    EXPECT_EQ(panel.chosenUrl(), QUrl::fromLocalFile(folder));
}

TEST_F(OpenPanelTest, TheOpenButtonTakesASelectedPhoto)
{
    OpenPanel panel;
    panel.setDirectory(directory.path());
    panel.selectFile(photo);
    panel.accept();
    EXPECT_EQ(panel.result(), QDialog::Accepted);
    EXPECT_EQ(panel.chosenUrl(), QUrl::fromLocalFile(photo));
}

TEST_F(OpenPanelTest, TheFilterListsThePhotoTypesTheProgramReads)
{
    // Splitting makes each check match a whole pattern: "*.tiff" alone would not satisfy "*.tif".
    const QStringList patterns = OpenPanel::photoPatterns().split(QLatin1Char(' '));
    for (const char *readable : {"*.jpg", "*.jpeg", "*.png", "*.tif", "*.orf", "*.dng"})
        EXPECT_TRUE(patterns.contains(QLatin1String(readable))) << readable;
    for (const char *other : {"*.txt", "*.pdf", "*.mp4", "*.json"})
        EXPECT_FALSE(patterns.contains(QLatin1String(other))) << other;
    OpenPanel panel;
    EXPECT_TRUE(panel.nameFilters().first().contains(QStringLiteral("*.orf")));
}

TEST(OpenPanelStartTest, ShownPhotoFolderElseLastChoiceElsePictures)
{
    struct Case {
        const char *shown;
        const char *last;
        const char *expected;
    };
    // With a photo shown, its folder wins even over a last choice: /photos/trip/P1.JPG gives
    // /photos/trip, not /elsewhere.
    const Case cases[] = {
        {"/photos/trip/P1.JPG", "/elsewhere", "/photos/trip"},
        {"/photos/trip/P1.JPG", "", "/photos/trip"},
        {"", "/elsewhere", "/elsewhere"},
        {"", "", "/home/user/Pictures"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(OpenPanel::startFolder(QString::fromUtf8(c.shown), QString::fromUtf8(c.last),
                                         QStringLiteral("/home/user/Pictures")),
                  QString::fromUtf8(c.expected))
            << c.shown << " | " << c.last;
    }
}

} // namespace
} // namespace mirvak
