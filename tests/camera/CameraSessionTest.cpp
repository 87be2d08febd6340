/*
 * Drives a camera session through its whole life against a fake device and a hand-moved clock, so
 * that device callbacks and timers fire exactly when a test says so. Clients open and close the
 * session, while the device's answers move it between closed, opening, ready, closing and
 * disconnected. Reads pass through a queue that is replaced when the device closes. Their results
 * arrive through the event loop, which is why the tests start a read, call settle() and then look
 * at the outcome. The last test goes through the browser, which creates sessions as cameras appear
 * and drops them when they go.
 */
#include "camera/CameraSession.h"
#include "camera/CameraBrowser.h"

#include "CameraTestSupport.h"
#include "support/FakeClock.h"
#include "support/camera/FakeCameraDevice.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace mirvak {
namespace {

using namespace mirvak::test;
using namespace std::chrono_literals;
using State = CameraSession::State;

class CameraSessionTest : public ::testing::Test
{
protected:
    CameraSessionTest()
    {
        // Four files but three images: notes.txt at index 2 is left out of the entries, so entry 2
        // belongs to files[3]. The two files named P1010001.JPG differ in folder, size and
        // pattern, so mixing them up shows.
        device->addFile("/DCIM/100OLYMP", "P1010001.JPG", patternBytes(5000, 1));
        device->addFile("/DCIM/100OLYMP", "P1010002.ORF", patternBytes(7000, 2));
        device->addFile("/DCIM/100OLYMP", "notes.txt", "text");
        device->addFile("/DCIM/101OLYMP", "P1010001.JPG", patternBytes(3000, 3));
    }

    // A session with one client, opened and ready.
    QUuid openReady()
    {
        // The first client triggers the open request, and the two device answers must follow in
        // this order: the open succeeds, then the catalogue is complete. The returned identifier
        // is what removeClient() needs later.
        const QUuid client = session.addClient();
        device->finishOpen();
        device->completeCatalogue();
        return client;
    }

    // Takes an index into the entries, not into device->files, and looks it up anew on each call,
    // so after a rebuild it gives the current item.
    ImageReference referenceTo(int entry) const { return session.entries().at(entry).image; }

    FakeClock clock;
    // Declared before the session because the session's initialiser uses both device and clock.
    // Destruction runs in reverse, so the session goes first.
    std::shared_ptr<FakeCameraDevice> device = std::make_shared<FakeCameraDevice>();
    CameraSession session{device, clock};
};

TEST_F(CameraSessionTest, ANewSessionIsClosedAndOpensWithItsFirstClientOnly)
{
    EXPECT_EQ(session.state(), State::closed);
    // The opening text is there even before anything has asked the device to open.
    EXPECT_EQ(session.status(), QStringLiteral("Opening camera…"));
    EXPECT_FALSE(session.isReady());
    EXPECT_EQ(device->openRequests, 0);
    session.addClient();
    EXPECT_EQ(session.state(), State::opening);
    session.addClient();
    // The second client joins the opening already under way, so the device still sees one request.
    EXPECT_EQ(device->openRequests, 1);
    EXPECT_EQ(session.clients().size(), 2);
}

TEST_F(CameraSessionTest, OpeningShowsProgressThenBecomesReadyWithTheSupportedImages)
{
    // Created before the first client, so the count at the end covers the whole opening.
    QSignalSpy changes(&session, &CameraSession::changes);
    session.addClient();
    device->reportProgress(40);
    EXPECT_EQ(session.status(), QStringLiteral("正在讀取相機內容⋯ 40%"));
    device->finishOpen();
    EXPECT_EQ(session.status(), QStringLiteral("Reading camera contents…"));
    // A successful open is not enough: the state stays opening until the catalogue is complete.
    EXPECT_EQ(session.state(), State::opening);
    device->completeCatalogue();
    EXPECT_EQ(session.state(), State::ready);
    EXPECT_TRUE(session.isReady());
    EXPECT_EQ(session.status(), QStringLiteral("3 張相片"));
    // The status text was replaced more often than this; the signal count is a separate promise,
    // so an extra emission fails here.
    EXPECT_EQ(changes.count(), 2);

    ASSERT_EQ(session.entries().size(), 3);
    const QStringList paths = {QStringLiteral("/DCIM/100OLYMP/P1010001.JPG"),
                               QStringLiteral("/DCIM/100OLYMP/P1010002.ORF"),
                               QStringLiteral("/DCIM/101OLYMP/P1010001.JPG")};
    for (int index = 0; index < 3; ++index) {
        const ImageEntry &entry = session.entries().at(index);
        EXPECT_EQ(entry.image.cameraItem()->session, session.id());
        EXPECT_EQ(entry.image.pathText(), paths[index]);
        // Entry 2 maps to files[3] because notes.txt occupies files[2].
        EXPECT_EQ(entry.fileSize, device->files.at(index == 2 ? 3 : index).size);
        EXPECT_EQ(entry.modificationDate, device->files.at(index == 2 ? 3 : index).modificationDate);
    }
    // Same name, different folders: different items.
    EXPECT_NE(referenceTo(0), referenceTo(2));
    EXPECT_EQ(referenceTo(0).displayName(), referenceTo(2).displayName());
}

TEST_F(CameraSessionTest, ACameraWithoutSupportedImagesIsReadyAndSaysSo)
{
    // One name with an unsupported suffix and one empty name. Neither may become an entry, and an
    // empty result still counts as ready rather than as a failed open.
    device->files = {CameraFileInfo{"/", "notes.txt", 4, {}, {}}, CameraFileInfo{"/", "", 4, {}, {}}};
    openReady();
    EXPECT_TRUE(session.isReady());
    EXPECT_TRUE(session.entries().isEmpty());
    EXPECT_EQ(session.status(), QStringLiteral("No supported images on this camera."));
}

TEST_F(CameraSessionTest, AnOpenFailureClosesWithTheErrorAsStatus)
{
    QSignalSpy changes(&session, &CameraSession::changes);
    session.addClient();
    // An error text in place of success ends the opening at once; no catalogue callback follows.
    device->finishOpen(QStringLiteral("Could not claim the USB device"));
    EXPECT_EQ(session.state(), State::closed);
    EXPECT_FALSE(session.isReady());
    EXPECT_EQ(session.status(), QStringLiteral("Could not claim the USB device"));
    EXPECT_EQ(changes.count(), 1);
    // Try Again.
    session.open();
    // The client of the failed attempt is still registered, so the retry is a direct open()
    // instead of another addClient(). It replaces the error text with the opening status.
    EXPECT_EQ(device->openRequests, 2);
    EXPECT_EQ(session.status(), QStringLiteral("Opening camera…"));
}

TEST_F(CameraSessionTest, TheLastClientLeavingWhileOpeningClosesWhenTheOpenCallbacksArrive)
{
    // An opening cannot be cut short: the session notes that nobody is left and asks for the close
    // only when the next device callback arrives. In the first case that is finishOpen(), in the
    // second completeCatalogue().
    const struct {
        const char *name;
        bool leaveBeforeOpenSucceeds;
    } cases[] = {{"left before the open succeeded", true}, {"left before the catalogue was complete", false}};
    for (const auto &test : cases) {
        SCOPED_TRACE(test.name);
        // Each case has its own device and session, so closeRequests starts at zero and the
        // fixture's session plays no part.
        auto camera = std::make_shared<FakeCameraDevice>();
        CameraSession opening(camera, clock);
        const QUuid client = opening.addClient();
        if (test.leaveBeforeOpenSucceeds)
            opening.removeClient(client);
        camera->finishOpen();
        if (!test.leaveBeforeOpenSucceeds) {
            EXPECT_EQ(opening.state(), State::opening);
            opening.removeClient(client);
            // Still opening although the last client has gone, because the catalogue is yet to
            // arrive.
            EXPECT_EQ(opening.state(), State::opening);
            camera->completeCatalogue();
        }
        EXPECT_EQ(opening.state(), State::closing);
        EXPECT_EQ(camera->closeRequests, 1);
        EXPECT_FALSE(opening.isReady());
    }
}

TEST_F(CameraSessionTest, TheLastClientLeavingCloses_AClientArrivingWhileClosingReopens)
{
    const QUuid first = openReady();
    const QUuid second = session.addClient();
    session.removeClient(first);
    EXPECT_EQ(session.state(), State::ready); // handing over: one client left
    session.removeClient(second);
    EXPECT_EQ(session.state(), State::closing);
    EXPECT_FALSE(session.isReady());
    EXPECT_EQ(device->closeRequests, 1);
    EXPECT_EQ(session.status(), QStringLiteral("3 張相片")); // closing leaves the status

    session.addClient();
    // A client arriving during closing must wait: a second open request before the close is
    // confirmed would overlap with it. confirmClose() then clears the entries and, finding a
    // client, opens again.
    EXPECT_EQ(device->openRequests, 1);
    device->confirmClose();
    EXPECT_TRUE(session.entries().isEmpty());
    EXPECT_EQ(session.state(), State::opening);
    EXPECT_EQ(device->openRequests, 2);
}

TEST_F(CameraSessionTest, ABurstOfItemChangesRebuildsOnce100msAfterTheFirstAndUpdatesTheStatus)
{
    openReady();
    QSignalSpy changes(&session, &CameraSession::changes);
    const QList<ImageReference> before = {referenceTo(0), referenceTo(1), referenceTo(2)};
    // Adds to the fake's list without a signal; the session learns of it from the reports below.
    device->addFile("/DCIM/100OLYMP", "P1010003.JPG", patternBytes(10));
    // Once the session is ready, a progress report counts as an item change. Ten reports 9 ms
    // apart come at 0 to 81 ms and leave the clock at 90 ms. The timer runs from the first one, so
    // the rebuild is due at 100 ms; restarting it on each report would put it off to 181 ms.
    for (int change = 0; change < 10; ++change) {
        device->reportProgress(100);
        clock.advance(9ms);
    }
    EXPECT_EQ(changes.count(), 0);
    clock.advance(9ms); // 99 ms
    EXPECT_EQ(changes.count(), 0);
    clock.advance(1ms);
    EXPECT_EQ(changes.count(), 1);
    clock.advance(1s);
    // The later reports of the burst left no second rebuild behind.
    EXPECT_EQ(changes.count(), 1);
    ASSERT_EQ(session.entries().size(), 4);
    for (int index = 0; index < 3; ++index)
        EXPECT_EQ(session.entries().at(index).image.cameraItem()->item, before[index].cameraItem()->item);
    EXPECT_EQ(session.status(), QStringLiteral("4 張相片"));
}

TEST_F(CameraSessionTest, AFileRenamedOnTheCameraBecomesANewItem)
{
    openReady();
    const QUuid kept = referenceTo(1).cameraItem()->item;
    const QUuid renamed = referenceTo(0).cameraItem()->item;
    // Only the name changes; position and size stay, so the new identifier must come from the name
    // and not from the place in the list.
    device->files[0].name = "P1010099.JPG";
    emit device->itemsChanged();
    clock.advance(100ms);
    ASSERT_EQ(session.entries().size(), 3);
    EXPECT_NE(referenceTo(0).cameraItem()->item, renamed);
    EXPECT_EQ(referenceTo(0).displayName(), QStringLiteral("P1010099.JPG"));
    EXPECT_EQ(referenceTo(1).cameraItem()->item, kept);
}

TEST_F(CameraSessionTest, ItemChangesOutsideReadyAreIgnored)
{
    session.addClient();
    emit device->itemsChanged();
    device->reportProgress(10);
    // Neither signal may start the rebuild timer while the session is opening, since the catalogue
    // is still to come.
    EXPECT_EQ(clock.pendingTimerCount(), 0);
}

TEST_F(CameraSessionTest, TheCloseCallbackFailsTheOldQueuesReadsAndCancelsAPendingRebuild)
{
    openReady();
    const auto gate = std::make_shared<CameraAnswer<FakeCameraDevice::Chunk>>();
    // The read stays suspended in the device until the test resolves the gate, which keeps it in
    // flight across the close.
    device->reader = [gate](CameraFileInfo, qint64, qint64) -> QCoro::Task<FakeCameraDevice::Chunk> {
        co_return co_await *gate;
    };
    const Outcome pending = start(session.readData(referenceTo(0), QUuid::createUuid(), false));
    settle();
    // Holding the old queue keeps its address from being reused, so the comparison below proves
    // that a new queue was made.
    const std::shared_ptr<CameraReadQueue> oldQueue = session.reads();
    emit device->itemsChanged();
    EXPECT_EQ(clock.pendingTimerCount(), 1);
    QSignalSpy changes(&session, &CameraSession::changes);
    device->confirmClose(); // the camera closed the session by itself
    settle();
    EXPECT_TRUE(failedWith(pending, CameraError::disconnected));
    EXPECT_NE(session.reads(), oldQueue);
    EXPECT_EQ(clock.pendingTimerCount(), 0);
    EXPECT_EQ(session.state(), State::opening); // its client is still there
    // Far beyond the 100 ms delay: a rebuild that had survived would have emitted by now.
    clock.advance(1s);
    EXPECT_EQ(changes.count(), 0);
    // Lets the suspended device read finish after its caller has already been answered.
    gate->resolve(QByteArray("late"));
    settle();
}

TEST_F(CameraSessionTest, ReadsAFileThroughTheQueue)
{
    openReady();
    const Outcome outcome = start(session.readData(referenceTo(1), QUuid::createUuid(), true));
    settle();
    ASSERT_TRUE(*outcome && (*outcome)->ok());
    EXPECT_EQ((*outcome)->value(), patternBytes(7000, 2));
    // All 7000 bytes came in a single device read.
    ASSERT_EQ(device->readCalls.size(), 1);
    EXPECT_EQ(device->readCalls[0].file.name, QByteArray("P1010002.ORF"));
}

TEST_F(CameraSessionTest, ReadsThatCannotBeServedFailAsTheQueueSays)
{
    openReady();
    // Holds the same files under the same paths, so the refusal below can only come from the
    // session part of the reference.
    auto other = std::make_shared<FakeCameraDevice>();
    other->files = device->files;
    CameraSession otherSession(other, clock);
    otherSession.addClient();
    other->finishOpen();
    other->completeCatalogue();
    // The stored contents keep their 5000 bytes; only the listed size becomes 0. The entries see
    // it after the rebuild, so the clock must pass 100 ms before the cases are built.
    device->files[0].size = 0;
    emit device->itemsChanged();
    clock.advance(100ms);

    const struct {
        const char *name;
        ImageReference reference;
        CameraError error;
    } cases[] = {
        {"another session's item", otherSession.entries().at(1).image, CameraError::missingFile},
        {"a local file", ImageReference::file(QStringLiteral("/tmp/x.jpg")), CameraError::missingFile},
        {"a size of 0", referenceTo(0), CameraError::invalidData},
    };
    for (const auto &test : cases) {
        const Outcome outcome = start(session.readData(test.reference, QUuid::createUuid(), false));
        settle();
        EXPECT_TRUE(failedWith(outcome, test.error)) << test.name;
    }
    // The refusals came before any device access.
    EXPECT_TRUE(device->readCalls.isEmpty());

    // Removing the only client starts the close. The entries remain until the device confirms it,
    // so referenceTo(1) still works and the refusal is due to the state, not to an unknown item.
    session.removeClient(*session.clients().begin());
    const Outcome closed = start(session.readData(referenceTo(1), QUuid::createUuid(), false));
    settle();
    EXPECT_TRUE(failedWith(closed, CameraError::disconnected));
}

TEST_F(CameraSessionTest, ACancelledCallerIsAnsweredWithTheCancellationAndNeverWithData)
{
    openReady();
    const auto gate = std::make_shared<CameraAnswer<FakeCameraDevice::Chunk>>();
    device->reader = [gate](CameraFileInfo, qint64, qint64) -> QCoro::Task<FakeCameraDevice::Chunk> {
        co_return co_await *gate;
    };
    CancellationSource cancellation;
    const Outcome outcome =
        start(session.readData(referenceTo(0), QUuid::createUuid(), false, cancellation.get_token()));
    settle();
    cancellation.request_stop();
    EXPECT_FALSE(*outcome); // forwarded on the next turn
    settle();
    EXPECT_TRUE(wasCancelled(outcome));
    // Cancelling answers the caller but does not stop the device transfer, so the queue stays busy
    // until the gate is resolved. The late bytes must then not replace the cancellation.
    EXPECT_TRUE(session.reads()->isIdle() == false);
    gate->resolve(patternBytes(5000, 1));
    settle();
    EXPECT_TRUE(wasCancelled(outcome));
    EXPECT_TRUE(session.reads()->isIdle());
}

TEST_F(CameraSessionTest, FileDatesOfListedItemsOnly)
{
    // Set before opening so that the catalogue carries it. It differs from the modification date
    // that addFile() gave, 1700000000 for the first file, so swapped dates would show.
    device->files[0].creationDate = QDateTime::fromSecsSinceEpoch(1600000000, Qt::UTC);
    openReady();
    const Result<ImageFileDates, CameraError> dates = session.fileDates(referenceTo(0));
    ASSERT_TRUE(dates.ok());
    EXPECT_EQ(dates->creation, device->files[0].creationDate);
    EXPECT_EQ(dates->modification, device->files[0].modificationDate);
    // The session identifier is right and only the item is unknown, so the lookup fails on the
    // item itself.
    const ImageReference unknown = ImageReference::camera(
        {session.id(), QUuid::createUuid(), QStringLiteral("P1.JPG"), QStringLiteral("/P1.JPG")});
    ASSERT_FALSE(session.fileDates(unknown).ok());
    EXPECT_EQ(session.fileDates(unknown).error(), CameraError::missingFile);
}

TEST(CameraBrowserTest, ACameraThatGoesIsDisconnectedAndDroppedButItsHoldersKeepIt)
{
    FakeClock clock;
    FakeCameraBackend backend;
    CameraBrowser browser(backend, clock);
    EXPECT_FALSE(browser.started());
    browser.start();
    // A repeated start must not reach the backend a second time.
    browser.start();
    EXPECT_EQ(backend.startCalls, 1);

    auto first = std::make_shared<FakeCameraDevice>(QStringLiteral("E-M1"));
    auto second = std::make_shared<FakeCameraDevice>(QStringLiteral("OM-1"));
    first->addFile("/DCIM/100OLYMP", "P1.JPG", patternBytes(100));
    backend.add(first);
    backend.add(second);
    ASSERT_EQ(browser.sessions().size(), 2);
    // This pointer keeps the session alive after the browser has dropped it, as a window showing
    // the camera would.
    const std::shared_ptr<CameraSession> held = browser.sessions().first();
    held->addClient();
    first->finishOpen();
    first->completeCatalogue();
    const auto gate = std::make_shared<CameraAnswer<FakeCameraDevice::Chunk>>();
    first->reader = [gate](CameraFileInfo, qint64, qint64) -> QCoro::Task<FakeCameraDevice::Chunk> {
        co_return co_await *gate;
    };
    const Outcome active = start(held->readData(held->entries().at(0).image, QUuid::createUuid(), false));
    const Outcome waiting = start(held->readData(held->entries().at(0).image, QUuid::createUuid(), true));
    // Leaves a rebuild pending, so the removal has a timer to cancel as well as two unanswered
    // reads to fail.
    emit first->itemsChanged();
    QSignalSpy changes(held.get(), &CameraSession::changes);

    backend.remove(first.get());
    settle();
    ASSERT_EQ(browser.sessions().size(), 1);
    EXPECT_EQ(&browser.sessions().first()->device(), second.get());
    EXPECT_EQ(held->state(), State::disconnected);
    EXPECT_FALSE(held->isReady());
    EXPECT_EQ(held->status(),
              QStringLiteral("Camera disconnected. Reconnect it and choose Open Camera again."));
    // Unlike a confirmed close, a disconnect keeps the entries for whoever still holds the
    // session.
    EXPECT_EQ(held->entries().size(), 1);
    EXPECT_TRUE(failedWith(active, CameraError::disconnected));
    EXPECT_TRUE(failedWith(waiting, CameraError::disconnected));
    EXPECT_EQ(changes.count(), 1);
    clock.advance(1s); // the pending rebuild was cancelled
    EXPECT_EQ(changes.count(), 1);

    // Disconnected is final: neither a repeated mark nor late close and open callbacks may move
    // the state or emit again, although a client is still registered.
    held->markDisconnected(); // a second removal changes nothing
    first->confirmClose();
    first->finishOpen();
    EXPECT_EQ(changes.count(), 1);
    EXPECT_EQ(held->state(), State::disconnected);
    gate->resolve(QByteArray("late"));
    settle();
}

} // namespace
} // namespace mirvak
