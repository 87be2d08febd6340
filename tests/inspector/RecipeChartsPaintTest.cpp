// What the chart widgets paint, where geometry alone cannot show a fault: which texts they draw,
// that turning labels off keeps every shape, the wheel layer's mask and the drawing order of the
// monochrome chart's centre disc.
#include "RecordingPaintDevice.h"

#include "inspector/HueChartGeometry.h"
#include "inspector/InspectorColors.h"
#include "inspector/RecipeHueChart.h"
#include "inspector/RecipeMonoChart.h"
#include "inspector/RecipeToneChart.h"
#include "platform/TaskPools.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace mirvak {
namespace {

using test::RecordingPaintDevice;

const QStringList kHueNames = {"h1", "h2", "h3", "h4", "h5", "h6", "h7", "h8", "h9", "h10", "h11", "h12"};

// Covers every step from -5 to 5 once, with -1 a second time at the last hue. Hue 0 has -5, so
// with that hue selected the text -5 is expected twice: at its dot and in the readout.
ColorRecipeSettings colourSettings()
{
    ColorRecipeSettings settings;
    const int64_t steps[12] = {-5, -4, -3, -2, -1, 0, 1, 2, 3, 4, 5, -1};
    for (int64_t i = 0; i < 12; ++i)
        settings.colors.push_back({i, steps[i]});
    return settings;
}

// Selects hue 0, so the wheel has a readout unless a test changes the selection. Options not set
// here keep their defaults.
RecipeHueChart::Options hueOptions(bool wave, bool showsLabels)
{
    RecipeHueChart::Options o;
    o.settings = colourSettings();
    o.wave = wave;
    o.showsLabels = showsLabels;
    o.hueNames = kHueNames;
    o.selected = 0;
    return o;
}

// Every text is distinct, so a count of one of them says which part of the chart drew it. The
// eight names belong to filters 1 to 8; filter 0 uses noneLabel.
RecipeMonoChart::Options monoOptions(ColorRecipeSettings::Mono mono, bool showsLabels)
{
    RecipeMonoChart::Options o;
    o.mono = mono;
    o.showsLabels = showsLabels;
    o.filterNames = {"F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8"};
    o.noneLabel = "none";
    o.unknownLabel = "unknown";
    o.strengthLabel = "strength";
    o.grainLabel = "grain";
    o.grainNames = {"G0", "G1", "G2", "G3"};
    return o;
}

// Holds copies of the recorder's results, since the device itself is gone once record returns.
struct Recording {
    QStringList texts;
    int shapes;
    int images;
};

// Runs a chart's static render function against a device that notes what is drawn, so texts and
// shapes can be counted without looking at pixels.
template <typename Render> Recording record(QSize size, Render render)
{
    RecordingPaintDevice device(size.width(), size.height());
    {
        // The inner scope ends the painter before the results are read, so painting is finished by
        // then and the device outlives its painter.
        QPainter painter(&device);
        render(painter, QSizeF(size));
    }
    // Filled by position: texts, shapes, images must stay in the order of the struct's fields.
    return {device.engine().texts, device.engine().shapes, device.engine().images};
}

Recording recordHue(const RecipeHueChart::Options &o, QSize size = {380, 380})
{
    return record(size, [&](QPainter &p, QSizeF s) { RecipeHueChart::render(p, s, o); });
}

Recording recordMono(const RecipeMonoChart::Options &o)
{
    return record({280, 240}, [&](QPainter &p, QSizeF s) { RecipeMonoChart::render(p, s, o); });
}

TEST(RecipeHueChartPaintTest, TheWheelLabelsEveryHueAndReadsOutTheSelectedOne)
{
    const Recording wheel = recordHue(hueOptions(false, true));
    for (const QString &name : kHueNames)
        EXPECT_EQ(wheel.texts.count(name), name == "h1" ? 2 : 1)
            << name.toStdString(); // h1 also in the readout
    for (const char *step : {"-5", "-4", "-1", "0", "+1", "+5"})
        EXPECT_TRUE(wheel.texts.contains(step)) << step;
    EXPECT_EQ(wheel.texts.count("-5"), 2); // hue 1's dot and the centre readout
    // Twelve names, twelve steps and the two readout texts. The exact total also rules out texts
    // the expectations above do not name.
    EXPECT_EQ(wheel.texts.size(), 12 + 12 + 2);
    EXPECT_EQ(wheel.images, 1); // the colour wheel layer

    const Recording wave = recordHue(hueOptions(true, true), {380, 230});
    EXPECT_EQ(wave.images, 0);
    // 35 texts and none for a readout: the wave does not repeat the selected hue's name and step.
    EXPECT_EQ(wave.texts.size(), 11 + 12 + 12); // axis labels, steps, names
    EXPECT_EQ(wave.texts.mid(0, 11),
              QStringList({"-5", "-4", "-3", "-2", "-1", "0", "+1", "+2", "+3", "+4", "+5"}));
}

// Compares counts only, so it shows that turning labels off skips no dot, line or ring; it does
// not compare positions.
TEST(RecipeHueChartPaintTest, WithoutLabelsNoTextButEveryShape)
{
    for (bool wave : {false, true}) {
        const Recording on = recordHue(hueOptions(wave, true));
        const Recording off = recordHue(hueOptions(wave, false));
        EXPECT_TRUE(off.texts.isEmpty()) << wave;
        EXPECT_EQ(off.shapes, on.shapes) << wave;
        EXPECT_EQ(off.images, on.images) << wave;
    }
}

TEST(RecipeHueChartPaintTest, LocalLabelsAndOddOptionsNeverReadOutsideTheLists)
{
    // With local set, the hues are labelled 1 to 12 in place of their names. Positive steps are
    // drawn with a plus sign, so a bare "1" can only be a hue number.
    RecipeHueChart::Options local = hueOptions(false, true);
    local.local = true;
    local.selectedLabel = "picked";
    const Recording numbered = recordHue(local);
    for (int i = 1; i <= 12; ++i)
        EXPECT_TRUE(numbered.texts.contains(QString::number(i))) << i;
    EXPECT_TRUE(numbered.texts.contains("picked"));
    EXPECT_FALSE(numbered.texts.contains("h1"));

    // 12 is one past the last index and -1 one before the first; both keep the twelve labels and
    // drop the readout. With three names and hue 0 selected, the first name appears again in the
    // readout, giving 4.
    const struct {
        const char *name;
        int selected;
        QStringList names;
        int expectedNames;
    } cases[] = {
        {"selected 12: no readout texts", 12, kHueNames, 12},
        {"selected -1", -1, kHueNames, 12},
        {"three names only", 0, {"a", "b", "c"}, 3 + 1},
        {"no names", 5, {}, 0},
    };
    for (const auto &c : cases) {
        RecipeHueChart::Options o = hueOptions(false, true);
        o.selected = c.selected;
        o.hueNames = c.names;
        const Recording r = recordHue(o);
        int names = 0;
        // Counts only texts that occur in the given names, so the step numbers, which are drawn in
        // every case, do not disturb the result.
        for (const QString &text : r.texts)
            names += (c.names.contains(text) && !text.isEmpty()) ? 1 : 0;
        EXPECT_EQ(names, c.expectedNames) << c.name;
    }
}

TEST(RecipeHueChartPaintTest, TheWheelLayerIsClearInsideAQuarterOfItsRadius)
{
    QImage image(380, 380, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined contents, and the expectations below read alpha, so the ground
    // must be cleared first.
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        RecipeHueChart::drawHueWheel(painter, image.size());
    }
    const QPointF centre(190, 190);
    for (int hue = 0; hue < 12; ++hue) {
        // Samples a little beside each hue's own angle, 0.2 radians further round.
        const double angle = HueChartGeometry::wheelAngle(hue) + 0.2;
        for (double fraction : {0.0, 0.1, 0.2, 0.25}) {
            // 184 is the wheel's radius in a 380 square, so the largest fraction, 0.25, samples 46
            // pixels from the centre.
            const QPoint p = (centre + 184 * fraction * QPointF(std::cos(angle), std::sin(angle))).toPoint();
            EXPECT_EQ(qAlpha(image.pixel(p)), 0) << hue << " at " << fraction;
        }
        // Strong near 85 to 96 % of the radius, and coloured.
        const QPoint strong = (centre + 184 * 0.9 * QPointF(std::cos(angle), std::sin(angle))).toPoint();
        EXPECT_GT(qAlpha(image.pixel(strong)), 150) << hue;
        // Nothing outside the rim.
        const QPoint outside = (centre + 188 * QPointF(std::cos(angle), std::sin(angle))).toPoint();
        // 188 is 4 pixels beyond the radius and still inside the image, since 190 + 188 = 378 is
        // below 380.
        EXPECT_EQ(qAlpha(image.pixel(outside)), 0) << hue;
    }
}

// The ring is drawn once per size and pixel ratio and kept: whatever was drawn before, each chart
// gets the ring of its own size and ratio.
TEST(RecipeHueChartPaintTest, TheKeptWheelFollowsTheChartsSizeAndPixelRatio)
{
    // Draws the ring into an image of side times ratio pixels. With the ratio set on the image,
    // the wheel is drawn in logical units, so 380 at ratio 2 fills 760 pixels.
    auto wheel = [](int side, qreal ratio) {
        QImage image(QSize(side, side) * ratio, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(ratio);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        RecipeHueChart::drawHueWheel(painter, QSizeF(side, side));
        painter.end();
        return image;
    };
    const QImage small = wheel(300, 1);
    const QImage sharp = wheel(380, 2);
    const QImage plain = wheel(380, 1);
    // Makes sure there is a ring to compare: blank images would also be equal to each other. The
    // pixel lies 165 to the right of the centre, inside the strong band.
    EXPECT_NE(qAlpha(plain.pixel(190 + int(184 * 0.9), 190)), 0);
    // The second round uses another order than the first. 380 at ratio 2 and 380 at ratio 1 share
    // the logical size, so a ring kept by size alone would be wrong for one of them.
    EXPECT_EQ(wheel(380, 2), sharp);
    EXPECT_EQ(wheel(300, 1), small);
    EXPECT_EQ(wheel(380, 1), plain);
    // Repeated at once, so this one finds the ring that was used last.
    EXPECT_EQ(wheel(380, 1), plain);
}

TEST(RecipeHueChartPaintTest, TheRingIsDrawnAheadWhileTheChartIsLaidOutAndItsPaintsFindItKept)
{
    RecipeHueChart::Options options;
    options.settings.colors = {{0, 1}, {11, -1}};
    RecipeHueChart chart(options);
    // The ring is drawn ahead on a background pool. Without waiting for it, the counter could be
    // read before the work is done; false means the pool was still busy after five seconds.
    const auto drawnAhead = [] { return TaskPools::speculative()->waitForDone(5000); };
    chart.resize(347, 251); // sizes no other test draws
    // The counter belongs to the class and other tests add to it, so only differences from this
    // value mean anything.
    const int before = RecipeHueChart::wheelLayersDrawn();
    chart.show();
    ASSERT_TRUE(drawnAhead());
    EXPECT_EQ(RecipeHueChart::wheelLayersDrawn(), before + 1);
    // Laid out again before its first paint (a window's layout settling): drawn ahead too.
    chart.resize(349, 251);
    ASSERT_TRUE(drawnAhead());
    EXPECT_EQ(RecipeHueChart::wheelLayersDrawn(), before + 2);
    // grab paints the widget at once, without waiting for the event loop. The unchanged counter
    // shows that this paint used the ring drawn ahead.
    chart.grab();
    EXPECT_EQ(RecipeHueChart::wheelLayersDrawn(), before + 2);

    // Once painted, nothing is drawn ahead; the earlier size is still kept, a new one is drawn by
    // the paint itself.
    chart.resize(347, 251);
    ASSERT_TRUE(drawnAhead());
    chart.grab();
    EXPECT_EQ(RecipeHueChart::wheelLayersDrawn(), before + 2);
    chart.resize(351, 251);
    ASSERT_TRUE(drawnAhead());
    EXPECT_EQ(RecipeHueChart::wheelLayersDrawn(), before + 2);
    chart.grab();
    EXPECT_EQ(RecipeHueChart::wheelLayersDrawn(), before + 3);
}

TEST(RecipeMonoChartPaintTest, WithoutLabelsNoTextButEveryShape)
{
    // One filter of each kind: none (0), known (1 and 3) and unknown (9). The fields are filter,
    // strength, grain and toning.
    for (const ColorRecipeSettings::Mono mono :
         {ColorRecipeSettings::Mono{0, 1, 0, {}}, {1, 3, 2, {}}, {3, 0, 1, {}}, {9, 2, 5, {}}}) {
        const Recording on = recordMono(monoOptions(mono, true));
        const Recording off = recordMono(monoOptions(mono, false));
        EXPECT_TRUE(off.texts.isEmpty());
        EXPECT_EQ(off.shapes, on.shapes);
        // Eight arc labels, the centre label and the two readouts with their captions.
        EXPECT_EQ(on.texts.size(), 8 + 1 + 4);
    }
    const Recording none = recordMono(monoOptions({0, 2, 0, {}}, true));
    EXPECT_TRUE(none.texts.contains("none"));
    // Without a filter the strength readout is a dash, although the settings carry a strength of
    // 2.
    EXPECT_TRUE(none.texts.contains("—"));
    const Recording unknown = recordMono(monoOptions({9, 2, 5, {}}, true));
    // Once for filter 9 and once for grain 5, both outside their lists. The strength of 2 is still
    // printed for the unknown filter.
    EXPECT_EQ(unknown.texts.count("unknown"), 2);
    EXPECT_TRUE(unknown.texts.contains("2"));
    // The indicator (a line and a dot) only for a filter with strength 0 to 3.
    EXPECT_EQ(recordMono(monoOptions({1, 3, 0, {}}, false)).shapes,
              recordMono(monoOptions({1, 4, 0, {}}, false)).shapes + 2);
}

TEST(RecipeMonoChartPaintTest, TheCentreDiscCoversTheIndicatorsInnerEnd)
{
    // Labels are off, so no text can cover the sampled pixels.
    auto render = [](ColorRecipeSettings::Mono mono) {
        QImage image(280, 240, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        RecipeMonoChart::render(painter, image.size(), monoOptions(mono, false));
        painter.end();
        return image;
    };
    // filterColor returns an optional; it may be dereferenced here because 3 is a known filter.
    const QColor red = *RecipeMonoChart::filterColor(3);
    // Filter 3 points right. Strength 0: the dot at radius 24 lies under the disc (radius 29).
    const QImage hidden = render({3, 0, 0, {}});
    // The chart's centre is at 140, 102 in this size. At 24 to the right lies the middle of the
    // dot, so the disc's colour there means the disc was drawn after it.
    EXPECT_EQ(hidden.pixelColor(140 + 24, 102), InspectorColors::textBackground());
    EXPECT_EQ(hidden.pixelColor(140 + 12, 102), InspectorColors::textBackground());
    // Strength 3: the line shows between the disc and the outer ring.
    const QImage shown = render({3, 3, 0, {}});
    // 46 is past the disc's edge at 29, so the filter's colour has to be visible here. The next
    // line shows that the same line is covered inside the disc.
    EXPECT_EQ(shown.pixelColor(140 + 46, 102).rgb(), red.rgb());
    EXPECT_EQ(shown.pixelColor(140 + 12, 102), InspectorColors::textBackground());
}

TEST(RecipeChartsPaintTest, OddValuesPaintEveryShapeAndOnlyTheTextsThereAre)
{
    const int64_t big = std::numeric_limits<int64_t>::max();
    const int64_t small = std::numeric_limits<int64_t>::min();
    ColorRecipeSettings odd;
    // Two extreme steps, one far beyond the scale, and the indices 99 and -4, which name no hue.
    // Most of the twelve hues have no entry at all, yet the shape counts below expect them to be
    // drawn like the others.
    odd.colors = {{0, big}, {1, small}, {5, 40}, {99, 3}, {-4, 2}};
    odd.tone = {big, small, 1000};

    for (bool wave : {false, true}) {
        RecipeHueChart::Options o = hueOptions(wave, true);
        o.settings = odd;
        o.hueNames = {"only one"};
        o.selected = 40;
        const Recording r = recordHue(o);
        // Selection 40 is outside the list, so the wheel loses its readout dot. The wave has none
        // and keeps the same count.
        EXPECT_EQ(r.shapes, recordHue(hueOptions(wave, true)).shapes - (wave ? 0 : 1))
            << wave; // no readout dot
        EXPECT_EQ(r.texts.count("only one"), 1) << wave;
        // Steps are printed as stored, at full length, even where they lie far outside the -5 to 5
        // scale.
        EXPECT_TRUE(r.texts.contains("+9223372036854775807")) << wave;
        EXPECT_TRUE(r.texts.contains("-9223372036854775808")) << wave;
    }
    for (bool compact : {false, true}) {
        auto render = [&](const ColorRecipeSettings &settings) {
            return record({300, 150},
                          [&](QPainter &p, QSizeF s) { RecipeToneChart::render(p, s, settings, compact); });
        };
        // Extreme tones must give as many shapes as the default settings: no point or line is
        // dropped for being out of range.
        EXPECT_EQ(render(odd).shapes, render(ColorRecipeSettings()).shapes) << compact;
    }
    // Filter 1 with strength 1 has an indicator, which makes this the count including its line and
    // dot.
    const Recording normal = recordMono(monoOptions({1, 1, 1, {}}, false));
    for (const ColorRecipeSettings::Mono mono :
         {ColorRecipeSettings::Mono{9, 2, 5, {}}, {-1, -1, -1, {}}, {small, big, big, {}}}) {
        RecipeMonoChart::Options o = monoOptions(mono, true);
        // Seven of the eight arcs are left without a name. They must be drawn without text, and
        // nothing may read past the end of the list.
        o.filterNames = {"F1"};
        o.grainNames = {};
        const Recording r = recordMono(o);
        EXPECT_EQ(r.texts.count("F1"), 1);
        // One for the filter and one for the grain; neither -1 nor the int64_t limits may be used
        // as an index into the names.
        EXPECT_EQ(r.texts.count("unknown"), 2);
        EXPECT_EQ(recordMono(monoOptions(mono, false)).shapes, normal.shapes - 2); // no indicator
    }
    // The raster engine too: huge coordinates and long dashed spokes finish.
    QImage image(300, 260, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    for (bool wave : {false, true}) {
        RecipeHueChart::Options o = hueOptions(wave, true);
        o.settings = odd;
        RecipeHueChart::render(painter, image.size(), o);
    }
    RecipeToneChart::render(painter, image.size(), odd, false);
    // Ends the painting before the image's pixels are read.
    painter.end();
    EXPECT_NE(image.pixel(150, 130), 0u); // the wheel's dots and curve are there

    // Degenerate areas draw nothing.
    EXPECT_EQ(recordHue(hueOptions(false, true), {0, 0}).shapes, 0);
    // Zero width alone is enough for the chart to draw nothing, even with a usable height.
    EXPECT_EQ(record({0, 100},
                     [](QPainter &p, QSizeF s) {
                         RecipeMonoChart::render(p, s, monoOptions({1, 1, 1, {}}, true));
                     })
                  .texts.size(),
              0);
}

} // namespace
} // namespace mirvak
