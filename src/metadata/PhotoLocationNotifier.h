#pragma once
// Tells the views that show a photo's position that a new position was written into a file.
//
// Made once by the application and handed to every location sheet through its constructor and to
// every window. The sheet posts after a successful write (PhotoLocation::writeInBackground() does it
// for its caller); a window that shows the same file reads its facts again (and its equipment tab
// shows the new position), others ignore the signal.
//
// GUI thread: post() only there; the signal is delivered there.

#include <QObject>
#include <QString>

namespace mirvak {

class PhotoLocationNotifier : public QObject
{
    Q_OBJECT
public:
    explicit PhotoLocationNotifier(QObject *parent = nullptr);

    // Emits locationChanged(path).
    void post(const QString &path);

signals:
    // A position was written into the file at `path` (the absolute path the write was given).
    void locationChanged(const QString &path);
};

} // namespace mirvak
