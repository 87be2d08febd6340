// The window's opening on its own, built from its parts: what it reports of an open and in which
// order, an open that finds nothing, a navigator replaced under a running open, sticky zoom, and a
// closed opening.
#include "ControllerFixture.h"

#include "app/window/NavigatorSlot.h"

namespace mirvak::test {
namespace {

// Resolver for an open that finds no image: it completes with an empty optional, which is not an
// error.
QCoro::Task<std::optional<ImageReference>> nothingFound()
{
    co_return std::nullopt;
}

// An opening over a document, a viewport, a presentation and a navigator slot, with every report
// written down as it comes.
struct OpeningFixture {
    // Members are destroyed in reverse order, so `f` comes first because the others borrow its
    // clock and preferences, and `opening` follows the parts it points to.
    ControllerFixture f;
    ImageDocument document{f.clock};
    ImageViewportController viewport;
    ViewerWindowPresentation presentation{f.clock};
    NavigatorSlot navigators{f.preferences, {}};
    std::unique_ptr<ImageOpening> opening;
    QStringList heard;

    OpeningFixture()
    {
        // A navigator is in place before the opening is built, so a test can use
        // `navigators.current()` at once.
        navigators.install(f.makeSource(), false);
        ImageOpening::Parts parts;
        parts.preferences = &f.preferences;
        parts.document = &document;
        parts.navigators = &navigators;
        parts.viewport = &viewport;
        parts.presentation = &presentation;
        // This lambda and the report handlers capture `this`, so the fixture must stay at one
        // address while the opening lives.
        parts.makeFolderSource = [this] { return f.makeSource(); };
        opening = std::make_unique<ImageOpening>(std::move(parts));
        ImageOpening *o = opening.get();
        QObject::connect(o, &ImageOpening::willOpenImage, [this] { heard << "willOpenImage"; });
        QObject::connect(o, &ImageOpening::loadWillBegin, [this] { heard << "loadWillBegin"; });
        QObject::connect(o, &ImageOpening::imageReplacing, [this](ImageDecodeMode mode) {
            heard << QStringLiteral("imageReplacing:%1").arg(int(mode));
        });
        QObject::connect(o, &ImageOpening::imageReplaced, [this](bool recents) {
            heard << QStringLiteral("imageReplaced:%1").arg(int(recents));
        });
        QObject::connect(o, &ImageOpening::presented, [this] { heard << "presented"; });
        QObject::connect(o, &ImageOpening::unchanged, [this] { heard << "unchanged"; });
        QObject::connect(o, &ImageOpening::stickyZoomChanged, [this] { heard << "stickyZoomChanged"; });
    }

    // Waits for the current open task and then flushes, so that checks also see what the task left
    // in the event loop.
    void finish()
    {
        awaitTask(opening->waitForOpenTask());
        flush();
    }

    // Builds the expected entry from the opening's own preferred mode, so the tests depend on no
    // particular default.
    QString replacing() const
    {
        return QStringLiteral("imageReplacing:%1").arg(int(opening->preferredDecodeMode()));
    }
};

TEST(ImageOpeningTest, ReportsTheCourseOfAnOpenInOrder)
{
    struct Case {
        const char *name;
        QString path;
        bool addsToRecentDocuments;
        QString replaced;
    };
    // The last case asks for a recents entry but expects `imageReplaced:0`: a failed decode is
    // still presented, yet adds nothing to Open Recent.
    const QList<Case> cases{
        {"a photo opened", photoPath(2), true, "imageReplaced:1"},
        {"a photo opened without an Open Recent entry", photoPath(2), false, "imageReplaced:0"},
        {"a photo that cannot be decoded", QStringLiteral("/photos/broken.JPG"), true, "imageReplaced:0"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        OpeningFixture o;
        const ImageReference reference = ImageReference::file(c.path);
        // `performOpen()` is called directly here, so the test selects the image and begins the
        // task itself, and no `willOpenImage` is heard.
        o.navigators.current()->setCurrentImage(reference);
        OpenTaskSlot::Started task = o.opening->beginOpenTask();
        const bool ended = awaitTask(o.opening->performOpen(
            ImageOpening::resolverFor(reference), c.addsToRecentDocuments, false, task.cancellation));
        flush();

        EXPECT_TRUE(ended);
        EXPECT_EQ(o.heard, (QStringList{"loadWillBegin", o.replacing(), c.replaced, "presented"}));
        EXPECT_EQ(o.document.reference(), reference);
        EXPECT_TRUE(o.navigators.current()->index(reference).has_value()); // selected in the listing
    }
}

TEST(ImageOpeningTest, AnOpenOfAGivenImageIsAnnouncedAndSupersedesTheOneBefore)
{
    OpeningFixture o;
    o.f.holdsDecodes = true;
    // The source installed by the fixture's constructor was made before `holdsDecodes` was set, so
    // another is installed that does hold its decodes.
    o.navigators.install(o.f.makeSource(), false);
    o.opening->open(photo(1));
    o.opening->open(photo(2));
    auto &source = static_cast<DecodingImageSource &>(*o.navigators.current()->source());
    // Releasing one decode may let another begin, so the loop flushes after each answer and goes
    // on until none waits, without assuming a count.
    while (source.answerDecode())
        flush();
    o.finish();

    EXPECT_EQ(o.document.reference(), photo(2));
    // One load began per open; only the second ended, and it alone was reported.
    EXPECT_EQ(o.heard, (QStringList{"willOpenImage", "loadWillBegin", "willOpenImage", "loadWillBegin",
                                    o.replacing(), "imageReplaced:1", "presented"}));
}

TEST(ImageOpeningTest, AnOpenThatFindsNothingReportsUnchanged)
{
    OpeningFixture o;
    o.opening->open(photo(1));
    o.finish();
    // Drops the reports of the first open, so that only those of the empty one are compared.
    o.heard.clear();

    o.opening->startOpenTask([] { return nothingFound(); });
    o.finish();

    EXPECT_EQ(o.heard, QStringList{"unchanged"});
    EXPECT_EQ(o.document.reference(), photo(1));
}

TEST(ImageOpeningTest, ReplacingTheNavigatorDropsTheRunningOpenAndItsDecode)
{
    OpeningFixture o;
    o.f.holdsDecodes = true;
    o.navigators.install(o.f.makeSource(), false);
    // Taken before the replacement, because `current()` gives the new navigator afterwards.
    auto &first = static_cast<DecodingImageSource &>(*o.navigators.current()->source());
    o.opening->open(photo(1));
    flush();
    // The decode must really be waiting, or the replacement below would interrupt nothing.
    ASSERT_EQ(first.heldDecodes(), 1);

    o.navigators.install(o.f.makeSource(), false);
    // The source recorded the caller's own token, so this shows the stop was requested by the
    // replacement itself, before the decode is answered.
    EXPECT_TRUE(first.decodes.first().cancellation.stop_requested());
    // The fake source ignores cancellation and returns the answer it prepared, so the opening
    // itself has to discard the late result.
    first.answerDecode();
    o.finish();

    EXPECT_FALSE(o.opening->hasOpenTask());
    EXPECT_EQ(o.heard, (QStringList{"willOpenImage", "loadWillBegin"}));
    EXPECT_TRUE(o.document.image().isNull()); // nothing of the dropped open is shown
}

TEST(ImageOpeningTest, StickyZoomIsToldOnlyWhenItChanges)
{
    OpeningFixture o;
    // With an initial value of false, the calls set false, true and true: only the second changes
    // anything, hence one report.
    const bool initial = o.opening->isStickyZoom();
    o.opening->setStickyZoom(initial);
    o.opening->setStickyZoom(!initial);
    o.opening->setStickyZoom(!initial);

    EXPECT_EQ(o.opening->isStickyZoom(), !initial);
    EXPECT_EQ(o.heard, QStringList{"stickyZoomChanged"});
}

TEST(ImageOpeningTest, AClosedOpeningStartsNothingAndSaysNothing)
{
    OpeningFixture o;
    o.opening->close();
    // Both `open()` overloads and a directly started task are tried, since each is a separate way
    // in.
    o.opening->open(photo(1));
    o.opening->open(QUrl::fromLocalFile(photoPath(2)));
    o.opening->startOpenTask(ImageOpening::resolverFor(photo(3)));
    flush();

    EXPECT_FALSE(o.opening->hasOpenTask());
    EXPECT_TRUE(o.heard.isEmpty());
    // The source records a decode as soon as it is asked, so an empty list means that none was
    // even requested.
    EXPECT_TRUE(static_cast<DecodingImageSource &>(*o.navigators.current()->source()).decodes.isEmpty());
    EXPECT_FALSE(o.document.reference().has_value());
}

} // namespace
} // namespace mirvak::test
