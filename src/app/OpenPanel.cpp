/*
 * Sets up a Qt file dialog for one existing file and overrides its acceptance so that a folder can
 * be the answer too. The name filter comes from the MIME database, narrowed by the program's own
 * image test. Either way of accepting ends in one URL, m_chosen. The start folder helpers are
 * static and need no dialog.
 */
#include "app/OpenPanel.h"

#include "images/ImageFileTypes.h"
#include "platform/Localization.h"

#include <QDir>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QStandardPaths>

#include <set>

namespace mirvak {

OpenPanel::OpenPanel(QWidget *parent) : QFileDialog(parent)
{
    setObjectName(QStringLiteral("openPanel"));
    setOption(QFileDialog::DontUseNativeDialog);
    setFileMode(QFileDialog::ExistingFile);
    setAcceptMode(QFileDialog::AcceptOpen);
    setWindowTitle(localized("選擇相片或資料夾。"));
    setNameFilter(localized("相片") + QStringLiteral(" (") + photoPatterns() + QLatin1Char(')'));
}

QString OpenPanel::startFolder(const QString &shownPhotoPath, const QString &lastChosenFolder,
                               const QString &picturesFolder)
{
    if (!shownPhotoPath.isEmpty())
        return QFileInfo(shownPhotoPath).absolutePath();
    if (!lastChosenFolder.isEmpty())
        return lastChosenFolder;
    return picturesFolder;
}

QString OpenPanel::picturesFolder()
{
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    return !pictures.isEmpty() && QFileInfo(pictures).isDir() ? pictures : QDir::homePath();
}

QString OpenPanel::photoPatterns()
{
    static const QString patterns = [] {
        // The set drops suffixes shared by several types and sorts the rest; lowercasing first
        // merges "JPG" and "jpg" into one "*.jpg".
        std::set<QString> suffixes;
        const QList<QMimeType> types = QMimeDatabase().allMimeTypes();
        for (const QMimeType &type : types) {
            for (const QString &suffix : type.suffixes()) {
                // The program's own rule decides, so the dialog lists what a folder window shows.
                if (!suffix.contains(QLatin1Char('.')) && isSupportedImageFile(QStringLiteral("x.") + suffix))
                    suffixes.insert(suffix.toLower());
            }
        }
        QStringList list;
        for (const QString &suffix : suffixes)
            list << QStringLiteral("*.") + suffix;
        return list.join(QLatin1Char(' '));
    }();
    return patterns;
}

void OpenPanel::accept()
{
    const QStringList files = selectedFiles();
    // In ExistingFile mode the base accept() would enter a folder and stay open, so a folder is
    // taken here and QDialog::accept() closes the dialog directly.
    if (files.size() == 1 && QFileInfo(files.first()).isDir()) {
        m_chosen = QUrl::fromLocalFile(QFileInfo(files.first()).absoluteFilePath());
        QDialog::accept();
        return;
    }
    // The base class may refuse, for example a name that does not exist; m_chosen is then left
    // untouched.
    QFileDialog::accept();
    if (result() == QDialog::Accepted) {
        const QList<QUrl> urls = selectedUrls();
        if (!urls.isEmpty())
            m_chosen = urls.first();
    }
}

} // namespace mirvak
