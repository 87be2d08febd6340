#pragma once
// The sheet shown while Save a Copy runs: "Saving a Copy…", the file's name, an indeterminate
// progress bar and a Cancel button. Cancel (or Escape) rejects the dialog; whoever shows it decides
// what ending it means.
//
// GUI thread only.

#include <QDialog>
#include <QString>

class QLabel;
class QProgressBar;
class QPushButton;

namespace mirvak {

class SaveCopyProgressDialog : public QDialog
{
    Q_OBJECT
public:
    explicit SaveCopyProgressDialog(const QString &fileName, QWidget *parent = nullptr);

    QLabel *messageLabel() const { return m_message; }
    QLabel *fileNameLabel() const { return m_fileName; }
    QProgressBar *progressBar() const { return m_progressBar; }
    QPushButton *cancelButton() const { return m_cancelButton; }

private:
    QLabel *m_message;
    QLabel *m_fileName;
    QProgressBar *m_progressBar;
    QPushButton *m_cancelButton;
};

} // namespace mirvak
