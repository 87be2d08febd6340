#pragma once
// The small line icons of the metadata views (resources/symbols, drawn black), tinted. Main thread.

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QString>

namespace mirvak {

class SymbolIcon
{
public:
    SymbolIcon() = delete;
    // The symbol `name` in `color`, `size` logical pixels square; a transparent square when the
    // symbol is missing.
    static QPixmap pixmap(const QString &name, const QColor &color, int size, qreal devicePixelRatio = 2);
    static QIcon icon(const QString &name, const QColor &color, int size);
};

} // namespace mirvak
