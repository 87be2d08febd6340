#pragma once
// An Xvfb server of the benchmark's own for the programs it launches: the first free display
// number from `firstNumber` on, a screen of `size`, no TCP. Used by the benchmarks that time or
// measure whole programs in a window.

#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QSize>
#include <QString>
#include <QThread>

namespace mirvak::bench {

// Starts `xvfb` and names its display (":N") in `display`; false when no server came up within ten
// seconds on any number tried.
inline bool startVirtualDisplay(QProcess &xvfb, QString &display, QSize size, int firstNumber)
{
    for (int number = firstNumber; number < firstNumber + 140; ++number) {
        const QString socket = QStringLiteral("/tmp/.X11-unix/X%1").arg(number);
        if (QFileInfo::exists(socket) || QFileInfo::exists(QStringLiteral("/tmp/.X%1-lock").arg(number)))
            continue;
        display = QStringLiteral(":%1").arg(number);
        xvfb.start(QStringLiteral("Xvfb"),
                   {display, QStringLiteral("-screen"), QStringLiteral("0"),
                    QStringLiteral("%1x%2x24").arg(size.width()).arg(size.height()),
                    QStringLiteral("-nolisten"), QStringLiteral("tcp"), QStringLiteral("-br")});
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < 10000 && xvfb.state() != QProcess::NotRunning) {
            if (QFileInfo::exists(socket))
                return true;
            QThread::msleep(20);
        }
        xvfb.kill();
        xvfb.waitForFinished();
    }
    return false;
}

} // namespace mirvak::bench
