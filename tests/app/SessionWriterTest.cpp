/*
 * Exercises a session writer that saves encoded session states on a pool thread or at once, mostly
 * with a recording function in place of the real file. A test state holds one window whose image
 * path marks it, so decoding the written bytes tells which save got through. Promises hold the
 * first write or keep the I/O pool busy, which fixes the order of events between threads without
 * sleeping. Tests that start a background write drain the writer before they compare the recorded
 * paths.
 */
#include "app/session/SessionWriter.h"
#include "platform/TaskPools.h"

#include <QCoreApplication>
#include <QFile>
#include <QMutex>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <future>
#include <limits>

namespace mirvak {
namespace {

SessionState sessionShowing(const QString &path)
{
    SessionWindowState window;
    window.frame = SessionRect{10, 20, 1200, 820};
    window.imagePath = path;
    SessionState state;
    state.windows.append(window);
    return state;
}

QString shownPath(const QByteArray &bytes)
{
    // Bytes that do not decode, a state without windows and a window without a path all give an
    // empty string, so a bad write shows up as a mismatch in the recorded list.
    const Result<SessionState, SessionState::DecodeError> state = SessionState::fromJson(bytes);
    return state && !state->windows.isEmpty() ? state->windows.first().imagePath.value_or(QString())
                                              : QString();
}

// A write function that records what it wrote, on which thread, and how many ran at once; the first
// write can be held until the test lets it go.
struct RecordingDisk {
    QMutex mutex;
    QStringList written;
    QList<QThread *> threads;
    int running = 0;
    int mostAtOnce = 0;
    std::promise<void> release;
    // Depends on the member order: the promise must be constructed before its future is taken, and
    // a promise gives out its future only once.
    std::shared_future<void> firstWriteMayEnd = release.get_future().share();
    std::promise<void> holding;
    std::future<void> firstWriteHeld = holding.get_future();
    bool holdFirst = false;

    SessionWriter::WriteBytes function()
    {
        // The function captures this, so the disk must outlive the writer. The fixture owns the
        // disk and the writers are locals of the tests, which keeps that order.
        return [this](const QByteArray &bytes) -> SessionWriter::SaveResult {
            bool hold = false;
            {
                const QMutexLocker lock(&mutex);
                ++running;
                mostAtOnce = std::max(mostAtOnce, running);
                // A path is appended only when its write ends, so an empty list means that no
                // write has finished yet.
                hold = holdFirst && written.isEmpty();
                threads << QThread::currentThread();
            }
            // The wait happens with the mutex released. Otherwise a second write could not enter
            // while the first is held, and mostAtOnce could never show an overlap.
            if (hold) {
                holding.set_value();
                firstWriteMayEnd.wait();
            }
            const QMutexLocker lock(&mutex);
            written << shownPath(bytes);
            --running;
            return std::monostate{};
        };
    }
};

class SessionWriterTest : public ::testing::Test
{
protected:
    QTemporaryDir directory;
    SessionStateStore store{directory.filePath(QStringLiteral("Session.json"))};
    RecordingDisk disk;

    void waitUntilIdle(SessionWriter &writer)
    {
        // The spy's wait runs the event loop, with up to five seconds for each finished write. A
        // timeout leaves only this helper, so the test is marked as failed but its remaining lines
        // still run.
        QSignalSpy finished(&writer, &SessionWriter::backgroundWriteFinished);
        while (writer.isWriting() || writer.hasWaitingWrite())
            ASSERT_TRUE(finished.wait(5000));
    }
};

TEST_F(SessionWriterTest, ABurstOfSavesCoalescesIntoTheFirstAndTheLatest)
{
    disk.holdFirst = true;
    SessionWriter writer(store, disk.function());
    // Save 1 occupies the writer while it is held. Saves 2 to 10 arrive meanwhile, each replacing
    // the one waiting before it, so only 10 is left to follow 1.
    for (int step = 1; step <= 10; ++step)
        ASSERT_TRUE(writer.saveLater(sessionShowing(QStringLiteral("/photos/%1.jpg").arg(step))));
    EXPECT_TRUE(writer.isWriting());
    EXPECT_TRUE(writer.hasWaitingWrite());
    disk.release.set_value();
    waitUntilIdle(writer);

    EXPECT_EQ(disk.written, (QStringList{QStringLiteral("/photos/1.jpg"), QStringLiteral("/photos/10.jpg")}));
    EXPECT_EQ(disk.mostAtOnce, 1);
    for (QThread *thread : std::as_const(disk.threads))
        EXPECT_NE(thread, QThread::currentThread()); // never on the GUI thread
}

TEST_F(SessionWriterTest, SavingNowWaitsForTheWriteInFlightAndDropsTheWaitingOne)
{
    disk.holdFirst = true;
    SessionWriter writer(store, disk.function());
    ASSERT_TRUE(writer.saveLater(sessionShowing(QStringLiteral("/photos/a.jpg"))));
    // Without this wait the pool might not have begun a, and the save of c could overtake it and
    // leave a out of the list.
    disk.firstWriteHeld.wait(); // a is being written
    ASSERT_TRUE(writer.saveLater(sessionShowing(QStringLiteral("/photos/b.jpg"))));
    // Must come before saveNow, which blocks this thread until the write of a has ended. A release
    // placed after it would never be reached.
    disk.release.set_value();
    ASSERT_TRUE(writer.saveNow(sessionShowing(QStringLiteral("/photos/c.jpg"))));
    EXPECT_EQ(disk.threads.last(), QThread::currentThread()); // the quit's write is its own
    waitUntilIdle(writer);
    // Gives anything still queued a chance to run, so a late write of b would appear in the list
    // below.
    QCoreApplication::processEvents();

    EXPECT_EQ(disk.written, (QStringList{QStringLiteral("/photos/a.jpg"), QStringLiteral("/photos/c.jpg")}));
    EXPECT_FALSE(writer.hasWaitingWrite());
}

TEST_F(SessionWriterTest, AnOlderWriteThatStartsLateLeavesTheNewerFileAlone)
{
    // Every thread of the I/O pool is busy, so the background write cannot start before the quit's.
    SessionWriter writer(store, disk.function());
    std::promise<void> poolMayGo;
    std::shared_future<void> go = poolMayGo.get_future().share();
    QThreadPool *pool = TaskPools::io();
    // One blocking task for each pool thread: with four threads, four tasks fill the pool and the
    // background save has to queue behind them.
    for (int thread = 0; thread < pool->maxThreadCount(); ++thread)
        pool->start([go] { go.wait(); });
    ASSERT_TRUE(writer.saveLater(sessionShowing(QStringLiteral("/photos/old.jpg"))));
    ASSERT_TRUE(writer.saveNow(sessionShowing(QStringLiteral("/photos/new.jpg"))));
    // Released only after saveNow has returned. The old write then gets its thread, finds that a
    // newer state has been written and must not call the write function.
    poolMayGo.set_value();
    waitUntilIdle(writer);

    EXPECT_EQ(disk.written, QStringList{QStringLiteral("/photos/new.jpg")});
}

TEST_F(SessionWriterTest, ARecordThatCannotBeEncodedFailsAtOnceAndWritesNothing)
{
    SessionWriter writer(store, disk.function());
    SessionState state = sessionShowing(QStringLiteral("/photos/a.jpg"));
    // JSON has no way to write infinity, so encoding has to fail.
    state.windows.first().frame.width = std::numeric_limits<double>::infinity();
    // Both calls finish before the loop body starts. The error comes back from the call itself,
    // before any write is queued.
    for (const SessionWriter::SaveResult &result : {writer.saveLater(state), writer.saveNow(state)}) {
        ASSERT_FALSE(result);
        EXPECT_EQ(result.error().kind, SessionStateStore::SaveError::Kind::nonFiniteNumber);
    }
    EXPECT_FALSE(writer.isWriting());
    EXPECT_TRUE(disk.written.isEmpty());
}

TEST_F(SessionWriterTest, TheStoreWritesTheFileInTheBackground)
{
    SessionWriter writer(store);
    ASSERT_TRUE(writer.saveLater(sessionShowing(QStringLiteral("/photos/a.jpg"))));
    waitUntilIdle(writer);
    QFile file(store.filePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(shownPath(file.readAll()), QStringLiteral("/photos/a.jpg"));
}

} // namespace
} // namespace mirvak
