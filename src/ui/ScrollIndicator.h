#pragma once
// A slim scroll indicator in place of the style's scroll bar: a track of one colour (or none) and
// a rounded handle in the accent, without arrow buttons, as thick as the style's bar so that the
// layouts keep their sizes. The handle brightens under the pointer and while dragged; clicking the
// track pages, as with any scroll bar.
//
// Why not the style's own bar: Fusion strokes the track's and the handle's outlines with
// translucent one-pixel lines, which the raster engine hands out to Qt's thread pool a few pixels
// at a time. Every repaint of a 1200-pixel bar then costs a millisecond or more of the GUI thread,
// most of it waking that pool, and a strip that scrolls to the shown photo repaints its bar at
// every step. The indicator is drawn with plain fills.

class QColor;
class QScrollBar;

namespace mirvak {

// A transparent `track` leaves the track unpainted (what lies under the bar shows through).
void showAsScrollIndicator(QScrollBar *bar, const QColor &track);

} // namespace mirvak
