#pragma once
// With the launch trace on (StartupTrace), marks the first time each kind of widget is painted and
// each window is shown and exposed, so that the trace tells when the first frames were drawn
// without a mark in every widget. Over the first seconds it also marks each time the GUI thread
// was held longer than a quarter of a frame (a 1 ms timer came late), so that work done after the
// first frame shows where it delays input. Installed on the application, and its timer run, only
// when the trace is on.
//
// Main thread only.

#include <QElapsedTimer>
#include <QObject>
#include <QSet>
#include <QTimer>

namespace mirvak {

class StartupTraceWatcher : public QObject
{
    Q_OBJECT
public:
    explicit StartupTraceWatcher(QObject *parent = nullptr);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void tick();

    QSet<QByteArray> m_marked;
    QTimer m_ticker;
    QElapsedTimer m_sinceStart;
    qint64 m_lastTickNs = 0;
};

} // namespace mirvak
