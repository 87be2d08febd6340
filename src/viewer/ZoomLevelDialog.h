#pragma once
// The "Set Zoom Level" sheet: a field holding a zoom level in percent, OK and Cancel. OK is enabled
// exactly while the field parses as a zoom level (before the first edit it is enabled), Return
// presses it and Escape cancels.
//
// Shown window-modal with open(); the caller reads value() when it is accepted. GUI thread only.

#include <QDialog>
#include <QString>

#include <functional>
#include <optional>

class QLineEdit;
class QPushButton;

namespace mirvak {

class ZoomLevelDialog : public QDialog
{
    Q_OBJECT
public:
    // The field's text as a zoom level in percent, or nothing.
    using Parser = std::function<std::optional<double>(const QString &text)>;

    // Trimmed text read as a number in the C locale; only a positive finite value counts.
    static std::optional<double> parseZoomLevel(const QString &text);

    // The field starts with `currentPercent` formatted "%.1f", all of it selected.
    ZoomLevelDialog(double currentPercent, Parser parse = &parseZoomLevel, QWidget *parent = nullptr);

    QLineEdit *field() const { return m_field; }
    QPushButton *okButton() const { return m_okButton; }

    // The field parsed now.
    std::optional<double> value() const;

private:
    Parser m_parse;
    QLineEdit *m_field;
    QPushButton *m_okButton;
};

} // namespace mirvak
