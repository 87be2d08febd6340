#pragma once
// What the window controller's tests share: preferences over a throw-away defaults file, a
// catalogue of their own, a manual clock for the loading indicator and the title bubble, folder
// sources that decode from a table, and a record of the owner's callbacks.

#include "DecodingImageSource.h"
#include "app/window/ViewerWindow.h"
#include "app/window/ViewerWindowController.h"
#include "images/AppPreferences.h"
#include "metadata/EquipmentBlueprints.h"
#include "platform/DefaultsStore.h"
#include "platform/TaskPools.h"
#include "support/AwaitTask.h"
#include "support/FakeClock.h"
#include "ui/AppPalette.h"
#include "viewer/ImageViewerView.h"
#include "viewer/ImageViewportController.h"
#include "viewer/ViewerWindowPresentation.h"
#include "viewer/ViewerWindowTitle.h"
#include "viewer/ZoomLevelDialog.h"
#include "viewer/ZoomableImageView.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>

#include <gtest/gtest.h>

#include <cmath>

#include <memory>
#include <vector>

// Readable QString values in failure messages.
inline void PrintTo(const QString &text, std::ostream *stream)
{
    *stream << '"' << text.toStdString() << '"';
}

namespace mirvak::test {

// What the owner heard.
struct OwnerRecord {
    QList<bool> didOpenImage;
    int documentStateChanged = 0;
    int willOpenImage = 0;
    int zoomModeChanged = 0;
};

inline QString photoPath(int number)
{
    return QStringLiteral("/photos/P%1.JPG").arg(number);
}

inline ImageReference photo(int number)
{
    return ImageReference::file(photoPath(number));
}

inline QImage pictureOf(QColor color, int width = 2400, int height = 1800)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(color);
    return image;
}

// Runs what is queued on the event loop (and what that queues, a few rounds deep).
// Runs the event loop a few rounds. Between them the decode pool finishes what the window handed it
// (the reduced level of a new image is made there before the image is shown), so that its answer is
// delivered in the next round.
inline void flush()
{
    for (int round = 0; round < 6; ++round) {
        QCoreApplication::processEvents();
        QElapsedTimer waited;
        waited.start();
        while (TaskPools::decoding()->activeThreadCount() > 0 && waited.elapsed() < 5000)
            QThread::yieldCurrentThread();
    }
}

class ControllerFixture
{
public:
    QTemporaryDir directory;
    DefaultsStore defaults{directory.filePath(QStringLiteral("settings.json"))};
    AppPreferences preferences{&defaults};
    // No snapshot folder and a service nobody answers: the built-in catalogue stays.
    EquipmentBlueprints equipment{directory.filePath(QStringLiteral("Equipment-v1")),
                                  QUrl(QStringLiteral("http://127.0.0.1:9/equipment/v1/catalog.json"))};
    std::shared_ptr<FakeClock> clock = std::make_shared<FakeClock>();

    // What every new folder source lists and decodes.
    QList<ImageEntry> listing;
    QHash<QString, QImage> images;
    bool holdsDecodes = false;
    bool holdsListings = false;
    std::function<QCoro::Task<std::optional<QString>>(QString, bool)> findNewestImage;
    std::function<std::shared_ptr<ImageSource>(ImageSource &)> makeCameraSourceLike;
    ImageNavigator::RandomIndex random;

    std::vector<std::shared_ptr<DecodingImageSource>> sources;
    std::vector<std::unique_ptr<OwnerRecord>> records;

    // P1 ... P5.JPG, each decoding to its own colour.
    ControllerFixture()
    {
        const QList<QColor> colors{Qt::red, Qt::green, Qt::blue, Qt::yellow, Qt::cyan};
        for (int number = 1; number <= 5; ++number) {
            listing.append(ImageEntry{photo(number), ImageEntry::distantPast(), 1000 + number});
            images.insert(photoPath(number), pictureOf(colors[number - 1]));
        }
    }

    std::shared_ptr<DecodingImageSource> makeSource()
    {
        auto source = std::make_shared<DecodingImageSource>();
        source->listing = listing;
        source->images = images;
        source->holdsDecodes = holdsDecodes;
        source->holdsListings = holdsListings;
        sources.push_back(source);
        return source;
    }

    // A controller whose window is shown (unless told otherwise), with the owner's callbacks
    // recorded.
    std::unique_ptr<ViewerWindowController> make(OwnerRecord **record = nullptr, bool showsWindow = true)
    {
        ViewerWindowController::Dependencies dependencies;
        dependencies.preferences = &preferences;
        dependencies.makeFolderSource = [this] { return makeSource(); };
        dependencies.findNewestImage = findNewestImage;
        dependencies.makeCameraSourceLike = makeCameraSourceLike;
        dependencies.clock = clock;
        dependencies.random = random;
        auto controller = std::make_unique<ViewerWindowController>(std::move(dependencies));
        records.push_back(std::make_unique<OwnerRecord>());
        OwnerRecord *heard = records.back().get();
        ViewerWindowController *made = controller.get();
        QObject::connect(made, &ViewerWindowController::didOpenImage,
                         [heard](bool recents) { heard->didOpenImage << recents; });
        QObject::connect(made, &ViewerWindowController::documentStateChanged,
                         [heard] { ++heard->documentStateChanged; });
        QObject::connect(made, &ViewerWindowController::willOpenImage, [heard] { ++heard->willOpenImage; });
        QObject::connect(made, &ViewerWindowController::zoomModeChanged,
                         [heard] { ++heard->zoomModeChanged; });
        if (record)
            *record = heard;
        if (showsWindow)
            controller->window()->show();
        flush();
        return controller;
    }

    // The source the controller's navigator reads from now.
    static DecodingImageSource &sourceOf(const ViewerWindowController &controller)
    {
        return static_cast<DecodingImageSource &>(*controller.navigator()->source());
    }
};

// Waits for the current open task to end, then for what it queued.
inline void finishOpen(ViewerWindowController &controller)
{
    awaitTask(controller.waitForOpenTask());
    flush();
}

// Waits (on the event loop) until the window's listing has `count` entries.
inline ::testing::AssertionResult waitForListing(ViewerWindowController &controller, qsizetype count)
{
    QSignalSpy changes(controller.presentation(), &ViewerWindowPresentation::entriesChanged);
    while (controller.presentation()->entries().size() != count) {
        if (!changes.wait(10000))
            return ::testing::AssertionFailure()
                   << "the listing has " << controller.presentation()->entries().size() << " entries";
    }
    return ::testing::AssertionSuccess();
}

// Opens one of the fixture's photos and waits until it is shown and listed.
inline void showPhoto(ViewerWindowController &controller, int number, qsizetype listed = 5)
{
    controller.open(QUrl::fromLocalFile(photoPath(number)));
    finishOpen(controller);
    ASSERT_TRUE(waitForListing(controller, listed));
    flush();
}

inline ZoomableImageView &imageViewOf(ViewerWindowController &controller)
{
    return *controller.contentView()->imageView();
}

// The magnification that fits an image of `size` into the image view as the window content laid
// it out.
inline double fittedMagnification(ViewerWindowController &controller, QSizeF size)
{
    const ZoomableImageView &view = imageViewOf(controller);
    return std::min(view.width() / size.width(), view.height() / size.height());
}

// The title the window shows for a listed, zoomed photo.
inline QString titleFor(ViewerWindowController &controller, int position, int count, const QString &name)
{
    return QStringLiteral("%1 - %2/%3 - %4")
        .arg(ViewerWindowTitle::zoomText(imageViewOf(controller).magnification() * 100))
        .arg(position)
        .arg(count)
        .arg(name);
}

inline ::testing::AssertionResult sameViewport(const ViewportSessionState &actual,
                                               const ViewportSessionState &expected)
{
    const auto near = [](double a, double b) { return std::abs(a - b) < 1e-9; };
    if (actual.zoomMode == expected.zoomMode && near(actual.magnification, expected.magnification) &&
        near(actual.centerX, expected.centerX) && near(actual.centerY, expected.centerY))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "viewport " << viewportZoomModeName(actual.zoomMode).toStdString() << " "
           << actual.magnification << " (" << actual.centerX << ", " << actual.centerY << "), expected "
           << viewportZoomModeName(expected.zoomMode).toStdString() << " " << expected.magnification << " ("
           << expected.centerX << ", " << expected.centerY << ")";
}

} // namespace mirvak::test
