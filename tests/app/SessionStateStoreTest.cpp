/*
 * Checks how a session is written to its file and read back, using real files in temporary
 * folders. Each test points a store at its own path, saves or plants a file there and then looks
 * at the result, the error kind and the bytes on disk. A failed save must leave the earlier file
 * as it was, and a failed load has to say which stage rejected the file.
 */
#include "app/session/SessionStateStore.h"

#include "platform/AppPaths.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <limits>

namespace mirvak {
namespace {

// Fills in the path, viewport, sticky zoom and browse mode, so a value lost on the way to disk
// makes the comparison fail. The viewport has to be set because one test changes it through the
// optional.
SessionState sampleState()
{
    SessionState state;
    SessionWindowState window;
    window.frame = SessionRect{100, 50, 1200, 820};
    window.imagePath = QStringLiteral("/photos/a.jpg");
    window.viewport = ViewportSessionState{ViewportZoomMode::manual, 1.5, 0.25, 0.75};
    window.stickyZoom = true;
    window.browseMode = 2;
    state.windows = {window};
    return state;
}

// Returns empty bytes when the file cannot be opened.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

TEST(SessionStateStoreTest, DefaultFileIsSessionJsonInTheDataFolder)
{
    EXPECT_EQ(SessionStateStore::defaultFilePath(), appDataDirectory() + QStringLiteral("/Session.json"));
    EXPECT_EQ(SessionStateStore().filePath(), SessionStateStore::defaultFilePath());
}

TEST(SessionStateStoreTest, SaveCreatesTheFoldersAndLoadReadsItBack)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Neither "data" nor the folder below it exists yet, so save() has to create both levels.
    const SessionStateStore store(dir.filePath(QStringLiteral("data/MIRVAK.qx/Session.json")));
    ASSERT_TRUE(store.save(sampleState()).ok());
    const auto loaded = store.load();
    ASSERT_TRUE(loaded.ok());
    EXPECT_EQ(*loaded, sampleState());

    // Replaced whole by the next save, no temporary file left behind.
    SessionState other = sampleState();
    // The second state has two windows instead of one, so reading the old file again could not
    // pass as success.
    other.windows.append(other.windows.first());
    ASSERT_TRUE(store.save(other).ok());
    EXPECT_EQ(*store.load(), other);
    EXPECT_EQ(QDir(dir.filePath(QStringLiteral("data/MIRVAK.qx"))).entryList(QDir::Files),
              QStringList{QStringLiteral("Session.json")});
}

TEST(SessionStateStoreTest, NonFiniteNumberFailsAndKeepsTheOldFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const SessionStateStore store(dir.filePath(QStringLiteral("Session.json")));
    ASSERT_TRUE(store.save(sampleState()).ok());
    // The raw bytes are kept because a rewritten file could still decode to an equal state.
    // Comparing bytes shows that the file was not altered at all.
    const QByteArray before = readAll(store.filePath());

    for (const double bad :
         {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
        // Starts from a fresh good state each time, so the bad magnification is the only reason
        // for the failure.
        SessionState broken = sampleState();
        broken.windows[0].viewport->magnification = bad;
        const auto saved = store.save(broken);
        ASSERT_FALSE(saved.ok());
        EXPECT_EQ(saved.error().kind, SessionStateStore::SaveError::Kind::nonFiniteNumber);
        EXPECT_EQ(readAll(store.filePath()), before);
    }
    EXPECT_EQ(*store.load(), sampleState());
}

TEST(SessionStateStoreTest, FolderThatCannotBeMadeFailsWithoutWriting)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // A regular file stands where the folder should be.
    QFile blocker(dir.filePath(QStringLiteral("MIRVAK.qx")));
    // Opening for writing creates the file, even though nothing is written to it. No folder can
    // then be made under the same name.
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const SessionStateStore store(dir.filePath(QStringLiteral("MIRVAK.qx/Session.json")));
    const auto saved = store.save(sampleState());
    ASSERT_FALSE(saved.ok());
    EXPECT_EQ(saved.error().kind, SessionStateStore::SaveError::Kind::folderNotCreated);
    EXPECT_FALSE(saved.error().detail.isEmpty());
}

TEST(SessionStateStoreTest, FileThatCannotBeReplacedFails)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // A folder stands where the file should be.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("Session.json")));
    // The parent folder exists, so the folder step succeeds and the failure comes from writing the
    // file itself.
    const SessionStateStore store(dir.filePath(QStringLiteral("Session.json")));
    const auto saved = store.save(sampleState());
    ASSERT_FALSE(saved.ok());
    EXPECT_EQ(saved.error().kind, SessionStateStore::SaveError::Kind::writeFailed);
    EXPECT_FALSE(saved.error().detail.isEmpty());

    const auto loaded = store.load();
    ASSERT_FALSE(loaded.ok());
    // A folder cannot be opened as a file, so loading stops before any parsing and reports
    // unreadable rather than invalid JSON.
    EXPECT_EQ(loaded.error(), SessionStateStore::LoadError::unreadable);
}

TEST(SessionStateStoreTest, LoadReportsWhyAFileIsRejected)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("Session.json"));
    const SessionStateStore store(path);
    // Nothing has been written yet: a missing file counts as unreadable, while the existing but
    // empty file in the first case below counts as invalid JSON.
    EXPECT_EQ(store.load().error(), SessionStateStore::LoadError::unreadable);

    using E = SessionStateStore::LoadError;
    // One case for each later stage of loading. The version 1 file has a valid window list, so
    // only its version can be at fault, and the version 2 file fails because its single window
    // lacks the required keys.
    const std::vector<std::pair<QByteArray, E>> cases{
        {"", E::invalidJson},
        {"{\"formatVersion\": 1, \"windows\": []}", E::unsupportedVersion},
        {"{\"formatVersion\": 2, \"windows\": [{}]}", E::invalidContent},
    };
    for (const auto &[bytes, error] : cases) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
        // Closing flushes the buffered bytes to disk, so the load below sees the complete file.
        file.close();
        const auto loaded = store.load();
        ASSERT_FALSE(loaded.ok()) << bytes.toStdString();
        EXPECT_EQ(loaded.error(), error) << bytes.toStdString();
    }
}

} // namespace
} // namespace mirvak
