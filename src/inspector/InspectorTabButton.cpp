/*
 * Paints a tab whose background, weight and text colour follow isChecked(), and reports a size
 * that does not. The font comes from RecipeCards in both measuring and painting, so a change of
 * family there reaches both.
 */
#include "inspector/InspectorTabButton.h"

#include "inspector/InspectorColors.h"
#include "inspector/RecipeCards.h"
#include "ui/AppPalette.h"

#include <QFontMetrics>
#include <QPainter>

namespace mirvak {

InspectorTabButton::InspectorTabButton(const QString &text, QWidget *parent) : QAbstractButton(parent)
{
    setText(text);
    setCheckable(true);
    // A press on the selected tab leaves it selected: the panel owns the choice.
    setAutoExclusive(false);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Fixed at construction: a later setText() would change the painted label but not this name.
    setAccessibleName(text);
}

QSize InspectorTabButton::sizeHint() const
{
    // Semibold is the wider, selected state; measuring it keeps the hint steady as the selection
    // moves.
    const QFontMetrics metrics(RecipeCards::font(kFontSize, QFont::DemiBold));
    // The 16 leaves 8 pixels on either side of the centred label at the hinted width.
    return {metrics.horizontalAdvance(text()) + 16, kHeight};
}

QSize InspectorTabButton::minimumSizeHint() const
{
    return sizeHint();
}

bool InspectorTabButton::hitButton(const QPoint &position) const
{
    return rect().contains(position);
}

void InspectorTabButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (isChecked()) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(AppPalette::panel());
        painter.drawRoundedRect(QRectF(rect()), kRadius, kRadius);
    }
    painter.setFont(RecipeCards::font(kFontSize, isChecked() ? QFont::DemiBold : QFont::Normal));
    painter.setPen(isChecked() ? QColor(Qt::white) : InspectorColors::withOpacity(AppPalette::panel(), 0.7));
    painter.drawText(rect(), Qt::AlignCenter, text());
}

} // namespace mirvak
