// Test entry for suites with widgets: a QApplication on the offscreen platform unless the caller
// chose another, so the suites run without a display.
#include "platform/TaskPools.h"

#include <QApplication>
#include <gtest/gtest.h>

#include <chrono>

int main(int argc, char **argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    const int result = RUN_ALL_TESTS();
    // As the program's own main does: work a test left on the pools (a sort whose view is gone) ends
    // before the application and the libraries' statics are destroyed under it.
    if (!mirvak::TaskPools::finish(std::chrono::seconds(10)))
        qWarning("background work still running at exit is abandoned");
    return result;
}
