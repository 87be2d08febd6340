#pragma once
// SIGTERM and SIGINT as a Qt signal on the thread that owns this object (the main thread).
//
// A POSIX signal handler may do almost nothing, so it only writes the signal number into a pipe;
// a QSocketNotifier on the pipe's read end turns that into terminationRequested() from the event
// loop (the self-pipe pattern). The handler state is process-wide, so one object at a time can be
// installed; the previous dispositions come back when it is destroyed.

#include <QObject>

#include <csignal>

class QSocketNotifier;

namespace mirvak {

class TerminationSignals : public QObject
{
    Q_OBJECT
public:
    explicit TerminationSignals(QObject *parent = nullptr);
    ~TerminationSignals() override;

    // False when the pipe could not be made, a handler could not be set, or another object is
    // installed already.
    bool isInstalled() const { return m_installed; }

signals:
    void terminationRequested(int signalNumber);

private:
    void drainPipe();

    bool m_installed = false;
    int m_readDescriptor = -1;
    int m_writeDescriptor = -1;
    QSocketNotifier *m_notifier = nullptr;
    struct sigaction m_previousTerm {
    };
    struct sigaction m_previousInt {
    };
};

} // namespace mirvak
