#pragma once
// A window's content over real models: a document, a presentation, preferences over a settings file
// in a temporary folder, a viewport controller, a fake clock, the desktop's accessibility settings
// over a portal the test drives, and readers the test controls. Opening a file decodes a small
// picture made by code at once.

#include "images/AppPreferences.h"
#include "images/ImageDocument.h"
#include "platform/DefaultsStore.h"
#include "platform/DesktopAccessibility.h"
#include "platform/DesktopSettingsPortal.h"
#include "support/AwaitTask.h"
#include "support/FakeClock.h"
#include "viewer/ImageViewerView.h"
#include "viewer/ImageViewportController.h"
#include "viewer/ViewerWindowPresentation.h"

#include <QCoreApplication>
#include <QImage>
#include <QTemporaryDir>
#include <QThreadPool>

#include <memory>

namespace mirvak::test {

// A settings portal that answers nothing until the test changes a setting.
class DrivenPortal final : public DesktopSettingsPortal
{
public:
    void readAll(const QStringList &) override {}
    void setAnimations(bool on)
    {
        emit settingChanged(QStringLiteral("org.gnome.desktop.interface"),
                            QStringLiteral("enable-animations"), on);
    }
    void setHighContrast(bool on)
    {
        emit settingChanged(QStringLiteral("org.gnome.desktop.a11y.interface"),
                            QStringLiteral("high-contrast"), on);
    }
};

inline void flush()
{
    QCoreApplication::processEvents();
}

// Runs the event loop until `done` holds (pool results and queued calls arrive), at most ~5 s.
template <class Predicate> bool spinUntil(Predicate done)
{
    for (int i = 0; i < 5000 && !done(); ++i) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        QThreadPool::globalInstance()->waitForDone(1);
    }
    return done();
}

inline DecodedImage picture(int width = 640, int height = 480, QColor colour = Qt::darkGreen)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    return DecodedImage::prepare(image);
}

inline QCoro::Task<std::optional<ImageReference>> resolvedTo(ImageReference reference)
{
    co_return reference;
}

inline QCoro::Task<ImageResult> decodedAs(DecodedImage image)
{
    co_return ImageResult(std::optional<DecodedImage>(image));
}

struct ContentFixture {
    QTemporaryDir directory;
    DefaultsStore defaults{directory.filePath(QStringLiteral("settings.json"))};
    AppPreferences preferences{&defaults};
    std::shared_ptr<FakeClock> clock = std::make_shared<FakeClock>();
    DrivenPortal *portal = nullptr;
    std::unique_ptr<DesktopAccessibility> accessibility;
    ImageDocument document{clock};
    ViewerWindowPresentation presentation{clock};
    ImageViewportController controller;
    QList<QUrl> opened;
    std::unique_ptr<ImageViewerView> view;

    ContentFixture() { makeAccessibility(); }

    void makeAccessibility()
    {
        auto made = std::make_unique<DrivenPortal>();
        portal = made.get();
        accessibility = std::make_unique<DesktopAccessibility>(std::move(made));
    }

    // Builds the content; `services` gets the fixture's clock and accessibility unless it has its own.
    ImageViewerView &build(ViewerContentServices services = {}, QSize size = QSize(1200, 820))
    {
        if (!services.clock)
            services.clock = clock;
        if (!services.accessibility)
            services.accessibility = accessibility.get();
        view = std::make_unique<ImageViewerView>(
            &document, &presentation, &preferences, &controller,
            [this](const QUrl &url) {
                opened << url;
                return true;
            },
            std::move(services));
        view->resize(size);
        view->show();
        flush();
        return *view;
    }

    // Opens `path` with the given picture: the document shows it when this returns.
    void open(const QString &path, DecodedImage image = picture())
    {
        const ImageReference reference = ImageReference::file(path);
        awaitTask(document.open(
            false, ImageDecodeMode::standard, [reference] { return resolvedTo(reference); }, {},
            [image](ImageReference, ImageDecodeMode) { return decodedAs(image); }));
        flush();
        if (view)
            view->refresh();
    }

    // A listing of `count` files named P0000001.JPG ... in /photos.
    static QList<ImageEntry> listing(int count)
    {
        QList<ImageEntry> entries;
        for (int i = 1; i <= count; ++i)
            entries.append(ImageEntry{
                ImageReference::file(QStringLiteral("/photos/P%1.JPG").arg(i, 7, 10, QLatin1Char('0')))});
        return entries;
    }
};

} // namespace mirvak::test
