/*
 * Raises real SIGTERM and SIGINT in the test process and checks that a TerminationSignals object
 * passes them on as a Qt signal carrying the signal number. Signal dispositions belong to the
 * whole process, so the fixture sets both to SIG_IGN before a test and puts the earlier ones back
 * afterwards. SIG_IGN is therefore also the state that must return once an installed object is
 * destroyed.
 */
#include "platform/TerminationSignals.h"

#include <QSignalSpy>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>

namespace mirvak {
namespace {

// The disposition of a signal as it is now.
void (*currentHandler(int signalNumber))(int)
{
    struct sigaction action {
    };
    ::sigaction(signalNumber, nullptr, &action);
    // The null new action above makes sigaction only report the disposition, so looking at a
    // handler never replaces it.
    return action.sa_handler;
}

class TerminationSignalsTest : public ::testing::Test
{
protected:
    // Should a handler fail to be installed, a raised signal is ignored instead of ending the run.
    void SetUp() override
    {
        previousTerm = std::signal(SIGTERM, SIG_IGN);
        previousInt = std::signal(SIGINT, SIG_IGN);
    }
    void TearDown() override
    {
        std::signal(SIGTERM, previousTerm);
        std::signal(SIGINT, previousInt);
    }

    void (*previousTerm)(int) = SIG_DFL;
    void (*previousInt)(int) = SIG_DFL;
};

TEST_F(TerminationSignalsTest, RaisedSignalsArriveAsQtSignalsOnTheOwningThread)
{
    TerminationSignals termination;
    ASSERT_TRUE(termination.isInstalled());
    QThread *receivingThread = nullptr;
    QObject::connect(&termination, &TerminationSignals::terminationRequested, &termination,
                     [&] { receivingThread = QThread::currentThread(); });
    QSignalSpy requested(&termination, &TerminationSignals::terminationRequested);

    for (const int signalNumber : {SIGTERM, SIGINT}) {
        requested.clear();
        ASSERT_EQ(std::raise(signalNumber), 0);
        // The handler has already run when raise() returns, but wait() counts only emissions made
        // while it runs. The Qt signal must therefore come later, from the event loop; one emitted
        // inside raise() would time out here.
        ASSERT_TRUE(requested.wait(5000)) << "signal " << signalNumber;
        ASSERT_EQ(requested.count(), 1);
        EXPECT_EQ(requested.first().first().toInt(), signalNumber);
        EXPECT_EQ(receivingThread, QThread::currentThread());
    }
}

TEST_F(TerminationSignalsTest, SignalsRaisedTogetherAreEachReported)
{
    TerminationSignals termination;
    ASSERT_TRUE(termination.isInstalled());
    QSignalSpy requested(&termination, &TerminationSignals::terminationRequested);
    ASSERT_EQ(std::raise(SIGTERM), 0);
    ASSERT_EQ(std::raise(SIGTERM), 0);
    ASSERT_EQ(std::raise(SIGINT), 0);
    // A single wait() ends at the next emission, which may be the first of three, so the loop goes
    // on until all have arrived.
    while (requested.count() < 3)
        ASSERT_TRUE(requested.wait(5000));
    EXPECT_EQ(requested.at(0).first().toInt(), SIGTERM);
    EXPECT_EQ(requested.at(1).first().toInt(), SIGTERM);
    EXPECT_EQ(requested.at(2).first().toInt(), SIGINT);
}

TEST_F(TerminationSignalsTest, OneObjectAtATimeAndThePreviousHandlersComeBack)
{
    {
        TerminationSignals first;
        ASSERT_TRUE(first.isInstalled());
        EXPECT_NE(currentHandler(SIGTERM), SIG_IGN);
        EXPECT_NE(currentHandler(SIGINT), SIG_IGN);

        // Created while the first object still holds the handlers, and destroyed before it, so the
        // checks after this block cover the end of both.
        TerminationSignals second;
        EXPECT_FALSE(second.isInstalled());
    }
    EXPECT_EQ(currentHandler(SIGTERM), SIG_IGN);
    EXPECT_EQ(currentHandler(SIGINT), SIG_IGN);

    TerminationSignals again;
    EXPECT_TRUE(again.isInstalled());
}

} // namespace
} // namespace mirvak
