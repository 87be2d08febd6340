/*
 * Checks that a bounded read gives back either the whole content of a regular file or an error,
 * and that reading the head of a file gives at most the bytes asked for. The table cases each make
 * one item in a fresh temporary folder, read it with a limit, and compare the bytes or the kind
 * and code of the error. Separate tests cover content larger than the size the system reports, and
 * FIFOs, where an ordinary blocking open or read could hang.
 */
#include "platform/BoundedFileReader.h"

#include "support/FifoFixture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <optional>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace mirvak {
namespace {

using Kind = BoundedFileReader::Error::Kind;

// True only if every byte was accepted. The file is flushed and closed as it goes out of scope,
// before the caller can read it back.
bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Some bytes that are not all alike, so that a misplaced chunk shows.
QByteArray patterned(qsizetype size)
{
    // The loop sets every byte, so the buffer need not be cleared first.
    QByteArray bytes(size, Qt::Uninitialized);
    // The low byte of i * 131 alone would repeat every 256 bytes; adding i / 251 shifts it from
    // block to block. Byte 0 is 0, while byte 256 is (33536 + 1) & 0xFF = 1, so blocks that change
    // places are noticed.
    for (qsizetype i = 0; i < size; ++i)
        bytes[i] = char((i * 131 + i / 251) & 0xFF);
    return bytes;
}

struct FileCase {
    const char *name;
    // An empty path means that the item could not be created, which the test reports as failed
    // setup instead of mistaking it for a read error.
    std::function<QString(const QDir &)> make; // makes the item, returns its path
    qint64 limit;
    std::optional<QByteArray> expectedBytes; // set when the read succeeds
    // This and the code below are compared only when expectedBytes is empty, so rows that succeed
    // leave both at their defaults.
    Kind expectedKind = Kind::system;
    int expectedCode = 0;
};

class BoundedFileReaderTest : public testing::TestWithParam<FileCase>
{
protected:
    // Each case gets a new fixture and with it a new folder, which is why many cases can use the
    // name photo.jpg.
    QTemporaryDir directory;
};

TEST_P(BoundedFileReaderTest, ReadsRegularFilesWithinTheLimitAndRefusesTheRest)
{
    const FileCase &test = GetParam();
    const QString path = test.make(QDir(directory.path()));
    ASSERT_FALSE(path.isEmpty()) << "the item could not be made";
    const auto read = BoundedFileReader::readWholeFile(path, test.limit);
    if (test.expectedBytes) {
        // The streamed text is evaluated only when the assertion fails, so error() is not called
        // on a successful result.
        ASSERT_TRUE(read.ok()) << "error " << int(read.error().kind) << " " << read.error().code;
        EXPECT_EQ(read.value(), *test.expectedBytes);
    } else {
        ASSERT_FALSE(read.ok());
        EXPECT_EQ(read.error().kind, test.expectedKind);
        EXPECT_EQ(read.error().code, test.expectedCode);
    }
}

// Returns an empty path if writing fails, as the make functions are expected to.
QString file(const QDir &dir, const QByteArray &bytes)
{
    const QString path = dir.filePath(QStringLiteral("photo.jpg"));
    return writeBytes(path, bytes) ? path : QString();
}

// 196608 + 17 = 196625 bytes. The extra 17 leaves a short last piece for a reader that works in
// chunks of 64 KiB or a smaller power of two.
const QByteArray kLarge = patterned(3 * 65536 + 17); // several reads' worth

// The limit is inclusive: the 196625 bytes of kLarge pass with a limit of 196625 and give tooLarge
// with 196624, and a limit of 0 still accepts an empty file. The names become parts of the gtest
// names, so they must be unique and use only letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Files, BoundedFileReaderTest,
    testing::Values(
        FileCase{"EmptyFile", [](const QDir &d) { return file(d, {}); }, 100, QByteArray()},
        FileCase{"SmallFile", [](const QDir &d) { return file(d, "abc"); }, 100, QByteArray("abc")},
        FileCase{"FileOfExactlyTheLimit", [](const QDir &d) { return file(d, kLarge); }, kLarge.size(),
                 kLarge},
        FileCase{"FileOneByteOverTheLimit", [](const QDir &d) { return file(d, kLarge); }, kLarge.size() - 1,
                 std::nullopt, Kind::tooLarge, EFBIG},
        FileCase{"ZeroLimitAndAnEmptyFile", [](const QDir &d) { return file(d, {}); }, 0, QByteArray()},
        FileCase{"ZeroLimitAndOneByte", [](const QDir &d) { return file(d, "x"); }, 0, std::nullopt,
                 Kind::tooLarge, EFBIG},
        FileCase{"MissingFile", [](const QDir &d) { return d.filePath(QStringLiteral("absent.jpg")); }, 100,
                 std::nullopt, Kind::system, ENOENT},
        FileCase{"Folder",
                 [](const QDir &d) {
                     // The folder is named like a photo, so that only its type can give it away.
                     return d.mkdir(QStringLiteral("photo.jpg")) ? d.filePath(QStringLiteral("photo.jpg"))
                                                                 : QString();
                 },
                 100, std::nullopt, Kind::notRegularFile, EISDIR},
        FileCase{"SymbolicLinkToAFileIsFollowed",
                 [](const QDir &d) {
                     // The target is photo.jpg in the same folder; the read goes through link.jpg
                     // and must return the target's bytes.
                     const QString target = file(d, "linked");
                     const QString link = d.filePath(QStringLiteral("link.jpg"));
                     return QFile::link(target, link) ? link : QString();
                 },
                 100, QByteArray("linked")},
        FileCase{"CharacterDevice", [](const QDir &) { return QStringLiteral("/dev/zero"); }, 100,
                 std::nullopt, Kind::notRegularFile, EINVAL},
        FileCase{"Socket",
                 [](const QDir &d) {
                     const QByteArray path = QFile::encodeName(d.filePath(QStringLiteral("photo.jpg")));
                     sockaddr_un address{};
                     address.sun_family = AF_UNIX;
                     // A socket address holds only a short path. Using >= keeps one byte for the
                     // terminating zero; a temporary folder with a longer path ends as failed
                     // setup.
                     if (size_t(path.size()) >= sizeof address.sun_path)
                         return QString();
                     // The terminator is not copied; it comes from the zeroed address above.
                     std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
                     const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
                     const bool bound =
                         fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0;
                     if (fd >= 0)
                         ::close(fd); // the socket's name stays in the folder
                     // Opening a socket's name fails in open() itself with ENXIO, so the expected
                     // kind is system, not notRegularFile.
                     return bound ? QFile::decodeName(path) : QString();
                 },
                 100, std::nullopt, Kind::system, ENXIO}),
    [](const testing::TestParamInfo<FileCase> &info) { return std::string(info.param.name); });

// A file whose content outgrows the size its descriptor reported (as a file being appended to does
// between the size check and the read): /proc files report size 0 and have content.
TEST(BoundedFileReaderGrowthTest, ContentPastTheReportedSizeIsReadUpToTheLimitAndNoFurther)
{
    const QString path = QStringLiteral("/proc/self/status");
    const auto whole = BoundedFileReader::readWholeFile(path, 1 << 20);
    ASSERT_TRUE(whole.ok());
    EXPECT_TRUE(whole.value().startsWith("Name:")) << whole.value().left(40).toStdString();

    // "Name:" is exactly five bytes long, so a reader that cut the content at the limit would
    // return that text here instead of an error.
    const auto cut = BoundedFileReader::readWholeFile(path, 5);
    ASSERT_FALSE(cut.ok()) << "a file that grew past the limit is refused, not cut";
    EXPECT_EQ(cut.error().kind, Kind::tooLarge);
}

// A FIFO named like a photo: the read neither waits for a writer nor for data, and refuses it.
TEST(BoundedFileReaderFifoTest, AFifoIsRefusedAtOnceWithOrWithoutAWriter)
{
    for (const bool withWriter : {false, true}) {
        SCOPED_TRACE(withWriter ? "a writer attached" : "no writer");
        // Made anew in each round, because both rounds use the same file name.
        QTemporaryDir directory;
        test::FifoFixture fifo(directory.filePath(QStringLiteral("photo.jpg")));
        ASSERT_TRUE(fifo.isValid());
        // The two rounds catch different hangs: without a writer a blocking open would wait, and
        // with a silent writer the open succeeds but a blocking read would wait for data.
        if (withWriter) {
            ASSERT_TRUE(fifo.holdWriterOpen());
        }
        // Filled from inside the lambda. If the read did not finish, it stays empty and the
        // has_value assertion stops the test before the result is used.
        std::optional<Result<QByteArray, BoundedFileReader::Error>> read;
        EXPECT_TRUE(
            fifo.returnsPromptly([&] { read.emplace(BoundedFileReader::readWholeFile(fifo.path(), 100)); }));
        ASSERT_TRUE(read.has_value());
        ASSERT_FALSE(read->ok());
        EXPECT_EQ(read->error().kind, Kind::notRegularFile);
        EXPECT_EQ(read->error().code, EINVAL);
    }
}

TEST(BoundedFileReaderPrefixTest, ReadsAtMostTheAskedBytesOfARegularFileOnly)
{
    QTemporaryDir directory;
    const QDir dir(directory.path());
    // Longer than 65536, so that the count of 65537 below crosses the 64 KiB mark by one byte and
    // still ends inside the file.
    const QByteArray bytes = patterned(70'000);
    ASSERT_TRUE(writeBytes(dir.filePath("photo.jpg"), bytes));
    ASSERT_TRUE(writeBytes(dir.filePath("short.jpg"), "ab"));
    ASSERT_TRUE(dir.mkdir("folder.jpg"));

    // A count beyond the end is no error: 1'000'000 yields all 70000 bytes, and 3 on the two-byte
    // file yields "ab". A count of 0 succeeds with nothing.
    const struct {
        const char *name;
        qint64 count;
        QByteArray expected;
    } reads[] = {{"photo.jpg", 3, bytes.left(3)},
                 {"photo.jpg", 0, QByteArray()},
                 {"photo.jpg", 65'537, bytes.left(65'537)},
                 {"photo.jpg", 1'000'000, bytes},
                 {"short.jpg", 3, "ab"}};
    for (const auto &read : reads) {
        const auto prefix = BoundedFileReader::readHead(dir.filePath(read.name), read.count);
        ASSERT_TRUE(prefix.ok()) << read.name << ' ' << read.count;
        EXPECT_EQ(prefix->bytes, read.expected) << read.name << ' ' << read.count;
    }

    // Items that are not regular files are refused as in a whole-file read, with EISDIR for a
    // folder.
    const auto folder = BoundedFileReader::readHead(dir.filePath("folder.jpg"), 3);
    ASSERT_FALSE(folder.ok());
    EXPECT_EQ(folder.error().kind, Kind::notRegularFile);
    EXPECT_EQ(folder.error().code, EISDIR);
    const auto missing = BoundedFileReader::readHead(dir.filePath("missing.jpg"), 3);
    ASSERT_FALSE(missing.ok());
    EXPECT_EQ(missing.error().code, ENOENT);

    // No writer is attached, so a blocking open would hang here.
    test::FifoFixture fifo(dir.filePath("pipe.jpg"));
    ASSERT_TRUE(fifo.isValid());
    std::optional<Result<BoundedFileReader::Head, BoundedFileReader::Error>> piped;
    EXPECT_TRUE(fifo.returnsPromptly([&] { piped.emplace(BoundedFileReader::readHead(fifo.path(), 3)); }));
    ASSERT_TRUE(piped.has_value());
    ASSERT_FALSE(piped->ok());
    EXPECT_EQ(piped->error().kind, Kind::notRegularFile);
}

} // namespace
} // namespace mirvak
