#pragma once
// The 9-wide grab area over the divider left of the inspector column. A drag starts only after the
// pointer moved 10 from where it was pressed; while it runs the horizontal translation is reported
// (dragMoved), and its end reports the final translation (dragEnded). A drag that cannot finish
// ends without a width (dragCancelled): the handle hidden or the column leaving (cancelDrag), the
// window deactivated, or a move arriving with no button held (the release went elsewhere). No
// visible thumb, no cursor change.
//
// For keyboard and assistive technology it is one adjustable element named "調整資料欄寬度" (a
// slider whose value is the column's shown width, between the limits the window gives it; see
// setWidthRange): Left and the increase action widen the column by one step, Right and the
// decrease action narrow it (stepRequested); setting the value asks for that width
// (widthRequested).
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
    // Ends a press or drag in progress without a width; dragCancelled when a drag was running.
    void cancelDrag();

    // The column's shown width and the widths it can take now, for assistive technologies.
    void setWidthRange(double shown, double minimum, double maximum);
    double shownWidth() const { return m_shown; }
    double minimumWidth() const { return m_minimum; }
    double maximumWidth() const { return m_maximum; }
    // One step of the increase and decrease actions.
    double widthStep() const;

signals:
    void dragMoved(double translation);
    void dragEnded(double translation);
    void dragCancelled();
    // true: one step wider (the accessibility increment), false: one step narrower.
    void stepRequested(bool increment);
    // An assistive technology set the width.
    void widthRequested(double width);

protected:
    bool event(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    QPointF m_pressedAt;
    bool m_pressed = false;
    bool m_dragging = false;
    double m_shown = 0;
    double m_minimum = 0;
    double m_maximum = 0;
};

} // namespace mirvak
