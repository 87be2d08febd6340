// The program's own command-line options end it cleanly, every time: --version and --help print and
// exit with 0, an unknown option names itself and exits with 1. The parser ends the process with
// exit() on the spot; a start-up thread already running then made it crash now and then.
#include "support/PrivateLaunch.h"

#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace mirvak {
namespace {

constexpr int kRunsPerCase = 25;

TEST(ProgramOptionsTest, VersionHelpAndUnknownOptionsEndTheProgramCleanlyEveryTime)
{
    struct Case {
        QStringList arguments;
        int exitCode;
        QByteArray printed;
    };
    const Case cases[] = {
        {{QStringLiteral("--version")}, 0, "MIRVAK.qx"},
        {{QStringLiteral("--help")}, 0, "--version"},
        {{QStringLiteral("--no-such-option")}, 1, "no-such-option"},
    };
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    QProcessEnvironment environment =
        test::privateLaunchEnvironment(home.path(), home.filePath(QStringLiteral("run")));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));

    for (const Case &c : cases) {
        SCOPED_TRACE(c.arguments.join(QLatin1Char(' ')).toStdString());
        for (int run = 0; run < kRunsPerCase; ++run) {
            QProcess program;
            program.setProcessEnvironment(environment);
            program.setProcessChannelMode(QProcess::MergedChannels);
            program.start(QStringLiteral(MIRVAK_PROGRAM), c.arguments);
            ASSERT_TRUE(program.waitForFinished(20000)) << "run " << run;
            ASSERT_EQ(program.exitStatus(), QProcess::NormalExit) << "run " << run;
            ASSERT_EQ(program.exitCode(), c.exitCode) << "run " << run;
            ASSERT_TRUE(program.readAll().contains(c.printed)) << "run " << run;
        }
    }
}

} // namespace
} // namespace mirvak
