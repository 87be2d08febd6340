/*
 * Simulates stepping through a camera with the right arrow key and counts what it costs. Key
 * events go straight to the held-key navigation, which moves the controller's document on; the
 * photos it then asks for arrive as ranged reads at the fake device's reader, which delays each
 * chunk and adds to shared counters. An event filter on the image view collects the photos
 * painted. The order matters: the catalogue is complete before the window opens a photo, the first
 * photo is on screen before the first key, and the counters are read only after the camera has had
 * time to go quiet.
 */
#include "CameraHold.h"

#include "app/KeyboardNavigation.h"
#include "app/window/ViewerWindow.h"
#include "app/window/ViewerWindowController.h"
#include "camera/CameraImageSource.h"
#include "camera/CameraReadQueue.h"
#include "camera/CameraSession.h"
#include "common/CameraLikePhotos.h"
#include "common/EventLoop.h"
#include "images/AppPreferences.h"
#include "images/ImageDocument.h"
#include "platform/DefaultsStore.h"
#include "platform/SystemClock.h"
#include "support/camera/FakeCameraDevice.h"
#include "viewer/ImageViewerView.h"
#include "viewer/ZoomableImageView.h"

#include <QElapsedTimer>
#include <QKeyEvent>
#include <QSet>
#include <QTemporaryDir>
#include <QTimer>

#include <QCoro/QCoroTimer>

#include <cmath>
#include <memory>
#include <optional>

namespace mirvak::bench {
namespace {

using namespace std::chrono_literals;

// How long any wait of a walk may take: a whole camera photo at 40 MB/s is read in well under it.
constexpr auto kLimit = 120s;

const QSize kWindowSize(1200, 820);
// X11's default delay before a held key starts repeating.
constexpr auto kRepeatDelay = 660ms;

// Notes which photo the image view paints. The document names its next photo before the photo is
// decoded, so its image is paired with the photo it was published for.
class PaintLog : public QObject
{
public:
    // The log hears only images published after it is built, so it has to exist before the first
    // photo is opened. It keeps a reference to the controller and must not outlive it.
    explicit PaintLog(const ViewerWindowController &controller) : m_controller(controller)
    {
        const ImageDocument *document = controller.imageDocument();
        connect(document, &ImageDocument::imageChanged, this, [this, document] {
            // A null image clears the pairing, so paints of an empty view are not counted.
            m_imageReference = document->image().isNull() ? std::nullopt : document->reference();
        });
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Counts a paint only when the view already holds the document's current image. Otherwise
        // a repaint of the old photo, just after a new one is published, would be credited to the
        // new one. The set counts a photo once however often it is repainted.
        if (event->type() == QEvent::Paint && m_imageReference &&
            m_controller.contentView()->imageView()->decodedImage().isSameAs(
                m_controller.imageDocument()->decodedImage()))
            painted.insert(*m_imageReference);
        return QObject::eventFilter(watched, event);
    }

    QSet<ImageReference> painted;

private:
    const ViewerWindowController &m_controller;
    std::optional<ImageReference> m_imageReference;
};

// True once the photo has got all the way to the view. The reference alone is not enough, as it
// changes before the photo is decoded.
bool shows(const ViewerWindowController &controller, const ImageReference &reference)
{
    const ImageDocument *document = controller.imageDocument();
    const ZoomableImageView *view = controller.contentView()->imageView();
    return document->reference() == reference && !document->isLoading() && !document->image().isNull() &&
           view->decodedImage().isSameAs(document->decodedImage());
}

void sendKey(KeyboardNavigation &keys, ViewerWindowController &controller, QEvent::Type type, bool autoRepeat)
{
    QKeyEvent event(type, Qt::Key_Right, Qt::NoModifier, QString(), autoRepeat);
    keys.handle(&event, &controller);
}

} // namespace

// Needs at least one photo and a rate above zero. An early return leaves ok false: with zero
// photos if the catalogue was not ready, with the photo count set if the first photo never
// appeared.
CameraHoldRun holdThroughCamera(int photos, double bytesPerSecond, std::chrono::milliseconds repeatInterval,
                                KeyArrival arrival)
{
    // Settings in a temporary folder keep the run apart from the user's own. Preloading is off
    // because it would read neighbours that may never be painted.
    QTemporaryDir settingsFolder;
    DefaultsStore defaults(settingsFolder.filePath(QStringLiteral("settings.json")));
    defaults.setValue(AppPreferences::preloadAdjacentImagesKey, false);
    AppPreferences preferences(&defaults);

    // The camera: the same photo under `photos` names, served at the fixed rate. A chunk that
    // reaches a file's end ends a whole read of it (the queue reads each file from its start).
    const QByteArray jpeg = cameraLikeJpeg();
    auto device = std::make_shared<test::FakeCameraDevice>();
    // Padding to seven digits keeps name order equal to number order: P0000009.JPG comes before
    // P0000010.JPG.
    for (int number = 1; number <= photos; ++number)
        device->addFile("/DCIM/100TEST",
                        QStringLiteral("P%1.JPG").arg(number, 7, 10, QLatin1Char('0')).toLatin1(), jpeg);
    auto served = std::make_shared<qint64>(0);
    auto wholeReads = std::make_shared<int>(0);
    auto reading = std::make_shared<int>(0);
    // The captures live in the lambda object, not in a suspended read, so the reader must not be
    // replaced or destroyed while a read is under way.
    device->reader = [jpeg, bytesPerSecond, served, wholeReads,
                      reading](CameraFileInfo, qint64 offset,
                               qint64 length) -> QCoro::Task<test::FakeCameraDevice::Chunk> {
        const QByteArray chunk = jpeg.mid(offset, length);
        ++*reading;
        // Two statements: GCC 12 would destroy the awaited temporary too early (see README).
        auto transfer = QCoro::sleepFor(
            std::chrono::microseconds(std::llround(double(chunk.size()) / bytesPerSecond * 1e6)));
        // At 40 MB/s a chunk of 4 MiB (4,194,304 bytes) waits 104,858 µs here.
        co_await transfer;
        --*reading;
        *served += chunk.size();
        // Counts reads, not distinct photos: one read twice to its end adds two. A read given up
        // earlier adds only its bytes.
        if (offset + chunk.size() >= jpeg.size())
            ++*wholeReads;
        co_return chunk;
    };
    SystemClock clock;
    auto session = std::make_shared<CameraSession>(device, clock);
    auto source = std::make_shared<CameraImageSource>(session, &preferences);
    device->finishOpen();
    device->completeCatalogue();
    if (!session->isReady() || session->entries().size() != photos)
        return {};
    // Named so that the navigator's order (by name) is the camera's.
    const ImageReference first = session->entries().first().image;
    const ImageReference last = session->entries().last().image;

    ViewerWindowController::Dependencies dependencies;
    dependencies.preferences = &preferences;
    ViewerWindowController controller(std::move(dependencies));
    controller.window()->resize(kWindowSize);
    controller.window()->show();
    PaintLog paints(controller);
    controller.contentView()->imageView()->installEventFilter(&paints);
    controller.installCameraNavigator(source);
    controller.open(first);
    CameraHoldRun run;
    run.photos = photos;
    // The first photo is part of the result on both sides: its read and its paint are counted
    // before the walk starts.
    if (!runEventLoopUntil([&] { return shows(controller, first); }, kLimit))
        return run;
    runEventLoop(500ms);

    KeyboardNavigation keys(&preferences, {});
    QElapsedTimer walk;
    walk.start();
    // True as soon as the document names the last photo, which may still be loading.
    const auto atLast = [&] { return controller.imageDocument()->reference() == last; };
    bool reached = false;
    if (arrival == KeyArrival::autoRepeat) {
        sendKey(keys, controller, QEvent::KeyPress, false);
        runEventLoop(kRepeatDelay);
        // The condition itself does the stepping: each call that finds the last photo not yet
        // shown sends one repeat and then runs the event loop for one interval.
        reached = runEventLoopUntil(
            [&] {
                if (shows(controller, last))
                    return true;
                // A repeat is a release and a press, both marked as auto-repeat, which is how Qt
                // reports a held key on X11. Only the unmarked release after the loop lets the key
                // go.
                sendKey(keys, controller, QEvent::KeyRelease, true);
                sendKey(keys, controller, QEvent::KeyPress, true);
                runEventLoop(repeatInterval);
                return false;
            },
            kLimit);
        sendKey(keys, controller, QEvent::KeyRelease, false);
    } else {
        reached = runEventLoopUntil(
            [&] {
                // Presses stop once the last photo is named, and the wait for it to be shown
                // follows with a time limit of its own.
                if (atLast())
                    return true;
                sendKey(keys, controller, QEvent::KeyPress, false);
                sendKey(keys, controller, QEvent::KeyRelease, false);
                runEventLoop(repeatInterval);
                return false;
            },
            kLimit);
        reached = reached && runEventLoopUntil([&] { return shows(controller, last); }, kLimit);
    }
    // Taken before the wait for the camera, so leftover transfers do not lengthen it. With a held
    // key it includes the 660 ms repeat delay.
    run.toLastMs = double(walk.nsecsElapsed()) / 1e6;
    // Whatever the camera still transfers counts too.
    const bool quiet = runEventLoopUntil([&] { return *reading == 0 && session->reads()->isIdle(); }, kLimit);
    // Gives late paints a chance to reach the log before it is counted.
    runEventLoop(300ms);

    run.ok = reached && quiet;
    run.readWhole = *wholeReads;
    run.painted = int(paints.painted.size());
    // Partial reads count by their share: 20 whole photos and half of another give 20.5.
    run.bytesRead = double(*served) / double(jpeg.size());
    controller.contentView()->imageView()->removeEventFilter(&paints);
    controller.tearDown();
    source->close();
    return run;
}

} // namespace mirvak::bench
