#pragma once
// The hue chart's shapes, free of painting. Twelve hues, each with a step: on the wheel hue i sits on
// its own spoke (hue 0 at the top, clockwise, 30 degrees apart) at radius 108 + 8 * step around
// (190, 190); on the wave the hues stand side by side and the step is a height on a value grid
// (step 0 at y = 110, 18 units per step). A uniform Catmull-Rom curve joins the twelve points:
// closed on the wheel (indices modulo 12), open on the wave (indices clamped at the ends).
//
// Chart units: 380 wide, 380 high for the wheel and 230 for the wave, y down, scaled uniformly by
// s = min(W / 380, H / Hn) and centred in the area; every radius, width, dash and font size scales
// with s. Positions are doubles, so any 64-bit step is safe. Pure: any thread.

#include <QPointF>
#include <QSizeF>

#include <array>
#include <cstdint>
#include <vector>

namespace mirvak {

struct ColorRecipeSettings;

class HueChartGeometry
{
public:
    static constexpr int kHueCount = 12;
    static constexpr double kWidth = 380.0;
    static constexpr double kWheelHeight = 380.0;
    static constexpr double kWaveHeight = 230.0;
    static constexpr double kCentreX = 190.0;
    static constexpr double kCentreY = 190.0;
    static constexpr double kWheelRadius = 184.0;
    static constexpr double kZeroRadius = 108.0;
    static constexpr double kRadiusPerStep = 8.0;
    static constexpr double kSpokeRadius = 164.0;
    static constexpr double kWheelLabelRadius = 172.0;
    static constexpr double kWaveLeft = 35.0;
    static constexpr double kWaveRight = 345.0;
    static constexpr double kWaveSpacing = 28.18;
    static constexpr double kWaveZeroY = 110.0;
    static constexpr double kWaveStepHeight = 18.0;
    static constexpr double kWaveLabelY = 214.0;

    struct CubicSegment {
        QPointF control1;
        QPointF control2;
        QPointF end;
    };

    // Step of each hue: the value of the first element of `colors` with that index, 0 when none.
    static std::array<int64_t, kHueCount> steps(const ColorRecipeSettings &settings);

    // Angle of hue i on the wheel in radians, screen orientation (y down): i * pi / 6 - pi / 2.
    static double wheelAngle(int hue);
    static QPointF wheelPoint(double angle, double radius);
    static QPointF point(int hue, int64_t step, bool wave);
    static std::array<QPointF, kHueCount> points(const std::array<int64_t, kHueCount> &steps, bool wave);
    // Catmull-Rom segments: 11 on the wave (from P0 to P11), 12 on the wheel (back to P0).
    static std::vector<CubicSegment> curveSegments(const std::array<QPointF, kHueCount> &points, bool wave);
    // Height of the grid line of step w on the wave.
    static double waveY(double step) { return kWaveZeroY - kWaveStepHeight * step; }

    HueChartGeometry(QSizeF area, bool wave);

    double scale() const { return m_scale; }
    QPointF origin() const { return m_origin; }
    double chartHeight() const { return m_wave ? kWaveHeight : kWheelHeight; }
    QPointF map(QPointF chartPoint) const { return m_origin + chartPoint * m_scale; }

private:
    bool m_wave;
    double m_scale;
    QPointF m_origin;
};

} // namespace mirvak
