// A window whose source holds a stand-in of the photo it opens (a reduced decode made while the
// window was built): the open ends with the stand-in, and the full image takes its place without
// moving anything the user sees, or, when it cannot be decoded, its error is shown.
#include "ControllerFixture.h"

#include <QPromise>

namespace mirvak {
namespace {

using test::ControllerFixture;
using test::finishOpen;
using test::flush;
using test::imageViewOf;
using test::photoPath;

// The stand-in's picture is dark red, the full image of P2 green: a paint shows which one it drew.
const QColor standInColor(128, 0, 0);
const QSize fullSize(2400, 1800);

QColor centreColourOf(ZoomableImageView &view)
{
    const QImage drawn = view.grab().toImage();
    return drawn.pixelColor(drawn.width() / 2, drawn.height() / 2);
}

bool near(const QColor &actual, const QColor &expected)
{
    return std::abs(actual.red() - expected.red()) <= 8 && std::abs(actual.green() - expected.green()) <= 8 &&
           std::abs(actual.blue() - expected.blue()) <= 8;
}

// A window opening P2 while its full decode is held, with a stand-in of it at an eighth of its size
// ready.
struct StandInOpen {
    ControllerFixture f;
    std::unique_ptr<ViewerWindowController> controller;
    DecodedImage standIn = DecodedImage::standIn(test::pictureOf(standInColor, 300, 225), fullSize);

    explicit StandInOpen(bool fullDecodeFails = false, bool fullDecodeGivesNothing = false)
    {
        f.holdsDecodes = true;
        controller = f.make();
        test::DecodingImageSource &source = ControllerFixture::sourceOf(*controller);
        if (fullDecodeFails)
            source.failures.insert(photoPath(2), QStringLiteral("The folder went away."));
        if (fullDecodeGivesNothing)
            source.images.remove(photoPath(2));
        source.standIns.insert(photoPath(2), QtFuture::makeReadyFuture(standIn));
        controller->open(QUrl::fromLocalFile(photoPath(2)));
        finishOpen(*controller);
        EXPECT_TRUE(test::waitForListing(*controller, 5));
        flush();
    }

    test::DecodingImageSource &source() { return ControllerFixture::sourceOf(*controller); }
    ZoomableImageView &view() { return imageViewOf(*controller); }

    void answerFullDecode()
    {
        ASSERT_TRUE(source().answerDecode());
        flush();
    }
};

// What the user reads and sees of the view.
struct Seen {
    double magnification;
    QRectF imageRect;
    ViewportSessionState session;
    QString title;

    static Seen of(ViewerWindowController &controller)
    {
        ZoomableImageView &view = imageViewOf(controller);
        return {view.magnification(), view.model().imageRectInView(),
                controller.viewportController()->sessionState(), controller.window()->windowTitle()};
    }
};

TEST(ViewerWindowControllerStandInTest, TheFullImageTakesTheStandInsPlaceKeepingZoomOriginAndTitle)
{
    struct Case {
        const char *name;
        std::function<void(ViewerWindowController &)> whileStandInShows;
        std::optional<double> magnification; // none: fitted
    };
    const Case cases[] = {
        {"fitted", [](ViewerWindowController &) {}, std::nullopt},
        {"zoomed in and moved",
         [](ViewerWindowController &c) {
             c.viewportController()->restore({ViewportZoomMode::manual, 0.5, 0.3, 0.6});
         },
         0.5},
        // The stand-in's picture is scaled up meanwhile; nothing waits for the full image.
        {"actual size", [](ViewerWindowController &c) { c.viewportController()->zoomToActualSize(); }, 1.0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        StandInOpen open;
        ImageDocument *document = open.controller->imageDocument();
        ASSERT_TRUE(document->decodedImage().isSameAs(open.standIn));
        EXPECT_FALSE(document->isLoading());
        // Fitted to the full size, not to the picture's.
        EXPECT_DOUBLE_EQ(open.view().magnification(), test::fittedMagnification(*open.controller, fullSize));
        c.whileStandInShows(*open.controller);
        flush();
        if (c.magnification) {
            EXPECT_DOUBLE_EQ(open.view().magnification(), *c.magnification);
        }
        const Seen before = Seen::of(*open.controller);
        EXPECT_EQ(before.title, test::titleFor(*open.controller, 2, 5, QStringLiteral("P2.JPG")));
        EXPECT_TRUE(near(centreColourOf(open.view()), standInColor));
        const int zoomModeChanges = open.f.records.back()->zoomModeChanged;

        open.answerFullDecode();
        ASSERT_FALSE(document->decodedImage().isStandIn());
        EXPECT_EQ(document->image().size(), fullSize);
        EXPECT_TRUE(open.view().decodedImage().isSameAs(document->decodedImage()));
        const Seen after = Seen::of(*open.controller);
        EXPECT_DOUBLE_EQ(after.magnification, before.magnification);
        EXPECT_EQ(after.imageRect, before.imageRect);
        EXPECT_TRUE(test::sameViewport(after.session, before.session));
        EXPECT_EQ(after.title, before.title);
        EXPECT_EQ(open.f.records.back()->zoomModeChanged, zoomModeChanges);
        EXPECT_TRUE(near(centreColourOf(open.view()), Qt::green));
    }
}

TEST(ViewerWindowControllerStandInTest, AFullDecodeThatFailsShowsItsErrorInsteadOfTheStandIn)
{
    struct Case {
        const char *name;
        bool fails;
        bool givesNothing;
        QString message;
    };
    const Case cases[] = {
        {"the source fails", true, false, QStringLiteral("The folder went away.")},
        {"nothing decoded", false, true, ImageDocument::decodeFailureMessage()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        StandInOpen open(c.fails, c.givesNothing);
        ImageDocument *document = open.controller->imageDocument();
        ASSERT_TRUE(document->decodedImage().isSameAs(open.standIn));
        open.answerFullDecode();
        EXPECT_TRUE(document->image().isNull());
        EXPECT_TRUE(document->hasDecodeError());
        EXPECT_EQ(document->errorMessage(), c.message);
        EXPECT_TRUE(open.view().decodedImage().isNull());
        EXPECT_EQ(open.controller->window()->windowTitle(), QStringLiteral("100.0% - 2/5 - P2.JPG"));
        EXPECT_EQ(document->reference(), test::photo(2));
    }
}

// The neighbours are decoded ahead only once the shown photo's own full decode has ended.
TEST(ViewerWindowControllerStandInTest, NeighboursArePreloadedOnlyAfterTheFullImage)
{
    StandInOpen open;
    EXPECT_TRUE(open.source().preloadedFor.isEmpty());
    open.answerFullDecode();
    EXPECT_EQ(open.source().preloadedFor, QList<ImageReference>{test::photo(2)});
}

// The full decode is asked for only once the window has drawn the stand-in, so that neither the
// stand-in's decode nor the first frame shares the processor with it.
TEST(ViewerWindowControllerStandInTest, TheFullDecodeIsAskedForOnceTheStandInIsDrawn)
{
    ControllerFixture f;
    f.holdsDecodes = true;
    const auto controller = f.make();
    test::DecodingImageSource &source = ControllerFixture::sourceOf(*controller);
    QPromise<DecodedImage> standIn;
    standIn.start();
    source.standIns.insert(photoPath(2), standIn.future());
    controller->open(QUrl::fromLocalFile(photoPath(2)));
    flush();
    EXPECT_TRUE(source.decodes.isEmpty());
    EXPECT_TRUE(controller->imageDocument()->isLoading());

    QList<qsizetype> decodesWhenShown;
    const QObject listening; // gone before the list, while the window still lives
    QObject::connect(controller->imageDocument(), &ImageDocument::imageChanged, &listening,
                     [&] { decodesWhenShown << source.decodes.size(); });
    standIn.addResult(DecodedImage::standIn(test::pictureOf(standInColor, 300, 225), fullSize));
    standIn.finish();
    finishOpen(*controller);
    EXPECT_EQ(decodesWhenShown, QList<qsizetype>{0});
    EXPECT_TRUE(controller->imageDocument()->decodedImage().isStandIn());
    EXPECT_GT(imageViewOf(*controller).imagePaintCount(), 0);
    ASSERT_EQ(source.decodes.size(), 1);
    EXPECT_EQ(source.decodes.first().reference, test::photo(2));

    ASSERT_TRUE(source.answerDecode());
    flush();
    EXPECT_EQ(decodesWhenShown, (QList<qsizetype>{0, 1}));
    EXPECT_FALSE(controller->imageDocument()->decodedImage().isStandIn());
    EXPECT_EQ(controller->imageDocument()->image().size(), fullSize);
}

// A stand-in that could not be made leaves the open to its full decode.
TEST(ViewerWindowControllerStandInTest, WithoutAStandInTheOpenWaitsForTheFullImage)
{
    ControllerFixture f;
    const auto controller = f.make();
    ControllerFixture::sourceOf(*controller)
        .standIns.insert(photoPath(2), QtFuture::makeReadyFuture(DecodedImage()));
    QSignalSpy imageChanges(controller->imageDocument(), &ImageDocument::imageChanged);
    controller->open(QUrl::fromLocalFile(photoPath(2)));
    finishOpen(*controller);
    EXPECT_EQ(imageChanges.size(), 1);
    EXPECT_FALSE(controller->imageDocument()->decodedImage().isStandIn());
    EXPECT_EQ(controller->imageDocument()->image().size(), fullSize);
}

TEST(ViewerWindowControllerStandInTest, AFullImageArrivingAfterAnotherOpenChangesNothing)
{
    StandInOpen open;
    open.controller->open(QUrl::fromLocalFile(photoPath(3)));
    flush();
    // P2's full decode (its open long ended) and P3's, answered in that order.
    ASSERT_EQ(open.source().heldDecodes(), 2);
    while (open.source().answerDecode())
        flush();
    finishOpen(*open.controller);
    ImageDocument *document = open.controller->imageDocument();
    EXPECT_EQ(document->reference(), test::photo(3));
    EXPECT_FALSE(document->decodedImage().isStandIn());
    EXPECT_FALSE(document->hasDecodeError());
    EXPECT_TRUE(near(centreColourOf(open.view()), Qt::blue));
}

} // namespace
} // namespace mirvak
