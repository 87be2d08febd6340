/*
 * Sends one asynchronous D-Bus call and returns; a watcher receives the outcome later and opens
 * the folder if the call failed. Without a session bus the folder is opened right away. URLs that
 * are not local files are ignored.
 */
#include "app/FileManagerReveal.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDesktopServices>
#include <QFileInfo>

namespace mirvak {
namespace {

void openFolderOf(const QUrl &fileUrl)
{
    // For /a/b.jpg this opens /a.
    QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(fileUrl.toLocalFile()).absolutePath()));
}

} // namespace

void FileManagerReveal::show(const QUrl &fileUrl)
{
    if (!fileUrl.isLocalFile())
        return;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        openFolderOf(fileUrl);
        return;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
    call << QStringList{fileUrl.toString(QUrl::FullyEncoded)} << QString();
    // No reply within 5000 ms counts as an error too. The watcher has no parent, so the handler
    // must delete it.
    auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, 5000));
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
                     [fileUrl](QDBusPendingCallWatcher *finished) {
                         if (finished->isError())
                             openFolderOf(fileUrl);
                         finished->deleteLater();
                     });
}

} // namespace mirvak
