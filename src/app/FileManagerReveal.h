#pragma once
// Shows a file in the user's file manager: asks the desktop's file manager over D-Bus
// (org.freedesktop.FileManager1.ShowItems) to open a window that selects the file, and opens the
// file's folder instead when no file manager answers. Main thread; never blocks.

#include <QUrl>

namespace mirvak {

class FileManagerReveal
{
public:
    static void show(const QUrl &fileUrl);
};

} // namespace mirvak
