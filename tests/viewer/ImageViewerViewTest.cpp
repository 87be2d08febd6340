/*
 * Drives an image viewer view through opening, decoding, failing and dropping, with decodes that
 * finish when the test says so. A fixture wires one document, window presentation, viewport
 * controller and view together; opening goes through the document, and the view's stage, texts and
 * image are then read back. Queued work has to be flushed before the view is checked. Shared
 * pyramid pointers serve as identity checks, showing which prepared image is held and when it is
 * released.
 */
#include "viewer/ImageViewerView.h"

#include "images/ImageDocument.h"
#include "support/AwaitTask.h"
#include "support/Deferred.h"
#include "support/FakeClock.h"
#include "viewer/ImageViewportController.h"
#include "viewer/ViewerWindowPresentation.h"
#include "viewer/ZoomableImageView.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

namespace mirvak {
namespace {

// A coroutine taking its argument by value keeps a copy in its own frame, so the reference
// outlives the lambda that passed it in.
QCoro::Task<std::optional<ImageReference>> resolveTo(ImageReference reference)
{
    co_return reference;
}

// Suspends until the test resolves the deferred value. An image makes the open end as opened,
// while nullopt makes it end as failed.
QCoro::Task<ImageResult> decodeLater(test::Deferred<std::optional<DecodedImage>> decoded)
{
    std::optional<DecodedImage> image = co_await decoded.wait();
    co_return image;
}

// Members are built top to bottom and destroyed in reverse, so everything the view points to, and
// the list its drop callback writes, outlives the view. The callback captures this, so a fixture
// has to stay where it was built.
struct Fixture {
    std::shared_ptr<FakeClock> clock = std::make_shared<FakeClock>();
    ImageDocument document{clock};
    ViewerWindowPresentation presentation{clock};
    ImageViewportController controller;
    QList<QUrl> dropped;
    ImageViewerView view{&document, &presentation, nullptr, &controller, [this](const QUrl &url) {
                             dropped << url;
                             return true;
                         }};

    // Starts opening `path`; the decode answers when the test resolves the returned value.
    test::Deferred<std::optional<DecodedImage>> beginOpen(const QString &path,
                                                          QCoro::Task<ImageDocument::OpenResult> &task)
    {
        test::Deferred<std::optional<DecodedImage>> decoded;
        const ImageReference reference = ImageReference::file(path);
        // The task goes out through the parameter because the return value is already used for the
        // deferred decode. The lambda's copy and the returned one share state, which is how a
        // later resolve reaches the waiting coroutine.
        task = document.open(
            true, ImageDecodeMode::standard, [reference] { return resolveTo(reference); }, {},
            [decoded](ImageReference, ImageDecodeMode) { return decodeLater(decoded); });
        return decoded;
    }
};

void flush()
{
    QCoreApplication::processEvents();
}

// Prepared as a decode prepares it (here on the test's thread; a source does it on the pool).
DecodedImage photo(QColor colour = Qt::darkGreen)
{
    QImage image(64, 48, QImage::Format_RGB32);
    image.fill(colour);
    return DecodedImage::prepare(image);
}

TEST(ImageViewerViewTest, HandsItsImageViewToTheViewportControllerAtOnce)
{
    Fixture f;
    EXPECT_EQ(f.controller.viewport(), f.view.imageView());
    EXPECT_EQ(f.view.stage(), ImageViewerView::Stage::empty);
}

TEST(ImageViewerViewTest, ShowsLoadingThenTheImage)
{
    Fixture f;
    // An empty task as a placeholder, overwritten by beginOpen.
    QCoro::Task<ImageDocument::OpenResult> opening = QCoro::Task<ImageDocument::OpenResult>();
    const auto decoded = f.beginOpen("/photos/a.jpg", opening);
    flush();
    EXPECT_EQ(f.view.stage(), ImageViewerView::Stage::loading);
    EXPECT_EQ(f.view.messageTitle(), QStringLiteral("正在載入相片⋯"));

    const DecodedImage loaded = photo();
    decoded.resolve(loaded);
    EXPECT_EQ(test::awaitTask(std::move(opening)).kind, ImageDocument::OpenResult::Kind::opened);
    flush();
    EXPECT_EQ(f.view.stage(), ImageViewerView::Stage::image);
    // QImage copies share a cache key until one of them detaches, so equal keys mean that the view
    // shows the document's pixels and not a converted copy.
    EXPECT_EQ(f.view.imageView()->image().cacheKey(), f.document.image().cacheKey());
    // The levels the loader made are the ones painted: neither the document nor the view made any.
    EXPECT_EQ(f.view.imageView()->decodedImage().sharedPyramid(), loaded.sharedPyramid());
    // Grabbing renders the widget without showing it, so the pyramid is compared again after a
    // real paint.
    f.view.imageView()->grab();
    EXPECT_EQ(f.view.imageView()->decodedImage().sharedPyramid(), loaded.sharedPyramid());
    EXPECT_EQ(f.view.imageView()->accessibleName(), QStringLiteral("a.jpg"));
}

TEST(ImageViewerViewTest, TheNextImageLetsThePreviousLevelsGo)
{
    Fixture f;
    // A weak pointer watches the pyramid without keeping it alive.
    std::weak_ptr<const ImagePyramid> first;
    {
        // The scope ends the test's own strong references, so what keeps the pyramid alive
        // afterwards is the document and view side.
        QCoro::Task<ImageDocument::OpenResult> opening = QCoro::Task<ImageDocument::OpenResult>();
        const auto decoded = f.beginOpen("/photos/a.jpg", opening);
        const DecodedImage image = photo(Qt::red);
        first = image.sharedPyramid();
        decoded.resolve(image);
        ASSERT_EQ(test::awaitTask(std::move(opening)).kind, ImageDocument::OpenResult::Kind::opened);
    }
    flush();
    ASSERT_EQ(f.view.stage(), ImageViewerView::Stage::image);
    EXPECT_FALSE(first.expired()); // shown

    QCoro::Task<ImageDocument::OpenResult> opening = QCoro::Task<ImageDocument::OpenResult>();
    const auto decoded = f.beginOpen("/photos/b.jpg", opening);
    flush();
    EXPECT_FALSE(first.expired()); // still the document's image while the next one loads
    decoded.resolve(photo(Qt::blue));
    ASSERT_EQ(test::awaitTask(std::move(opening)).kind, ImageDocument::OpenResult::Kind::opened);
    flush();
    EXPECT_TRUE(first.expired());
}

TEST(ImageViewerViewTest, ShowsTheDecodeFailureWithTheDocumentsText)
{
    Fixture f;
    QCoro::Task<ImageDocument::OpenResult> opening = QCoro::Task<ImageDocument::OpenResult>();
    const auto decoded = f.beginOpen("/photos/broken.jpg", opening);
    // The deferred is resolved before the task is awaited; awaiting first would wait for an answer
    // that nobody is left to give.
    decoded.resolve(std::nullopt);
    EXPECT_EQ(test::awaitTask(std::move(opening)).kind, ImageDocument::OpenResult::Kind::failed);
    flush();
    EXPECT_EQ(f.view.stage(), ImageViewerView::Stage::decodeError);
    EXPECT_EQ(f.view.messageTitle(), QStringLiteral("無法開啟相片"));
    EXPECT_EQ(f.view.messageDetail(), ImageDocument::decodeFailureMessage());
    EXPECT_TRUE(f.view.imageView()->image().isNull());
}

TEST(ImageViewerViewTest, ADropOpensTheFirstLocalFileOnly)
{
    Fixture f;
    EXPECT_FALSE(f.view.handleDrop({}));
    EXPECT_FALSE(f.view.handleDrop({QUrl("https://example.com/a.jpg")}));
    EXPECT_TRUE(f.dropped.isEmpty());

    const QUrl first = QUrl::fromLocalFile("/photos/a.jpg");
    const QUrl second = QUrl::fromLocalFile("/photos/b.jpg");
    // The web address is skipped, a.jpg is passed to the callback and b.jpg is ignored, so the
    // list ends up holding one entry.
    EXPECT_TRUE(f.view.handleDrop({QUrl("https://example.com/x.jpg"), first, second}));
    EXPECT_EQ(f.dropped, QList<QUrl>{first});
}

TEST(ImageViewerViewTest, AGoneControllerNoLongerReceivesTheView)
{
    Fixture f;
    // Held by pointer so it can be destroyed before the view, the reverse of the fixture's order.
    auto controller = std::make_unique<ImageViewportController>();
    ImageViewerView view(&f.document, &f.presentation, nullptr, controller.get(), {});
    EXPECT_EQ(controller->viewport(), view.imageView());
    controller.reset();
    view.refresh(); // must not reach the destroyed controller
    EXPECT_EQ(view.imageView()->controller(), nullptr);
}

} // namespace
} // namespace mirvak
