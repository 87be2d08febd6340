/*
 * Asks for a zoom level as text and reads it through a replaceable parser. The same parser enables
 * OK after each edit and later produces value(), so the two agree on what counts as a level. No
 * parsed number is stored: value() reads the field again on each call.
 */
#include "viewer/ZoomLevelDialog.h"

#include "platform/Localization.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

namespace mirvak {

std::optional<double> ZoomLevelDialog::parseZoomLevel(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    QLocale c = QLocale::c();
    // With group separators rejected, "1,000" fails instead of reading as 1000.
    c.setNumberOptions(QLocale::RejectGroupSeparator);
    bool ok = false;
    const double value = c.toDouble(trimmed, &ok);
    // "inf" and "nan" read as numbers; neither is a zoom level.
    if (!ok || !std::isfinite(value) || value <= 0)
        return std::nullopt;
    return value;
}

ZoomLevelDialog::ZoomLevelDialog(double currentPercent, Parser parse, QWidget *parent)
    : QDialog(parent), m_parse(std::move(parse))
{
    setWindowTitle(localized("Set Zoom Level"));

    auto *message = new QLabel(localized("Set Zoom Level"), this);
    QFont bold = message->font();
    bold.setBold(true);
    message->setFont(bold);
    auto *informative = new QLabel(localized("Zoom level (%)"), this);

    // asprintf writes a decimal point in every locale, as parseZoomLevel() expects. The text is
    // rounded: 66.666 becomes "66.7", and value() then gives 66.7 even without an edit.
    m_field = new QLineEdit(QString::asprintf("%.1f", currentPercent), this);
    m_field->setFixedSize(240, 24);
    m_field->setAccessibleName(localized("Zoom level (%)"));

    auto *buttons = new QDialogButtonBox(this);
    m_okButton = buttons->addButton(localized("OK"), QDialogButtonBox::AcceptRole);
    buttons->addButton(localized("Cancel"), QDialogButtonBox::RejectRole);
    m_okButton->setDefault(true); // Return; Escape rejects any QDialog
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Connected after the field got its text, so the initial text is not checked here.
    connect(m_field, &QLineEdit::textChanged, this,
            [this](const QString &text) { m_okButton->setEnabled(m_parse && m_parse(text).has_value()); });

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(message);
    layout->addWidget(informative);
    layout->addWidget(m_field);
    layout->addWidget(buttons);

    m_field->selectAll();
    m_field->setFocus();
}

std::optional<double> ZoomLevelDialog::value() const
{
    // Calling an empty std::function would throw.
    if (!m_parse)
        return std::nullopt;
    return m_parse(m_field->text());
}

} // namespace mirvak
