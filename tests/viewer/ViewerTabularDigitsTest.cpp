#include "resources/BundledResources.h"
#include "support/DigitWidths.h"
#include "viewer/ContentFixture.h"
#include "viewer/ImageStage.h"
#include "viewer/ViewerToolbar.h"

#include <QLabel>

#include <gtest/gtest.h>

namespace mirvak {
namespace {

// The bundled handwriting face: its digits differ in width.
QFont proportionalFace(int pixels)
{
    QFont font(BundledResources::displayFontFamily());
    font.setPixelSize(pixels);
    return font;
}

// Under a desktop font with proportional digits, the header bar's counter and the caption's frame
// number and date still draw every digit the same width.
TEST(TabularDigits, TheCounterAndTheCaptionUseTabularDigits)
{
    const test::ApplicationFontScope scope(proportionalFace(13));
    test::ContentFixture f;
    ViewerToolbar bar(&f.document, &f.presentation, &f.preferences);
    ImageViewerView &view = f.build();
    const QList<std::pair<const char *, QLabel *>> places = {
        {"counter", bar.counter()},
        {"frame number", view.imageStage()->frameNumberLabel()},
        {"date", view.imageStage()->dateLabel()},
    };
    for (const auto &[name, label] : places) {
        SCOPED_TRACE(name);
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(test::digitAdvances(label->font()).size(), 1);
    }
    // The file name is no number: it keeps the desktop's face.
    EXPECT_GT(test::digitAdvances(view.imageStage()->nameLabel()->font()).size(), 1);
}

} // namespace
} // namespace mirvak
