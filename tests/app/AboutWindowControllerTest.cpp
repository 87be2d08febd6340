/*
 * Checks which texts AboutWindowController picks, how long its panel lives, and the logo that
 * AboutView draws. The controller is given a function that returns a BundleInfo, so the panel
 * tests supply fixed texts without touching the application object. They then find the labels by
 * object name, which makes those names part of what the panel must keep. The last test instead
 * goes through the real application object and puts its name, version and property back.
 */
#include "app/settings/AboutWindowController.h"

#include "app/settings/AboutView.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QImage>
#include <QLabel>
#include <QPixmap>

#include <gtest/gtest.h>

namespace mirvak {
namespace {

using BundleInfo = AboutWindowController::BundleInfo;

// A missing label records a failure and gives an empty string instead of stopping, so the checks
// after it still run. An expectation of empty text can't pass unnoticed for want of the label.
QString labelText(const QWidget *window, const char *name)
{
    const auto *label = window->findChild<QLabel *>(QString::fromLatin1(name));
    EXPECT_NE(label, nullptr) << name;
    return label ? label->text() : QString();
}

TEST(AboutWindowControllerTest, NameAndVersionFallBackInOrder)
{
    const struct {
        const char *name;
        BundleInfo info;
        const char *expectedName;
        const char *expectedVersion;
    } cases[] = {
        {"display name first",
         {QStringLiteral("MIRVAK.qx"), QStringLiteral("mirvak"), QStringLiteral("1.2"), {}},
         "MIRVAK.qx",
         "1.2"},
        {"name without display name",
         {{}, QStringLiteral("mirvak"), QStringLiteral("0.1.0"), {}},
         "mirvak",
         "0.1.0"},
        {"neither", {{}, {}, {}, {}}, "Brisklet", "Unknown"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(AboutWindowController::applicationName(c.info), QString::fromUtf8(c.expectedName))
            << c.name;
        EXPECT_EQ(AboutWindowController::version(c.info), QString::fromUtf8(c.expectedVersion)) << c.name;
    }
}

TEST(AboutWindowControllerTest, ThePanelShowsTheBundleTexts)
{
    // The display name is left out, so the title and the name label must both come from the second
    // field.
    AboutWindowController controller([] {
        return BundleInfo{
            {}, QStringLiteral("MIRVAK.qx"), QStringLiteral("0.1.0"), QStringLiteral("© 2025 Someone")};
    });
    // The panel is made by the first show(), not by the constructor.
    EXPECT_EQ(controller.window(), nullptr);
    controller.show();
    QDialog *panel = controller.window();
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(panel->windowTitle(), QStringLiteral("關於 MIRVAK.qx"));
    EXPECT_EQ(labelText(panel, "appName"), QStringLiteral("MIRVAK.qx"));
    EXPECT_EQ(labelText(panel, "version"), QStringLiteral("版本 0.1.0"));
    EXPECT_EQ(labelText(panel, "credit"), QStringLiteral("基於 Brisklet · TINVA.qx 配方資源"));
    EXPECT_EQ(labelText(panel, "copyright"), QStringLiteral("© 2025 Someone"));
    // Not resizable.
    EXPECT_EQ(panel->minimumSize(), panel->maximumSize());
}

TEST(AboutWindowControllerTest, WithoutCopyrightTheLineStaysEmpty)
{
    AboutWindowController controller([] { return BundleInfo{}; });
    controller.show();
    EXPECT_EQ(controller.window()->windowTitle(), QStringLiteral("關於 Brisklet"));
    EXPECT_EQ(labelText(controller.window(), "version"), QStringLiteral("版本 Unknown"));
    const auto *copyright = controller.window()->findChild<QLabel *>(QStringLiteral("copyright"));
    ASSERT_NE(copyright, nullptr);
    EXPECT_TRUE(copyright->text().isEmpty());
    // The label without text still takes up height in the panel instead of collapsing to nothing.
    EXPECT_GT(copyright->height(), 0);
}

TEST(AboutWindowControllerTest, ShowingAgainBringsBackTheSamePanelWithItsFirstTexts)
{
    // Captured by reference below, so a controller that asked for the texts again would get the
    // changed version.
    QString version = QStringLiteral("1.0");
    AboutWindowController controller([&] {
        return BundleInfo{{}, QStringLiteral("MIRVAK.qx"), version, {}};
    });
    controller.show();
    QDialog *first = controller.window();
    // Closing must hide the panel without deleting it: the pointer is used again below.
    first->close();
    EXPECT_FALSE(first->isVisible());

    version = QStringLiteral("2.0");
    controller.show();
    EXPECT_EQ(controller.window(), first);
    EXPECT_TRUE(first->isVisible());
    // The provider would answer 2.0 by now; 1.0 shows that the texts are those of the first show.
    EXPECT_EQ(labelText(first, "version"), QStringLiteral("版本 1.0"));
    EXPECT_EQ(QApplication::topLevelWidgets().count(first), 1);
}

TEST(AboutWindowControllerTest, TheLogoIsClippedToARoundedSquare)
{
    // 64 logical pixels at a ratio of 2.0 make 128 device pixels a side, so the corner coordinates
    // below run from 0 to 127.
    const QPixmap logo = AboutView::logoPixmap(64, 2.0);
    ASSERT_FALSE(logo.isNull());
    EXPECT_EQ(logo.deviceIndependentSize(), QSizeF(64, 64));
    const QImage image = logo.toImage();
    EXPECT_EQ(image.size(), QSize(128, 128));
    // Corners cut away, the middle of every edge and the centre painted.
    for (const QPoint corner : {QPoint(0, 0), QPoint(127, 0), QPoint(0, 127), QPoint(127, 127)})
        EXPECT_EQ(qAlpha(image.pixel(corner)), 0) << corner.x() << "," << corner.y();
    for (const QPoint inside : {QPoint(64, 1), QPoint(1, 64), QPoint(64, 64), QPoint(126, 64)})
        EXPECT_EQ(qAlpha(image.pixel(inside)), 255) << inside.x() << "," << inside.y();
}

TEST(AboutWindowControllerTest, BundleInfoComesFromTheApplicationObject)
{
    // Name, version and property belong to the whole process, so they are put back at the end for
    // the tests that run after this one.
    const QString oldName = QCoreApplication::applicationName();
    const QString oldVersion = QCoreApplication::applicationVersion();
    QCoreApplication::setApplicationName(QStringLiteral("MIRVAK.qx"));
    QCoreApplication::setApplicationVersion(QStringLiteral("0.1.0"));
    qApp->setProperty("copyright", QStringLiteral("© MIRVAK.qx"));

    const BundleInfo info = BundleInfo::fromApplication();
    EXPECT_EQ(info.name, QStringLiteral("MIRVAK.qx"));
    EXPECT_FALSE(info.displayName.has_value());
    EXPECT_EQ(info.shortVersion, QStringLiteral("0.1.0"));
    EXPECT_EQ(info.copyright, QStringLiteral("© MIRVAK.qx"));

    qApp->setProperty("copyright", 2025);
    QCoreApplication::setApplicationVersion(QString());
    const BundleInfo withoutText = BundleInfo::fromApplication();
    EXPECT_FALSE(withoutText.copyright.has_value());
    EXPECT_FALSE(withoutText.shortVersion.has_value());

    // Setting an invalid QVariant removes a dynamic property.
    qApp->setProperty("copyright", QVariant());
    QCoreApplication::setApplicationName(oldName);
    QCoreApplication::setApplicationVersion(oldVersion);
}

} // namespace
} // namespace mirvak
