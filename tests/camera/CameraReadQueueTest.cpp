/*
 * Drives the read queue through files whose chunk reads wait until the test answers them, so each
 * test decides what is in flight when a request arrives, is promoted or is cancelled. A test
 * starts requests with a file's reader, answers the chunks in its chosen order and then checks the
 * outcomes and the offsets asked for. The queue reads for one request at a time and chooses again
 * between chunks, so call counts show who had the turn. Different pattern seeds keep the bytes of
 * competing files apart.
 */
#include "camera/CameraReadQueue.h"

#include "CameraTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

namespace mirvak {
namespace {

using namespace mirvak::test;

// 4,194,304 bytes, the most the queue asks for in one read.
constexpr qint64 kChunk = CameraReadQueue::kChunkSize;

// A file whose chunk reads wait until the test answers them, one by one.
class GatedFile
{
public:
    struct Call {
        qint64 offset;
        qint64 length;
        // Memory provided by the queue. It is written to just before the read is answered.
        char *destination;
        CameraAnswer<CameraReadQueue::ChunkReply> answer;
    };

    explicit GatedFile(qint64 size, int seed = 0) : bytes(patternBytes(size, seed)) {}

    CameraReadQueue::Reader reader() const
    {
        // The reader holds the shared list and not the GatedFile. The lambda is no coroutine
        // itself: it passes everything as arguments to waitForChunk, whose frame keeps its own
        // copies, so a waiting read needs no captures.
        const std::shared_ptr<QList<Call>> pending = calls;
        return [pending](qint64 offset, qint64 length, char *destination) {
            return waitForChunk(pending, offset, length, destination);
        };
    }

    // Answers the oldest unanswered chunk read with `count` bytes of the file (all asked for when
    // -1), as a camera would: the bytes written into the destination (never past the length asked
    // for), then their count.
    void serve(qint64 count = -1)
    {
        // Needs an unanswered call; there is no check for one. Calls are answered strictly in the
        // order they were asked for.
        Call &call = (*calls)[served++];
        // mid() stops at the end of the file, so a test that serves more than was asked for needs
        // a file larger than its request.
        const QByteArray chunk = bytes.mid(call.offset, count < 0 ? call.length : count);
        std::copy_n(chunk.constData(), std::min<qint64>(chunk.size(), call.length), call.destination);
        // Reports the full size of the chunk even where fewer bytes were copied. For a request of
        // 3000 and a count of 3001, 3000 bytes are written and 3001 are reported, which gives an
        // overlong reply without overrunning the buffer.
        call.answer.resolve(qint64(chunk.size()));
        settle();
    }
    void failNext(ImageSourceError error)
    {
        (*calls)[served++].answer.resolve(fail(error));
        settle();
    }
    // Reads the queue has asked for and not yet had back. 0 can mean that the file is finished or
    // that its request is waiting for its turn.
    int unanswered() const { return int(calls->size()) - served; }
    const Call &call(int index) const { return calls->at(index); }
    int callCount() const { return int(calls->size()); }

    QByteArray bytes;

private:
    static QCoro::Task<CameraReadQueue::ChunkReply>
    waitForChunk(std::shared_ptr<QList<Call>> pending, qint64 offset, qint64 length, char *destination)
    {
        const CameraAnswer<CameraReadQueue::ChunkReply> answer;
        // Listed before the wait, so the call is visible to the test as soon as the queue has
        // asked for it.
        pending->append({offset, length, destination, answer});
        co_return co_await answer;
    }

    std::shared_ptr<QList<Call>> calls = std::make_shared<QList<Call>>();
    // Also the index of the oldest unanswered call.
    int served = 0;
};

void serveAll(GatedFile &file)
{
    // serve() settles after each answer, so a following chunk of the same file is already listed
    // when the condition is tested again. A file whose turn has not come has no calls, and the
    // loop ends at once.
    while (file.unanswered() > 0)
        file.serve();
}

TEST(CameraReadQueueTest, ReadsATenMillionByteFileInThreeChunks)
{
    auto queue = CameraReadQueue::create();
    GatedFile file(10'000'000);
    const Outcome outcome = start(queue->data(QUuid::createUuid(), 10'000'000, false, file.reader()));
    serveAll(file);
    settle();

    const struct {
        qint64 offset;
        // Two full chunks cover 8,388,608 bytes and leave 10,000,000 - 8,388,608 = 1,611,392 for
        // the third, which is asked for at that exact length and not as a full chunk.
        qint64 length;
    } expected[] = {{0, 4'194'304}, {4'194'304, 4'194'304}, {8'388'608, 1'611'392}};
    ASSERT_EQ(file.callCount(), 3);
    for (int index = 0; index < 3; ++index) {
        EXPECT_EQ(file.call(index).offset, expected[index].offset) << index;
        EXPECT_EQ(file.call(index).length, expected[index].length) << index;
    }
    ASSERT_TRUE(*outcome && (*outcome)->ok());
    EXPECT_EQ((*outcome)->value(), file.bytes);
    EXPECT_TRUE(queue->isIdle());
}

TEST(CameraReadQueueTest, AShortChunkIsAcceptedAndTheNextStartsWhereItEnded)
{
    auto queue = CameraReadQueue::create();
    GatedFile file(6'000'000);
    const Outcome outcome = start(queue->data(QUuid::createUuid(), 6'000'000, false, file.reader()));
    file.serve(1000);
    ASSERT_EQ(file.callCount(), 2);
    EXPECT_EQ(file.call(1).offset, 1000);
    // After 1000 bytes 5,999,000 are left, more than a chunk, so the second read is full-sized. It
    // starts at byte 1000 and not at the next chunk boundary; otherwise the result would have a
    // gap.
    EXPECT_EQ(file.call(1).length, kChunk);
    serveAll(file);
    settle();
    ASSERT_TRUE(*outcome && (*outcome)->ok());
    EXPECT_EQ((*outcome)->value(), file.bytes);
}

TEST(CameraReadQueueTest, AnEmptyOrOverlongChunkIsInvalidDataAndTheNextRequestIsRead)
{
    const struct {
        const char *name;
        qint64 extraBytes; // -1: an empty chunk; otherwise bytes beyond the length asked for
    } cases[] = {{"empty chunk", -1}, {"one byte too many", 1}};
    for (const auto &test : cases) {
        SCOPED_TRACE(test.name);
        auto queue = CameraReadQueue::create();
        // 5000 bytes for a request of 3000, so that there really is a 3001st byte to serve.
        GatedFile first(5000, 1);
        GatedFile second(300, 2);
        const Outcome failed = start(queue->data(QUuid::createUuid(), 3000, false, first.reader()));
        const Outcome next = start(queue->data(QUuid::createUuid(), 300, false, second.reader()));
        // Serves 0 or 3001 bytes. An empty chunk has to be an error because it makes no progress:
        // asking again from the same offset might never end.
        first.serve(test.extraBytes < 0 ? 0 : 3000 + test.extraBytes);
        EXPECT_TRUE(failedWith(failed, CameraError::invalidData));
        // The failed read is not tried again, and the queue goes on to the next request.
        EXPECT_EQ(first.callCount(), 1);
        serveAll(second);
        settle();
        ASSERT_TRUE(*next && (*next)->ok());
        EXPECT_EQ((*next)->value(), second.bytes);
    }
}

TEST(CameraReadQueueTest, TheReadersErrorReachesTheCallerUnchanged)
{
    auto queue = CameraReadQueue::create();
    GatedFile file(5000);
    const Outcome outcome = start(queue->data(QUuid::createUuid(), 5000, false, file.reader()));
    // A code and a text that the queue has no knowledge of; both must come out as they went in.
    file.failNext({ImageSourceError::Kind::source, -108, QStringLiteral("File not found")});
    ASSERT_TRUE(*outcome && !(*outcome)->ok());
    EXPECT_EQ((*outcome)->error().code, -108);
    EXPECT_EQ((*outcome)->error().message, QStringLiteral("File not found"));
}

TEST(CameraReadQueueTest, ABackgroundReadStepsAsideForForegroundReadsAndResumesWhereItStopped)
{
    auto queue = CameraReadQueue::create();
    GatedFile background(9'000'000, 1);
    GatedFile firstForeground(100, 2);
    GatedFile secondForeground(200, 3);
    const Outcome backgroundOutcome =
        start(queue->data(QUuid::createUuid(), 9'000'000, true, background.reader()));
    const Outcome firstOutcome =
        start(queue->data(QUuid::createUuid(), 100, false, firstForeground.reader()));
    const Outcome secondOutcome =
        start(queue->data(QUuid::createUuid(), 200, false, secondForeground.reader()));
    // The turn can change only between chunks. The chunk already out is kept, and then the
    // foreground requests go first, in the order they arrived.
    background.serve(); // the first chunk, asked for before the foreground requests arrived
    EXPECT_EQ(background.callCount(), 1);
    EXPECT_EQ(queue->waitingCount(), 2); // stepped aside: at the front, the two foreground ones behind it
    ASSERT_EQ(firstForeground.callCount(), 1);
    EXPECT_EQ(secondForeground.callCount(), 0);
    firstForeground.serve();
    ASSERT_EQ(secondForeground.callCount(), 1);
    EXPECT_EQ(background.callCount(), 1);
    secondForeground.serve();
    ASSERT_EQ(background.callCount(), 2);
    // The background read continues after its first chunk. Its three reads are 4,194,304,
    // 4,194,304 and 611,392 bytes, together 9,000,000.
    EXPECT_EQ(background.call(1).offset, kChunk);
    serveAll(background);
    settle();
    for (const auto &[outcome, bytes] :
         {std::pair{backgroundOutcome, background.bytes}, std::pair{firstOutcome, firstForeground.bytes},
          std::pair{secondOutcome, secondForeground.bytes}}) {
        ASSERT_TRUE(*outcome && (*outcome)->ok());
        EXPECT_EQ((*outcome)->value(), bytes);
    }
    EXPECT_EQ(background.callCount(), 3); // no byte read twice
}

TEST(CameraReadQueueTest, ABackgroundReadWhoseLastChunkCompletesItIsAnsweredDespiteAForegroundWait)
{
    auto queue = CameraReadQueue::create();
    GatedFile background(1000, 1);
    GatedFile foreground(10, 2);
    const Outcome backgroundOutcome =
        start(queue->data(QUuid::createUuid(), 1000, true, background.reader()));
    const Outcome foregroundOutcome = start(queue->data(QUuid::createUuid(), 10, false, foreground.reader()));
    // All 1000 bytes arrive in this one chunk. Completion has to be looked at before stepping
    // aside, or a finished request would wait behind the foreground one with nothing left to read.
    background.serve();
    ASSERT_TRUE(*backgroundOutcome && (*backgroundOutcome)->ok());
    serveAll(foreground);
    settle();
    EXPECT_TRUE(*foregroundOutcome && (*foregroundOutcome)->ok());
}

TEST(CameraReadQueueTest, APromotedRequestIsChosenAmongTheForegroundOnesByItsPlace)
{
    auto queue = CameraReadQueue::create();
    GatedFile active(100, 1);
    GatedFile promoted(100, 2);
    GatedFile foreground(100, 3);
    const QUuid promotedID = QUuid::createUuid();
    const Outcome activeOutcome = start(queue->data(QUuid::createUuid(), 100, false, active.reader()));
    const Outcome promotedOutcome = start(queue->data(promotedID, 100, true, promoted.reader()));
    const Outcome foregroundOutcome =
        start(queue->data(QUuid::createUuid(), 100, false, foreground.reader()));
    // The request keeps its place in the queue, ahead of the foreground one that came later.
    // Without the promotion the foreground request would be read first, although it was queued
    // second.
    queue->promote(promotedID);
    queue->promote(QUuid::createUuid()); // unknown: nothing happens
    active.serve();
    EXPECT_EQ(promoted.callCount(), 1);
    EXPECT_EQ(foreground.callCount(), 0);
    promoted.serve();
    foreground.serve();
    settle();
    EXPECT_TRUE(*promotedOutcome && (*promotedOutcome)->ok());
    EXPECT_TRUE(*foregroundOutcome && (*foregroundOutcome)->ok());
}

TEST(CameraReadQueueTest, PromotingTheActiveBackgroundReadKeepsItFromSteppingAside)
{
    auto queue = CameraReadQueue::create();
    GatedFile background(6'000'000, 1);
    GatedFile foreground(10, 2);
    const QUuid backgroundID = QUuid::createUuid();
    const Outcome backgroundOutcome = start(queue->data(backgroundID, 6'000'000, true, background.reader()));
    const Outcome foregroundOutcome = start(queue->data(QUuid::createUuid(), 10, false, foreground.reader()));
    // Promoted while its first chunk is out. The flag is looked at again when that chunk returns,
    // so the file goes straight on to its remaining 1,805,696 bytes and the foreground request
    // waits.
    queue->promote(backgroundID);
    background.serve();
    EXPECT_EQ(background.callCount(), 2);
    EXPECT_EQ(foreground.callCount(), 0);
    serveAll(background);
    serveAll(foreground);
    settle();
    EXPECT_TRUE(*backgroundOutcome && (*backgroundOutcome)->ok());
    EXPECT_TRUE(*foregroundOutcome && (*foregroundOutcome)->ok());
}

TEST(CameraReadQueueTest, CancellingTheActiveRequestAnswersAtOnceAndDropsItsChunk)
{
    auto queue = CameraReadQueue::create();
    GatedFile cancelled(9'000'000, 1);
    GatedFile next(10, 2);
    const QUuid id = QUuid::createUuid();
    const Outcome cancelledOutcome = start(queue->data(id, 9'000'000, false, cancelled.reader()));
    const Outcome nextOutcome = start(queue->data(QUuid::createUuid(), 10, false, next.reader()));
    // The caller gets its answer while the chunk is still out; it does not have to wait for the
    // camera.
    queue->cancel(id);
    settle();
    EXPECT_TRUE(wasCancelled(cancelledOutcome));
    // The chunk of the cancelled request comes back late, here as a failure. It must not replace
    // the outcome already given, nor be taken for a reply to the next request.
    cancelled.failNext({ImageSourceError::Kind::source, -1, QStringLiteral("late failure")});
    EXPECT_EQ(cancelled.callCount(), 1); // the next chunk is not asked for
    EXPECT_TRUE(wasCancelled(cancelledOutcome));
    serveAll(next);
    settle();
    EXPECT_TRUE(*nextOutcome && (*nextOutcome)->ok());
}

TEST(CameraReadQueueTest, CancellingAWaitingRequestRemovesItAndKeepsTheOthersInOrder)
{
    auto queue = CameraReadQueue::create();
    GatedFile active(10, 1), first(10, 2), cancelled(10, 3), last(10, 4);
    const QUuid id = QUuid::createUuid();
    start(queue->data(QUuid::createUuid(), 10, false, active.reader()));
    const Outcome firstOutcome = start(queue->data(QUuid::createUuid(), 10, false, first.reader()));
    const Outcome cancelledOutcome = start(queue->data(id, 10, false, cancelled.reader()));
    const Outcome lastOutcome = start(queue->data(QUuid::createUuid(), 10, false, last.reader()));
    queue->cancel(id);
    settle();
    EXPECT_TRUE(wasCancelled(cancelledOutcome));
    // The first and the last request; the active one is not counted as waiting.
    EXPECT_EQ(queue->waitingCount(), 2);
    active.serve();
    // Removing the request between them leaves the first ahead of the last.
    EXPECT_EQ(first.callCount(), 1);
    EXPECT_EQ(last.callCount(), 0);
    first.serve();
    last.serve();
    settle();
    EXPECT_EQ(cancelled.callCount(), 0);
    EXPECT_TRUE(*firstOutcome && (*firstOutcome)->ok());
    EXPECT_TRUE(*lastOutcome && (*lastOutcome)->ok());
}

TEST(CameraReadQueueTest, FailAllAnswersEveryRequestAndTheQueueServesTheNextOne)
{
    auto queue = CameraReadQueue::create();
    GatedFile active(9'000'000, 1), waiting(10, 2), background(10, 3), later(20, 4);
    // One request of each kind: reading, waiting in the foreground and waiting in the background.
    // All three must fail, whatever their state.
    const QList<Outcome> failed = {start(queue->data(QUuid::createUuid(), 9'000'000, false, active.reader())),
                                   start(queue->data(QUuid::createUuid(), 10, false, waiting.reader())),
                                   start(queue->data(QUuid::createUuid(), 10, true, background.reader()))};
    queue->failAll();
    settle();
    for (const Outcome &outcome : failed)
        EXPECT_TRUE(failedWith(outcome, CameraError::disconnected));
    EXPECT_EQ(queue->waitingCount(), 0);
    // Queued while the old chunk is still out. failAll() leaves the queue usable, so this request
    // must be read and must not receive the old chunk's bytes.
    const Outcome laterOutcome = start(queue->data(QUuid::createUuid(), 20, false, later.reader()));
    active.serve(); // the chunk in flight comes back: dropped, nothing more is read of it
    EXPECT_EQ(active.callCount(), 1);
    serveAll(later);
    settle();
    ASSERT_TRUE(*laterOutcome && (*laterOutcome)->ok());
    EXPECT_EQ((*laterOutcome)->value(), later.bytes);
    // The two requests that were waiting never reached the camera.
    EXPECT_EQ(waiting.callCount() + background.callCount(), 0);
}

TEST(CameraReadQueueTest, ASizeBelowOneIsInvalidDataWithoutARead)
{
    // Zero and a negative size are both refused before the reader is called, and the queue is idle
    // afterwards, so no trace of the request is left behind.
    for (const qint64 size : {qint64(0), qint64(-1)}) {
        auto queue = CameraReadQueue::create();
        GatedFile file(10);
        const Outcome outcome = start(queue->data(QUuid::createUuid(), size, false, file.reader()));
        settle();
        EXPECT_TRUE(failedWith(outcome, CameraError::invalidData)) << size;
        EXPECT_EQ(file.callCount(), 0);
        EXPECT_TRUE(queue->isIdle());
    }
}

TEST(CameraReadQueueTest, ASizeTooLargeToHoldIsInvalidDataWithoutAReadAndTheNextRequestIsRead)
{
    const struct {
        const char *name;
        qint64 size;
    } cases[] = {{"beyond any allocation", std::numeric_limits<qint64>::max()},
                 {"beyond the address space", qint64(1) << 50}};
    for (const auto &test : cases) {
        SCOPED_TRACE(test.name);
        auto queue = CameraReadQueue::create();
        GatedFile huge(10, 1);
        GatedFile next(300, 2);
        const Outcome failed = start(queue->data(QUuid::createUuid(), test.size, false, huge.reader()));
        const Outcome nextOutcome = start(queue->data(QUuid::createUuid(), 300, false, next.reader()));
        settle();
        EXPECT_TRUE(failedWith(failed, CameraError::invalidData));
        // Refused before the first chunk, so the file's real length of 10 bytes plays no part.
        EXPECT_EQ(huge.callCount(), 0);
        serveAll(next);
        settle();
        ASSERT_TRUE(*nextOutcome && (*nextOutcome)->ok());
        EXPECT_EQ((*nextOutcome)->value(), next.bytes);
    }
}

TEST(CameraReadQueueTest, AnAlreadyCancelledCallerQueuesNothing)
{
    auto queue = CameraReadQueue::create();
    GatedFile file(10);
    CancellationSource source;
    // Stopped before data() is called, so the queue sees a token that is already cancelled and
    // gets no later signal. It has to look at the token on entry, answer as cancelled and leave
    // the reader alone.
    source.request_stop();
    const Outcome outcome =
        start(queue->data(QUuid::createUuid(), 10, false, file.reader(), source.get_token()));
    settle();
    EXPECT_TRUE(wasCancelled(outcome));
    EXPECT_EQ(file.callCount(), 0);
    EXPECT_TRUE(queue->isIdle());
}

} // namespace
} // namespace mirvak
