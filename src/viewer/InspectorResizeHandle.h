#pragma once
// The 9-wide grab area over the divider left of the inspector column. A drag starts only after the
// pointer moved 10 from where it was pressed; while it runs the horizontal translation is reported
// (dragMoved), and its end reports the final translation (dragEnded). No visible thumb, no cursor
// change. For keyboard and assistive technology it is one adjustable element named
// "調整資料欄寬度": Left widens the column by one step, Right narrows it (stepRequested).
//
// GUI thread only.

#include <QPointF>
#include <QWidget>

namespace mirvak {

class InspectorResizeHandle : public QWidget
{
    Q_OBJECT
public:
    explicit InspectorResizeHandle(QWidget *parent = nullptr);

    bool isDragging() const { return m_dragging; }

signals:
    void dragMoved(double translation);
    void dragEnded(double translation);
    // true: one step wider (the accessibility increment), false: one step narrower.
    void stepRequested(bool increment);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QPointF m_pressedAt;
    bool m_pressed = false;
    bool m_dragging = false;
};

} // namespace mirvak
