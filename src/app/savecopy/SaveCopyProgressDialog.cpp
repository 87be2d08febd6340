#include "app/savecopy/SaveCopyProgressDialog.h"

#include "platform/Localization.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace mirvak {

SaveCopyProgressDialog::SaveCopyProgressDialog(const QString &fileName, QWidget *parent) : QDialog(parent)
{
    setWindowTitle(localized("Save a Copy"));

    m_message = new QLabel(localized("Saving a Copy…"), this);
    QFont bold = m_message->font();
    bold.setBold(true);
    m_message->setFont(bold);
    // A file name comes from outside: never read as markup.
    m_fileName = new QLabel(this);
    m_fileName->setTextFormat(Qt::PlainText);
    m_fileName->setText(fileName);

    // A range of 0 to 0 makes the bar indeterminate: it animates without a figure.
    m_progressBar = new QProgressBar(this);
    m_progressBar->setRange(0, 0);
    m_progressBar->setTextVisible(false);
    m_progressBar->setFixedSize(240, 16);

    auto *buttons = new QDialogButtonBox(this);
    m_cancelButton = buttons->addButton(localized("Cancel"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_message);
    layout->addWidget(m_fileName);
    layout->addWidget(m_progressBar);
    layout->addWidget(buttons);
}

} // namespace mirvak
