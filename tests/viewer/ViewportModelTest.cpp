/*
 * Drives ViewportModel with plain numbers and checks zoom, scroll position and reports, with no
 * widget involved. Image and view sizes go in through imageDidChange and layout, commands change
 * the mode, magnification or clip origin, and results are read back as document coordinates, as
 * the image's rectangle in the view, or through the callbacks. Document coordinates are image
 * pixels with y growing upwards from the bottom edge, while view coordinates grow downwards. An
 * automatic zoom or a remembered session state needs both sizes, so the order of imageDidChange,
 * hand-over and layout matters in many of the tests.
 */
#include "viewer/ViewportModel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <vector>

namespace mirvak {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInfinity = std::numeric_limits<double>::infinity();

// A model with an image and a view, laid out once.
struct Fixture {
    ViewportModel model;
    std::vector<std::optional<double>> zooms;
    std::vector<ViewportZoomMode> modes;

    Fixture(QSizeF image, QSizeF view, ViewportZoomMode mode = ViewportZoomMode::fit)
    {
        // Both callbacks capture this, so a copied or moved Fixture would go on reporting into the
        // vectors of the old object. The tests construct it as a local and leave it in place.
        model.zoomChanged = [this](std::optional<double> percent) { zooms.push_back(percent); };
        model.zoomModeChanged = [this](ViewportZoomMode changed) { modes.push_back(changed); };
        // The mode is chosen before any size is known, so the first layout already zooms in that
        // mode instead of fitting first and switching afterwards.
        if (mode != ViewportZoomMode::fit)
            model.setZoomMode(mode, false);
        // Drops the report of the set-up's own mode change, so modes holds what the test itself
        // causes. zooms is left alone because some tests read the report of the first layout.
        modes.clear();
        model.imageDidChange(image);
        model.layout(view);
    }
};

void expectPoint(QPointF actual, QPointF expected)
{
    // The tolerance absorbs rounding from dividing by magnifications such as 1/3, and is far below
    // a visible fraction of a pixel.
    EXPECT_NEAR(actual.x(), expected.x(), 1e-9);
    EXPECT_NEAR(actual.y(), expected.y(), 1e-9);
}

struct AutomaticCase {
    QSizeF image;
    QSizeF view;
    ViewportZoomMode mode;
    // Expected factor, where 1 is 100 %. Zoom reports carry the same value multiplied by 100.
    double magnification;
};

TEST(ViewportModelTest, AutomaticZoomFitsOrFillsWithinLimits)
{
    // Fit takes the smaller of view width / image width and view height / image height, fill the
    // larger. For 100 × 50 in 1000 × 1000 the ratios are 10 and 20. The last two rows pass the
    // limits: 10 × 10 would need 100 and stops at 64, while 200000 × 100 would need 0.005 and is
    // raised to 0.01.
    const std::vector<AutomaticCase> cases{
        {{100, 50}, {1000, 1000}, ViewportZoomMode::fit, 10}, // no cap at 100 %
        {{100, 50}, {1000, 1000}, ViewportZoomMode::fill, 20},
        {{6000, 4000}, {1200, 820}, ViewportZoomMode::fit, 0.2},    // width decides
        {{6000, 4000}, {1200, 820}, ViewportZoomMode::fill, 0.205}, // height decides
        {{10, 10}, {1000, 1000}, ViewportZoomMode::fit, 64},        // upper limit
        {{200000, 100}, {1000, 1000}, ViewportZoomMode::fit, 0.01}, // lower limit
    };
    for (const AutomaticCase &c : cases) {
        Fixture f(c.image, c.view, c.mode);
        EXPECT_NEAR(f.model.magnification(), c.magnification, 1e-12)
            << c.image.width() << "x" << c.image.height() << " mode " << int(c.mode);
        // Calling back() on an empty vector or dereferencing an empty optional is undefined, so
        // both checks abort the test instead of letting it run on.
        ASSERT_FALSE(f.zooms.empty());
        ASSERT_TRUE(f.zooms.back().has_value());
        EXPECT_NEAR(*f.zooms.back(), c.magnification * 100, 1e-9);
    }
}

TEST(ViewportModelTest, FittedImageIsCentredInTheView)
{
    Fixture f({100, 50}, {1000, 1000});
    // At magnification 10 the image is 1000 × 500 view points, which leaves (1000 - 500) / 2 = 250
    // above and below it.
    const QRectF placed = f.model.imageRectInView();
    EXPECT_NEAR(placed.x(), 0, 1e-9);
    EXPECT_NEAR(placed.y(), 250, 1e-9);
    EXPECT_NEAR(placed.width(), 1000, 1e-9);
    EXPECT_NEAR(placed.height(), 500, 1e-9);
}

TEST(ViewportModelTest, ImageSmallerThanTheViewIsCentredInManualMode)
{
    Fixture f({400, 300}, {1000, 1000}, ViewportZoomMode::manual);
    // Document x range [0, 400] in a visible width of 1000: origin -300.
    expectPoint(f.model.clipBounds().topLeft(), {-300, -350});
    // An axis on which the image is smaller than the visible area has a single permitted origin,
    // so the requested one is replaced by the centred one on both axes.
    f.model.setClipOrigin({50, 80});
    expectPoint(f.model.clipBounds().topLeft(), {-300, -350});
    EXPECT_EQ(f.model.imageRectInView(), QRectF(300, 350, 400, 300));
}

TEST(ViewportModelTest, LargerImageIsClampedToItsEdges)
{
    Fixture f({4000, 3000}, {1000, 1000});
    f.model.setMagnification(1.0);
    // At magnification 1 the origin may run from 0 to 3000 in x and from 0 to 2000 in y. Centring
    // on (10, 10) asks for (-490, -490) and ends at (0, 0); centring on (3990, 2990) asks for
    // (3490, 2490) and ends at (3000, 2000).
    f.model.centerOn({10, 10});
    expectPoint(f.model.clipBounds().topLeft(), {0, 0});
    f.model.centerOn({3990, 2990});
    expectPoint(f.model.clipBounds().topLeft(), {3000, 2000});
    // One bad coordinate rejects the whole point. Had the finite y been used alone, the origin
    // would have dropped from 2000 to 0.
    f.model.centerOn({kNaN, 100});
    expectPoint(f.model.clipBounds().topLeft(), {3000, 2000});
}

TEST(ViewportModelTest, ClipRulesSanitiseAndConstrain)
{
    Fixture f({4000, 3000}, {1000, 500});
    f.model.setMagnification(1.0);
    f.model.centerOn({2000, 1500});
    // The visible area is 1000 × 500, so the origin is (1500, 1250). Neither number occurs in the
    // rectangles below, which makes a fallback to it recognisable.
    const QPointF origin = f.model.clipBounds().topLeft();

    // Non-finite origin parts fall back to the current origin; negative or non-finite sizes to the
    // current size; negative zero is a size.
    EXPECT_EQ(f.model.sanitizedBounds(QRectF(kNaN, 7, 10, 20)), QRectF(origin.x(), 7, 10, 20));
    EXPECT_EQ(f.model.sanitizedBounds(QRectF(3, kInfinity, -1, kNaN)), QRectF(3, origin.y(), 1000, 500));
    // Negative zero is not less than zero, so a sign-bit test in place of a comparison would
    // wrongly swap this width for the current 1000.
    EXPECT_EQ(f.model.sanitizedBounds(QRectF(3, 4, -0.0, 0)).width(), 0.0);

    // Inside, below, above, and a document narrower than the extent.
    expectPoint(f.model.constrainedOrigin(QRectF(100, 200, 1000, 500)), {100, 200});
    // The largest origin is the image size minus the extent, here (4000 - 1000, 3000 - 500) =
    // (3000, 2500). With an extent of 5000 the image is centred at (4000 - 5000) / 2 = -500, and y
    // keeps its 10 because the axes are handled independently.
    expectPoint(f.model.constrainedOrigin(QRectF(-5, -1, 1000, 500)), {0, 0});
    expectPoint(f.model.constrainedOrigin(QRectF(3500, 2900, 1000, 500)), {3000, 2500});
    expectPoint(f.model.constrainedOrigin(QRectF(10, 10, 5000, 500)), {-500, 10});
}

TEST(ViewportModelTest, ConstraintsOffLetTheOriginLeaveTheImageButCentreOnStillConstrains)
{
    Fixture f({4000, 3000}, {1000, 1000});
    f.model.setMagnification(1.0);
    f.model.setConstraintsEnabled(false);
    // Both parts lie outside the normal ranges of 0 to 3000 and 0 to 2000. The later centerOn asks
    // for (-500, -500) and is still pulled to (0, 0), although constraints stay switched off.
    f.model.setClipOrigin({-200, 2500});
    expectPoint(f.model.clipBounds().topLeft(), {-200, 2500});
    f.model.centerOn({0, 0});
    expectPoint(f.model.clipBounds().topLeft(), {0, 0});
}

struct MagnificationCase {
    double requested;
    double expected;
};

TEST(ViewportModelTest, MagnificationCommandLimitsAndIgnoresNonFinite)
{
    // Infinities and NaN keep the current 0.25 instead of going to a limit, whereas -3 is finite
    // and is therefore raised to the lower limit.
    const std::vector<MagnificationCase> cases{
        {0.001, 0.01},     {0.01, 0.01},       {1000, 64},   {64, 64},   {2.5, 2.5},
        {kInfinity, 0.25}, {-kInfinity, 0.25}, {kNaN, 0.25}, {-3, 0.01},
    };
    for (const MagnificationCase &c : cases) {
        Fixture f({4000, 4000}, {1000, 1000}); // fitted at 0.25
        f.model.setMagnification(c.requested);
        EXPECT_DOUBLE_EQ(f.model.magnification(), c.expected) << c.requested;
        // The command leaves fit mode even when the magnification stays at 0.25, and both the mode
        // and the zoom are reported in that case too.
        EXPECT_EQ(f.model.zoomMode(), ViewportZoomMode::manual);
        EXPECT_EQ(f.modes, std::vector<ViewportZoomMode>{ViewportZoomMode::manual});
        ASSERT_TRUE(f.zooms.back().has_value());
        EXPECT_DOUBLE_EQ(*f.zooms.back(), c.expected * 100);
    }
}

TEST(ViewportModelTest, ClampedMagnificationFallsBackToCurrent)
{
    ViewportModel model;
    // A model without image or view starts at 1.0, which is the value a NaN falls back to.
    EXPECT_DOUBLE_EQ(model.clampedMagnification(kNaN), 1.0);
    EXPECT_DOUBLE_EQ(model.clampedMagnification(0.005), 0.01);
    EXPECT_DOUBLE_EQ(model.clampedMagnification(65), 64);
    EXPECT_DOUBLE_EQ(model.clampedMagnification(3), 3);
}

TEST(ViewportModelTest, MagnificationCommandKeepsTheVisibleCentre)
{
    Fixture f({4000, 3000}, {1000, 800});
    f.model.setMagnification(1.0);
    f.model.centerOn({1200, 900});
    // The visible area shrinks from 1000 × 800 to 500 × 400, so keeping the centre moves the
    // origin from (700, 500) to (950, 700). Both origins are within the image, so clamping does
    // not disturb the comparison.
    f.model.setMagnification(2.0);
    expectPoint(f.model.clipMiddle(), {1200, 900});
    EXPECT_EQ(f.model.clipBounds().size(), QSizeF(500, 400));
}

TEST(ViewportModelTest, MagnificationCommandWithoutImageOnlySwitchesToManual)
{
    ViewportModel model;
    std::vector<std::optional<double>> zooms;
    model.zoomChanged = [&](std::optional<double> percent) { zooms.push_back(percent); };
    model.layout({800, 600});
    // With no image there is nothing to scale: the mode switches, but the magnification stays and
    // no zoom is reported. An explicit notification then carries an empty value, which is how
    // listeners learn that there is no zoom level.
    model.setMagnification(3);
    EXPECT_EQ(model.zoomMode(), ViewportZoomMode::manual);
    EXPECT_DOUBLE_EQ(model.magnification(), 1.0);
    EXPECT_TRUE(zooms.empty());
    model.notifyZoomChanged();
    ASSERT_EQ(zooms.size(), 1u);
    EXPECT_FALSE(zooms[0].has_value());
}

TEST(ViewportModelTest, ResizeKeepsCentreInManualRefitsInFitAndKeepsCentreInFill)
{
    {
        Fixture f({4000, 3000}, {1000, 1000});
        f.model.setMagnification(1.0);
        f.model.centerOn({1500, 1000});
        // The same centre now needs the origin (1200, 800) instead of (1000, 500), so a resize
        // that kept the origin would fail here.
        f.model.layout({600, 400});
        EXPECT_DOUBLE_EQ(f.model.magnification(), 1.0);
        expectPoint(f.model.clipMiddle(), {1500, 1000});
    }
    {
        Fixture f({4000, 3000}, {1000, 1000});
        EXPECT_DOUBLE_EQ(f.model.magnification(), 0.25);
        // Fit takes the smaller of 2000 / 4000 = 0.5 and 1200 / 3000 = 0.4. The visible width of
        // 5000 exceeds the image, which centres it in x.
        f.model.layout({2000, 1200});
        EXPECT_DOUBLE_EQ(f.model.magnification(), 0.4);
        expectPoint(f.model.clipMiddle(), {2000, 1500});
    }
    {
        Fixture f({4000, 3000}, {1000, 1000}, ViewportZoomMode::fill); // 1/3, visible 3000 × 3000
        // The first layout has used up the request to centre. If it were still set, the next
        // layout would discard the position chosen below.
        EXPECT_FALSE(f.model.shouldCenterAutomaticZoom());
        f.model.setClipOrigin({800, 0}); // middle (2300, 1500)
        f.model.layout({1000, 900});     // fill 0.3: visible 3333⅓ × 3000, x origins 0 to 666⅔
        EXPECT_NEAR(f.model.magnification(), 0.3, 1e-12);
        // Keeping x at 2300 needs the origin 2300 - 1666⅔ = 633⅓, which just fits below the upper
        // end of 666⅔.
        expectPoint(f.model.clipMiddle(), {2300, 1500});
    }
}

TEST(ViewportModelTest, ModeChangesRecentreOnlyWhenAsked)
{
    Fixture f({4000, 3000}, {1000, 1000}, ViewportZoomMode::fill);
    f.model.setClipOrigin({900, 0});
    const QPointF panned = f.model.clipBounds().topLeft();

    // Choosing the current mode again without asking for centring neither moves the image nor
    // counts as a mode change.
    f.model.setZoomMode(ViewportZoomMode::fill, false); // Zoom to Fill while already filling
    expectPoint(f.model.clipBounds().topLeft(), panned);
    EXPECT_TRUE(f.modes.empty());

    // An explicit request centres the image even though the mode is already fill.
    f.model.requestAutomaticZoom(ViewportZoomMode::fill); // middle button
    expectPoint(f.model.clipMiddle(), {2000, 1500});

    // Switching to manual freezes what is on screen: the filled magnification of 1/3 and the
    // centre both carry over.
    f.model.setZoomMode(ViewportZoomMode::manual, false);
    EXPECT_NEAR(f.model.magnification(), 1.0 / 3, 1e-12);
    expectPoint(f.model.clipMiddle(), {2000, 1500});

    f.model.setZoomMode(ViewportZoomMode::fit, false);
    EXPECT_DOUBLE_EQ(f.model.magnification(), 0.25);
    EXPECT_EQ(f.modes, (std::vector<ViewportZoomMode>{ViewportZoomMode::manual, ViewportZoomMode::fit}));
}

TEST(ViewportModelTest, PendingStateIsAppliedOnceBothSizesArePositive)
{
    ViewportModel model;
    int zoomReports = 0;
    model.zoomChanged = [&](std::optional<double>) { ++zoomReports; };
    // The centre is stored as fractions of the image size, so 0.25 stands for x = 1000 in an image
    // 4000 wide.
    const ViewportSessionState remembered{ViewportZoomMode::manual, 2.0, 0.25, 0.75};

    model.imageDidChange({4000, 3000}); // image but no view yet
    model.handOverSessionState(remembered);
    EXPECT_EQ(model.pendingSessionState(), remembered);
    EXPECT_EQ(model.sessionState(), remembered); // a save now keeps the remembered zoom
    // A layout without an argument reuses the view size known so far. None has been given yet, so
    // the state has to stay pending and nothing may be reported.
    model.layout();
    EXPECT_EQ(model.pendingSessionState(), remembered);
    EXPECT_EQ(zoomReports, 0);

    model.layout({1000, 800});
    EXPECT_FALSE(model.pendingSessionState().has_value());
    EXPECT_EQ(zoomReports, 1);
    EXPECT_EQ(model.sessionState(), remembered);

    // Applied exactly once: later layouts and commands are not overridden by it.
    model.setMagnification(3.0);
    // If the remembered state were applied again, this layout would bring back magnification 2.
    // The centre fraction survives because a manual resize keeps the visible middle.
    model.layout({1200, 800});
    EXPECT_DOUBLE_EQ(model.magnification(), 3.0);
    EXPECT_NEAR(model.sessionState().centerX, 0.25, 1e-12);
}

// A remembered zoom belongs to the image it was remembered for: another image, or a zoom command,
// before it could be applied drops it.
TEST(ViewportModelTest, AHeldStateIsDroppedByAnImageChangeOrAZoomCommand)
{
    const ViewportSessionState remembered{ViewportZoomMode::manual, 2.0, 0.25, 0.75};
    struct Case {
        const char *name;
        std::function<void(ViewportModel &)> change;
    };
    const Case cases[] = {
        {"another image",
         [](ViewportModel &model) {
             model.imageDidChange({300, 200});
         }},
        {"no image any more", [](ViewportModel &model) { model.imageDidChange({}); }},
        {"a magnification command", [](ViewportModel &model) { model.setMagnification(0.5); }},
        {"a zoom command", [](ViewportModel &model) { model.discardSessionState(); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ViewportModel model;
        model.imageDidChange({4000, 3000});
        model.handOverSessionState(remembered);
        c.change(model);
        // The state is already gone before the layout, so the layout below has nothing to restore
        // and ends in a different state.
        EXPECT_FALSE(model.pendingSessionState().has_value());
        model.layout({1000, 800});
        EXPECT_NE(model.sessionState(), remembered);
    }
}

TEST(ViewportModelTest, CentreYCountsFromTheImageBottom)
{
    Fixture f({4000, 3000}, {1000, 1000});
    const ViewportSessionState remembered{ViewportZoomMode::manual, 1.0, 0.25, 0.2};
    // Both sizes are known by now, so the hand-over takes effect at once without another layout.
    f.model.handOverSessionState(remembered);
    // The visible middle lies 600 pixels above the image's bottom edge, 2400 below its top.
    expectPoint(f.model.clipMiddle(), {1000, 600});
    expectPoint(f.model.documentPoint({500, 500}), {1000, 600});
    const QRectF placed = f.model.imageRectInView();
    // In view coordinates the top edge is at 500 - 2400 = -1900, because the 0.2 × 3000 = 600
    // pixels are measured from the bottom.
    EXPECT_NEAR(500 - placed.top(), 2400, 1e-9);
    EXPECT_NEAR(500 - placed.left(), 1000, 1e-9);
    EXPECT_EQ(f.model.sessionState(), remembered);
}

TEST(ViewportModelTest, RememberedFitOrFillUsesTheCentreNotTheMagnification)
{
    Fixture f({4000, 3000}, {1000, 1000});
    // The 5.0 is ignored since fill computes its own 1/3. The remembered centre x is 0.3 × 4000 =
    // 1200, which would need the origin -300, so clamping moves the middle to 1500.
    f.model.handOverSessionState({ViewportZoomMode::fill, 5.0, 0.3, 0.5});
    EXPECT_EQ(f.model.zoomMode(), ViewportZoomMode::fill);
    EXPECT_NEAR(f.model.magnification(), 1.0 / 3, 1e-12);
    expectPoint(f.model.clipMiddle(), {1500, 1500}); // clamped: visible width 3000 from 0
    EXPECT_FALSE(f.model.shouldCenterAutomaticZoom());
    EXPECT_TRUE(f.modes.empty()); // a hand-over is not a mode change of the view's own
}

TEST(ViewportModelTest, NonFiniteRememberedCentreStaysPendingAndTheModeZoomsInstead)
{
    Fixture f({4000, 3000}, {1000, 1000}, ViewportZoomMode::manual);
    const ViewportSessionState broken{ViewportZoomMode::fit, 3.0, kNaN, 0.5};
    // The unusable centre blocks the restore but not the mode: the model leaves manual and fits at
    // 0.25, not at the remembered 3.0.
    f.model.handOverSessionState(broken);
    ASSERT_TRUE(f.model.pendingSessionState().has_value());
    // NaN does not equal itself, so the held value is checked with isnan.
    EXPECT_TRUE(std::isnan(f.model.pendingSessionState()->centerX));
    EXPECT_EQ(f.model.zoomMode(), ViewportZoomMode::fit);
    EXPECT_DOUBLE_EQ(f.model.magnification(), 0.25);
}

TEST(ViewportModelTest, SessionStateWithoutImage)
{
    ViewportModel model;
    // Without an image the magnification and centre have neutral values, and the mode is the part
    // that follows a command.
    EXPECT_EQ(model.sessionState(), (ViewportSessionState{ViewportZoomMode::fit, 1.0, 0.5, 0.5}));
    model.setZoomMode(ViewportZoomMode::manual, false);
    EXPECT_EQ(model.sessionState(), (ViewportSessionState{ViewportZoomMode::manual, 1.0, 0.5, 0.5}));
}

TEST(ViewportModelTest, NewImageCentresTheNextAutomaticZoom)
{
    Fixture f({4000, 3000}, {1000, 1000}, ViewportZoomMode::fill);
    f.model.setClipOrigin({1000, 0});
    f.model.imageDidChange({3000, 3000});
    // Changing the image raises the request to centre, and the following layout carries it out and
    // clears it.
    EXPECT_TRUE(f.model.shouldCenterAutomaticZoom());
    f.model.layout();
    EXPECT_NEAR(f.model.magnification(), 1.0 / 3, 1e-12);
    expectPoint(f.model.clipMiddle(), {1500, 1500});
    EXPECT_FALSE(f.model.shouldCenterAutomaticZoom());
}

TEST(ViewportModelTest, AutomaticZoomDoesNotReenterFromItsOwnReport)
{
    Fixture f({4000, 3000}, {1000, 1000});
    int reports = 0;
    f.model.zoomChanged = [&](std::optional<double>) {
        ++reports;
        // Without a guard, this nested call would start another automatic zoom from inside the
        // report of the first. The count of one proves that it does not.
        f.model.layout(); // a layout caused by the zoom itself
    };
    f.model.layout({2000, 2000});
    EXPECT_EQ(reports, 1);
    EXPECT_DOUBLE_EQ(f.model.magnification(), 0.5);
}

TEST(ViewportModelTest, CancelRecenterOnlyActsOnARunningSpringBack)
{
    Fixture f({4000, 3000}, {1000, 1000});
    f.model.setConstraintsEnabled(false);
    // A magnification command cancels a running recentre, which also switches constraints back on.
    // With none running it must leave the caller's setting alone.
    f.model.setMagnification(1.0);
    EXPECT_FALSE(f.model.areConstraintsEnabled()); // nothing running: constraints untouched

    int stops = 0;
    // The model receives a function that stops the animation. The next zoom command calls it once
    // and then forgets it.
    f.model.beginRecenter([&] { ++stops; });
    EXPECT_TRUE(f.model.isRecentering());
    f.model.setMagnification(2.0);
    EXPECT_EQ(stops, 1);
    EXPECT_FALSE(f.model.isRecentering());
    EXPECT_TRUE(f.model.areConstraintsEnabled());

    f.model.beginRecenter([&] { ++stops; });
    // Finishing normally drops the stop function, so the later cancel has nothing to call and the
    // count stays at 1.
    f.model.recenterFinished();
    f.model.cancelRecenter(false);
    EXPECT_EQ(stops, 1);
}

TEST(ViewportModelTest, ViewAndDocumentPointsConvertBothWays)
{
    Fixture f({4000, 3000}, {1000, 800});
    f.model.setMagnification(2.0);
    f.model.centerOn({1234, 987});
    for (const QPointF viewPoint : {QPointF(0, 0), QPointF(1000, 800), QPointF(333.5, 12.25)})
        expectPoint(f.model.viewPoint(f.model.documentPoint(viewPoint)), viewPoint);
    expectPoint(f.model.documentPoint({500, 400}), {1234, 987});
    // Down on screen is down in the document.
    EXPECT_LT(f.model.documentPoint({500, 600}).y(), 987);
}

// A layout pass that leaves the image where it is reports no geometry change (the view repaints
// nothing), while one that moves or scales it does.
TEST(ViewportModelTest, OnlyALayoutThatMovesTheImageReportsAChange)
{
    for (const ViewportZoomMode mode :
         {ViewportZoomMode::fit, ViewportZoomMode::fill, ViewportZoomMode::manual}) {
        // These sizes give the ratios 0.329 and 0.2965, which have no exact binary form. A
        // repeated layout that let rounding accumulate would show up as a change.
        Fixture f(QSizeF(3000, 2000), QSizeF(987, 593), mode);
        int changes = 0;
        // Connected after the fixture's first layout, so that layout is not counted.
        f.model.geometryChanged = [&changes] { ++changes; };
        f.model.layout(QSizeF(987, 593));
        f.model.setZoomMode(mode, false);
        EXPECT_EQ(changes, 0) << int(mode);
        // The narrower view changes the scale in fit and fill. In manual mode the scale stays, but
        // keeping the centre shifts the image sideways in the view.
        f.model.layout(QSizeF(800, 593));
        EXPECT_GT(changes, 0) << int(mode);
        changes = 0;
        f.model.setMagnification(f.model.magnification() * 2);
        EXPECT_GT(changes, 0) << int(mode);
    }
}

// The forecast for a new image is the layout the model then makes, and leaves the model alone.
TEST(ViewportModelTest, TheForecastForANewImageIsItsNextLayout)
{
    for (const ViewportZoomMode mode :
         {ViewportZoomMode::fit, ViewportZoomMode::fill, ViewportZoomMode::manual}) {
        Fixture f(QSizeF(3000, 2000), QSizeF(987, 593), mode);
        // A magnification other than the initial 1 shows that the forecast starts from the current
        // manual zoom.
        if (mode == ViewportZoomMode::manual)
            f.model.setMagnification(0.37);
        int changes = 0;
        f.model.geometryChanged = [&changes] { ++changes; };
        f.zooms.clear();
        const QRectF before = f.model.imageRectInView();
        const ViewportModel forecast = f.model.forecastForImage(QSizeF(1200, 1900));
        // The counters and the unchanged geometry show that the forecast neither calls the
        // listeners nor replaces the image of the live model.
        EXPECT_EQ(changes, 0);
        EXPECT_TRUE(f.zooms.empty());
        EXPECT_EQ(f.model.imageRectInView(), before);
        EXPECT_EQ(f.model.imageSize(), QSizeF(3000, 2000));

        f.model.imageDidChange(QSizeF(1200, 1900));
        f.model.layout();
        EXPECT_EQ(forecast.imageRectInView(), f.model.imageRectInView()) << int(mode);
        // Compared without a tolerance, so forecast and real layout have to reach exactly the same
        // magnification.
        EXPECT_EQ(forecast.magnification(), f.model.magnification()) << int(mode);
    }
}

} // namespace
} // namespace mirvak
