// The whole window content: the column, the layouts, the one image view, the background reads,
// the drops, the banner and the title bubble.
#include "viewer/ImageViewerView.h"

#include "support/Deferred.h"
#include "support/PoolGate.h"
#include "ui/AppPalette.h"
#include "viewer/ContentFixture.h"
#include "viewer/FolderBrowser.h"
#include "viewer/GalleryFilmstrip.h"
#include "viewer/ImageStage.h"
#include "viewer/InspectorResizeHandle.h"
#include "viewer/TinvaBokehBackground.h"
#include "viewer/TinvaLoadingView.h"
#include "viewer/TinvaWelcomeView.h"
#include "viewer/ViewerToolbar.h"
#include "viewer/ZoomableImageView.h"

#include <QAccessible>
#include <QDragEnterEvent>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <QSemaphore>
#include <QSignalSpy>
#include <QToolButton>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <mutex>

namespace mirvak {
namespace {

using namespace std::chrono_literals;

// The column's stand-in: any widget will do.
ViewerContentServices withColumn(ViewerContentServices services = {})
{
    services.inspectorColumn = new QWidget;
    return services;
}

void finishAnimations(test::ContentFixture &f)
{
    for (int i = 0; i < 40 && f.view->isInspectorAnimating(); ++i)
        f.clock->advance(16ms);
}

// A window opened with a photo: its document has the reference before the window is first shown.
// The column is in place in the window's first frame and the stage beside it, with no slide; also
// when the view's own refresh has run while it was hidden.
TEST(ImageViewerViewContentTest, AColumnThatCameWhileTheViewWasHiddenIsInPlaceWhenItShows)
{
    for (const bool eventsRunWhileHidden : {false, true}) {
        SCOPED_TRACE(eventsRunWhileHidden ? "refreshed while hidden" : "refresh pending at show");
        test::ContentFixture f;
        ImageViewerView &view = f.build(withColumn());
        view.hide();
        const ImageReference reference = ImageReference::file(QStringLiteral("/photos/a.jpg"));
        const DecodedImage image = test::picture();
        auto opening = f.document.open(
            false, ImageDecodeMode::standard, [reference] { return test::resolvedTo(reference); }, {},
            [image](ImageReference, ImageDecodeMode) { return test::decodedAs(image); });
        ASSERT_TRUE(f.document.reference().has_value()); // the open got that far at once
        if (eventsRunWhileHidden)
            test::flush();
        EXPECT_FALSE(view.isInspectorAnimating());
        view.show();
        EXPECT_TRUE(view.isInspectorPresent());
        EXPECT_FALSE(view.isInspectorAnimating());
        EXPECT_TRUE(view.inspectorColumn()->isVisibleTo(&view));
        EXPECT_EQ(view.inspectorColumn()->width(), 336);
        EXPECT_EQ(view.imageStage()->width(), 1200 - 336 - 1);
        test::awaitTask(std::move(opening));
    }
}

TEST(ImageViewerViewContentTest, TheColumnNeedsAReferenceAndTakesItsDefaultWidth)
{
    test::ContentFixture f;
    ImageViewerView &view = f.build(withColumn());
    EXPECT_TRUE(view.showsInspector());
    EXPECT_FALSE(view.isInspectorPresent());
    EXPECT_FALSE(view.inspectorColumn()->isVisibleTo(&view));
    EXPECT_EQ(view.imageStage()->width(), 1200);

    f.open(QStringLiteral("/photos/a.jpg"));
    EXPECT_TRUE(view.isInspectorPresent());
    EXPECT_TRUE(view.isInspectorAnimating()); // it slides in
    finishAnimations(f);
    EXPECT_EQ(view.inspectorColumn()->width(), 336);
    EXPECT_EQ(view.inspectorColumn()->geometry().right(), 1199);
    EXPECT_EQ(view.imageStage()->width(), 1200 - 336 - 1);
    // The column is drawn in the light colours, the content in the dark ones.
    EXPECT_EQ(view.inspectorColumn()->palette().color(QPalette::Window), AppPalette::paper());
    EXPECT_EQ(view.palette().color(QPalette::Window), AppPalette::ink());

    view.toolbar()->inspectorButton()->click();
    EXPECT_FALSE(view.showsInspector());
    finishAnimations(f);
    EXPECT_FALSE(view.inspectorColumn()->isVisibleTo(&view));
    EXPECT_EQ(view.imageStage()->width(), 1200);
}

TEST(ImageViewerViewContentTest, ReduceMotionFadesTheColumnInAShorterTime)
{
    test::ContentFixture f;
    f.portal->setAnimations(false);
    ImageViewerView &view = f.build(withColumn());
    f.open(QStringLiteral("/photos/a.jpg"));
    EXPECT_TRUE(view.isInspectorAnimating());
    // Fading: the content makes room at once; the column is in place, only translucent.
    EXPECT_EQ(view.imageStage()->width(), 1200 - 336 - 1);
    EXPECT_EQ(view.inspectorColumn()->x(), 1200 - 336);
    f.clock->advance(130ms);
    f.clock->advance(16ms);
    EXPECT_FALSE(view.isInspectorAnimating());
}

TEST(ImageViewerViewContentTest, HandleDragsAndAccessibilitySteps)
{
    test::ContentFixture f;
    ImageViewerView &view = f.build(withColumn());
    f.open(QStringLiteral("/photos/a.jpg"));
    finishAnimations(f);

    // A press and a move shorter than 10 does nothing.
    auto *handle = static_cast<InspectorResizeHandle *>(view.resizeHandle());
    const QPointF start = handle->mapToGlobal(QPointF(4, 100));
    auto send = [&](QEvent::Type type, QPointF global, Qt::MouseButtons buttons) {
        QMouseEvent event(type, handle->mapFromGlobal(global), global, Qt::LeftButton, buttons,
                          Qt::NoModifier);
        QCoreApplication::sendEvent(handle, &event);
    };
    send(QEvent::MouseButtonPress, start, Qt::LeftButton);
    send(QEvent::MouseMove, start + QPointF(-6, 0), Qt::LeftButton);
    send(QEvent::MouseButtonRelease, start + QPointF(-6, 0), Qt::NoButton);
    EXPECT_FALSE(view.storedInspectorWidth());
    EXPECT_EQ(view.inspectorColumn()->width(), 336);

    // 60 to the left: 60 wider during the drag, stored at its end.
    send(QEvent::MouseButtonPress, start, Qt::LeftButton);
    send(QEvent::MouseMove, start + QPointF(-60, 0), Qt::LeftButton);
    EXPECT_EQ(view.inspectorColumn()->width(), 396);
    EXPECT_FALSE(view.storedInspectorWidth());
    send(QEvent::MouseButtonRelease, start + QPointF(-60, 0), Qt::NoButton);
    ASSERT_TRUE(view.storedInspectorWidth());
    EXPECT_NEAR(*view.storedInspectorWidth(), 396, 1e-9);
    EXPECT_EQ(view.inspectorColumn()->width(), 396);

    // The stored width is limited by the window every time, and given back.
    view.resize(800, 820);
    EXPECT_EQ(view.inspectorColumn()->width(), 350);
    view.resize(1200, 820);
    EXPECT_EQ(view.inspectorColumn()->width(), 396);

    view.adjustInspectorWidth(true);
    EXPECT_NEAR(*view.storedInspectorWidth(), 416, 1e-9);
    EXPECT_EQ(handle->accessibleName(), QStringLiteral("調整資料欄寬度"));
}

// A drag of the handle that cannot finish ends without storing a width: the column goes back to
// the width it had before the drag, and a release arriving later changes nothing.
struct UnfinishedDrag {
    const char *name;
    // Does what ends the drag; `moved` sends a move with the given buttons held.
    std::function<void(test::ContentFixture &, const std::function<void(Qt::MouseButtons)> &moved)> end;
    bool columnStaysPresent;
};

class HandleDragThatCannotFinish : public testing::TestWithParam<UnfinishedDrag>
{
};

TEST_P(HandleDragThatCannotFinish, EndsWithTheDragUndoneAndNothingStored)
{
    test::ContentFixture f;
    ImageViewerView &view = f.build(withColumn());
    f.open(QStringLiteral("/photos/a.jpg"));
    finishAnimations(f);

    auto *handle = static_cast<InspectorResizeHandle *>(view.resizeHandle());
    QSignalSpy cancelled(handle, &InspectorResizeHandle::dragCancelled);
    const QPointF start = handle->mapToGlobal(QPointF(4, 100));
    const QPointF dragged = start + QPointF(-60, 0);
    auto send = [&](QEvent::Type type, QPointF global, Qt::MouseButtons buttons) {
        QMouseEvent event(type, handle->mapFromGlobal(global), global, Qt::LeftButton, buttons,
                          Qt::NoModifier);
        QCoreApplication::sendEvent(handle, &event);
    };
    send(QEvent::MouseButtonPress, start, Qt::LeftButton);
    send(QEvent::MouseMove, dragged, Qt::LeftButton);
    ASSERT_TRUE(handle->isDragging());
    ASSERT_EQ(view.inspectorDrag(), -60);
    ASSERT_EQ(view.inspectorColumn()->width(), 396);

    GetParam().end(f, [&](Qt::MouseButtons buttons) { send(QEvent::MouseMove, dragged, buttons); });
    EXPECT_FALSE(handle->isDragging());
    EXPECT_EQ(cancelled.count(), 1);
    EXPECT_EQ(view.inspectorDrag(), 0);
    EXPECT_DOUBLE_EQ(view.shownInspectorWidth(), 336);
    EXPECT_EQ(view.inspectorColumn()->width(), 336); // also while a leaving column slides out

    // The release of the ended drag comes late, or the pointer moves on: nothing follows.
    send(QEvent::MouseMove, dragged + QPointF(-30, 0), Qt::LeftButton);
    send(QEvent::MouseButtonRelease, dragged + QPointF(-30, 0), Qt::NoButton);
    EXPECT_FALSE(view.storedInspectorWidth());
    EXPECT_EQ(view.inspectorDrag(), 0);
    finishAnimations(f);
    EXPECT_EQ(view.inspectorColumn()->isVisible(), GetParam().columnStaysPresent);
    if (GetParam().columnStaysPresent) {
        EXPECT_EQ(view.inspectorColumn()->width(), 336);
    }
}

INSTANTIATE_TEST_SUITE_P(
    ImageViewerViewContentTest, HandleDragThatCannotFinish,
    testing::Values(UnfinishedDrag{"InspectorHidden",
                                   [](test::ContentFixture &f, auto &) { f.view->setShowsInspector(false); },
                                   false},
                    UnfinishedDrag{"DocumentCleared",
                                   [](test::ContentFixture &f, auto &) {
                                       f.document.clear();
                                       f.view->refresh();
                                   },
                                   false},
                    UnfinishedDrag{"HandleHidden",
                                   [](test::ContentFixture &f, auto &) { f.view->resizeHandle()->hide(); },
                                   true},
                    UnfinishedDrag{"WindowDeactivated",
                                   [](test::ContentFixture &f, auto &) {
                                       QEvent deactivated(QEvent::WindowDeactivate);
                                       QCoreApplication::sendEvent(f.view.get(), &deactivated);
                                   },
                                   true},
                    UnfinishedDrag{"MoveWithNoButtonHeld",
                                   [](test::ContentFixture &, auto &moved) { moved(Qt::NoButton); }, true}),
    [](const testing::TestParamInfo<UnfinishedDrag> &info) { return std::string(info.param.name); });

TEST(ImageViewerViewContentTest, TheHandleIsAnAdjustableElementForAssistiveTechnologies)
{
    test::ContentFixture f;
    ImageViewerView &view = f.build(withColumn());
    f.open(QStringLiteral("/photos/a.jpg"));
    finishAnimations(f);

    QAccessibleInterface *element = QAccessible::queryAccessibleInterface(view.resizeHandle());
    ASSERT_NE(element, nullptr);
    EXPECT_EQ(element->role(), QAccessible::Slider);
    EXPECT_EQ(element->text(QAccessible::Name), QStringLiteral("調整資料欄寬度"));
    QAccessibleValueInterface *value = element->valueInterface();
    QAccessibleActionInterface *actions = element->actionInterface();
    ASSERT_NE(value, nullptr);
    ASSERT_NE(actions, nullptr);
    EXPECT_TRUE(actions->actionNames().contains(QAccessibleActionInterface::increaseAction()));
    EXPECT_TRUE(actions->actionNames().contains(QAccessibleActionInterface::decreaseAction()));

    // 1,200 wide: 336 by default, between 320 and 480, in steps of 20.
    EXPECT_DOUBLE_EQ(value->currentValue().toDouble(), 336);
    EXPECT_EQ(value->minimumValue().toDouble(), 320);
    EXPECT_EQ(value->maximumValue().toDouble(), 480);
    EXPECT_EQ(value->minimumStepSize().toDouble(), 20);
    EXPECT_EQ(element->text(QAccessible::Value), QStringLiteral("336"));

    struct Step {
        const char *action;
        double stored;
    };
    // From the shown width: 336 + 20, ...; never past 480; back down and never under 320.
    const Step steps[] = {{"increase", 356}, {"increase", 376}, {"increase", 396}, {"increase", 416},
                          {"increase", 436}, {"increase", 456}, {"increase", 476}, {"increase", 480},
                          {"increase", 480}, {"decrease", 460}};
    for (const Step &step : steps) {
        SCOPED_TRACE(step.stored);
        actions->doAction(QLatin1String(step.action) == QLatin1String("increase")
                              ? QAccessibleActionInterface::increaseAction()
                              : QAccessibleActionInterface::decreaseAction());
        ASSERT_TRUE(view.storedInspectorWidth());
        EXPECT_DOUBLE_EQ(*view.storedInspectorWidth(), step.stored);
        EXPECT_EQ(view.inspectorColumn()->width(), int(step.stored));
        EXPECT_DOUBLE_EQ(value->currentValue().toDouble(), step.stored);
    }

    // Setting the value is limited like any width; the limits follow the window.
    value->setCurrentValue(250);
    EXPECT_EQ(*view.storedInspectorWidth(), 320);
    value->setCurrentValue(401);
    EXPECT_EQ(*view.storedInspectorWidth(), 401);
    EXPECT_EQ(view.inspectorColumn()->width(), 401);
    view.resize(800, 820);
    EXPECT_EQ(value->maximumValue().toDouble(), 350);
    EXPECT_EQ(value->currentValue().toDouble(), 350);
    view.resize(700, 820);
    EXPECT_EQ(value->minimumValue().toDouble(), 250); // no room for 320: the window's maximum
    EXPECT_EQ(value->maximumValue().toDouble(), 250);
    actions->doAction(QAccessibleActionInterface::decreaseAction());
    EXPECT_EQ(*view.storedInspectorWidth(), 250);
}

TEST(ImageViewerViewContentTest, TheStageSwitchesLayoutAt720)
{
    test::ContentFixture f;
    ImageViewerView &view = f.build({}, QSize(720, 600)); // no column: the stage is the whole width
    f.open(QStringLiteral("/photos/a.jpg"));
    ImageStage *stage = view.imageStage();
    ASSERT_EQ(stage->width(), 720);
    EXPECT_TRUE(stage->isWideLayout());
    EXPECT_EQ(stage->imageView()->geometry(), QRect(170, 20, 720 - 150 - 40 - 24, stage->height() - 40));
    EXPECT_EQ(stage->brandBlock()->pos(), QPoint(20, 24));
    view.resize(719, 600);
    EXPECT_FALSE(stage->isWideLayout());
    EXPECT_EQ(stage->imageView()->x(), 20);
    EXPECT_GT(stage->imageView()->y(), stage->brandBlock()->geometry().bottom());
    EXPECT_LT(stage->imageView()->geometry().bottom(), stage->caption()->y());
    EXPECT_TRUE(ImageStage::isWide(720));
    EXPECT_FALSE(ImageStage::isWide(719.5));
}

TEST(ImageViewerViewContentTest, AManualZoomSurvivesTheColumnThe720CrossingAndTheBrowser)
{
    test::ContentFixture f;
    ImageViewerView &view = f.build(withColumn(), QSize(1200, 820));
    f.presentation.setEntries(test::ContentFixture::listing(12));
    f.open(QStringLiteral("/photos/P0000003.JPG"), test::picture(4000, 3000));
    finishAnimations(f);
    ZoomableImageView *imageView = view.imageView();
    imageView->layoutNow();
    imageView->setMagnification(0.5);
    ASSERT_EQ(imageView->zoomMode(), ViewportZoomMode::manual);

    auto expectKept = [&](const char *step) {
        EXPECT_EQ(view.imageView(), imageView) << step;
        EXPECT_EQ(imageView->zoomMode(), ViewportZoomMode::manual) << step;
        EXPECT_DOUBLE_EQ(imageView->magnification(), 0.5) << step;
    };
    view.setShowsInspector(false);
    finishAnimations(f);
    expectKept("column out");
    view.setShowsInspector(true);
    finishAnimations(f);
    expectKept("column in");
    view.resize(1000, 820); // stage 1000 - 280 - 1 = 719: narrow
    ASSERT_FALSE(view.imageStage()->isWideLayout());
    expectKept("narrow");
    view.resize(1200, 820);
    ASSERT_TRUE(view.imageStage()->isWideLayout());
    expectKept("wide again");
    f.presentation.setBrowseMode(ViewerWindowPresentation::browseModeGrid);
    view.refresh();
    EXPECT_TRUE(view.showsBrowser());
    EXPECT_FALSE(view.imageStage()->isVisible());
    f.presentation.setBrowseMode(ViewerWindowPresentation::browseModeStage);
    view.refresh();
    expectKept("after the browser");
}

TEST(ImageViewerViewContentTest, TheBrowserShowsOnlyWithAListingAndOpensIntoTheGallery)
{
    test::ContentFixture f;
    ImageViewerView &view = f.build();
    f.presentation.setBrowseMode(ViewerWindowPresentation::browseModeGrid);
    view.refresh();
    // A window still listing its folder shows the stage.
    EXPECT_FALSE(view.showsBrowser());
    EXPECT_TRUE(view.imageStage()->isVisible());
    EXPECT_FALSE(view.filmstrip()->isVisible());

    f.presentation.setEntries(test::ContentFixture::listing(12));
    view.refresh();
    EXPECT_TRUE(view.showsBrowser());
    EXPECT_TRUE(view.folderBrowser()->isVisible());
    EXPECT_FALSE(view.folderBrowser()->isListMode());
    f.presentation.setBrowseMode(ViewerWindowPresentation::browseModeList);
    view.refresh();
    EXPECT_TRUE(view.folderBrowser()->isListMode());

    const ImageReference chosen = f.presentation.entries()[4].image;
    emit view.folderBrowser()->openRequested(chosen);
    EXPECT_EQ(f.opened, QList<QUrl>{chosen.url()});
    EXPECT_EQ(f.presentation.browseMode(), ViewerWindowPresentation::browseModeStage);

    // A camera item only switches to the gallery.
    f.presentation.setBrowseMode(ViewerWindowPresentation::browseModeGrid);
    emit view.folderBrowser()->openRequested(
        ImageReference::camera({QUuid::createUuid(), QUuid::createUuid(), QStringLiteral("P1.JPG"),
                                QStringLiteral("/DCIM/P1.JPG")}));
    EXPECT_EQ(f.opened.size(), 1);
    EXPECT_EQ(f.presentation.browseMode(), ViewerWindowPresentation::browseModeStage);

    view.refresh();
    EXPECT_TRUE(view.filmstrip()->isVisible());
    EXPECT_EQ(view.filmstrip()->height(), GalleryFilmstrip::stripHeight);
}

// The parts a window may never show are built when they first show, once: a welcome screen has
// none of them, and a part once built stays the same widget however often it hides and shows.
TEST(ImageViewerViewContentTest, HiddenPartsAreBuiltWhenFirstShownAndOnlyOnce)
{
    struct Case {
        const char *name;
        std::function<int(const ImageViewerView &)> count;
        std::function<void(test::ContentFixture &)> showIt;
        std::function<bool(ImageViewerView &)> isShown;
    };
    const std::function<void(test::ContentFixture &)> entries = [](test::ContentFixture &f) {
        f.presentation.setEntries(test::ContentFixture::listing(3));
    };
    const std::vector<Case> cases = {
        {"folder browser",
         [](const ImageViewerView &view) { return int(view.findChildren<FolderBrowser *>().size()); },
         [entries](test::ContentFixture &f) {
             entries(f);
             f.presentation.setBrowseMode(ViewerWindowPresentation::browseModeGrid);
         },
         [](ImageViewerView &view) {
             return view.folderBrowser()->isVisible() && view.browserBackdrop()->isVisible();
         }},
        {"filmstrip",
         [](const ImageViewerView &view) { return int(view.findChildren<GalleryFilmstrip *>().size()); },
         entries, [](ImageViewerView &view) { return view.filmstrip()->isVisible(); }},
        {"equipment banner",
         [](const ImageViewerView &view) { return int(view.findChildren<TinvaLoadingView *>().size()); },
         [](test::ContentFixture &f) { f.view->setEquipmentRefreshing(true); },
         [](ImageViewerView &view) { return view.equipmentBanner()->isVisible(); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        test::ContentFixture f;
        ImageViewerView &view = f.build(withColumn());
        test::flush();
        EXPECT_TRUE(view.imageStage()->welcome()->isVisible());
        EXPECT_EQ(c.count(view), 0);
        // Hiding what was never shown builds nothing either.
        view.setEquipmentRefreshing(false);
        f.presentation.setBrowseMode(ViewerWindowPresentation::browseModeStage);
        view.refresh();
        EXPECT_EQ(c.count(view), 0);

        c.showIt(f);
        view.refresh();
        EXPECT_EQ(c.count(view), 1);
        EXPECT_TRUE(c.isShown(view));
        // Hidden and shown again: the same one.
        f.presentation.setEntries({});
        f.presentation.setBrowseMode(ViewerWindowPresentation::browseModeStage);
        view.setEquipmentRefreshing(false);
        view.refresh();
        c.showIt(f);
        view.refresh();
        EXPECT_EQ(c.count(view), 1);
        EXPECT_TRUE(c.isShown(view));
    }
}

// The welcome screen is made when it is to be seen: a window whose photo is there by the time it
// is shown never makes it; an empty window makes it when shown, once.
TEST(ImageViewerViewContentTest, TheWelcomeScreenIsBuiltOnlyWhenItIsToBeSeen)
{
    for (const bool photoFirst : {true, false}) {
        SCOPED_TRACE(photoFirst);
        test::ContentFixture f;
        if (photoFirst)
            f.open(QStringLiteral("/photos/a.jpg"));
        ImageViewerView &view = f.build();
        ImageStage *stage = view.imageStage();
        EXPECT_EQ(stage->hasWelcome(), !photoFirst);
        EXPECT_EQ(int(stage->findChildren<TinvaWelcomeView *>().size()), photoFirst ? 0 : 1);
        if (!photoFirst) {
            EXPECT_TRUE(stage->welcome()->isVisible());
            f.open(QStringLiteral("/photos/a.jpg"));
        }
        ASSERT_EQ(stage->state(), ImageStage::State::image);
        EXPECT_EQ(int(stage->findChildren<TinvaWelcomeView *>().size()), photoFirst ? 0 : 1);
        // Shown once made, hidden while a photo is shown.
        EXPECT_FALSE(stage->welcome()->isVisible());
        EXPECT_EQ(int(stage->findChildren<TinvaWelcomeView *>().size()), 1);
    }
}

// An empty window builds neither the brand block and caption an image stands beside nor the
// loading and error message: each comes when first to be seen, laid out as if it had always been
// there (the narrow layout places the image between them).
TEST(ImageViewerViewContentTest, TheCaptionAndTheMessageAreBuiltWhenFirstToBeSeen)
{
    test::ContentFixture f;
    ImageViewerView &view = f.build({}, QSize(700, 600));
    ImageStage *stage = view.imageStage();
    test::flush();
    ASSERT_EQ(stage->state(), ImageStage::State::welcome);
    EXPECT_FALSE(stage->hasImageChrome());
    EXPECT_FALSE(stage->hasMessages());
    EXPECT_EQ(view.messageTitle(), QString());

    f.presentation.setEntries(test::ContentFixture::listing(9));
    f.open(QStringLiteral("/photos/P0000001.JPG"));
    ASSERT_EQ(stage->state(), ImageStage::State::image);
    ASSERT_TRUE(stage->hasImageChrome());
    EXPECT_FALSE(stage->isWideLayout());
    EXPECT_TRUE(stage->brandBlock()->isVisible());
    EXPECT_TRUE(stage->caption()->isVisible());
    EXPECT_EQ(stage->frameNumberLabel()->text(), QStringLiteral("001"));
    EXPECT_EQ(stage->brandBlock()->pos(), QPoint(20, 20));
    EXPECT_GT(stage->imageView()->y(), stage->brandBlock()->geometry().bottom());
    EXPECT_LT(stage->imageView()->geometry().bottom(), stage->caption()->y());
    EXPECT_EQ(stage->caption()->geometry().bottom(), stage->height() - 20 - 1);
    // Over the welcome screen, which has gone.
    EXPECT_FALSE(stage->welcome()->isVisible());

    const test::Deferred<ImageResult> broken;
    const ImageReference reference = ImageReference::file(QStringLiteral("/photos/broken.jpg"));
    test::awaitTask(f.document.open(
        false, ImageDecodeMode::standard, [reference] { return test::resolvedTo(reference); }, {},
        [broken](ImageReference, ImageDecodeMode) {
            broken.resolve(ImageResult(std::optional<DecodedImage>()));
            return broken.wait();
        }));
    test::flush();
    view.refresh();
    ASSERT_EQ(stage->state(), ImageStage::State::decodeError);
    ASSERT_TRUE(stage->hasMessages());
    EXPECT_EQ(view.messageTitle(), QStringLiteral("無法開啟相片"));
    EXPECT_FALSE(stage->brandBlock()->isVisible());
    EXPECT_FALSE(stage->caption()->isVisible());
}

// A new window opening its photo shows its backdrop alone until the photo is there, whether the
// decode answered before the window was shown or after: no welcome screen is made for the moment
// before. An open that ends without a photo leaves the welcome screen.
TEST(ImageViewerViewContentTest, ANewWindowOpeningItsPhotoShowsNoWelcomeScreenBeforeIt)
{
    enum class Answer { beforeShown, afterShown, none };
    for (const Answer answer : {Answer::beforeShown, Answer::afterShown, Answer::none}) {
        SCOPED_TRACE(int(answer));
        test::ContentFixture f;
        const test::Deferred<ImageResult> decode;
        const ImageReference reference = ImageReference::file(QStringLiteral("/photos/a.jpg"));
        QCoro::Task<ImageDocument::OpenResult> opening = f.document.open(
            false, ImageDecodeMode::standard, [reference] { return test::resolvedTo(reference); }, {},
            [decode](ImageReference, ImageDecodeMode) { return decode.wait(); });
        ASSERT_TRUE(f.document.isLoading());
        if (answer == Answer::beforeShown)
            decode.resolve(ImageResult(std::optional<DecodedImage>(test::picture())));
        ImageViewerView &view = f.build();
        ImageStage *stage = view.imageStage();
        if (answer != Answer::beforeShown) {
            test::flush();
            EXPECT_EQ(stage->state(), ImageStage::State::opening);
            EXPECT_EQ(view.stage(), ImageViewerView::Stage::opening);
            EXPECT_FALSE(stage->hasWelcome());
            EXPECT_TRUE(stage->backdrop()->isVisible());
            EXPECT_EQ(view.messageTitle(), QString());
            if (answer == Answer::afterShown)
                decode.resolve(ImageResult(std::optional<DecodedImage>(test::picture())));
            else
                decode.resolve(ImageResult(fail(ImageSourceError::cancelled())));
        }
        const ImageStage::State expected = answer == Answer::none ? ImageStage::State::welcome
                                                                   : ImageStage::State::image;
        ASSERT_TRUE(test::spinUntil([&] {
            view.refresh();
            return stage->state() == expected;
        }));
        test::flush();
        EXPECT_EQ(stage->hasWelcome(), answer == Answer::none);
        if (answer == Answer::none) {
            EXPECT_TRUE(stage->welcome()->isVisible());
        }
    }
}

// A column made on demand is made when it first takes part in the layout, once: never for a window
// without a photo, nor while the user keeps the column closed.
TEST(ImageViewerViewContentTest, AColumnMadeOnDemandIsMadeWhenFirstWantedAndOnlyOnce)
{
    for (const bool closedFirst : {false, true}) {
        SCOPED_TRACE(closedFirst ? "column closed at first" : "column open");
        test::ContentFixture f;
        int made = 0;
        ViewerContentServices services;
        services.makeInspectorColumn = [&made] {
            ++made;
            return new QWidget;
        };
        ImageViewerView &view = f.build(services);
        QSignalSpy madeSignals(&view, &ImageViewerView::inspectorColumnMade);
        test::flush();
        EXPECT_EQ(made, 0);
        EXPECT_EQ(view.madeInspectorColumn(), nullptr);
        EXPECT_TRUE(view.imageStage()->welcome()->isVisible());
        if (closedFirst)
            view.setShowsInspector(false);

        const ImageReference reference = ImageReference::file(QStringLiteral("/photos/a.jpg"));
        const DecodedImage image = test::picture();
        auto opening = f.document.open(
            false, ImageDecodeMode::standard, [reference] { return test::resolvedTo(reference); }, {},
            [image](ImageReference, ImageDecodeMode) { return test::decodedAs(image); });
        test::flush();
        view.refresh();
        if (closedFirst) {
            EXPECT_EQ(made, 0);
            EXPECT_FALSE(view.isInspectorPresent());
            view.setShowsInspector(true);
        }
        EXPECT_EQ(made, 1);
        ASSERT_NE(view.madeInspectorColumn(), nullptr);
        ASSERT_EQ(madeSignals.count(), 1);
        EXPECT_EQ(madeSignals.first().first().value<QWidget *>(), view.madeInspectorColumn());
        finishAnimations(f);
        EXPECT_TRUE(view.madeInspectorColumn()->isVisible());
        EXPECT_EQ(view.madeInspectorColumn()->parentWidget()->parentWidget(), &view);
        EXPECT_EQ(view.madeInspectorColumn()->palette().color(QPalette::Window), AppPalette::paper());
        EXPECT_EQ(view.madeInspectorColumn()->geometry().right(), 1199);

        // Closed and opened again, and asked for: the same column.
        QWidget *const column = view.madeInspectorColumn();
        view.setShowsInspector(false);
        finishAnimations(f);
        view.setShowsInspector(true);
        finishAnimations(f);
        EXPECT_EQ(view.inspectorColumn(), column);
        EXPECT_EQ(made, 1);
        EXPECT_EQ(madeSignals.count(), 1);
    }
}

// Asked for before it is wanted, the column is made then (once) and stays out of the layout.
TEST(ImageViewerViewContentTest, AColumnAskedForEarlyIsMadeThenAndStaysOutUntilWanted)
{
    test::ContentFixture f;
    int made = 0;
    ViewerContentServices services;
    services.makeInspectorColumn = [&made] {
        ++made;
        return new QWidget;
    };
    ImageViewerView &view = f.build(services);
    QWidget *column = view.inspectorColumn();
    ASSERT_NE(column, nullptr);
    EXPECT_EQ(view.inspectorColumn(), column);
    EXPECT_EQ(made, 1);
    test::flush();
    EXPECT_FALSE(column->isVisibleTo(&view));
}

TEST(ImageViewerViewContentTest, TheCaptionShowsFrameNumberNameAndDateLine)
{
    test::ContentFixture f;
    ImageViewerView &view = f.build();
    f.presentation.setEntries(test::ContentFixture::listing(120));
    f.open(QStringLiteral("/photos/P0000007.JPG"));
    ImageStage *stage = view.imageStage();
    EXPECT_EQ(stage->frameNumberLabel()->text(), QStringLiteral("007"));
    EXPECT_EQ(stage->nameLabel()->text(), QStringLiteral("P0000007.JPG"));
    EXPECT_FALSE(stage->captionDate().has_value());
    view.showFileFacts(QUrl::fromLocalFile(QStringLiteral("/photos/P0000007.JPG")),
                       CaptionDate{QStringLiteral("2024-05-01"), QStringLiteral("拍攝日期")}, true);
    ASSERT_TRUE(stage->captionDate().has_value());
    view.refresh();
    EXPECT_EQ(stage->dateLabel()->text(), QStringLiteral("2024-05-01"));
    EXPECT_FALSE(stage->dateLabel()->isHidden());
}

// The content reads no file: the date line and the set-location button follow the facts the window
// hands in, for the shown file only; a new file clears the line until its own facts come.
TEST(ImageViewerViewContentTest, FactsOfTheShownFileOnlyReachTheCaptionAndTheHeaderBar)
{
    test::ContentFixture f;
    ImageViewerView &view = f.build();
    ImageStage *stage = view.imageStage();
    const QUrl a = QUrl::fromLocalFile(QStringLiteral("/photos/A.jpg"));
    const QUrl b = QUrl::fromLocalFile(QStringLiteral("/photos/B.png"));
    const CaptionDate dateA{QStringLiteral("2024-01-02"), QStringLiteral("拍攝日期")};

    f.open(QStringLiteral("/photos/A.jpg"));
    EXPECT_EQ(view.factsUrl(), a);
    view.refresh();
    EXPECT_FALSE(view.toolbar()->locationButton()->isEnabled());
    view.showFileFacts(a, dateA, true);
    view.refresh();
    EXPECT_EQ(stage->captionDate(), dateA);
    EXPECT_TRUE(view.toolbar()->locationButton()->isEnabled());

    // The same file again keeps its facts.
    f.open(QStringLiteral("/photos/A.jpg"));
    view.refresh();
    EXPECT_EQ(stage->captionDate(), dateA);
    EXPECT_TRUE(view.toolbar()->locationButton()->isEnabled());

    // A new file: the line goes at once, the button with it, and a late answer for A is dropped.
    f.open(QStringLiteral("/photos/B.png"));
    view.refresh();
    EXPECT_FALSE(stage->captionDate());
    EXPECT_FALSE(view.toolbar()->locationButton()->isEnabled());
    view.showFileFacts(a, dateA, true);
    view.refresh();
    EXPECT_FALSE(stage->captionDate());
    EXPECT_FALSE(view.toolbar()->locationButton()->isEnabled());

    const CaptionDate dateB{QStringLiteral("2023-12-31"), QStringLiteral("修改日期")};
    view.showFileFacts(b, dateB, false);
    view.refresh();
    EXPECT_EQ(stage->captionDate(), dateB);
    EXPECT_FALSE(view.toolbar()->locationButton()->isEnabled());
}

TEST(ImageViewerViewContentTest, DropsOpenTheFirstLocalFileAndOnlyTheStageDrawsTheOutline)
{
    test::ContentFixture f;
    ImageViewerView &view = f.build();
    ImageStage *stage = view.imageStage();
    QMimeData data;
    const QUrl first = QUrl::fromLocalFile(QStringLiteral("/photos/a.jpg"));
    data.setUrls({QUrl(QStringLiteral("https://example.com/x.jpg")), first,
                  QUrl::fromLocalFile(QStringLiteral("/photos/b.jpg")),
                  QUrl::fromLocalFile(QStringLiteral("/photos"))});
    QDragEnterEvent enter(QPoint(50, 50), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(stage, &enter);
    EXPECT_TRUE(enter.isAccepted());
    EXPECT_TRUE(stage->isDropTargeted());
    QDragLeaveEvent leave;
    QCoreApplication::sendEvent(stage, &leave);
    EXPECT_FALSE(stage->isDropTargeted());

    QCoreApplication::sendEvent(stage, &enter);
    QDropEvent drop(QPointF(50, 50), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(stage, &drop);
    EXPECT_FALSE(stage->isDropTargeted());
    EXPECT_EQ(f.opened, QList<QUrl>{first});

    // A folder alone is handed on as it is; nothing local is refused.
    EXPECT_TRUE(view.handleDrop({QUrl::fromLocalFile(QStringLiteral("/photos"))}));
    EXPECT_EQ(f.opened.last(), QUrl::fromLocalFile(QStringLiteral("/photos")));
    EXPECT_FALSE(view.handleDrop({}));
}

TEST(ImageViewerViewContentTest, TheWelcomeScreenOpensThePanelAndHintsCtrlO)
{
    test::ContentFixture f;
    ImageViewerView &view = f.build();
    EXPECT_EQ(view.stage(), ImageViewerView::Stage::empty);
    TinvaWelcomeView *welcome = view.imageStage()->welcome();
    EXPECT_TRUE(welcome->isVisible());
    EXPECT_EQ(welcome->hint()->text(), QStringLiteral("或將資料夾拖到這裡  ·  Ctrl+O"));
    QSignalSpy open(&view, &ImageViewerView::openPanelRequested);
    welcome->openButton()->click();
    view.toolbar()->openButton()->click();
    EXPECT_EQ(open.count(), 2);
}

TEST(ImageViewerViewContentTest, TheBannerFloatsWhileTheCatalogueRefreshesAndLetsClicksThrough)
{
    test::ContentFixture f;
    ImageViewerView &view = f.build();
    EXPECT_FALSE(view.equipmentBanner()->isVisible());
    view.setEquipmentRefreshing(true);
    EXPECT_TRUE(view.equipmentBanner()->isVisible());
    // The card, not the widget that leaves room for its shadow, is 66 below the top.
    TinvaLoadingView *banner = view.equipmentBanner();
    EXPECT_EQ(banner->mapTo(&view, banner->cardRect().topLeft().toPoint()).y(),
              ImageViewerView::kBannerOffset);
    EXPECT_EQ(banner->mapTo(&view, banner->cardRect().center().toPoint()).x(), view.width() / 2);
    // Drawn so: down the middle, below the header bar, the first row of the light card is row 66.
    const QImage drawn = view.grab().toImage();
    int firstCardRow = -1;
    for (int row = ViewerToolbar::kHeight + 1; row < drawn.height() && firstCardRow < 0; ++row) {
        if (QColor(drawn.pixel(view.width() / 2, row)).lightness() > 200)
            firstCardRow = row;
    }
    EXPECT_EQ(firstCardRow, ImageViewerView::kBannerOffset);
    EXPECT_TRUE(view.equipmentBanner()->testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_EQ(view.equipmentBanner()->label(), QStringLiteral("正在檢查器材資料更新⋯"));
    view.setEquipmentRefreshing(false);
    EXPECT_FALSE(view.equipmentBanner()->isVisible());
}

TEST(ImageViewerViewContentTest, TheTitleBubbleShowsOnlyWithoutTitleBarAndFades)
{
    test::ContentFixture f;
    ImageViewerView &view = f.build();
    QLabel *bubble = view.imageStage()->titleBubble();
    f.presentation.setTitle(QStringLiteral("25.0% - 3/120 - P1.JPG"), true);
    EXPECT_FALSE(bubble->isVisible());

    f.defaults.setValue(QStringLiteral("hideTitleBar"), true);
    f.preferences.reload();
    ASSERT_TRUE(f.preferences.hideTitleBar());
    f.presentation.setTitle(QStringLiteral("26.0% - 3/120 - P1.JPG"), true);
    EXPECT_TRUE(bubble->isVisible());
    EXPECT_EQ(bubble->text(), QStringLiteral("26.0% - 3/120 - P1.JPG"));
    EXPECT_DOUBLE_EQ(view.imageStage()->titleBubbleOpacity(), 0.5);
    EXPECT_EQ(bubble->pos(), QPoint(ImageStage::kBubbleLeading, ImageStage::kBubbleTop));
    EXPECT_EQ(bubble->height(), 24);
    EXPECT_TRUE(bubble->testAttribute(Qt::WA_TransparentForMouseEvents));

    // The presentation hides it after 3 s; the fade takes 0.2 s more.
    f.clock->advance(3000ms);
    ASSERT_FALSE(f.presentation.isTitleBubbleVisible());
    EXPECT_TRUE(bubble->isVisible());
    f.clock->advance(100ms);
    EXPECT_GT(view.imageStage()->titleBubbleOpacity(), 0.0);
    EXPECT_LT(view.imageStage()->titleBubbleOpacity(), 0.5);
    f.clock->advance(120ms);
    EXPECT_FALSE(bubble->isVisible());
}

} // namespace
} // namespace mirvak
