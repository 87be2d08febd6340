#pragma once
// With the launch trace on (StartupTrace), marks the first time each kind of widget is painted and
// each window is shown and exposed, so that the trace tells when the first frames were drawn
// without a mark in every widget. Installed on the application only when the trace is on.
//
// Main thread only.

#include <QObject>
#include <QSet>

namespace mirvak {

class StartupTraceWatcher : public QObject
{
    Q_OBJECT
public:
    explicit StartupTraceWatcher(QObject *parent = nullptr);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QSet<QByteArray> m_marked;
};

} // namespace mirvak
