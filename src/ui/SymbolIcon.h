#pragma once
// The built-in line icons (black SVG drawings named after symbols such as "folder") tinted with a
// text colour, at a size in logical pixels, for every view of the viewer and the metadata panels.
// A symbol that is not built in gives a transparent square.
//
// Each is drawn once per symbol, colour, size and ratio and handed out again after that.
//
// GUI thread only (pixmaps).

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QString>

namespace mirvak {

class SymbolIcon
{
public:
    SymbolIcon() = delete;

    // Drawn for a device pixel ratio of 2 unless told, sharp on most screens.
    static QPixmap pixmap(const QString &name, const QColor &color, int size, qreal devicePixelRatio = 2);
    // An icon whose normal and disabled forms use `color` and `color` at 35 %.
    static QIcon icon(const QString &name, const QColor &color, int size, qreal devicePixelRatio = 2);
};

} // namespace mirvak
