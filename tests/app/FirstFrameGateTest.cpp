#include "ControllerFixture.h"

#include "app/FirstFrameGate.h"
#include "platform/DesktopAccessibility.h"
#include "platform/DesktopSettingsPortal.h"

#include <QSignalSpy>
#include <QTimer>

namespace mirvak {
namespace {

using test::ControllerFixture;
using test::flush;
using test::photoPath;

TEST(FirstFrameGateTest, DeferredStepsRunOnceInTheirOrderWhenTheGateOpens)
{
    FirstFrameGate gate;
    QSignalSpy opened(&gate, &FirstFrameGate::opened);
    QStringList ran;
    gate.defer([&ran] { ran << QStringLiteral("first"); });
    gate.defer([&ran] { ran << QStringLiteral("second"); });
    flush();
    EXPECT_TRUE(ran.isEmpty());
    EXPECT_FALSE(gate.isOpen());

    // One step per turn of the event loop: the second waits for the next turn, so that what was
    // already due (here a timer, for a key press or a frame) comes before it; and a step deferred
    // while it waits joins the queue behind it.
    QTimer::singleShot(0, [&ran] { ran << QStringLiteral("due"); });
    gate.open();
    EXPECT_TRUE(gate.isOpen());
    EXPECT_EQ(ran, QStringList{QStringLiteral("first")});
    gate.defer([&ran] { ran << QStringLiteral("queued"); });
    EXPECT_EQ(ran.size(), 1);
    EXPECT_TRUE(opened.isEmpty());
    ASSERT_TRUE(opened.wait(10'000));
    EXPECT_EQ(ran, (QStringList{QStringLiteral("first"), QStringLiteral("due"), QStringLiteral("second"),
                                QStringLiteral("queued")}));
    gate.open();
    flush();
    EXPECT_EQ(ran.size(), 4);
    EXPECT_EQ(opened.size(), 1);

    // Once the queue has run, nothing waits any more.
    gate.defer([&ran] { ran << QStringLiteral("late"); });
    EXPECT_EQ(ran.size(), 5);
    EXPECT_EQ(ran.last(), QStringLiteral("late"));
}

TEST(FirstFrameGateTest, TheDeadlineOpensTheGateWhenNoFrameDoes)
{
    FakeClock clock;
    FirstFrameGate gate;
    int ran = 0;
    gate.defer([&ran] { ++ran; });
    gate.start(clock, std::chrono::seconds(3));
    clock.advance(std::chrono::milliseconds(2999));
    EXPECT_EQ(ran, 0);
    clock.advance(std::chrono::milliseconds(1));
    EXPECT_EQ(ran, 1);
    EXPECT_TRUE(gate.isOpen());
    clock.advance(std::chrono::seconds(10));
    EXPECT_EQ(ran, 1);
}

TEST(FirstFrameGateTest, AWindowThatOpensNothingOpensTheGateOnceItHasBeenPainted)
{
    ControllerFixture f;
    const std::unique_ptr<ViewerWindowController> controller = f.make(nullptr, false);
    FirstFrameGate gate;
    int ran = 0;
    gate.defer([&ran] { ++ran; });
    gate.watch(controller.get(), false);
    flush();
    EXPECT_EQ(ran, 0); // not shown, not painted

    QSignalSpy opened(&gate, &FirstFrameGate::opened);
    controller->window()->show();
    ASSERT_TRUE(opened.wait(10'000));
    EXPECT_EQ(ran, 1);
}

TEST(FirstFrameGateTest, ALaunchPhotoOpensTheGateOnlyOnceItIsDrawn)
{
    ControllerFixture f;
    f.holdsDecodes = true;
    const std::unique_ptr<ViewerWindowController> controller = f.make();
    FirstFrameGate gate;
    bool photoShownWhenRun = false;
    int ran = 0;
    gate.defer([&] {
        ++ran;
        photoShownWhenRun = !controller->imageDocument()->image().isNull();
    });
    gate.watch(controller.get(), true);
    controller->open(QUrl::fromLocalFile(photoPath(2)));
    flush();
    // The window has painted (its stage waiting for the photo): not yet the first frame.
    ASSERT_EQ(ControllerFixture::sourceOf(*controller).heldDecodes(), 1);
    EXPECT_EQ(ran, 0);

    QSignalSpy opened(&gate, &FirstFrameGate::opened);
    ControllerFixture::sourceOf(*controller).answerDecode();
    ASSERT_TRUE(opened.wait(10'000));
    EXPECT_EQ(ran, 1);
    EXPECT_TRUE(photoShownWhenRun);
    EXPECT_TRUE(controller->window()->isVisible());

    // A later open of another photo runs nothing again.
    f.holdsDecodes = false;
    ControllerFixture::sourceOf(*controller).holdsDecodes = false;
    controller->open(QUrl::fromLocalFile(photoPath(3)));
    test::finishOpen(*controller);
    EXPECT_EQ(ran, 1);
}

// The steps wait for the work posted while the photo was drawn (its other parts' repaints): they
// run after it, not inside the draw's own turn of the event loop.
TEST(FirstFrameGateTest, ALaunchPhotosStepsRunAfterWhatWasPostedWhileItWasDrawn)
{
    ControllerFixture f;
    const std::unique_ptr<ViewerWindowController> controller = f.make();
    QStringList order;
    QObject::connect(controller.get(), &ViewerWindowController::openPresented, controller.get(), [&] {
        order << QStringLiteral("drawn");
        QMetaObject::invokeMethod(
            controller.get(), [&] { order << QStringLiteral("posted while drawn"); }, Qt::QueuedConnection);
    });
    FirstFrameGate gate;
    gate.defer([&] { order << QStringLiteral("deferred step"); });
    gate.watch(controller.get(), true);
    QSignalSpy opened(&gate, &FirstFrameGate::opened);
    controller->open(QUrl::fromLocalFile(photoPath(2)));
    ASSERT_TRUE(opened.wait(10'000));
    flush();
    EXPECT_EQ(order, (QStringList{QStringLiteral("drawn"), QStringLiteral("posted while drawn"),
                                  QStringLiteral("deferred step")}));
}

// A settings portal that counts its questions.
class CountingPortal final : public DesktopSettingsPortal
{
public:
    explicit CountingPortal(int &questions) : m_questions(questions) {}
    void readAll(const QStringList &) override { ++m_questions; }

private:
    int &m_questions;
};

TEST(FirstFrameGateTest, TheSettingsPortalIsAskedOnceAfterTheFirstFrame)
{
    FirstFrameGate gate;
    DesktopAccessibility accessibility(nullptr);
    int questions = 0;
    // As the program does it: the portal itself is made only when the gate opens.
    gate.defer([&] { accessibility.setPortal(std::make_unique<CountingPortal>(questions)); });
    flush();
    EXPECT_EQ(questions, 0);
    EXPECT_FALSE(accessibility.reduceMotion()); // motion on until a portal says otherwise
    gate.open();
    EXPECT_EQ(questions, 1);
    gate.open();
    EXPECT_EQ(questions, 1);
}

} // namespace
} // namespace mirvak
