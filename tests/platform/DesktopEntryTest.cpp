// The desktop entry in packaging/ offers the program for every type it can show.
#include <QFile>
#include <QImageReader>
#include <QMimeDatabase>
#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

namespace {

QString entryText()
{
    QFile file(QStringLiteral(MIRVAK_PACKAGING_DIR "/qx.mirvak.Mirvak.desktop"));
    // EXPECT, because ASSERT cannot be used in a function that returns a value. If the file does
    // not open, the text is empty and the checks on it fail as well.
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
    return QString::fromUtf8(file.readAll());
}

QString entryValue(const QString &text, const QString &key)
{
    // The multiline option lets ^ and $ match at each line. The anchor matters: without it, the
    // key Type would also be found inside a MimeType= line.
    const QRegularExpression line(QStringLiteral("^%1=(.*)$").arg(QRegularExpression::escape(key)),
                                  QRegularExpression::MultilineOption);
    // A key that is not there gives an empty string.
    return line.match(text).captured(1);
}

TEST(DesktopEntryTest, EveryReadableTypeAndFoldersAreOffered)
{
    const QString text = entryText();
    // Skipping empty parts drops the piece after a closing semicolon.
    const QStringList listed = entryValue(text, QStringLiteral("MimeType")).split(u';', Qt::SkipEmptyParts);
    const QSet<QString> offered(listed.begin(), listed.end());
    EXPECT_EQ(offered.size(), listed.size()) << "a type is listed twice";

    QStringList missing;
    // This list depends on the image plugins Qt finds where the test runs, so a newly installed
    // format can make the entry incomplete.
    for (const QByteArray &type : QImageReader::supportedMimeTypes()) {
        if (!offered.contains(QString::fromLatin1(type)))
            missing.append(QString::fromLatin1(type));
    }
    // Camera raw types are found through their common parent in the MIME database; inherits() is
    // also true for the parent itself.
    for (const QMimeType &type : QMimeDatabase().allMimeTypes()) {
        if (type.inherits(QStringLiteral("image/x-dcraw")) && !offered.contains(type.name()))
            missing.append(type.name());
    }
    EXPECT_TRUE(missing.isEmpty()) << missing.join(u' ').toStdString();
    EXPECT_TRUE(offered.contains(QStringLiteral("inode/directory")));
}

TEST(DesktopEntryTest, TheProgramGetsTheChosenFilesAsPaths)
{
    const QString text = entryText();
    // %F passes all chosen files as separate path arguments in one launch.
    EXPECT_EQ(entryValue(text, QStringLiteral("Exec")), QStringLiteral("mirvak %F"));
    EXPECT_EQ(entryValue(text, QStringLiteral("Type")), QStringLiteral("Application"));
    EXPECT_EQ(entryValue(text, QStringLiteral("Icon")), QStringLiteral("qx.mirvak.Mirvak"));
    EXPECT_TRUE(QFile::exists(
        QStringLiteral(MIRVAK_PACKAGING_DIR "/icons/hicolor/scalable/apps/qx.mirvak.Mirvak.svg")));
}

} // namespace
