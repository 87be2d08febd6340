#pragma once
// A FIFO where a photo should be, for tests that prove nothing the program opens can block.
//
// Opening a FIFO for reading waits for a writer; reading one that has a writer but no data waits
// for data. A test makes the FIFO, optionally holds a writer open (the second case), and runs the
// call under test through returnsPromptly(): should the call block after all, the FIFO is released
// (a writer opened and every writer closed), the call's thread ends, and the test fails instead of
// hanging.

#include <QString>

#include <chrono>
#include <functional>

namespace mirvak::test {

class FifoFixture
{
public:
    // Makes a FIFO at `path` (mkfifo); isValid() tells whether that worked.
    explicit FifoFixture(const QString &path);
    ~FifoFixture();
    FifoFixture(const FifoFixture &) = delete;
    FifoFixture &operator=(const FifoFixture &) = delete;

    bool isValid() const { return m_made; }
    const QString &path() const { return m_path; }

    // Keeps a writer attached (and no data written), so that a blocking read would wait for ever.
    bool holdWriterOpen();

    // Ends any wait on the FIFO: a writer opened and closed again (a reader waiting in open()
    // proceeds and then reads end-of-file), and the held writer closed.
    void release();

    // Runs `call` on a thread of its own and waits for it at most `deadline`. True when it returned
    // in time; otherwise the FIFO is released, the thread joined, and false returned.
    bool returnsPromptly(const std::function<void()> &call,
                         std::chrono::milliseconds deadline = std::chrono::seconds(20));

private:
    QString m_path;
    bool m_made = false;
    int m_writer = -1;
};

} // namespace mirvak::test
