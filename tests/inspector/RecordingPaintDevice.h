/*
 * A QPainter opened on the device is given the engine the device owns, and the engine's overrides
 * count or store the drawing calls and then discard them. A test paints first and afterwards reads
 * the lists and counters through engine(). They start empty and are not reset by begin(), so
 * several painters on one device add up.
 */
#pragma once
// A paint device that draws nothing and records what was asked of it: the texts drawn (in order),
// and how many shapes and images. Lets a test see that a chart drew no text, or the same shapes,
// without comparing pixels.

#include <QPaintDevice>
#include <QPaintEngine>
#include <QStringList>

#include <memory>

namespace mirvak::test {

class RecordingPaintEngine final : public QPaintEngine
{
public:
    // Claims every feature so that QPainter passes calls on as issued. For a missing feature it
    // would emulate, turning one kind of primitive into another and changing the counts.
    RecordingPaintEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}

    bool begin(QPaintDevice *) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState &) override {}
    void drawPixmap(const QRectF &, const QPixmap &, const QRectF &) override { ++images; }
    void drawImage(const QRectF &, const QImage &, const QRectF &, Qt::ImageConversionFlags) override
    {
        ++images;
    }
    void drawTextItem(const QPointF &, const QTextItem &item) override { texts.append(item.text()); }
    void drawPath(const QPainterPath &) override { ++shapes; }
    void drawPolygon(const QPointF *, int, PolygonDrawMode) override { ++shapes; }
    void drawEllipse(const QRectF &) override { ++shapes; }
    // Lines and rectangles arrive in batches and count one by one, so a batch of 3 adds 3; a
    // polygon or path adds 1 however many points it has.
    void drawLines(const QLineF *, int count) override { shapes += count; }
    void drawRects(const QRectF *, int count) override { shapes += count; }
    Type type() const override { return QPaintEngine::User; }

    QStringList texts;
    int shapes = 0;
    int images = 0;
};

class RecordingPaintDevice final : public QPaintDevice
{
public:
    RecordingPaintDevice(int width, int height) : m_width(width), m_height(height) {}
    ~RecordingPaintDevice() override = default;

    QPaintEngine *paintEngine() const override { return &m_engine; }
    RecordingPaintEngine &engine() const { return m_engine; }

protected:
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth:
            return m_width;
        case PdmHeight:
            return m_height;
        case PdmWidthMM:
            // Millimetres at the 96 dpi reported below: 25.4 / 96 written in integers. Multiplying
            // first keeps the precision: 960 pixels give 254 mm, 100 give 26 after truncation.
            return m_width * 254 / 960;
        case PdmHeightMM:
            return m_height * 254 / 960;
        case PdmNumColors:
            return 0x7fffffff;
        case PdmDepth:
            return 32;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return 96;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return int(devicePixelRatioFScale());
        default:
            return 0;
        }
    }

private:
    int m_width;
    int m_height;
    // Mutable because paintEngine() is const in QPaintDevice yet has to hand out an engine that
    // can be changed.
    mutable RecordingPaintEngine m_engine;
};

} // namespace mirvak::test
