#include "platform/OpenedFile.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace mirvak {
namespace {

// A file being written is read back through the descriptor it was written through, also when it
// has no name (O_TMPFILE); such reads are not counted as reads of photos.
TEST(OpenedFileDescriptorTest, ReadsBackThroughADescriptorWithoutAName)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    int fd = ::open(QFile::encodeName(dir.path()).constData(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd < 0)
        GTEST_SKIP() << "no unnamed files on this file system";
    QByteArray written(100'000, Qt::Uninitialized);
    for (qsizetype i = 0; i < written.size(); ++i)
        written[i] = char((i * 131 + i / 251) & 0xFF);
    ASSERT_EQ(::write(fd, written.constData(), size_t(written.size())), ssize_t(written.size()));

    const qint64 before = OpenedFile::processBytesRead();
    struct Case {
        qint64 offset;
        qint64 count;
        qint64 expected; // short only at the end
    };
    for (const Case c : {Case{0, written.size() + 1, written.size()}, Case{777, 5000, 5000},
                         Case{written.size() - 10, 64, 10}, Case{written.size(), 8, 0}, Case{0, 0, 0}}) {
        SCOPED_TRACE(testing::Message() << "at " << c.offset << ", " << c.count << " bytes");
        QByteArray read(c.count, '\0');
        ASSERT_EQ(OpenedFile::readDescriptorAt(fd, c.offset, read.data(), c.count), c.expected);
        EXPECT_EQ(read.left(c.expected), written.mid(c.offset, c.expected));
    }
    EXPECT_EQ(OpenedFile::processBytesRead(), before);

    char byte = 0;
    EXPECT_EQ(OpenedFile::readDescriptorAt(fd, -1, &byte, 1), -EINVAL);
    EXPECT_EQ(OpenedFile::readDescriptorAt(-1, 0, &byte, 1), -EBADF);
    ::close(fd);
}

} // namespace
} // namespace mirvak
