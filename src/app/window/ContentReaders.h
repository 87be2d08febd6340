#pragma once
// The readers of the shown file that a window's content runs in the background, in the form the
// viewer takes them (it links nothing of the metadata readers). Both block on the disk: the content
// calls them on the I/O pool, never on the GUI thread. Any thread.

#include "viewer/CaptionDate.h"

#include <QString>

#include <optional>

namespace mirvak {

class ContentReaders
{
public:
    ContentReaders() = delete;

    // The caption's date line of a local file (PhotoFolioDate).
    static std::optional<CaptionDate> captionDate(const QString &path);
    // Whether a local file is a JPEG by its signature (PhotoLocation::isLocalJPEG).
    static bool isLocalJPEG(const QString &path);
};

} // namespace mirvak
