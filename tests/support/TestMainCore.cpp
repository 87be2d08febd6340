// Test entry for suites without widgets: a QCoreApplication so that event loops, signals and
// QtConcurrent work inside tests.
#include "platform/TaskPools.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

#include <chrono>

int main(int argc, char **argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    QCoreApplication app(argc, argv);
    const int result = RUN_ALL_TESTS();
    // As the program's own main does: work a test left on the pools ends before the application and
    // the libraries' statics are destroyed under it.
    if (!mirvak::TaskPools::finish(std::chrono::seconds(10)))
        qWarning("background work still running at exit is abandoned");
    return result;
}
