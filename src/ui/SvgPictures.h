#pragma once
// The built-in SVG drawings (line icons, brand logo), each parsed once for the process. Whoever
// draws one keeps the picture it makes (once per size and device pixel ratio) and paints that
// again, rather than drawing the SVG on every paint.
//
// GUI thread only. The parsed drawings live as long as the process; there are a few dozen.

#include <QSizeF>
#include <QString>

class QPainter;
class QRectF;
class QSvgRenderer;

namespace mirvak {

class SvgPictures
{
public:
    SvgPictures() = delete;

    // The drawing's own size; empty when the file is missing or not a drawing.
    static QSizeF defaultSize(const QString &path);
    // Draws the drawing into `target`; nothing when it cannot be read.
    static void render(const QString &path, QPainter &painter, const QRectF &target);

    // Drawings parsed and drawn since the start (for tests of the callers' caches).
    static int parseCount();
    static int renderCount();

private:
    static QSvgRenderer *renderer(const QString &path);
};

} // namespace mirvak
