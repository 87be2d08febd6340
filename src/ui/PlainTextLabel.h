#pragma once
// A label in a pixel size, weight and colour of its own that always shows its text as plain text:
// file names, error messages and values read from photos come from outside and are never taken as
// rich text.

#include <QColor>
#include <QFont>
#include <QString>

class QLabel;
class QWidget;

namespace mirvak {

QLabel *plainTextLabel(const QString &text, int pixelSize, const QColor &color,
                       QFont::Weight weight = QFont::Normal, QWidget *parent = nullptr);

} // namespace mirvak
