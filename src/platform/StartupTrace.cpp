#include "platform/StartupTrace.h"

#include <QByteArray>
#include <QFile>

#include <cstdio>
#include <ctime>
#include <unistd.h>

namespace mirvak::StartupTrace {
namespace {

qint64 realtimeNanoseconds()
{
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return qint64(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

// The process's start on the real-time clock: the kernel's start time (ticks since boot) moved
// onto the real-time clock by the current distance between the two clocks.
qint64 processStartNanoseconds()
{
    QFile stat(QStringLiteral("/proc/self/stat"));
    if (!stat.open(QIODevice::ReadOnly))
        return realtimeNanoseconds();
    const QByteArray line = stat.readAll();
    // The fields after the command name, which is in parentheses and may hold spaces.
    const qsizetype close = line.lastIndexOf(')');
    const QList<QByteArray> fields = line.mid(close + 2).split(' ');
    // Field 22 of the line is the start time; the fields here begin with field 3.
    constexpr int startTimeField = 22 - 3;
    if (fields.size() <= startTimeField)
        return realtimeNanoseconds();
    const qint64 ticks = fields[startTimeField].toLongLong();
    const long ticksPerSecond = sysconf(_SC_CLK_TCK);
    timespec boot{};
    clock_gettime(CLOCK_BOOTTIME, &boot);
    const qint64 sinceBoot = qint64(boot.tv_sec) * 1'000'000'000 + boot.tv_nsec;
    return realtimeNanoseconds() - sinceBoot + ticks * (1'000'000'000 / ticksPerSecond);
}

struct Origin {
    bool on = false;
    qint64 start = 0;
};

const Origin &origin()
{
    static const Origin value = [] {
        Origin result;
        const char *variable = std::getenv("MIRVAK_STARTUP_TRACE");
        if (!variable)
            return result;
        result.on = true;
        bool isNumber = false;
        const qint64 given = QByteArray(variable).toLongLong(&isNumber);
        // A switch such as 1 or "on" is not a start time: real-time clock readings of this
        // century are above 10^18 ns.
        constexpr qint64 earliestStart = 1'000'000'000'000'000'000;
        result.start = isNumber && given >= earliestStart ? given : processStartNanoseconds();
        return result;
    }();
    return value;
}

} // namespace

bool isOn()
{
    return origin().on;
}

void mark(const char *label)
{
    const Origin &start = origin();
    if (!start.on)
        return;
    const double ms = double(realtimeNanoseconds() - start.start) / 1e6;
    std::fprintf(stderr, "mirvak-trace %8.1f %s\n", ms, label);
}

} // namespace mirvak::StartupTrace
