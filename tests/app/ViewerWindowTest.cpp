/*
 * Tests the viewer's top-level window on its own, with no controller or photo behind it. Keys sent
 * to a child field pass the window's keyboardNavigationHandler first, and its return value decides
 * whether the field gets them. The other tests cover the window's signals, its attached dialog,
 * the room left below a menu bar, the switch of its frame and the edges where a press resizes.
 * Widgets are created throughout, so a QApplication has to exist before the tests run.
 */
#include "app/window/ViewerWindow.h"

#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenuBar>
#include <QTest>

#include <gtest/gtest.h>

namespace mirvak {
namespace {

// A field that records the keys that reach it.
class KeyField : public QLineEdit
{
public:
    using QLineEdit::QLineEdit;
    QList<int> presses;
    QList<int> releases;

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        // Noted first and then passed on, so that the field still behaves as a line edit.
        presses << event->key();
        QLineEdit::keyPressEvent(event);
    }
    void keyReleaseEvent(QKeyEvent *event) override
    {
        releases << event->key();
        QLineEdit::keyReleaseEvent(event);
    }
};

TEST(ViewerWindowTest, TheNavigationHandlerSeesKeysFirstAndMaySwallowThem)
{
    ViewerWindow window;
    auto *field = new KeyField(&window);
    window.setCentralWidget(field);
    QList<std::pair<QEvent::Type, int>> seen;
    window.keyboardNavigationHandler = [&](QKeyEvent *event) {
        // The shortcut override before each press is the handler's too; only presses and releases
        // are counted here.
        if (event->type() != QEvent::ShortcutOverride)
            seen.append({event->type(), event->key()});
        // The answer, unlike the count, covers the shortcut override too: true claims Right at
        // each stage, while A goes on to the field.
        return event->key() == Qt::Key_Right;
    };

    QTest::keyClick(field, Qt::Key_Right);
    QTest::keyClick(field, Qt::Key_A);

    // Each event once, the wanted one swallowed both ways, the other passed on.
    const QList<std::pair<QEvent::Type, int>> expected{{QEvent::KeyPress, Qt::Key_Right},
                                                       {QEvent::KeyRelease, Qt::Key_Right},
                                                       {QEvent::KeyPress, Qt::Key_A},
                                                       {QEvent::KeyRelease, Qt::Key_A}};
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(field->presses, QList<int>{Qt::Key_A});
    EXPECT_EQ(field->releases, QList<int>{Qt::Key_A});
}

TEST(ViewerWindowTest, KeysOfAnotherWindowAreNotSeen)
{
    ViewerWindow window;
    int calls = 0;
    window.keyboardNavigationHandler = [&](QKeyEvent *) {
        ++calls;
        return true;
    };
    // Without a parent the field is a window of its own. The handler would swallow any key, so one
    // that went astray would show twice: in calls and as a missing press.
    KeyField elsewhere;
    QTest::keyClick(&elsewhere, Qt::Key_Right);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(elsewhere.presses, QList<int>{Qt::Key_Right});
}

TEST(ViewerWindowTest, NativeButtonsAreNeverHovered)
{
    ViewerWindow window;
    QList<bool> reports;
    QObject::connect(&window, &ViewerWindow::windowButtonHoverChanged,
                     [&](bool hovering) { reports << hovering; });
    window.updateWindowButtonTracking();
    EXPECT_EQ(reports, QList<bool>{false});
}

TEST(ViewerWindowTest, AttachedSheetIsTheVisibleWindowModalDialog)
{
    ViewerWindow window;
    window.show();
    EXPECT_EQ(window.attachedSheet(), nullptr);
    auto *dialog = new QDialog(&window);
    dialog->setWindowModality(Qt::WindowModal);
    dialog->open();
    EXPECT_EQ(window.attachedSheet(), dialog);
    // Rejecting hides the dialog but does not delete it. It is still a child of the window, so
    // attachedSheet() has to go by visibility and not by existence.
    dialog->reject();
    EXPECT_EQ(window.attachedSheet(), nullptr);
}

TEST(ViewerWindowTest, ClosingAnnouncesItself)
{
    ViewerWindow window;
    window.show();
    int closings = 0;
    QObject::connect(&window, &ViewerWindow::willClose, [&] { ++closings; });
    window.close();
    EXPECT_EQ(closings, 1);
}

// The menu bar sits inside the window's client area: the content below it keeps 1200 × 820 and at
// least 850 × 600.
TEST(ViewerWindowTest, TheContentKeepsItsSizeBelowTheMenuBar)
{
    ViewerWindow window;
    window.setCentralWidget(new QWidget);
    // Both sizes are set before the menu bar comes and are meant for the content. The window must
    // therefore end up taller than 820 by the height of the bar.
    window.resize(ViewerWindow::contentSize);
    window.setMinimumSize(ViewerWindow::minimumContentSize);
    auto *menus = new QMenuBar;
    menus->addMenu(QStringLiteral("File"));
    window.installMenuBar(menus);
    window.show();
    QCoreApplication::processEvents();
    ASSERT_GT(menus->height(), 0);
    EXPECT_EQ(window.centralWidget()->size(), ViewerWindow::contentSize);

    // Far below the minimum, so the window stops at its smallest size, where the content must
    // still have its full 850 × 600.
    window.resize(100, 100);
    QCoreApplication::processEvents();
    EXPECT_EQ(window.centralWidget()->size(), ViewerWindow::minimumContentSize);
}

TEST(ViewerWindowTest, SwitchingTheFrameKeepsTheWindowShownWithItsGeometryAndState)
{
    ViewerWindow window;
    window.setGeometry(120, 90, 1000, 700);
    window.show();
    const QRect before = window.geometry();
    // Qt hides a window when its flags change, so the switch has to show it again and keep its
    // place.
    window.setFramelessMode(true);
    EXPECT_TRUE(window.isFramelessMode());
    EXPECT_TRUE(window.windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.geometry(), before);

    // The way back is made while maximized, to check that the state survives as well as the
    // visibility.
    window.showMaximized();
    window.setFramelessMode(false);
    EXPECT_FALSE(window.windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(window.windowState().testFlag(Qt::WindowMaximized));
}

TEST(ViewerWindowTest, PressesWithin6OfAnEdgeResize)
{
    // With a width of 1000 the pixels run from 0 to 999, so the six on the left are 0 to 5 and the
    // six on the right 994 to 999: 6 and 993 are the first that no longer resize. Near a corner
    // both edges are given.
    const QSize size(1000, 700);
    const struct {
        QPoint at;
        Qt::Edges edges;
    } cases[] = {
        {{500, 350}, {}},
        {{0, 350}, Qt::LeftEdge},
        {{5, 350}, Qt::LeftEdge},
        {{6, 350}, {}},
        {{999, 350}, Qt::RightEdge},
        {{994, 350}, Qt::RightEdge},
        {{993, 350}, {}},
        {{500, 2}, Qt::TopEdge},
        {{500, 699}, Qt::BottomEdge},
        {{1, 1}, Qt::LeftEdge | Qt::TopEdge},
        {{998, 698}, Qt::RightEdge | Qt::BottomEdge},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ViewerWindow::resizeEdges(c.at, size), c.edges) << c.at.x() << "," << c.at.y();
}

} // namespace
} // namespace mirvak
