#pragma once
// The thumbnail of one image reference inside one cell of a virtualised view (the folder browser's
// cards and rows, the filmstrip's cells): the cell's own state, its load step and its drawing.
//
// State: the reference shown, the last image loaded (possibly of an earlier reference), the
// reference that image belongs to, and the reference whose last load found no thumbnail. What is
// drawn is decided against the current reference every time: loaded (the image, scaled to fit,
// centred, letterboxed), failed (a warning symbol; tooltip failedToolTip()), otherwise loading (a
// small progress mark, turned by the owner's ThumbnailLoadingAnimation; accessible text
// loadingAccessibleText()). So a cell reused for another
// reference shows loading at once although it still holds the old picture, which is replaced only
// when the new load succeeds.
//
// The load step (begin()) never decodes: a camera reference fails at once; a file found in the
// store is loaded at once; otherwise the owner asks the ThumbnailCache and hands the answer to
// finish(). Failures are not remembered beyond the cell: the owner drops a cell that leaves the
// screen, and a new cell tries again.
//
// GUI thread only.

#include "images/ImageReference.h"

#include <QImage>
#include <QString>

#include <optional>

class QPainter;
class QRect;

namespace mirvak {

class ThumbnailStore;

class PhotoThumbnail
{
public:
    enum class Display { loading, loaded, failed };
    enum class Begin {
        settled,     // loaded or failed already, or just now (camera reference, store hit)
        needsRequest // a file whose thumbnail must be asked of the cache
    };

    explicit PhotoThumbnail(ImageReference reference = {});

    const ImageReference &reference() const { return m_reference; }
    // A reused cell: shows loading until its own load ends, unless the new reference is the one
    // already loaded or failed.
    void setReference(const ImageReference &reference);

    Display display() const;

    // The load step for the current reference.
    Begin begin(const ThumbnailStore &store);
    // The answer for `forReference`: a thumbnail, or a null image when none could be made. An answer
    // for another reference than the current one is dropped.
    void finish(const ImageReference &forReference, const QImage &image);

    // The last image loaded and whose it is.
    const QImage &image() const { return m_image; }
    const std::optional<ImageReference> &loadedReference() const { return m_loadedReference; }
    const std::optional<ImageReference> &failedReference() const { return m_failedReference; }

    // Draws the display state into `frame` (logical pixels), the symbols in `foreground`; the
    // loading mark turned by `loadingTurn` (a fraction of a turn, clockwise).
    void paint(QPainter &painter, const QRect &frame, const QColor &foreground, double loadingTurn = 0) const;
    // The square the loading mark of `frame` covers, antialiasing included: what one frame of its
    // turning repaints.
    static QRect loadingMarkRect(const QRect &frame);

    // "正在載入縮圖" and "無法產生縮圖，請點擊開啟原圖。", translated.
    static QString loadingAccessibleText();
    static QString failedToolTip();

private:
    void paintImage(QPainter &painter, const QRect &frame) const;

    ImageReference m_reference;
    QImage m_image;
    std::optional<ImageReference> m_loadedReference;
    std::optional<ImageReference> m_failedReference;
    // The image scaled once for the frame it was last drawn in (drawing never scales twice).
    mutable QImage m_scaled;
    mutable QSize m_scaledFor;
};

} // namespace mirvak
