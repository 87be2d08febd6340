#include "viewer/InspectorResizeHandle.h"

#include "platform/Localization.h"
#include "viewer/InspectorColumnWidth.h"
#include "viewer/InspectorResizeHandleAccessible.h"

#include <QAccessible>
#include <QKeyEvent>
#include <QLineF>
#include <QMouseEvent>

namespace mirvak {

InspectorResizeHandle::InspectorResizeHandle(QWidget *parent) : QWidget(parent)
{
    InspectorResizeHandleAccessible::install();
    setAttribute(Qt::WA_TranslucentBackground);
    setFocusPolicy(Qt::TabFocus);
    setAccessibleName(localized("調整資料欄寬度"));
}

double InspectorResizeHandle::widthStep() const
{
    return InspectorColumnWidth::accessibilityStep;
}

void InspectorResizeHandle::setWidthRange(double shown, double minimum, double maximum)
{
    const bool valueChanged = shown != m_shown;
    m_shown = shown;
    m_minimum = minimum;
    m_maximum = maximum;
    if (valueChanged && QAccessible::isActive()) {
        QAccessibleValueChangeEvent event(this, shown);
        QAccessible::updateAccessibility(&event);
    }
}

void InspectorResizeHandle::cancelDrag()
{
    const bool wasDragging = m_dragging;
    m_pressed = false;
    m_dragging = false;
    setMouseTracking(false);
    if (wasDragging)
        emit dragCancelled();
}

bool InspectorResizeHandle::event(QEvent *event)
{
    // The window lost the pointer and keyboard to another: the release will not come here.
    if (event->type() == QEvent::WindowDeactivate)
        cancelDrag();
    return QWidget::event(event);
}

void InspectorResizeHandle::hideEvent(QHideEvent *event)
{
    cancelDrag();
    QWidget::hideEvent(event);
}

void InspectorResizeHandle::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    // Global positions: the handle itself moves with the column while the drag runs.
    m_pressedAt = event->globalPosition();
    m_pressed = true;
    m_dragging = false;
    // Moves without a button are dropped before they reach a widget that does not track the
    // pointer; while pressed the handle wants them, to notice a release it never saw.
    setMouseTracking(true);
    event->accept();
}

void InspectorResizeHandle::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_pressed)
        return;
    if (!(event->buttons() & Qt::LeftButton)) {
        // The button came up where this handle did not see it.
        cancelDrag();
        return;
    }
    const QPointF moved = event->globalPosition() - m_pressedAt;
    if (!m_dragging && QLineF(QPointF(), moved).length() < InspectorColumnWidth::dragThreshold)
        return;
    m_dragging = true;
    emit dragMoved(moved.x());
}

void InspectorResizeHandle::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_pressed || event->button() != Qt::LeftButton)
        return;
    m_pressed = false;
    setMouseTracking(false);
    if (!m_dragging)
        return; // shorter than the threshold: nothing
    m_dragging = false;
    emit dragEnded((event->globalPosition() - m_pressedAt).x());
}

void InspectorResizeHandle::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Left || event->key() == Qt::Key_Right) {
        emit stepRequested(event->key() == Qt::Key_Left);
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace mirvak
