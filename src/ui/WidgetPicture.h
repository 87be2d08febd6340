#pragma once
// A widget's drawing kept as a pixmap at the widget's size and pixel ratio: drawn again only when
// either changes, blitted at every other paint (a repaint of what lies beneath, for instance).

#include <QPainter>
#include <QPixmap>
#include <QWidget>

namespace mirvak {

class WidgetPicture
{
public:
    // The picture for `widget` as it is now; `draw(QPainter &)` paints it afresh when needed.
    template <typename Draw> const QPixmap &of(const QWidget &widget, Draw &&draw)
    {
        const qreal ratio = widget.devicePixelRatioF();
        const QSizeF size(widget.size());
        if (m_picture.isNull() || m_picture.deviceIndependentSize() != size ||
            m_picture.devicePixelRatio() != ratio) {
            m_picture = QPixmap((size * ratio).toSize());
            m_picture.setDevicePixelRatio(ratio);
            m_picture.fill(Qt::transparent);
            QPainter painter(&m_picture);
            draw(painter);
        }
        return m_picture;
    }

private:
    QPixmap m_picture;
};

} // namespace mirvak
