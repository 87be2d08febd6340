// The libgphoto2 backend against its real "Directory Browse" driver on a "disk:" port of a
// temporary DCIM tree, fed to the browser through the port-list seam.

#include "camera/CameraBrowser.h"
#include "camera/GphotoCameraBackend.h"
#include "camera/GphotoCameraConnection.h"

#include "CameraTestSupport.h"
#include "support/FakeClock.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gphoto2/gphoto2-result.h>

#include <gtest/gtest.h>

#include <algorithm>

#include <fcntl.h>
#include <unistd.h>

namespace mirvak {
namespace {

using namespace mirvak::test;
using namespace std::chrono_literals;

// Upper limit for waits on the real driver, in milliseconds. A wait ends as soon as its condition
// holds, so the full time is spent only when a test is about to fail.
constexpr int kWaitMs = 10000;

// Plays a camera with a temporary folder. Two kinds of time are at work: the fake clock decides
// when a poll or a rebuild is due, while the driver's answers take real time and are awaited
// through the event loop. Tests start browsing, open the first session, then read through it.
class GphotoCameraTest : public ::testing::Test
{
protected:
    GphotoCameraTest()
    {
        writeFile("DCIM/100TEST/P1000001.JPG", patternBytes(9'000'000, 1)); // three chunks
        writeFile("DCIM/100TEST/P1000002.ORF", patternBytes(2000, 2));
        writeFile("DCIM/100TEST/notes.txt", "not an image");
        writeFile("DCIM/101TEST/P1000001.JPG", patternBytes(3000, 3));
        // A name that is not UTF-8 must still be listed and read.
        writeRawName("DCIM/101TEST", QByteArray("caf\xe9.jpg"), patternBytes(1234, 4));
    }

    void writeFile(const QString &relativePath, const QByteArray &bytes)
    {
        const QString path = root.filePath(relativePath);
        // Creates the parent folders, which writeRawName() relies on.
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    // Works on raw bytes because a QString cannot carry a lone 0xE9 byte to the file system
    // unchanged. open() creates no folders, so the folder must exist already; the constructor sees
    // to that by writing a normal file into 101TEST first.
    void writeRawName(const QString &folder, const QByteArray &name, const QByteArray &bytes)
    {
        const QByteArray path = QFile::encodeName(root.filePath(folder)) + '/' + name;
        const int descriptor = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ASSERT_GE(descriptor, 0);
        ASSERT_EQ(::write(descriptor, bytes.constData(), size_t(bytes.size())), bytes.size());
        ::close(descriptor);
    }

    DetectedCamera directoryCamera(const QString &folder) const
    {
        // The model name selects the driver and the port carries the folder that the driver shows
        // as the camera's storage.
        return {QStringLiteral("Directory Browse"), QStringLiteral("disk:") + folder};
    }

    // A backend whose port list the test sets; the browser started and the first poll applied.
    void startBrowsing(QList<DetectedCamera> cameras)
    {
        *ports = std::move(cameras);
        // The backend's function shares the list itself, so a test can change *ports later and the
        // next poll sees it, without the function depending on the fixture.
        const auto shared = ports;
        backend = std::make_unique<GphotoCameraBackend>(
            clock, [shared] { return std::optional<QList<DetectedCamera>>(*shared); });
        browser = std::make_unique<CameraBrowser>(*backend, clock);
        QSignalSpy polled(backend.get(), &GphotoCameraBackend::polled);
        browser->start();
        // wait() counts only signals that arrive while it runs. Once it returns, the first poll
        // has been applied and the sessions can be looked at.
        ASSERT_TRUE(polled.wait(kWaitMs));
    }

    void pollAgain()
    {
        QSignalSpy polled(backend.get(), &GphotoCameraBackend::polled);
        // Moves the fake clock by exactly one interval, which makes the next poll due; its answer
        // still has to be awaited in real time.
        clock.advance(GphotoCameraBackend::kPollInterval);
        ASSERT_TRUE(polled.wait(kWaitMs));
    }

    // Returns once the session has left the opening state, which may mean ready or closed with an
    // error, so callers check the state themselves. Gives null when no camera was found. A timeout
    // is reported with EXPECT because ASSERT cannot be used in a function that returns a value.
    std::shared_ptr<CameraSession> openFirstSession()
    {
        const std::shared_ptr<CameraSession> session = browser->sessions().value(0);
        if (!session)
            return nullptr;
        session->addClient();
        EXPECT_TRUE(
            QTest::qWaitFor([&] { return session->state() != CameraSession::State::opening; }, kWaitMs))
            << "the session is still opening";
        return session;
    }

    // Turns the asynchronous read into a blocking one by running the event loop until the reply is
    // there. A timeout comes back as a failed reply, so callers need only one check.
    Reply readWhole(CameraSession &session, const ImageReference &reference)
    {
        const Outcome outcome = start(session.readData(reference, QUuid::createUuid(), false));
        if (!QTest::qWaitFor([&] { return outcome->has_value(); }, kWaitMs))
            return fail(ImageSourceError::fileSystem(QStringLiteral("no answer")));
        return std::move(**outcome);
    }

    // The pointer leads into the session's own list, so use it before the next rebuild or close. A
    // path that is not listed gives null.
    const ImageEntry *entryAt(const CameraSession &session, const QString &path) const
    {
        for (const ImageEntry &entry : session.entries())
            if (entry.image.pathText() == path)
                return &entry;
        return nullptr;
    }

    // The order matters on destruction, which runs from the bottom up: the browser goes before the
    // backend it refers to, and both go before the clock and the folder.
    QTemporaryDir root;
    FakeClock clock;
    std::shared_ptr<QList<DetectedCamera>> ports = std::make_shared<QList<DetectedCamera>>();
    std::unique_ptr<GphotoCameraBackend> backend;
    std::unique_ptr<CameraBrowser> browser;
};

TEST_F(GphotoCameraTest, ACameraAppearsOpensAndListsItsSupportedImagesWithStableItems)
{
    startBrowsing({directoryCamera(root.path())});
    ASSERT_EQ(browser->sessions().size(), 1);
    EXPECT_EQ(browser->sessions().first()->device().name(), QStringLiteral("Directory Browse"));
    const std::shared_ptr<CameraSession> session = openFirstSession();
    ASSERT_TRUE(session);
    ASSERT_EQ(session->state(), CameraSession::State::ready) << session->status().toStdString();
    EXPECT_EQ(session->status(), QStringLiteral("4 張相片"));

    QStringList paths;
    for (const ImageEntry &entry : session->entries())
        paths.append(entry.image.pathText());
    // Sorted so that the test does not depend on the order in which the folders are listed. The
    // four paths leave out notes.txt, and the byte 0xE9, not valid UTF-8 here, appears as the
    // replacement character.
    paths.sort();
    EXPECT_EQ(paths, (QStringList{QStringLiteral("/DCIM/100TEST/P1000001.JPG"),
                                  QStringLiteral("/DCIM/100TEST/P1000002.ORF"),
                                  QStringLiteral("/DCIM/101TEST/P1000001.JPG"),
                                  QStringLiteral("/DCIM/101TEST/caf\uFFFD.jpg")}));
    const ImageEntry *big = entryAt(*session, QStringLiteral("/DCIM/100TEST/P1000001.JPG"));
    ASSERT_TRUE(big);
    EXPECT_EQ(big->fileSize, 9'000'000);
    // Compared in whole seconds, since the file system may keep a finer time than the camera
    // listing.
    EXPECT_EQ(big->modificationDate.toSecsSinceEpoch(),
              QFileInfo(root.filePath(QStringLiteral("DCIM/100TEST/P1000001.JPG")))
                  .lastModified()
                  .toSecsSinceEpoch());

    // A rebuild keeps every item's identifier.
    const QList<ImageEntry> before = session->entries();
    // Raises the device's signal by hand, with nothing changed on disk, and then lets the full
    // rebuild delay pass. The copy in before is unaffected by the rebuild.
    emit session->device().itemsAdded();
    clock.advance(CameraSession::kCatalogueUpdateDelay);
    ASSERT_EQ(session->entries().size(), before.size());
    for (int index = 0; index < before.size(); ++index)
        EXPECT_EQ(session->entries().at(index).image.cameraItem()->item,
                  before.at(index).image.cameraItem()->item);
}

TEST_F(GphotoCameraTest, ReadsFilesByteExactThroughTheQueue)
{
    startBrowsing({directoryCamera(root.path())});
    const std::shared_ptr<CameraSession> session = openFirstSession();
    ASSERT_TRUE(session && session->isReady());
    // The big file checks that chunks are joined in the right order. The second path holds a
    // replacement character and so cannot lead back to the file by itself; the read works only if
    // the original name bytes were kept beside it.
    const struct {
        QString path;
        QByteArray bytes;
    } cases[] = {{QStringLiteral("/DCIM/100TEST/P1000001.JPG"), patternBytes(9'000'000, 1)},
                 {QStringLiteral("/DCIM/101TEST/caf\uFFFD.jpg"), patternBytes(1234, 4)},
                 {QStringLiteral("/DCIM/101TEST/P1000001.JPG"), patternBytes(3000, 3)}};
    for (const auto &test : cases) {
        const ImageEntry *entry = entryAt(*session, test.path);
        ASSERT_TRUE(entry) << test.path.toStdString();
        const Reply reply = readWhole(*session, entry->image);
        ASSERT_TRUE(reply.ok()) << reply.error().message.toStdString();
        EXPECT_TRUE(reply.value() == test.bytes) << test.path.toStdString();
    }
}

TEST_F(GphotoCameraTest, TheWholeFileFallbackWritesExactlyTheRangeIntoTheDestination)
{
    // Uses the connection directly, without browser, session or queue, so the exact range and the
    // destination buffer are under the test's control.
    GphotoCameraConnection connection("Directory Browse", "disk:" + QFile::encodeName(root.path()));
    const GphotoCameraConnection::Files files = connection.open({});
    ASSERT_TRUE(files.ok()) << files.error().toStdString();
    const auto found = std::find_if(files->begin(), files->end(),
                                    [](const CameraFileInfo &file) { return file.name == "P1000002.ORF"; });
    ASSERT_NE(found, files->end());
    const QByteArray bytes = patternBytes(2000, 2);
    // Fills the destination beforehand, so a byte written outside the expected range shows up as a
    // change.
    constexpr char kUntouched = '\x5A';
    constexpr qint64 kGuard = 16; // bytes after the destination that must stay untouched

    // The file has 2000 bytes. A read of 100 at offset 1990 is cut to the 10 that remain, while
    // one starting at 2000 has nothing to give and must fail instead of reporting 0 bytes.
    const struct {
        const char *name;
        qint64 offset;
        qint64 length;
        qint64 written; // -1: fails with invalid data
    } cases[] = {{"a range inside the file", 100, 500, 500},
                 {"a range crossing the end", 1990, 100, 10},
                 {"the last byte", 1999, 1, 1},
                 {"the whole file", 0, 2000, 2000},
                 {"a range past the end", 2000, 10, -1}};
    for (const auto &test : cases) {
        SCOPED_TRACE(test.name);
        QByteArray destination(test.length + kGuard, kUntouched);
        const CameraDevice::ReadResult read =
            connection.read(*found, test.offset, test.length, destination.data());
        if (test.written < 0) {
            ASSERT_FALSE(read.ok());
            EXPECT_EQ(read.error().code, int(CameraError::invalidData));
            // A failed read must leave the whole buffer alone, not only the guard.
            EXPECT_EQ(destination, QByteArray(test.length + kGuard, kUntouched));
            continue;
        }
        ASSERT_TRUE(read.ok()) << read.error().message.toStdString();
        EXPECT_EQ(read.value(), test.written);
        EXPECT_EQ(destination.first(test.written), bytes.mid(test.offset, test.written));
        // Checks the unused part of the range together with the guard: in the crossing case the
        // buffer has 116 bytes, 10 are written and 106 must be unchanged.
        EXPECT_EQ(destination.sliced(test.written),
                  QByteArray(test.length + kGuard - test.written, kUntouched));
    }
    // After exit() the file information is still at hand but the connection is gone, so the read
    // must fail as disconnected without touching the destination.
    connection.exit();
    QByteArray destination(10, kUntouched);
    const CameraDevice::ReadResult closed = connection.read(*found, 0, 10, destination.data());
    ASSERT_FALSE(closed.ok());
    EXPECT_EQ(closed.error().code, int(CameraError::disconnected));
    EXPECT_EQ(destination, QByteArray(10, kUntouched));
}

TEST_F(GphotoCameraTest, AFileRemovedAfterListingFailsWithTheCamerasError)
{
    startBrowsing({directoryCamera(root.path())});
    const std::shared_ptr<CameraSession> session = openFirstSession();
    ASSERT_TRUE(session && session->isReady());
    // No poll or rebuild follows, so the entry stays listed and the read gets as far as the
    // driver.
    ASSERT_TRUE(QFile::remove(root.filePath(QStringLiteral("DCIM/100TEST/P1000002.ORF"))));
    const Reply reply =
        readWhole(*session, entryAt(*session, QStringLiteral("/DCIM/100TEST/P1000002.ORF"))->image);
    ASSERT_FALSE(reply.ok());
    EXPECT_EQ(reply.error().kind, ImageSourceError::Kind::source);
    // The driver's own code and text (this driver says GP_ERROR_IO_READ when the file has gone).
    EXPECT_LT(reply.error().code, GP_OK);
    EXPECT_EQ(reply.error().message, gphotoErrorText(reply.error().code));
}

TEST_F(GphotoCameraTest, AMissingFolderFailsToOpenWithTheCamerasErrorAsStatus)
{
    // The port is listed like any other, so a session does appear; only opening it fails.
    startBrowsing({directoryCamera(root.filePath(QStringLiteral("missing")))});
    const std::shared_ptr<CameraSession> session = openFirstSession();
    ASSERT_TRUE(session);
    EXPECT_EQ(session->state(), CameraSession::State::closed);
    EXPECT_FALSE(session->isReady());
    // The error wording belongs to the driver, so the test asks only that there is a text and that
    // it is neither of the two progress texts.
    EXPECT_FALSE(session->status().isEmpty());
    EXPECT_NE(session->status(), QStringLiteral("Opening camera…"));
    EXPECT_NE(session->status(), QStringLiteral("Reading camera contents…"));
}

TEST_F(GphotoCameraTest, ClosingAndReopeningServesReadsAgainWithNewItems)
{
    startBrowsing({directoryCamera(root.path())});
    const std::shared_ptr<CameraSession> session = openFirstSession();
    ASSERT_TRUE(session && session->isReady());
    // Copied by value, because closing discards the entries it came from.
    const ImageReference old = entryAt(*session, QStringLiteral("/DCIM/101TEST/P1000001.JPG"))->image;
    session->removeClient(*session->clients().begin());
    // The close has to finish first: a client added earlier would be met in the closing state,
    // which is another path.
    ASSERT_TRUE(QTest::qWaitFor([&] { return session->state() == CameraSession::State::closed; }, kWaitMs));
    session->addClient();
    ASSERT_TRUE(QTest::qWaitFor([&] { return session->isReady(); }, kWaitMs));
    // The file is still on disk under the same path, but reopening gave it a new identifier, so
    // the old reference no longer finds anything.
    EXPECT_FALSE(readWhole(*session, old).ok());
    const Reply reply =
        readWhole(*session, entryAt(*session, QStringLiteral("/DCIM/101TEST/P1000001.JPG"))->image);
    ASSERT_TRUE(reply.ok());
    EXPECT_TRUE(reply.value() == patternBytes(3000, 3));
}

TEST_F(GphotoCameraTest, ACameraThatGoesIsDroppedAndItsPendingReadsFailDisconnected)
{
    startBrowsing({directoryCamera(root.path())});
    const std::shared_ptr<CameraSession> session = openFirstSession();
    ASSERT_TRUE(session && session->isReady());
    const ImageReference big = entryAt(*session, QStringLiteral("/DCIM/100TEST/P1000001.JPG"))->image;
    QList<Outcome> reads;
    // Six reads of nine million bytes each, with the flag alternating, give the queue enough work
    // that some of it is still waiting when the camera goes.
    for (int read = 0; read < 6; ++read)
        reads.append(start(session->readData(big, QUuid::createUuid(), read % 2 == 1)));
    ports->clear();
    pollAgain();
    // The browser has let go of the session; the test's own pointer keeps it, with its four
    // entries, for the checks below.
    EXPECT_TRUE(browser->sessions().isEmpty());
    EXPECT_EQ(session->state(), CameraSession::State::disconnected);
    EXPECT_EQ(session->status(),
              QStringLiteral("Camera disconnected. Reconnect it and choose Open Camera again."));
    EXPECT_EQ(session->entries().size(), 4);
    // A read that was never answered would stop the test here, whatever its result should have
    // been.
    for (const Outcome &outcome : reads)
        ASSERT_TRUE(QTest::qWaitFor([&] { return outcome->has_value(); }, kWaitMs));
    EXPECT_TRUE(failedWith(reads.last(), CameraError::disconnected));
    // How many reads finish before the poll takes effect depends on the speed of the machine, so
    // an early one may succeed. The only other permitted result is disconnected; the last read
    // must have that one.
    for (const Outcome &outcome : reads)
        EXPECT_TRUE((*outcome)->ok() || failedWith(outcome, CameraError::disconnected));

    // Reconnected: a new session.
    *ports = {directoryCamera(root.path())};
    pollAgain();
    ASSERT_EQ(browser->sessions().size(), 1);
    // The same folder on the same port still gets a fresh session identifier, so references from
    // before the removal do not match the new session.
    EXPECT_NE(browser->sessions().first()->id(), session->id());
}

} // namespace
} // namespace mirvak
