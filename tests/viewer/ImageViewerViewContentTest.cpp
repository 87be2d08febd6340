// The whole window content: the column, the layouts, the one image view, the background reads,
// the drops, the banner and the title bubble.
#include "viewer/ImageViewerView.h"

#include "support/PoolGate.h"
#include "viewer/AppPalette.h"
#include "viewer/ContentFixture.h"
#include "viewer/FolderBrowser.h"
#include "viewer/GalleryFilmstrip.h"
#include "viewer/ImageStage.h"
#include "viewer/InspectorResizeHandle.h"
#include "viewer/TinvaLoadingView.h"
#include "viewer/TinvaWelcomeView.h"
#include "viewer/ViewerToolbar.h"
#include "viewer/ZoomableImageView.h"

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
    EXPECT_EQ(view.equipmentBanner()->y(), ImageViewerView::kBannerOffset);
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
