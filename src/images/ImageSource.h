#pragma once
// Where a window's images come from: a folder (FileImageSource) or a connected camera.
//
// A window's navigator owns its source and closes it when it is done. Every member is called on the
// main thread, and every asynchronous result is delivered there; an implementation moves its own
// work to the background pools (TaskPools.h). Arguments of the coroutines are taken by value: they
// outlive the caller's frame.

#include "images/DecodedImage.h"
#include "images/ImageEntry.h"
#include "images/ImageReference.h"
#include "images/ImageSourceError.h"
#include "images/PreferenceEnums.h"
#include "platform/CancellationToken.h"

#include <QFuture>
#include <QList>
#include <QObject>

#include <QCoro/QCoroTask>

#include <optional>

namespace mirvak {

// A decoded image in its paint format, nothing (the data could not be decoded), or the
// source's own failure.
using ImageResult = Result<std::optional<DecodedImage>, ImageSourceError>;

class ImageSource : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    ~ImageSource() override = default;

    // True while the source can deliver images now.
    virtual bool isAvailable() const = 0;

    // True when the collection can change unnoticed while the program is in the background, so that
    // the next navigation lists it again (folders yes, cameras no).
    virtual bool refreshesOnActivation() const = 0;

    // The unsorted, unfiltered listing of the collection that holds `reference` (the folder of a
    // file, the camera's contents). What cannot be listed gives an empty list; never fails.
    virtual QCoro::Task<QList<ImageEntry>> entries(ImageReference reference) = 0;

    // The full-size decoded pixels with the EXIF orientation applied, decoded as `mode` says and
    // prepared for painting (DecodedImage::prepare) off the main thread; nothing when they cannot be
    // decoded; an error when the source itself failed. Cancelling `cancellation` (the caller's
    // open) ends the request with the `cancelled` error at the source's next safe point: a read or
    // a decode not yet started is not started, one under way runs to its end and its result is
    // dropped (work shared with other requests follows the source's own rules).
    virtual QCoro::Task<ImageResult> image(ImageReference reference, ImageDecodeMode mode,
                                           CancellationToken cancellation) = 0;

    // A stand-in of `reference` that the source was handed ready or under way (a reduced decode
    // made while the window was built), taken once: a future of the stand-in (DecodedImage::
    // standIn), or of no image. Its full image still comes from image(). Default: none.
    virtual std::optional<QFuture<DecodedImage>> takeStandIn(const ImageReference &reference)
    {
        Q_UNUSED(reference);
        return std::nullopt;
    }

    // Writes the image file's bytes unchanged to `destinationPath`, then gives it the original's
    // dates where available. Cancelling `cancellation` stops the copy before it writes; the error
    // then has kind `cancelled`.
    virtual QCoro::Task<ImageSourceResult> saveCopy(ImageReference reference, QString destinationPath,
                                                    CancellationToken cancellation) = 0;

    // A hint: keep `adjacent` decoded in `mode` (and what belongs to `current`). Ignored when
    // preloading is off or the source cannot preload now. Never fails.
    virtual void preload(ImageReference current, QList<ImageEntry> adjacent, ImageDecodeMode mode) = 0;

    // Turns preloading on or off; off drops what is held only for preloading.
    virtual void setPreloadingEnabled(bool enabled) = 0;

    // Sets the mode in force; a different mode (or the first one) discards every decoded image and
    // every load in progress.
    virtual void setDecodeMode(ImageDecodeMode mode) = 0;

    // The owner is done: release what is held and end the work. Returns at once.
    virtual void close() = 0;

signals:
    // The listing of the collection may have changed. A source whose collection never changes by
    // itself never emits.
    void changes();
};

} // namespace mirvak
