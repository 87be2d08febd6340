/*
 * Turns SIGTERM and SIGINT into Qt signals by way of a pipe. The constructor publishes the write
 * end in a process-wide atomic, sets the handlers and then starts the notifier; from there each
 * caught signal travels as one byte to drainPipe(), which emits on the event loop. The destructor
 * restores the previous dispositions first, then withdraws the descriptor, and closes the pipe
 * last.
 */
#include "platform/TerminationSignals.h"

#include <QByteArray>
#include <QPointer>
#include <QSocketNotifier>

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace mirvak {
namespace {

// The pipe's write end for the handler; -1 while no object is installed. Lock-free atomics are
// safe to read in a signal handler.
std::atomic<int> g_writeDescriptor{-1};
static_assert(std::atomic<int>::is_always_lock_free);

extern "C" void forwardSignal(int signalNumber)
{
    // write() may change errno, and the interrupted code may be about to test its own value.
    const int savedErrno = errno;
    const int descriptor = g_writeDescriptor.load();
    if (descriptor >= 0) {
        const unsigned char byte = static_cast<unsigned char>(signalNumber);
        // A full pipe drops the byte: enough signals are already waiting to be read.
        [[maybe_unused]] const ssize_t written = ::write(descriptor, &byte, 1);
    }
    errno = savedErrno;
}

} // namespace

TerminationSignals::TerminationSignals(QObject *parent) : QObject(parent)
{
    if (g_writeDescriptor.load() >= 0) {
        qWarning("TerminationSignals: another instance already handles the signals");
        return;
    }
    int descriptors[2] = {-1, -1};
    // Non-blocking at both ends: the handler cannot stall on a full pipe, and drainPipe() gets an
    // error instead of a wait once the pipe is empty.
    if (::pipe2(descriptors, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    m_readDescriptor = descriptors[0];
    m_writeDescriptor = descriptors[1];
    // Published before the handlers are set; a signal arriving in between would otherwise find -1
    // and be lost.
    g_writeDescriptor.store(m_writeDescriptor);

    struct sigaction action {
    };
    action.sa_handler = forwardSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    const bool termSet = ::sigaction(SIGTERM, &action, &m_previousTerm) == 0;
    // SIGINT is tried only after SIGTERM succeeded, so a failure leaves at most SIGTERM to put
    // back.
    const bool intSet = termSet && ::sigaction(SIGINT, &action, &m_previousInt) == 0;
    if (!intSet) {
        if (termSet)
            ::sigaction(SIGTERM, &m_previousTerm, nullptr);
        g_writeDescriptor.store(-1);
        ::close(m_readDescriptor);
        ::close(m_writeDescriptor);
        m_readDescriptor = m_writeDescriptor = -1;
        return;
    }

    m_notifier = new QSocketNotifier(m_readDescriptor, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &TerminationSignals::drainPipe);
    m_installed = true;
}

TerminationSignals::~TerminationSignals()
{
    if (!m_installed)
        return;
    ::sigaction(SIGTERM, &m_previousTerm, nullptr);
    ::sigaction(SIGINT, &m_previousInt, nullptr);
    g_writeDescriptor.store(-1);
    // Goes before the descriptors are closed, so that it does not watch a closed or reused number.
    delete m_notifier;
    ::close(m_readDescriptor);
    ::close(m_writeDescriptor);
}

void TerminationSignals::drainPipe()
{
    // Everything is read before the first emit, because a receiver may destroy this object and
    // with it the descriptor.
    QByteArray received;
    unsigned char buffer[64];
    for (;;) {
        const ssize_t count = ::read(m_readDescriptor, buffer, sizeof buffer);
        if (count > 0) {
            received.append(reinterpret_cast<const char *>(buffer), count);
            continue;
        }
        if (count < 0 && errno == EINTR)
            continue;
        break;
    }
    // A receiver may destroy this object (for example by ending the program).
    const QPointer<TerminationSignals> self(this);
    for (const char byte : std::as_const(received)) {
        if (!self)
            return;
        emit terminationRequested(int(static_cast<unsigned char>(byte)));
    }
}

} // namespace mirvak
