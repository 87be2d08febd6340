#include "support/FifoFixture.h"

#include <QFile>

#include <fcntl.h>
#include <future>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace mirvak::test {

FifoFixture::FifoFixture(const QString &path) : m_path(path)
{
    m_made = ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
}

FifoFixture::~FifoFixture()
{
    release();
}

bool FifoFixture::holdWriterOpen()
{
    if (m_writer >= 0)
        return true;
    // Read-write: Linux opens a FIFO this way at once, with or without a reader.
    m_writer = ::open(QFile::encodeName(m_path).constData(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    return m_writer >= 0;
}

void FifoFixture::release()
{
    // Succeeds only while some reader has the FIFO open, which is what a waiting open() does.
    const int writer = ::open(QFile::encodeName(m_path).constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (writer >= 0)
        ::close(writer);
    if (m_writer >= 0) {
        ::close(m_writer);
        m_writer = -1;
    }
}

bool FifoFixture::returnsPromptly(const std::function<void()> &call, std::chrono::milliseconds deadline)
{
    std::promise<void> done;
    std::future<void> finished = done.get_future();
    std::thread thread([&] {
        call();
        done.set_value();
    });
    const bool inTime = finished.wait_for(deadline) == std::future_status::ready;
    while (finished.wait_for(std::chrono::milliseconds(100)) != std::future_status::ready)
        release(); // a call that opened the FIFO again after a release waits again: release once more
    thread.join();
    return inTime;
}

} // namespace mirvak::test
