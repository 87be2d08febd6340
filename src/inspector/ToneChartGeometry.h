#pragma once
// The tone chart's shapes, free of painting: a schematic tone curve from the black point through the
// shadow, midtone and highlight anchors to the white point, as a monotone cubic (harmonic-mean
// tangents, flat where the neighbouring secants differ in sign or one is flat), over a 4 x 4 grid.
//
// Chart units: a 280 x 200 space, y down, plotting box x 30...250, y 20...164. Outside compact mode
// the whole space is stretched onto the area, each axis on its own; in compact mode the plotting box
// fills the area. Line widths stay in points whatever the mapping. Steps are used as computed,
// nothing is clamped (doubles, so that any 64-bit step is safe). Pure: any thread.

#include <QPointF>
#include <QSizeF>

#include <array>
#include <cstdint>
#include <vector>

namespace mirvak {

struct ColorRecipeSettings;

class ToneChartGeometry
{
public:
    static constexpr double kWidth = 280.0;
    static constexpr double kHeight = 200.0;
    static constexpr double kBoxLeft = 30.0;
    static constexpr double kBoxRight = 250.0;
    static constexpr double kBoxTop = 20.0;
    static constexpr double kBoxBottom = 164.0;
    static constexpr double kStepHeight = 5.0;

    struct CubicSegment {
        QPointF control1;
        QPointF control2;
        QPointF end;
    };

    // Pairs 85, 140, 195 with the steps in order (shadow, midtone, highlight), as many as both have.
    static std::vector<QPointF> anchorPoints(const std::vector<int64_t> &steps);
    // Black point, the three anchors of the settings' shadow, midtone and highlight, white point.
    static std::array<QPointF, 5> curvePoints(const ColorRecipeSettings &settings);
    static std::array<double, 5> tangents(const std::array<QPointF, 5> &points);
    // The four cubic segments from points[0] to points[4], in chart units.
    static std::array<CubicSegment, 4> curveSegments(const std::array<QPointF, 5> &points);

    ToneChartGeometry(QSizeF area, bool compact);

    QPointF map(QPointF chartPoint) const;
    double curveWidth() const { return m_compact ? 1.0 : 2.5; }
    // The anchor dots' radius in points: 3, or in compact mode 3 scaled with the area (at least 0.45).
    double dotRadius() const;

private:
    QSizeF m_area;
    bool m_compact;
};

} // namespace mirvak
