// camera_list [--read PATH] [disk:FOLDER]
// Prints the cameras libgphoto2 finds (or, given disk:FOLDER, that folder through the "Directory
// Browse" driver), the first camera's catalogue as its session lists it, and reads one file (PATH on
// the camera, else the first image) through the read queue.

#include "camera/CameraBrowser.h"
#include "camera/GphotoCameraBackend.h"
#include "platform/JpegSignature.h"
#include "platform/SystemClock.h"
#include "support/AwaitTask.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <cstdio>
#include <optional>

using namespace mirvak;

namespace {

// Runs a local event loop until the signal arrives or the time is up. The caller is not told which
// of the two ended it, so it has to check the state it waited for. A signal emitted before this
// call is not seen.
void waitFor(QObject *sender, const char *signal, int timeoutMs)
{
    QEventLoop loop;
    // The signal comes as text from SIGNAL(), so a misspelt signature compiles and shows up only
    // as a run-time warning and a wait of the full timeout.
    QObject::connect(sender, signal, &loop, SLOT(quit()));
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    loop.exec();
}

void print(const QString &text)
{
    std::printf("%s\n", text.toUtf8().constData());
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    QStringList arguments = application.arguments().mid(1);
    QString readPath;
    if (const qsizetype flag = arguments.indexOf(QStringLiteral("--read"));
        flag >= 0 && flag + 1 < arguments.size()) {
        // The flag and its value are both taken out, so that the first argument left over is the
        // port.
        readPath = arguments.at(flag + 1);
        arguments.remove(flag, 2);
    }
    GphotoCameraBackend::PortLister ports = autodetectCameras;
    if (!arguments.isEmpty()) {
        const DetectedCamera folder{QStringLiteral("Directory Browse"), arguments.first()};
        // This lister answers the given folder on each call in place of a search for cameras. It
        // holds a copy of the camera, since it is called after this block has ended.
        ports = [folder] { return std::optional<QList<DetectedCamera>>(QList<DetectedCamera>{folder}); };
    }

    SystemClock clock;
    GphotoCameraBackend backend(clock, ports);
    CameraBrowser browser(backend, clock);
    browser.start();
    // After 30 seconds without a poll the program goes on with the sessions there are, possibly
    // none.
    waitFor(&backend, SIGNAL(polled()), 30000);

    print(QStringLiteral("cameras: %1").arg(browser.sessions().size()));
    for (const std::shared_ptr<CameraSession> &session : browser.sessions())
        print(QStringLiteral("  %1 at %2").arg(session->device().name(), session->device().port()));
    if (browser.sessions().isEmpty())
        return 0;

    const std::shared_ptr<CameraSession> session = browser.sessions().first();
    QElapsedTimer opening;
    opening.start();
    session->addClient();
    // A status change need not end the opening, so the state is checked again after each one.
    // Waiting in slices of one second also keeps the 120-second limit in force when no signal
    // comes, overrunning it by about a second at most.
    while (session->state() == CameraSession::State::opening && opening.elapsed() < 120000)
        waitFor(session.get(), SIGNAL(statusChanged()), 1000);
    // Printed before the readiness check, so that a failed opening shows its status too.
    print(QStringLiteral("session %1: %2 (opened in %3 ms)")
              .arg(session->device().name(), session->status())
              .arg(opening.elapsed()));
    if (!session->isReady())
        return 1;

    const ImageEntry *chosen = nullptr;
    for (const ImageEntry &entry : session->entries()) {
        print(QStringLiteral("  %1  %2 bytes  %3")
                  .arg(entry.image.pathText())
                  .arg(entry.fileSize)
                  .arg(entry.modificationDate.toUTC().toString(Qt::ISODate)));
        // The path must equal the text printed above, so it can be copied from an earlier listing.
        // The loop goes on after a match to print the whole catalogue.
        if (!chosen && (readPath.isEmpty() || entry.image.pathText() == readPath))
            chosen = &entry;
    }
    if (!chosen) {
        print(QStringLiteral("no such image: %1").arg(readPath));
        return 1;
    }
    QElapsedTimer reading;
    reading.start();
    const CameraReadQueue::Reply reply =
        test::awaitTask(session->readData(chosen->image, QUuid::createUuid(), false));
    if (!reply.ok()) {
        print(QStringLiteral("read %1 failed: %2").arg(chosen->image.pathText(), reply.error().message));
        return 1;
    }
    // The arguments are evaluated from left to right, so the time is taken before the hash is
    // computed and does not include it.
    print(
        QStringLiteral("read %1: %2 bytes in %3 ms, JPEG signature %4, sha256 %5")
            .arg(chosen->image.pathText())
            .arg(reply->size())
            .arg(reading.elapsed())
            .arg(JpegSignature::startsWith(*reply) ? QStringLiteral("yes") : QStringLiteral("no"))
            .arg(QString::fromLatin1(QCryptographicHash::hash(*reply, QCryptographicHash::Sha256).toHex())));
    return 0;
}
