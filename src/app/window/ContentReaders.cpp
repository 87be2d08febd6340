/*
 * Passes a path to the metadata readers and converts a found date into the viewer's own type, so
 * the viewer needs no metadata types; no date gives an absent result.
 */
#include "app/window/ContentReaders.h"

#include "metadata/PhotoFolioDate.h"
#include "metadata/PhotoLocation.h"

namespace mirvak {

std::optional<CaptionDate> ContentReaders::captionDate(const QString &path)
{
    const std::optional<PhotoFolioDate> date = PhotoFolioDate::fromFile(path);
    if (!date)
        return std::nullopt;
    return CaptionDate{date->text, date->label};
}

bool ContentReaders::isLocalJPEG(const QString &path)
{
    return PhotoLocation::isLocalJPEG(path);
}

} // namespace mirvak
