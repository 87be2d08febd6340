// The small rules of the window content: positions by name, the date line, the window buttons'
// alpha and place, and the bokeh's geometry and repaint rate.
#include "platform/DesktopAccessibility.h"
#include "support/FakeClock.h"
#include "ui/WindowButtons.h"
#include "viewer/CaptionDate.h"
#include "viewer/ContentFixture.h"
#include "viewer/ListingPosition.h"
#include "viewer/TinvaBokehBackground.h"

#include <QPainter>
#include <QTranslator>

#include <gtest/gtest.h>

#include <string>
#include <thread>

namespace mirvak {
namespace {

using namespace std::chrono_literals;

TEST(ListingPositionTest, FindsTheFirstEqualNameAndFormatsTheFrameNumber)
{
    // The listing numbers its files from 1, so a file's number is also its expected position. With
    // 1300 entries it reaches past three digits, which the frame number check below needs.
    const QList<ImageEntry> entries = test::ContentFixture::listing(1300);
    const auto seventh =
        ListingPosition::find(entries, ImageReference::file(QStringLiteral("/photos/P0000007.JPG")));
    ASSERT_TRUE(seventh);
    // Positions count from 1: P0000007.JPG has list index 6 and position 7.
    EXPECT_EQ(*seventh, 7);
    // The frame number is padded with zeros to three digits, so 7 becomes 007, while 1234 below is
    // longer than that and stays whole.
    EXPECT_EQ(ListingPosition::frameNumber(*seventh), QStringLiteral("007"));
    const auto later =
        ListingPosition::find(entries, ImageReference::file(QStringLiteral("/photos/P0001234.JPG")));
    ASSERT_TRUE(later);
    EXPECT_EQ(ListingPosition::frameNumber(*later), QStringLiteral("1234"));
    // By name: the same name in another folder counts; a renamed file has no position.
    EXPECT_EQ(ListingPosition::find(entries, ImageReference::file(QStringLiteral("/elsewhere/P0000002.JPG"))),
              2);
    EXPECT_FALSE(ListingPosition::find(entries, ImageReference::file(QStringLiteral("/photos/renamed.JPG"))));
    // An empty listing and an absent reference both give an empty optional, so "no position" can't
    // be mistaken for a number.
    EXPECT_FALSE(ListingPosition::find({}, ImageReference::file(QStringLiteral("/photos/P0000001.JPG"))));
    EXPECT_FALSE(ListingPosition::find(entries, std::nullopt));
}

TEST(ListingPositionTest, CameraItemsOfTheSameNameGiveTheFirstPosition)
{
    const QUuid session = QUuid::createUuid();
    QList<ImageEntry> entries;
    for (const char *path : {"/DCIM/100/P1.JPG", "/DCIM/101/P1.JPG"})
        entries.append(ImageEntry{ImageReference::camera(
            {session, QUuid::createUuid(), QStringLiteral("P1.JPG"), QString::fromLatin1(path)})});
    // The second entry is asked for, yet the answer is 1: both names are P1.JPG, and the search
    // stops at the first equal name although the item ids and paths differ.
    EXPECT_EQ(ListingPosition::find(entries, entries[1].image), 1);
}

TEST(CaptionDateTest, OnlyTheCaptureDateKeyLeavesItsLabelOut)
{
    // Looked-up labels differ from their keys here, as in any other interface language.
    class Upper final : public QTranslator
    {
    public:
        // Wrapping the source text in angle brackets makes a looked-up label visibly different
        // from its key, so the checks below can tell which of the two was used.
        QString translate(const char *, const char *source, const char *, int) const override
        {
            return QStringLiteral("<%1>").arg(QString::fromUtf8(source));
        }
    } upper;
    QCoreApplication::installTranslator(&upper);
    const CaptionDate captured{QStringLiteral("2024-05-01"), QStringLiteral("拍攝日期")};
    const CaptionDate modified{QStringLiteral("2024-05-02"), QStringLiteral("修改日期")};
    const CaptionDate digitized{QStringLiteral("2024-05-03"), QStringLiteral("數位化日期")};
    // The date stands alone even though its label would now read differently from the key, so
    // leaving the label out must not depend on the translated text.
    EXPECT_EQ(captured.displayText(), QStringLiteral("2024-05-01"));
    EXPECT_EQ(modified.displayText(), QStringLiteral("<修改日期> · 2024-05-02"));
    EXPECT_EQ(digitized.displayText(), QStringLiteral("<數位化日期> · 2024-05-03"));
    // The spoken form keeps the label that the displayed form drops, and joins it with a colon
    // instead of a middle dot.
    EXPECT_EQ(captured.accessibleText(), QStringLiteral("<拍攝日期>: 2024-05-01"));
    // The translator is application-wide, so it has to go before other tests read plain keys. The
    // checks above don't end the test when they fail, so this line is still reached.
    QCoreApplication::removeTranslator(&upper);
}

struct AlphaCase {
    const char *name;
    bool hidden;
    bool active;
    bool hovering;
    double alpha;
};

class WindowButtonAlphaTest : public testing::TestWithParam<AlphaCase>
{
};

TEST_P(WindowButtonAlphaTest, Alpha)
{
    const AlphaCase &c = GetParam();
    // Exact comparison works here because 0.5 and 1.0 are both represented exactly as doubles.
    EXPECT_EQ(WindowButtons::alphaFor(c.hidden, c.active, c.hovering), c.alpha);
}

// All eight combinations of the three flags are listed. The buttons dim to 0.5 in one of them:
// hidden, active and with the pointer away.
INSTANTIATE_TEST_SUITE_P(Table, WindowButtonAlphaTest,
                         testing::Values(AlphaCase{"HiddenActiveAway", true, true, false, 0.5},
                                         AlphaCase{"HiddenActiveNear", true, true, true, 1.0},
                                         AlphaCase{"HiddenInactiveAway", true, false, false, 1.0},
                                         AlphaCase{"HiddenInactiveNear", true, false, true, 1.0},
                                         AlphaCase{"ShownActiveAway", false, true, false, 1.0},
                                         AlphaCase{"ShownActiveNear", false, true, true, 1.0},
                                         AlphaCase{"ShownInactiveAway", false, false, false, 1.0},
                                         AlphaCase{"ShownInactiveNear", false, false, true, 1.0}),
                         [](const testing::TestParamInfo<AlphaCase> &info) {
                             return std::string(info.param.name);
                         });

TEST(WindowButtonsTest, TheCloseButtonIsCentred27FromTheBarsCornerAndTheHoverAreaReaches6Around)
{
    const QRect frame = WindowButtons::frameInBar();
    // Button rectangles are relative to the buttons' frame, so each is moved by the frame's corner
    // to compare it in the bar's coordinates.
    const QRect close = WindowButtons::buttonRect(WindowButtons::Button::close).translated(frame.topLeft());
    // The centre is taken in floating point because QRect rounds: a 14 wide rectangle at 20 ends
    // at pixel 33 and QRect puts its centre at 26, while QRectF gives 27.
    EXPECT_EQ(QRectF(close).center(), QPointF(27, 27));
    const QRect minimise =
        WindowButtons::buttonRect(WindowButtons::Button::minimise).translated(frame.topLeft());
    const QRect maximise =
        WindowButtons::buttonRect(WindowButtons::Button::maximise).translated(frame.topLeft());
    // QRect::right() is the last pixel inside the rectangle, so a greater left edge means the two
    // buttons share no column.
    EXPECT_GT(minimise.left(), close.right());
    EXPECT_GT(maximise.left(), minimise.right());
    EXPECT_EQ(minimise.center().y(), close.center().y());
    const QRect buttons = close | minimise | maximise;
    EXPECT_EQ(frame, buttons.adjusted(-6, -6, 6, 6));
}

TEST(TinvaBokehBackgroundTest, CentresAtTimeZero)
{
    const QSizeF size(1000, 800);
    // Progress is already above zero at time 0, and each axis has its own value, so the circle
    // doesn't start from a corner of its path.
    const QPointF progress = TinvaBokehBackground::driftProgress(0, 0);
    EXPECT_NEAR(progress.x(), 0.627, 0.001);
    EXPECT_NEAR(progress.y(), 0.241, 0.001);
    const struct {
        int circle;
        QPointF centre;
    } expected[] = {{0, {167.8, 247.6}}, {2, {521.5, 729.8}}, {4, {568.0, 83.0}}};
    for (const auto &e : expected) {
        const QPointF centre = TinvaBokehBackground::centre(e.circle, 0, size);
        EXPECT_NEAR(centre.x(), e.centre.x(), 0.1) << e.circle;
        EXPECT_NEAR(centre.y(), e.centre.y(), 0.1) << e.circle;
    }
}

TEST(TinvaBokehBackgroundTest, TheTriangleWaveReturnsAfterTwoDurations)
{
    // Circle 1: 57 s each way; its progress repeats every 114 s and is full halfway.
    for (double t : {0.0, 10.0, 33.3}) {
        const QPointF a = TinvaBokehBackground::driftProgress(1, t);
        const QPointF b = TinvaBokehBackground::driftProgress(1, t + 114);
        EXPECT_NEAR(a.x(), b.x(), 1e-9);
        EXPECT_NEAR(a.y(), b.y(), 1e-9);
    }
    // u = 1 at t - delay = 57, i.e. t = 21.
    const QPointF full = TinvaBokehBackground::driftProgress(1, 21);
    // The delay of this circle is -36 s, so at t = 21 it has moved for 21 + 36 = 57 s, one full
    // way, and both axes are at their far end together.
    EXPECT_NEAR(full.x(), 1.0, 1e-9);
    EXPECT_NEAR(full.y(), 1.0, 1e-9);
    EXPECT_DOUBLE_EQ(TinvaBokehBackground::secondsSinceReferenceDate(978307200000), 0.0);
}

TEST(TinvaBokehBackgroundTest, RepaintsAtMostTwentyTimesASecondAndStandsStillUnderReduceMotion)
{
    test::ContentFixture f;
    TinvaBokehBackground bokeh(*f.clock, f.accessibility.get());
    bokeh.resize(400, 300);
    bokeh.show();
    test::flush(); // the window is exposed
    EXPECT_TRUE(bokeh.isFrameTimerRunning());
    EXPECT_TRUE(bokeh.testAttribute(Qt::WA_TransparentForMouseEvents));
    // A hundred steps of 10 ms make one second of fake time. Twenty repaints in it mean one for
    // every 50 ms, not one for every step.
    for (int i = 0; i < 100; ++i)
        f.clock->advance(10ms);
    EXPECT_EQ(bokeh.scheduledRepaintCount(), 20);
    EXPECT_NE(bokeh.currentTime(), 0.0);

    // The portal emits its signal directly and no event loop turn follows, so the backdrop has to
    // react within this call.
    f.portal->setAnimations(false); // reduce motion
    EXPECT_TRUE(bokeh.isStill());
    EXPECT_FALSE(bokeh.isFrameTimerRunning());
    // Standing still also sets the time back to 0, so the circles rest at their time-zero places
    // and not wherever they had drifted to.
    EXPECT_EQ(bokeh.currentTime(), 0.0);
    f.clock->advance(1s);
    EXPECT_EQ(bokeh.scheduledRepaintCount(), 20);
    EXPECT_TRUE(bokeh.isDrawn());
}

// The circles' pictures made ahead on another thread are the ones a backdrop at that ratio draws.
TEST(TinvaBokehBackgroundTest, PicturesMadeAheadOnAnotherThreadAreUsedByThePaint)
{
    const qreal ratio = 1.375; // a ratio no other test draws at
    // The count is shared by the whole process and other tests may have raised it, so only
    // differences from this value mean anything.
    const int before = TinvaBokehBackground::circlePicturesMade();
    std::thread ahead([ratio] { TinvaBokehBackground::prepareCirclePictures(ratio); });
    ahead.join();
    EXPECT_EQ(TinvaBokehBackground::circlePicturesMade(), before + TinvaBokehBackground::kCircleCount);

    // At this ratio 800 by 600 becomes 1100 by 825, whole pixels in both directions.
    QImage drawn(QSize(800, 600) * ratio, QImage::Format_ARGB32_Premultiplied);
    drawn.setDevicePixelRatio(ratio);
    drawn.fill(Qt::black);
    {
        // The block ends the painter before the image's pixels are read.
        QPainter painter(&drawn);
        TinvaBokehBackground::paintCircles(painter, QSizeF(800, 600), 0, 1);
    }
    // An unchanged count shows that painting found the pictures made on the other thread and made
    // none itself.
    EXPECT_EQ(TinvaBokehBackground::circlePicturesMade(), before + TinvaBokehBackground::kCircleCount);
    int lit = 0;
    for (int y = 0; y < drawn.height(); y += 4) {
        for (int x = 0; x < drawn.width(); x += 4)
            lit += drawn.pixel(x, y) != QColor(Qt::black).rgb();
    }
    // Every fourth pixel both ways gives 275 x 207 = 56925 samples. Over 1000 lit ones prove that
    // circles were really drawn, without which the unchanged count would prove nothing.
    EXPECT_GT(lit, 1000);
    // Asked again, by any thread: nothing new is drawn.
    TinvaBokehBackground::prepareCirclePictures(ratio);
    EXPECT_EQ(TinvaBokehBackground::circlePicturesMade(), before + TinvaBokehBackground::kCircleCount);
}

TEST(TinvaBokehBackgroundTest, IncreasedContrastHidesAndStopsTheCircles)
{
    test::ContentFixture f;
    TinvaBokehBackground bokeh(*f.clock, f.accessibility.get());
    bokeh.resize(400, 300);
    bokeh.show();
    f.portal->setHighContrast(true);
    EXPECT_FALSE(bokeh.isDrawn());
    EXPECT_TRUE(bokeh.isStill());
    EXPECT_FALSE(bokeh.isFrameTimerRunning());
    // Nothing of the circles is painted over a transparent surface.
    QImage image(400, 300, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    // Empty render flags leave out the window background, which would otherwise fill the image and
    // hide whether the circles were painted.
    bokeh.render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
    EXPECT_EQ(image.pixel(200, 150), qRgba(0, 0, 0, 0));
    f.portal->setHighContrast(false);
    EXPECT_TRUE(bokeh.isDrawn());
}

} // namespace
} // namespace mirvak
