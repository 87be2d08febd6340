/*
 * Fills the widget's whole rectangle with one colour and rounded corners, both set at
 * construction.
 */
#include "inspector/RoundedPanel.h"

#include <QPainter>

namespace mirvak {

RoundedPanel::RoundedPanel(QColor fill, double radius, QWidget *parent)
    : QWidget(parent), m_fill(fill), m_radius(radius)
{
}

void RoundedPanel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Without this the default pen would outline the shape.
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_fill);
    painter.drawRoundedRect(QRectF(rect()), m_radius, m_radius);
}

} // namespace mirvak
