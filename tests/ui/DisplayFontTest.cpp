/*
 * Checks how the display font is put together and what it draws. The first test compares family
 * lists: the display face must lead, with the base font's families behind it in their order. The
 * second sets an application font, derives the display font from it and compares rendered pictures
 * of a Han sentence, since a family list alone does not tell which face a glyph came from. Both
 * tests need the fonts they name to be present, and the second changes the process-wide
 * application font and must put it back.
 */
#include "resources/BundledResources.h"

#include <QApplication>
#include <QFontDatabase>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace mirvak {
namespace {

const QString kTraditionalHan = QStringLiteral("Noto Sans CJK TC");

// Renders black text on opaque white with the baseline at a fixed point, so two pictures are equal
// only when the glyphs and their positions are.
QImage drawn(const QFont &font, const QString &text)
{
    QImage image(640, 90, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(QPoint(4, 68), text);
    return image;
}

TEST(DisplayFontTest, TheDisplayFaceGoesFirstAndTheBasesFamiliesStayBehindIt)
{
    const QString display = BundledResources::displayFontFamily();
    ASSERT_FALSE(display.isEmpty());
    struct Case
    {
        const char *name;
        QStringList base;
        QStringList expected;
    };
    // In the last case the display face stands second in the base: it moves to the front and is
    // not listed twice.
    const Case cases[] = {
        {"a family and its Han face", {"DejaVu Sans", kTraditionalHan}, {display, "DejaVu Sans", kTraditionalHan}},
        {"one family", {"DejaVu Sans"}, {display, "DejaVu Sans"}},
        {"the display face already named", {kTraditionalHan, display}, {display, kTraditionalHan}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QFont base;
        base.setFamilies(c.base);
        // Size and weight differ from a default font's, so losing either on the way shows.
        base.setPixelSize(21);
        base.setWeight(QFont::Light);
        const QFont font = BundledResources::displayFont(base);
        EXPECT_EQ(font.families(), c.expected);
        EXPECT_EQ(font.pixelSize(), 21);
        EXPECT_EQ(font.weight(), QFont::Light);
    }
    // Here the family comes from the constructor instead of setFamilies, and must be kept all the
    // same.
    QFont named(QStringLiteral("DejaVu Sans"));
    EXPECT_EQ(BundledResources::displayFont(named).families(), (QStringList{display, "DejaVu Sans"}));
}

// The handwriting face has no Han characters: in the display font they come from the interface's Han
// face, in its glyph forms (給, 點 and 色 are drawn differently in the Japanese face fontconfig
// would otherwise fall back to).
TEST(DisplayFontTest, HanTextInTheDisplayFontTakesTheInterfacesHanFace)
{
    // Checked before the application font is touched: a failed ASSERT leaves the test at once, and
    // without this face the pictures below would compare fallbacks.
    ASSERT_TRUE(QFontDatabase::families().contains(kTraditionalHan));
    const QFont saved = QApplication::font();
    QFont interface = saved;
    interface.setFamilies({QStringLiteral("DejaVu Sans"), kTraditionalHan});
    QApplication::setFont(interface);

    const QString tagline = QStringLiteral("給日常，多一點色彩。");
    QFont display = BundledResources::displayFont(QApplication::font());
    display.setPixelSize(54);
    QFont han;
    han.setFamilies({kTraditionalHan});
    han.setPixelSize(54);
    QFont japanese = han;
    japanese.setFamilies({QStringLiteral("Noto Sans CJK JP")});

    // From here to the restoring call only EXPECT is used, so a mismatch still reaches
    // setFont(saved) and later tests keep their font.
    const QImage inDisplayFont = drawn(display, tagline);
    EXPECT_EQ(inDisplayFont, drawn(han, tagline));
    // Guards the check above: if both Han faces drew this text alike, equality with the first
    // would not tell which one was used.
    EXPECT_NE(inDisplayFont, drawn(japanese, tagline));
    QApplication::setFont(saved);
}

} // namespace
} // namespace mirvak
