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
    window.resize(ViewerWindow::contentSize);
    window.setMinimumSize(ViewerWindow::minimumContentSize);
    auto *menus = new QMenuBar;
    menus->addMenu(QStringLiteral("File"));
    window.installMenuBar(menus);
    window.show();
    QCoreApplication::processEvents();
    ASSERT_GT(menus->height(), 0);
    EXPECT_EQ(window.centralWidget()->size(), ViewerWindow::contentSize);

    window.resize(100, 100);
    QCoreApplication::processEvents();
    EXPECT_EQ(window.centralWidget()->size(), ViewerWindow::minimumContentSize);
}

} // namespace
} // namespace mirvak
