/*
 * Paints a checkable text button whose look follows isChecked() alone, while the stored wave value
 * plays no part in the drawing. labelFont() picks the weight for painting, but sizeHint() measures
 * with a fixed weight.
 */
#include "inspector/ChartStyleButton.h"

#include "inspector/InspectorColors.h"
#include "inspector/RecipeCards.h"
#include "ui/AppPalette.h"

#include <QFontMetrics>
#include <QPainter>

namespace mirvak {

ChartStyleButton::ChartStyleButton(const QString &text, bool wave, QWidget *parent)
    : QAbstractButton(parent), m_wave(wave)
{
    setText(text);
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QFont ChartStyleButton::labelFont() const
{
    return RecipeCards::font(11, isChecked() ? QFont::DemiBold : QFont::Medium);
}

QSize ChartStyleButton::sizeHint() const
{
    // Measured in the heavier weight whatever the state, so selecting the button does not change
    // its hint and shift its neighbours.
    const QFontMetrics metrics(RecipeCards::font(11, QFont::DemiBold));
    return {metrics.horizontalAdvance(text()) + 16, metrics.height() + 14};
}

QSize ChartStyleButton::minimumSizeHint() const
{
    return sizeHint();
}

void ChartStyleButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // An unselected button fills nothing, so whatever lies behind it shows through.
    if (isChecked()) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(AppPalette::panel());
        painter.drawRoundedRect(QRectF(rect()), 6, 6);
    }
    painter.setFont(labelFont());
    painter.setPen(isChecked() ? QColor(Qt::white) : InspectorColors::withOpacity(AppPalette::panel(), 0.72));
    painter.drawText(rect(), Qt::AlignCenter, text());
}

} // namespace mirvak
