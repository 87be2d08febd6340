#pragma once
// A plain container drawn as a filled rounded rectangle (the card surface, tone tiles, the symbol
// badge, the chart-style toggle). GUI thread only.

#include <QColor>
#include <QWidget>

namespace mirvak {

class RoundedPanel : public QWidget
{
    Q_OBJECT
public:
    RoundedPanel(QColor fill, double radius, QWidget *parent = nullptr);

    const QColor &fill() const { return m_fill; }
    double radius() const { return m_radius; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_fill;
    double m_radius;
};

} // namespace mirvak
