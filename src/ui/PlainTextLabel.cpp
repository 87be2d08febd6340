/*
 * Changes copies of the label's own font and palette, so the family and the other colour roles
 * stay; without a parent the caller owns the label.
 */
#include "ui/PlainTextLabel.h"

#include <QLabel>
#include <QPalette>

namespace mirvak {

QLabel *plainTextLabel(const QString &text, int pixelSize, const QColor &color, QFont::Weight weight,
                       QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    // The default, AutoText, would guess the format from the text itself.
    label->setTextFormat(Qt::PlainText);
    QFont font = label->font();
    font.setPixelSize(pixelSize);
    font.setWeight(weight);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
    return label;
}

} // namespace mirvak
