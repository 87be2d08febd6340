#pragma once
// The Open dialog: chooses one photo or one folder.
//
// A Qt (non-native) file dialog that lists folders and the photo types the program reads. Opening
// a folder item navigates into it as usual; the Open button with a folder selected (or typed)
// chooses that folder instead, which a plain file dialog cannot do in file mode.
//
// Main thread only.

#include <QFileDialog>
#include <QUrl>

namespace mirvak {

class OpenPanel : public QFileDialog
{
    Q_OBJECT
public:
    explicit OpenPanel(QWidget *parent = nullptr);

    // What the user chose: a file or a folder; empty before the dialog was accepted.
    QUrl chosenUrl() const { return m_chosen; }

    // The folder the dialog starts in: the shown photo's folder, else the folder the dialog showed
    // when a choice was last made, else the Pictures folder.
    static QString startFolder(const QString &shownPhotoPath, const QString &lastChosenFolder,
                               const QString &picturesFolder);
    // The user's Pictures folder, else the home folder.
    static QString picturesFolder();

    // "*.jpg *.JPG ..." for every extension whose type the program reads; built once.
    static QString photoPatterns();

public slots:
    void accept() override;

private:
    QUrl m_chosen;
};

} // namespace mirvak
