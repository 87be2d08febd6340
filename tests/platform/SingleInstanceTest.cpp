/*
 * Runs both ends of the single-instance protocol in one process, over a real socket and lock file
 * in a temporary folder. The first object to call start() becomes the primary and reports requests
 * through openRequested; a later one becomes a secondary, whose forward() reports its outcome
 * through forwardFinished. Tests therefore start the primary first and keep it alive while they
 * forward. Signal spies both record the results and, in wait(), run the event loop that the two
 * ends need to make progress.
 */
#include "platform/SingleInstance.h"

#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <memory>

namespace mirvak {
namespace {

using ForwardResult = SingleInstance::ForwardResult;

class SingleInstanceTest : public ::testing::Test
{
protected:
    // Only constructs the instance; its role is decided by start(). Tests also call this on its
    // own to learn the socket or lock path without taking the primary's place.
    std::unique_ptr<SingleInstance> make(const SingleInstanceOptions &options = {})
    {
        return std::make_unique<SingleInstance>(runtime.path(), options);
    }

    // The caller must hold on to the result, since destroying it gives up the primary's place. The
    // checks are EXPECTs because a gtest ASSERT cannot be used in a function that returns a value.
    std::unique_ptr<SingleInstance> startPrimary(const SingleInstanceOptions &options = {})
    {
        auto instance = make(options);
        const auto role = instance->start();
        EXPECT_TRUE(role.ok());
        EXPECT_EQ(instance->role(), SingleInstance::Role::primary);
        return instance;
    }

    // Forwards from a new secondary and answers the outcome.
    ForwardResult forwardFromSecondary(const QStringList &paths, const SingleInstanceOptions &options = {})
    {
        auto secondary = make(options);
        const auto role = secondary->start();
        EXPECT_TRUE(role.ok() && role.value() == SingleInstance::Role::secondary);
        // The spy is connected before forward() so that no emission can be missed.
        QSignalSpy finished(secondary.get(), &SingleInstance::forwardFinished);
        secondary->forward(paths);
        // wait() counts only signals that arrive while it runs, so this also requires that
        // forward() does not emit the outcome before it returns.
        EXPECT_TRUE(finished.wait(5000));
        EXPECT_EQ(finished.count(), 1);
        // Without a signal, first() would read an empty list. No test expects timedOut, so this
        // fallback also fails the caller's own comparison.
        return finished.isEmpty() ? ForwardResult::timedOut : finished.first().first().value<ForwardResult>();
    }

    // Sends raw bytes to the primary's socket and waits until the primary closes the connection.
    void sendRaw(const SingleInstance &primary, const QByteArray &bytes)
    {
        QLocalSocket socket;
        // Connected before the socket is, so that even an immediate close is recorded.
        QSignalSpy closed(&socket, &QLocalSocket::disconnected);
        socket.connectToServer(primary.socketPath());
        ASSERT_TRUE(socket.waitForConnected(2000));
        socket.write(bytes);
        // write() only queues the bytes; the event loop run by this wait sends them and lets the
        // primary react.
        ASSERT_TRUE(closed.wait(5000)) << "the primary kept the connection open";
        EXPECT_TRUE(socket.readAll().isEmpty()) << "the primary acknowledged a refused message";
    }

    // A fresh fixture per test gives each its own folder. Instances are locals of the test body,
    // so they are destroyed before this member removes the folder.
    QTemporaryDir runtime;
};

TEST_F(SingleInstanceTest, ASecondLaunchForwardsItsPathsToTheFirst)
{
    auto primary = startPrimary();
    QSignalSpy opened(primary.get(), &SingleInstance::openRequested);
    const QStringList paths = {QStringLiteral("/home/user/Pictures/P1010003.JPG"),
                               QStringLiteral("/srv/相片")};

    EXPECT_EQ(forwardFromSecondary(paths), ForwardResult::accepted);
    ASSERT_EQ(opened.count(), 1);
    EXPECT_EQ(opened.first().first().toStringList(), paths);
}

TEST_F(SingleInstanceTest, ALaunchWithoutPathsAsksToReopen)
{
    auto primary = startPrimary();
    QSignalSpy opened(primary.get(), &SingleInstance::openRequested);

    EXPECT_EQ(forwardFromSecondary({}), ForwardResult::accepted);
    ASSERT_EQ(opened.count(), 1);
    EXPECT_TRUE(opened.first().first().toStringList().isEmpty());
}

TEST_F(SingleInstanceTest, TheSocketIsAnAbsolutePathInTheRuntimeFolder)
{
    auto primary = startPrimary();
    EXPECT_TRUE(primary->socketPath().startsWith(runtime.path() + u'/'));
    EXPECT_EQ(QFileInfo(primary->socketPath()).absolutePath(), runtime.path());
    struct stat status {
    };
    // lstat() does not follow links, so a symbolic link to a socket would fail the check below.
    ASSERT_EQ(::lstat(QFile::encodeName(primary->socketPath()).constData(), &status), 0);
    EXPECT_TRUE(S_ISSOCK(status.st_mode));
}

TEST_F(SingleInstanceTest, AStaleSocketFileIsReplaced)
{
    // A socket file whose server is gone, as a crashed primary leaves it.
    {
        const int descriptor = ::socket(AF_UNIX, SOCK_STREAM, 0);
        ASSERT_GE(descriptor, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray path = QFile::encodeName(make()->socketPath());
        // Strictly less leaves room for the terminating NUL, which the zero-initialised address
        // already holds.
        ASSERT_LT(size_t(path.size()), sizeof address.sun_path);
        memcpy(address.sun_path, path.constData(), size_t(path.size()));
        // bind() creates the socket file and closing the descriptor does not remove it, which
        // leaves a file that nobody serves.
        ASSERT_EQ(::bind(descriptor, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
        ::close(descriptor);
        ASSERT_TRUE(QFileInfo::exists(make()->socketPath()));
    }

    auto primary = startPrimary();
    QSignalSpy opened(primary.get(), &SingleInstance::openRequested);
    EXPECT_EQ(forwardFromSecondary({QStringLiteral("/a.jpg")}), ForwardResult::accepted);
    EXPECT_EQ(opened.count(), 1);
}

TEST_F(SingleInstanceTest, AFinishedPrimaryLeavesThePlaceToTheNextLaunch)
{
    {
        auto first = startPrimary();
    }
    // Unlike the crash case, an orderly end removes the socket file, so the next start has nothing
    // stale to replace.
    EXPECT_FALSE(QFileInfo::exists(make()->socketPath()));
    auto second = startPrimary();
    QSignalSpy opened(second.get(), &SingleInstance::openRequested);
    EXPECT_EQ(forwardFromSecondary({QStringLiteral("/b.jpg")}), ForwardResult::accepted);
    EXPECT_EQ(opened.count(), 1);
}

TEST_F(SingleInstanceTest, MessagesOutsideTheBoundsAreDroppedWithoutEffect)
{
    SingleInstanceOptions options;
    options.limits.maxPaths = 2;
    options.limits.maxPathBytes = 32;
    options.limits.maxMessageBytes = 60;
    auto primary = startPrimary(options);
    QSignalSpy opened(primary.get(), &SingleInstance::openRequested);

    // Encoding with the default limits yields well-formed messages that only the primary's tighter
    // limits forbid.
    SingleInstanceMessage::Limits generous;
    const QByteArray tooMany = *SingleInstanceMessage::encode(
        {QStringLiteral("/a"), QStringLiteral("/b"), QStringLiteral("/c")}, generous);
    const QByteArray tooLongPath = *SingleInstanceMessage::encode({u'/' + QString(40, u'x')}, generous);
    // Each path has exactly the 32 bytes allowed, but the total is 12 + 2 × (4 + 32) = 84, over
    // 60. The two messages before break one limit each: tooMany has 30 bytes, and tooLongPath has
    // 57 with a path of 41.
    const QByteArray tooBig =
        *SingleInstanceMessage::encode({u'/' + QString(31, u'x'), u'/' + QString(31, u'y')}, generous);
    // Declares one path of 0x14 = 20 bytes, within the limits, then sends a mebibyte. The lengths
    // are passed explicitly here and below because the literals contain NULs.
    const QByteArray flood =
        QByteArray("MVKOPEN1") + QByteArray("\0\0\0\1\0\0\0\x14", 8) + QByteArray(1 << 20, '/');
    // Built by hand because encode() refuses a relative path.
    const QByteArray relative = QByteArray("MVKOPEN1") + QByteArray("\0\0\0\1\0\0\0\5a.jpg", 13);
    for (const QByteArray &bytes :
         {tooMany, tooLongPath, tooBig, flood, relative, QByteArray("open /etc/passwd\n")})
        sendRaw(*primary, bytes);
    EXPECT_EQ(opened.count(), 0);

    // The primary still serves a proper request afterwards.
    EXPECT_EQ(forwardFromSecondary({QStringLiteral("/ok.jpg")}, options), ForwardResult::accepted);
    EXPECT_EQ(opened.count(), 1);
}

TEST_F(SingleInstanceTest, AConnectionThatNeverFinishesItsMessageIsDropped)
{
    SingleInstanceOptions options;
    options.timeoutMilliseconds = 50;
    auto primary = startPrimary(options);
    QSignalSpy opened(primary.get(), &SingleInstance::openRequested);
    const QByteArray whole = *SingleInstanceMessage::encode({QStringLiteral("/slow.jpg")}, options.limits);
    // All but the last byte, 24 of 25, is a valid beginning, so the primary can drop it only on
    // its 50 ms timeout, well inside the five seconds sendRaw() waits.
    sendRaw(*primary, whole.first(whole.size() - 1));
    EXPECT_EQ(opened.count(), 0);
}

TEST_F(SingleInstanceTest, APeerOfAnotherUserIsRefused)
{
    // Both ends check the other's user id; expecting another user stands in for a foreign peer.
    SingleInstanceOptions foreign;
    // One more than the effective user id can never equal it, so the check fails whoever runs the
    // test.
    foreign.trustedUid = ::geteuid() + 1;
    auto primary = startPrimary(foreign);
    QSignalSpy opened(primary.get(), &SingleInstance::openRequested);
    EXPECT_EQ(forwardFromSecondary({QStringLiteral("/a.jpg")}), ForwardResult::refused);
    EXPECT_EQ(opened.count(), 0);
}

TEST_F(SingleInstanceTest, APrimaryOfAnotherUserIsNotSentAnything)
{
    SingleInstanceOptions foreign;
    foreign.trustedUid = ::geteuid() + 1;
    auto honest = startPrimary();
    QSignalSpy honestOpened(honest.get(), &SingleInstance::openRequested);
    // The mirror of the previous test: here the secondary expects another user, while the primary
    // has its default options.
    EXPECT_EQ(forwardFromSecondary({QStringLiteral("/a.jpg")}, foreign), ForwardResult::refused);
    EXPECT_EQ(honestOpened.count(), 0);
}

TEST_F(SingleInstanceTest, ASecondaryRefusesBadRequestsBeforeSending)
{
    auto primary = startPrimary();
    QSignalSpy opened(primary.get(), &SingleInstance::openRequested);
    SingleInstanceOptions options;
    options.limits.maxPaths = 1;
    EXPECT_EQ(forwardFromSecondary({QStringLiteral("relative.jpg")}), ForwardResult::invalidRequest);
    // Only the secondary has the limit of one path; the primary keeps the defaults, so the refusal
    // comes from the sending side.
    EXPECT_EQ(forwardFromSecondary({QStringLiteral("/a"), QStringLiteral("/b")}, options),
              ForwardResult::invalidRequest);
    EXPECT_EQ(opened.count(), 0);
}

TEST_F(SingleInstanceTest, ForwardingWithoutAnAnsweringPrimaryReportsNoServer)
{
    // Another process holds the lock but listens nowhere (it hangs, or has not listened yet).
    const int lock =
        ::open(QFile::encodeName(make()->lockPath()).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(lock, 0);
    // An flock() lock belongs to the open file description, so holding it through this descriptor
    // blocks an instance in the same process too. That instance then starts as a secondary with no
    // socket to reach.
    ASSERT_EQ(::flock(lock, LOCK_EX | LOCK_NB), 0);
    SingleInstanceOptions options;
    options.connectAttempts = 3;
    options.connectRetryMilliseconds = 1;
    EXPECT_EQ(forwardFromSecondary({QStringLiteral("/a.jpg")}, options), ForwardResult::noServer);
    ::close(lock);
}

TEST_F(SingleInstanceTest, OnlyASecondaryForwards)
{
    auto primary = startPrimary();
    QSignalSpy finished(primary.get(), &SingleInstance::forwardFinished);
    primary->forward({QStringLiteral("/a.jpg")});
    ASSERT_TRUE(finished.wait(2000));
    EXPECT_EQ(finished.first().first().value<ForwardResult>(), ForwardResult::notSecondary);

    // Never started, so it has no role yet; forward() must still report an outcome instead of
    // staying silent.
    auto undecided = make();
    QSignalSpy undecidedFinished(undecided.get(), &SingleInstance::forwardFinished);
    undecided->forward({QStringLiteral("/a.jpg")});
    ASSERT_TRUE(undecidedFinished.wait(2000));
    EXPECT_EQ(undecidedFinished.first().first().value<ForwardResult>(), ForwardResult::notSecondary);
}

TEST_F(SingleInstanceTest, AnUnusableRuntimeFolderFailsToStart)
{
    SingleInstance instance(runtime.filePath(QStringLiteral("missing")));
    const auto role = instance.start();
    ASSERT_FALSE(role.ok());
    EXPECT_EQ(role.error(), SingleInstance::StartError::cannotLock);
    // A failed start leaves the role undecided, and the missing folder is not created on the way.
    EXPECT_EQ(instance.role(), SingleInstance::Role::undecided);
}

} // namespace
} // namespace mirvak
