/*
 * Turns one Look, set at construction and not changed afterwards, into both a layout size and a
 * painting. sizeHint() adds up text, spacing, symbol and padding for the layout. paintEvent()
 * repeats the same sum on the rectangle it actually got, to place the content. Both take the text
 * width from textWidth(), so the two sums must change together or text and symbol drift from the
 * space reserved for them.
 */
#include "inspector/CardButton.h"

#include "inspector/RecipeCards.h"
#include "ui/SymbolIcon.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace mirvak {

CardButton::CardButton(const QString &text, Look look, QWidget *parent)
    : QAbstractButton(parent), m_look(std::move(look))
{
    setText(text);
    setFont(m_look.font);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    // A default QSize is invalid, so a Look that leaves fixedSize unset is sized by sizeHint()
    // instead.
    if (m_look.fixedSize.isValid())
        setFixedSize(m_look.fixedSize);
    // Extra width is welcome only where it opens a gap between text and end symbol; the other
    // looks stay at their hint.
    setSizePolicy(m_look.symbolAtEnd ? QSizePolicy::Expanding : QSizePolicy::Fixed, QSizePolicy::Fixed);
}

int CardButton::textWidth() const
{
    // Rounded up, so that a fractional advance such as 40.2 gets 41 pixels and the last letter is
    // not elided.
    return text().isEmpty() ? 0 : int(std::ceil(QFontMetricsF(m_look.font).horizontalAdvance(text())));
}

QSize CardButton::sizeHint() const
{
    if (m_look.fixedSize.isValid())
        return m_look.fixedSize;
    const QFontMetricsF metrics(m_look.font);
    int width = textWidth();
    // Spacing counts only between two things: text 50, spacing 7 and symbol 12 give 69, the symbol
    // alone gives 12.
    if (!m_look.symbol.isEmpty())
        width += (width > 0 ? m_look.spacing : 0) + m_look.symbolSize;
    const int height = std::max(int(std::ceil(metrics.height())), m_look.symbolSize);
    return {width + m_look.padding.left() + m_look.padding.right(),
            height + m_look.padding.top() + m_look.padding.bottom()};
}

QSize CardButton::minimumSizeHint() const
{
    return sizeHint();
}

void CardButton::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::EnabledChange)
        update();
    QAbstractButton::changeEvent(event);
}

void CardButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled())
        painter.setOpacity(0.4);
    else if (isDown())
        painter.setOpacity(0.7);

    const QRectF bounds(rect());
    // A capsule 28 high gets corners of radius 14.
    const double radius = m_look.radius < 0 ? bounds.height() / 2 : m_look.radius;
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_look.fill);
    painter.drawRoundedRect(bounds, radius, radius);

    const QRectF inner = bounds.marginsRemoved(QMarginsF(m_look.padding));
    const bool hasSymbol = !m_look.symbol.isEmpty();
    const int symbolSize = hasSymbol ? m_look.symbolSize : 0;
    const int textW = textWidth();
    const double contentWidth = textW + (hasSymbol && textW > 0 ? m_look.spacing : 0) + symbolSize;
    // Centred unless the label stretches, where the text keeps to the left and the symbol to the right.
    const double left = m_look.symbolAtEnd ? inner.left() : bounds.center().x() - contentWidth / 2;

    if (textW > 0) {
        painter.setPen(m_look.foreground);
        painter.setFont(m_look.font);
        // Both the symbol and the spacing are kept free at the right, so a long text is elided
        // before it reaches the symbol.
        const double textRight =
            m_look.symbolAtEnd ? inner.right() - symbolSize - m_look.spacing : left + textW;
        // A button narrower than its padding and symbol would give a negative width; it becomes 0.
        const QRectF textRect(left, inner.top(), std::max(0.0, textRight - left), inner.height());
        const QString shown = QFontMetricsF(m_look.font).elidedText(text(), Qt::ElideRight, textRect.width());
        painter.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown);
    }
    if (hasSymbol) {
        // In the centred case the symbol ends where the content ends: with text 50, spacing 7 and
        // symbol 12 it starts at left + 57, and without text at left itself.
        const double x = m_look.symbolAtEnd ? inner.right() - symbolSize : left + contentWidth - symbolSize;
        const QPointF topLeft(x, bounds.center().y() - symbolSize / 2.0);
        painter.drawPixmap(
            topLeft, SymbolIcon::pixmap(m_look.symbol, m_look.foreground, symbolSize, devicePixelRatioF()));
    }
}

} // namespace mirvak
