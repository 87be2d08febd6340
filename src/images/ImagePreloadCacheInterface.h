#pragma once
// What FileImageSource needs of its preload cache: decodes shared between requests and neighbours
// kept decoded ahead of need.
//
// The cache lives on its own thread and keeps its state to itself; every member is called on the
// main thread and returns at once or, for image(), resumes its caller there. Paths are absolute
// local paths. A FileImageSource without a cache decodes every request directly.

#include "images/DecodedImage.h"
#include "images/ImageEntry.h"
#include "images/PreferenceEnums.h"

#include <QFuture>
#include <QList>
#include <QString>

#include <QCoro/QCoroTask>

#include <optional>

namespace mirvak {

class ImagePreloadCacheInterface
{
public:
    virtual ~ImagePreloadCacheInterface() = default;

    // The decoded image of the file in its paint format, reusing a decode of the same file version
    // when there is one; nothing when it cannot be decoded. Never fails.
    virtual QCoro::Task<std::optional<DecodedImage>> image(QString path, ImageDecodeMode mode) = 0;

    // Keep the adjacent entries decoded (their listed FileVersion must still match to be reused).
    virtual void preload(QString currentPath, QList<ImageEntry> adjacent, ImageDecodeMode mode) = 0;

    virtual void setDecodeMode(ImageDecodeMode mode) = 0;
    virtual void setEnabled(bool enabled) = 0;

    // Cancels and drops every load.
    virtual void removeAll() = 0;

    // A stand-in for one file whose decode the cache runs (DecodedImage::standIn), made before the
    // window that shows the file existed, handed once to the first who takes it for that path: a
    // future of the stand-in, or of no image when none could be made. Kept apart from the loads:
    // image() and preload() never see it. Default: none.
    virtual std::optional<QFuture<DecodedImage>> takeStandIn(const QString &path)
    {
        Q_UNUSED(path);
        return std::nullopt;
    }
};

} // namespace mirvak
