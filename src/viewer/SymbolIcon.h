#pragma once
// The built-in line icons (black SVG drawings named after symbols such as "folder") tinted with a
// text colour, at a size in logical pixels. A symbol that is not built in gives an empty picture.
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

    static QPixmap pixmap(const QString &name, const QColor &color, int size, qreal devicePixelRatio);
    // An icon whose normal and disabled forms use `color` and `color` at 35 %.
    static QIcon icon(const QString &name, const QColor &color, int size, qreal devicePixelRatio);
};

} // namespace mirvak
